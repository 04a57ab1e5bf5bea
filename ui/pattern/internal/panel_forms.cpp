#include "ui/pattern/internal/panel_forms.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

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
