// A small form of the link's name, factor, ease and switches; the pattern page's full editor
// with the link's preview takes its place.
#include "ui/drafting/seam_link_editor.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pattern/ops/seam_link.h"
#include "ui/foundation/length_spin.h"

namespace seamlinks {

// Runs a modal form on a copy of the link's values held in the widgets. The link is written only
// after the user confirms, so on false it is untouched. isNew changes just the title and the
// confirm button's text.
bool editLink(QWidget* parent, const pattern::Draft& draft, pattern::SeamLink& link, bool isNew)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(isNew ? QObject::tr("Vincular costura")
                                : QObject::tr("Vínculo de costura"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(QString::fromStdString(link.nome), &dialog);
    // Shows the description that becomes the name if the field is left blank.
    name->setPlaceholderText(QString::fromStdString(pattern::describeLink(draft, link)));
    auto* factor = new QDoubleSpinBox(&dialog);
    // Range and decimals come before the value: at the default two decimals a factor of 1.256
    // would be rounded to 1.26. The minimum keeps the factor above zero.
    factor->setRange(0.01, 100);
    factor->setDecimals(3);
    factor->setValue(link.fator);
    auto* ease = new units::LengthSpin(&dialog);
    // The ease may be negative, which a spin box's default minimum of 0 would not allow.
    ease->setRange(-1000, 1000);
    ease->setValue(link.folga);
    auto* grades = new QCheckBox(QObject::tr("Acompanha em todos os tamanhos"), &dialog);
    grades->setChecked(link.gradua);
    auto* active = new QCheckBox(QObject::tr("Ativo"), &dialog);
    active->setChecked(link.ativo);
    form->addRow(QObject::tr("Nome"), name);
    form->addRow(QObject::tr("Fator"), factor);
    form->addRow(QObject::tr("Folga"), ease);
    form->addRow(QString(), grades);
    form->addRow(QString(), active);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* confirm = buttons->addButton(
        isNew ? QObject::tr("Vincular") : QObject::tr("Salvar"), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("PrimaryButton"));
    confirm->setDefault(true);
    buttons->addButton(QObject::tr("Cancelar"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    link.nome = name->text().trimmed().toStdString();
    link.fator = factor->value();
    link.folga = ease->value();
    link.gradua = grades->isChecked();
    link.ativo = active->isChecked();
    // A name of nothing but spaces is empty after trimming and counts as blank. The description is
    // made last, when the link already holds the new factor, ease and switches; the placeholder
    // was made from the old ones.
    if (link.nome.empty())
        link.nome = pattern::describeLink(draft, link);
    return true;
}

} // namespace seamlinks
