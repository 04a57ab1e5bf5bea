/*
 * Builds one grid row per entry of pltInfoKeys: a check box and, for the keys rowText knows, a
 * line edit. One PrintOptions value is loaded first, fills the widgets and takes their state back
 * on OK, so whatever else it holds reaches savePltInfoOptions as it was loaded. Leaving the dialog
 * any other way returns before the save.
 */
#include "ui/output/plt_info_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

#include "marker/print/print_options.h"
#include "ui/foundation/localize.h"

namespace {

// The text of a row that carries one, shared with the print dialog.
QString* rowText(PrintOptions& o, const char* key)
{
    if (std::strcmp(key, "client") == 0)
        return &o.clientText;
    if (std::strcmp(key, "description") == 0)
        return &o.descriptionText;
    if (std::strcmp(key, "fabric") == 0)
        return &o.fabricName;
    if (std::strcmp(key, "observation") == 0)
        return &o.observationText;
    // Null marks a row with a check box only; both loops in editPltInfoOptions rely on it.
    return nullptr;
}

} // namespace

bool editPltInfoOptions(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Informações do risco no PLT"));
    auto* box = new QVBoxLayout(&dialog);
    auto* hint =
        new QLabel(QStringLiteral("Marque o que sai escrito no PLT. Cliente, descrição, "
                                  "tecido e observação são os mesmos da janela Imprimir."));
    hint->setWordWrap(true);
    hint->setProperty("role", QStringLiteral("hint"));
    box->addWidget(hint);

    PrintOptions current = loadPltInfoOptions();
    auto* grid = new QGridLayout;
    std::vector<QCheckBox*> checks;
    std::vector<QLineEdit*> edits;
    int row = 0;
    for (const PltInfoKey& item : pltInfoKeys) {
        auto* check = new QCheckBox(QString::fromUtf8(item.label));
        check->setChecked(current.flagForKey(item.key));
        grid->addWidget(check, row, 0);
        checks.push_back(check);
        QLineEdit* edit = nullptr;
        if (const QString* text = rowText(current, item.key)) {
            edit = new QLineEdit(*text);
            edit->setMinimumWidth(240);
            // toggled reports later changes only, so the starting state has to be set by hand.
            edit->setEnabled(check->isChecked());
            QObject::connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
            grid->addWidget(edit, row, 1);
        }
        // Pushed even when null, so that checks, edits and pltInfoKeys share one index.
        edits.push_back(edit);
        ++row;
    }
    // The row widgets were made without a parent; adding the grid to the dialog's layout gives
    // them to the dialog, which deletes them.
    box->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    localize::buttons(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    box->addWidget(buttons);
    dialog.setModal(true);
    if (dialog.exec() != QDialog::Accepted)
        return false;

    for (size_t i = 0; i < pltInfoKeys.size(); ++i) {
        current.flagForKey(pltInfoKeys[i].key) = checks[i]->isChecked();
        // rowText knows the same keys as when the rows were built, so edits[i] is not null here.
        // The text of an unticked row is stored too, since disabling an edit does not clear it.
        if (QString* text = rowText(current, pltInfoKeys[i].key))
            *text = edits[i]->text();
    }
    savePltInfoOptions(current);
    return true;
}
