#include "ui/pattern/internal/panel_forms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

#include <algorithm>

#include "ui/foundation/length_spin.h"

namespace pattern_page {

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
    int widestWord = 0;
    for (const QString& word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, text->fontMetrics().horizontalAdvance(word));
    text->setMinimumWidth(widestWord);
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
