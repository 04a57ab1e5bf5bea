#include "ui/pattern/internal/panel_forms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

#include "ui/foundation/length_spin.h"

namespace pattern_page {

namespace {

// A form label that asks for the width of its text on one line and wraps only when its row is
// narrower than that. A wrapping QLabel breaks its text, in its size hint, at its minimum width
// when it has one and at about half its width otherwise: the form gave it that narrow column,
// one word a line, beside room to spare.
class FieldLabel : public QLabel
{
  public:
    explicit FieldLabel(const QString& text) : QLabel(text)
    {
        setWordWrap(true);
        // A form short of room would give up all of the label's width, and it would vanish: it
        // keeps at least its widest word.
        setMinimumWidth(widestWord(fontMetrics(), text));
    }

    QSize sizeHint() const override
    {
        // The width the label's own layout gives its text when nothing bounds it.
        constexpr int unbounded = 100000;
        const int textWidth = fontMetrics()
                                  .boundingRect(QRect(0, 0, unbounded, unbounded),
                                                Qt::AlignLeft | Qt::TextWordWrap, text())
                                  .width();
        const QMargins m = contentsMargins();
        const int width = std::max(minimumWidth(), textWidth + m.left() + m.right() + 2 * margin());
        return {width, heightForWidth(width)};
    }
};

} // namespace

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

QFormLayout* besideForm(QWidget* parent)
{
    auto* form = new QFormLayout(parent);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    return form;
}

void addFieldRow(QFormLayout* form, const QString& label, QWidget* field)
{
    auto* text = new FieldLabel(label);
    text->setBuddy(field);
    if (form->rowWrapPolicy() != QFormLayout::WrapAllRows) {
        form->addRow(text, field);
        return;
    }
    // A form that wraps its rows gives the label above a field the width of its text even where
    // the form is narrower, and a long text runs out of the panel: the label takes a row of its
    // own instead, as wide as the form, and wraps there.
    form->addRow(text);
    form->addRow(field);
}

units::LengthSpin* lengthField(QWidget* parent, double minimum, double maximum, double value)
{
    auto* field = new units::LengthSpin(parent, 0);
    field->setRange(minimum, maximum);
    field->setValue(value);
    return field;
}

} // namespace pattern_page
