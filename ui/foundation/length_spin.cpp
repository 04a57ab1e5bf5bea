#include "ui/foundation/length_spin.h"

#include "core/units/units.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace units {
namespace {

// Typed values may pass a bound by this much and still count as inside it.
constexpr double kRangeSlackMm = 1e-9;

} // namespace

LengthSpin::LengthSpin(QWidget* parent, int extraDecimals)
    : QDoubleSpinBox(parent), extraDecimals_(extraDecimals)
{
    setDecimals(4);
    applyUnit();
    connect(Notifier::instance(), &Notifier::changed, this, &LengthSpin::applyUnit);
}

void LengthSpin::applyUnit()
{
    setSingleStep(spinStepMm(current()));
    // A new suffix makes the box write its text again, now in the new unit.
    setSuffix(units::suffix());
}

QString LengthSpin::numericText(const QString& text) const
{
    return units::numericText(text, prefix(), suffix());
}

std::optional<double> LengthSpin::heldValueShownAs(double number) const
{
    const double now = value();
    const double held[] = {now, valueAtFocusIn_.value_or(now)};
    return heldLengthShownAs(number, held, -1, extraDecimals_);
}

QValidator::State LengthSpin::validate(QString& input, int& /*pos*/) const
{
    if (!specialValueText().isEmpty() && input == specialValueText())
        return QValidator::Acceptable;
    const QString numeric = numericText(input);
    if (numeric.isEmpty() || numeric == QLatin1String("-") || numeric == QLatin1String("."))
        return QValidator::Intermediate;
    const std::optional<double> number = parseNumber(numeric);
    if (!number)
        return QValidator::Invalid;
    // A value in range may show as a number that lies a hair outside it (1 mm is "0,039 pol").
    if (heldValueShownAs(*number))
        return QValidator::Acceptable;
    const double mm = toMm(*number);
    if (mm > maximum() + kRangeSlackMm || mm < minimum() - kRangeSlackMm)
        return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void LengthSpin::fixup(QString& input) const
{
    const std::optional<double> number = parseNumber(numericText(input));
    if (!number)
        return;
    const double mm = std::clamp(toMm(*number), minimum(), maximum());
    input = textFromValue(mm) + suffix();
}

double LengthSpin::valueFromText(const QString& text) const
{
    if (!specialValueText().isEmpty() && text == specialValueText())
        return minimum();
    const std::optional<double> number = parseNumber(numericText(text));
    if (!number)
        return value();
    return heldValueShownAs(*number).value_or(toMm(*number));
}

void LengthSpin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QDoubleSpinBox::keyPressEvent(event);
        return;
    }
    // What QAbstractSpinBox does on Enter, except that it sends valueChanged even for a value
    // that stayed the same, which every owner would take for an edit.
    interpretText();
    selectAll();
    event->ignore(); // on to the dialog's default button
    emit editingFinished();
    emit lineEdit()->returnPressed();
}

void LengthSpin::focusInEvent(QFocusEvent* event)
{
    valueAtFocusIn_ = value();
    QDoubleSpinBox::focusInEvent(event);
}

QString LengthSpin::textFromValue(double mm) const
{
    return toText(mm, -1, extraDecimals_);
}

} // namespace units
