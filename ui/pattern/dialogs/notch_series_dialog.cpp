/*
 * Asks how notches are spread along a side and returns the answer as one value. The check box
 * switches between the two ways, with just one of the number boxes enabled at a time. The chosen
 * way is not returned as a flag: a spacing of 0 stands for equal parts.
 */
#include "ui/pattern/dialogs/notch_series_dialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include "ui/foundation/length_spin.h"
#include "ui/foundation/localize.h"

namespace pattern_page {

std::optional<NotchSeries> askNotchSeries(QWidget* parent)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("NotchSeries", text); };
    QDialog dialog(parent);
    dialog.setWindowTitle(tr("Piques em série"));
    auto* form = new QFormLayout(&dialog);
    auto* equal = new QCheckBox(tr("Dividir o lado em partes iguais"), &dialog);
    equal->setChecked(true);
    form->addRow(equal);
    auto* count = new QSpinBox(&dialog);
    count->setRange(1, 200);
    count->setValue(3);
    form->addRow(tr("Quantos piques"), count);
    auto* spacing = new units::LengthSpin(&dialog);
    // The minimum of 1 keeps a typed spacing from ever being 0, the value that means equal parts.
    spacing->setRange(1, 10000);
    spacing->setValue(50);
    // Matches the box ticked above, since the connection below reacts only to later changes.
    spacing->setEnabled(false);
    form->addRow(tr("Ou um a cada"), spacing);
    QObject::connect(equal, &QCheckBox::toggled, &dialog, [count, spacing](bool on) {
        count->setEnabled(on);
        spacing->setEnabled(!on);
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    localize::buttons(buttons);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The count is returned in both ways, even when its box is disabled: 7 notches with equal
    // parts off and the default spacing give {7, 50}.
    return NotchSeries{count->value(), equal->isChecked() ? 0.0 : spacing->value()};
}

} // namespace pattern_page
