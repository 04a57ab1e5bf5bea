/*
 * Shows the updater's questions, messages and download progress as Qt widgets. UpdateDialogs runs
 * the offer as a modal dialog on the stack and reads the answer once it has closed, while the
 * progress dialog is handed to the caller, who keeps it alive during the download. Message boxes
 * go through the localize functions. All of them hang on the same parent widget.
 */
#include "app/update/window/update_dialogs.h"

#include "ui/foundation/localize.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace atualizacao {
namespace {

// The download's progress in a window-modal dialog; its "Cancelar" cancels.
class ProgressDialog : public DownloadProgress
{
  public:
    // The range of 1000 matches the per mille values of downloadPermille.
    ProgressDialog(const QString& title, const QString& label, QWidget* parent)
        : dialog_(label, QStringLiteral("Cancelar"), 0, 1000, parent)
    {
        dialog_.setWindowTitle(title);
        dialog_.setWindowModality(Qt::WindowModal);
        // Without this QProgressDialog waits four seconds by default before it appears.
        dialog_.setMinimumDuration(0);
        // By default the dialog resets and hides itself at its maximum. With both switched off it
        // stays until cancelled or destroyed.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
        QObject::connect(&dialog_, &QProgressDialog::canceled, this, [this] { cancel(); });
    }
    // For a modal dialog Qt processes events inside setValue, so a click on Cancelar can arrive
    // during this call and callers must expect cancel() to run within it.
    void setValue(int permille) override { dialog_.setValue(permille); }
    void setLabel(const QString& text) override { dialog_.setLabelText(text); }

  private:
    // Held by value and also a child of the parent widget, so this object must be destroyed before
    // that parent.
    QProgressDialog dialog_;
};

} // namespace

OfferDialog::OfferDialog(const OfferTexts& texts, bool canSkip, bool notify, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(texts.title);
    setMinimumWidth(520);
    auto* layout = new QVBoxLayout(this);
    auto* headline = new QLabel(texts.headline, this);
    headline->setTextFormat(Qt::RichText);
    layout->addWidget(headline);
    if (!texts.warning.isEmpty()) {
        auto* warning = new QLabel(texts.warning, this);
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("color: #c0392b; font-weight: 600;"));
        layout->addWidget(warning);
    }
    layout->addWidget(new QLabel(tr("O que mudou:"), this));
    auto* notes = new QTextBrowser(this);
    // Plain text, so markup in the release notes is shown and not interpreted.
    notes->setPlainText(texts.notes);
    notes->setMinimumHeight(140);
    layout->addWidget(notes, 1);
    auto* size = new QLabel(texts.sizeNote, this);
    size->setWordWrap(true);
    size->setProperty("role", QStringLiteral("hint"));
    layout->addWidget(size);
    notify_ = new QCheckBox(tr("Avisar quando houver versão nova"), this);
    notify_->setChecked(notify);
    layout->addWidget(notify_);
    auto* buttons = new QDialogButtonBox(this);
    update_ = buttons->addButton(tr("Atualizar agora"), QDialogButtonBox::AcceptRole);
    later_ = buttons->addButton(tr("Depois"), QDialogButtonBox::RejectRole);
    // When skipping is not allowed skip_ stays null, and button() passes that null on.
    if (canSkip)
        skip_ = buttons->addButton(tr("Pular esta versão"), QDialogButtonBox::DestructiveRole);
    qobject_cast<QPushButton*>(update_)->setDefault(true);
    // Each button ends in accept(), even Depois, so the dialog result does not tell the choice;
    // chosen_ does. Esc and the close box bypass this handler and leave chosen_ at Later.
    connect(buttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* clicked) {
        chosen_ = clicked == update_ ? OfferChoice::Update
                  : clicked == skip_ ? OfferChoice::Skip
                                     : OfferChoice::Later;
        accept();
    });
    layout->addWidget(buttons);
}

OfferAnswer OfferDialog::answer() const
{
    return {chosen_, notify_->isChecked()};
}

QAbstractButton* OfferDialog::button(OfferChoice choice) const
{
    switch (choice) {
    case OfferChoice::Update:
        return update_;
    case OfferChoice::Skip:
        return skip_;
    case OfferChoice::Later:
        break;
    }
    return later_;
}

OfferAnswer UpdateDialogs::offer(const OfferTexts& texts, bool canSkip, bool notify)
{
    OfferDialog dialog(texts, canSkip, notify, parent_);
    dialog.exec();
    return dialog.answer();
}

std::unique_ptr<DownloadProgress> UpdateDialogs::progress(const QString& title,
                                                          const QString& label)
{
    return std::make_unique<ProgressDialog>(title, label, parent_);
}

void UpdateDialogs::inform(const QString& title, const QString& text)
{
    localize::information(parent_, title, text, QMessageBox::Ok);
}

void UpdateDialogs::warn(const QString& title, const QString& text)
{
    localize::warning(parent_, title, text, QMessageBox::Ok);
}

bool UpdateDialogs::askYesNo(const QString& title, const QString& text)
{
    // Yes is the default button, and any result other than Yes counts as a no.
    return localize::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace atualizacao
