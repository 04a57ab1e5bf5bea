/*
 * Shows the model's fields in a form whose rows come from modelFields, and on OK hands the typed
 * texts back to the document in one call. The texts are matched to the fields by position only, so
 * the order in which the rows are built must stay the order in which they are read.
 */
#include "ui/pattern/dialogs/model_data_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <vector>

#include "ui/drafting/draft_canvas.h"
#include "ui/foundation/localize.h"
#include "ui/pattern/model/model_data.h"

namespace pattern_page {

bool editModelData(QWidget* parent, DraftCanvas& canvas)
{
    // A copy of the whole map, taken before the dialog runs. It fills the editors and is later the
    // base of the new map, which is how keys without an editor survive.
    const std::map<std::string, std::string> model = canvas.draft().model;
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("ModelData", "Propriedades do modelo"));
    auto* form = new QFormLayout(&dialog);
    // The text of each field's editor, in the fields' order.
    std::vector<std::function<QString()>> texts;
    for (const ModelField& field : modelFields()) {
        const auto it = model.find(field.key);
        const QString value = it == model.end() ? QString() : QString::fromStdString(it->second);
        if (field.multiLine) {
            auto* edit = new QPlainTextEdit(value, &dialog);
            edit->setMinimumHeight(90);
            form->addRow(field.label, edit);
            // The two editor types have no common way to read their text, so each row stores a
            // function that does it. The pointer stays valid while the dialog is in scope.
            texts.push_back([edit] { return edit->toPlainText(); });
        } else {
            auto* edit = new QLineEdit(value, &dialog);
            form->addRow(field.label, edit);
            texts.push_back([edit] { return edit->text(); });
        }
    }
    auto* summary = new QLabel(modelSummary(canvas.draft()), &dialog);
    summary->setProperty("role", QStringLiteral("hint"));
    form->addRow(summary);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    localize::buttons(buttons);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // With the width fixed first, adjustSize is left to settle the height.
    dialog.setFixedWidth(420);
    dialog.adjustSize();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QStringList typed;
    for (const auto& text : texts)
        typed << text();
    // Called even when nothing was typed; the result is true for any OK.
    canvas.document()->setModelInfo(withModelFields(model, typed));
    return true;
}

} // namespace pattern_page
