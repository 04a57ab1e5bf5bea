/*
 * Shows notes, questions and progress as Qt dialogs over one parent widget. progress() hands the
 * caller a ProgressDialog that owns its window, so destroying the returned object also removes the
 * dialog. Plain messages and Yes/No questions go through localize, while choose() builds its own
 * box and blocks in exec() until it is answered.
 */
#include "cloud/window/widget_interaction.h"

#include "ui/foundation/localize.h"

#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace cloud {
namespace {

class ProgressDialog : public Progress
{
  public:
    // A maximum of 0 is Qt's busy indicator; otherwise the range is 0 to 100, so values are
    // percentages.
    ProgressDialog(const ProgressLook& look, QWidget* parent)
        : dialog_(look.label, QStringLiteral("Cancelar"), 0, look.busy ? 0 : 100, parent)
    {
        dialog_.setWindowTitle(look.title);
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(look.showAfterMs);
        // With both switched off, reaching 100 neither hides nor resets the dialog, so the caller
        // can go on to another stage.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
        dialog_.setValue(0);
        QObject::connect(&dialog_, &QProgressDialog::canceled, this, [this] { cancel(); });
    }
    void setValue(int percent) override
    {
        // The first percentage after a busy phase has to restore the range, because a maximum of 0
        // cannot show progress.
        if (dialog_.maximum() == 0)
            dialog_.setRange(0, 100);
        dialog_.setValue(percent);
    }
    void setBusy() override { dialog_.setRange(0, 0); }

  private:
    QProgressDialog dialog_;
};

} // namespace

std::unique_ptr<Progress> WidgetInteraction::progress(const ProgressLook& look)
{
    return std::make_unique<ProgressDialog>(look, parent_);
}

void WidgetInteraction::inform(const QString& title, const QString& text)
{
    localize::information(parent_, title, text, QMessageBox::Ok);
}

void WidgetInteraction::warn(const QString& title, const QString& text)
{
    localize::warning(parent_, title, text, QMessageBox::Ok);
}

bool WidgetInteraction::askYesNo(const QString& title, const QString& text)
{
    return localize::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::Yes) == QMessageBox::Yes;
}

bool WidgetInteraction::choose(const Choice& choice)
{
    QMessageBox box(QMessageBox::Warning, choice.title, choice.text, QMessageBox::NoButton,
                    parent_);
    box.setInformativeText(choice.informative);
    QPushButton* accept = box.addButton(choice.acceptLabel, QMessageBox::AcceptRole);
    QPushButton* reject = box.addButton(choice.rejectLabel, QMessageBox::RejectRole);
    // Enter and Escape both land on the reject button, so accepting takes a deliberate choice.
    box.setDefaultButton(reject);
    box.setEscapeButton(reject);
    box.exec();
    return box.clickedButton() == accept;
}

} // namespace cloud
