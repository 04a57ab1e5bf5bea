/*
 * Asks for one line of text in a modal input dialog and tells a cancelled question (no value) from
 * an empty answer (an empty string).
 */
#include "ui/pattern/dialogs/internal/ask_text.h"

#include <QDialogButtonBox>
#include <QInputDialog>

#include "ui/foundation/localize.h"

namespace pattern_page {

std::optional<QString> askText(QWidget* parent, const QString& title, const QString& label,
                               const QString& text)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(text);
    // QInputDialog creates its own buttons, so their texts are set one by one instead of through a
    // button box.
    dialog.setOkButtonText(localize::buttonText(QDialogButtonBox::Ok));
    dialog.setCancelButtonText(localize::buttonText(QDialogButtonBox::Cancel));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace pattern_page
