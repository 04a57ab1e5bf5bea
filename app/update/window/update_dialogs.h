// The updater's dialogs on widgets (atualizacao::Interaction): the update dialog with the new
// version, what changed, the installer's size, the "Avisar quando houver versão nova" box and
// the buttons "Atualizar agora", "Depois" and (not for an important version) "Pular esta
// versão"; a window-modal progress dialog for the download; information, warning and yes/no
// boxes. Every dialog is a child of the parent given at construction. GUI thread.
#pragma once

#include "app/update/atualizador.h"

#include <QDialog>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QWidget;

namespace atualizacao {

// The update dialog itself, for the window and for tests that look at it.
class OfferDialog : public QDialog
{
    Q_OBJECT

  public:
    OfferDialog(const OfferTexts& texts, bool canSkip, bool notify, QWidget* parent);
    // The button that closed the dialog (Later when it was closed otherwise) and the box.
    OfferAnswer answer() const;
    QAbstractButton* button(OfferChoice choice) const; // null when it is not offered
    QCheckBox* notifyBox() const { return notify_; }

  private:
    OfferChoice chosen_ = OfferChoice::Later;
    QCheckBox* notify_ = nullptr;
    QAbstractButton* update_ = nullptr;
    QAbstractButton* later_ = nullptr;
    QAbstractButton* skip_ = nullptr;
};

class UpdateDialogs : public Interaction
{
  public:
    explicit UpdateDialogs(QWidget* parent) : parent_(parent) {}

    OfferAnswer offer(const OfferTexts& texts, bool canSkip, bool notify) override;
    std::unique_ptr<DownloadProgress> progress(const QString& title, const QString& label) override;
    void inform(const QString& title, const QString& text) override;
    void warn(const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;

  private:
    QWidget* parent_;
};

} // namespace atualizacao
