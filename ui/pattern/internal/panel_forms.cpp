#include "ui/pattern/internal/panel_forms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

#include "ui/foundation/length_spin.h"

namespace pattern_page {

int widestWord(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

QString key(const char* name)
{
    return QStringLiteral("modelagem/") + QLatin1String(name);
}

QComboBox* choiceField(const QStringList& items)
{
    auto* combo = new QComboBox;
    combo->addItems(items);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(8);
    return combo;
}

QGroupBox* formGroup(const QString& title, QFormLayout*& form)
{
    auto* group = new QGroupBox(title);
    form = new QFormLayout(group);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    return group;
}

void addFieldRow(QFormLayout* form, const QString& label, QWidget* field)
{
    auto* text = new QLabel(label);
    text->setWordWrap(true);
    // A wrapping label would give up all its width in a narrow panel and vanish; it keeps at
    // least its widest word.
    text->setMinimumWidth(widestWord(text->fontMetrics(), label));
    form->addRow(text, field);
}

units::LengthSpin* lengthField(QWidget* parent, double minimum, double maximum, double value)
{
    auto* field = new units::LengthSpin(parent, 0);
    field->setRange(minimum, maximum);
    field->setValue(value);
    return field;
}

} // namespace pattern_page
