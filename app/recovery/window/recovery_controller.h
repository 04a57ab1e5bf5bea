// Autosave, crash recovery and the support bundle for the main window: the session of this
// instance (app/recovery) with its autosave timer, the recovery prompt "Recuperar trabalho",
// the autosave interval dialog, and "Enviar problema ao suporte…". The window gives its
// documents, reopens copies and shows status lines through RecoveryHost; the controller does
// the rest.
//
// Timers: the autosave timer repeats every "autosave/minutos" minutes (stopped below 1); the
// prompt comes 800 ms after setup() unless the environment asks for none (recovery.h). A clean
// exit (QCoreApplication::aboutToQuit) deletes the session folder; later ticks write nothing.
// When the session folder cannot be locked, autosave stays off for the run and the status bar
// says so.
//
// Reopening. A copy that reopens is deleted from its folder; one that does not stays, the user
// is told which and where, and the next start offers it again. A copy that reopened only with
// values changed (a draft of an older version holding values beyond the pattern file's bounds,
// brought to them) is named in a box with each value changed.
//
// GUI thread only.
#pragma once

#include "app/recovery/recovery.h"
#include "app/recovery/support_bundle.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QMessageBox;
class QTimer;
class QWidget;

namespace recovery {

class RecoveryHost : public DocumentSource
{
  public:
    // Parent of the dialogs.
    virtual QWidget* dialogParent() = 0;
    virtual void showStatus(const QString& text, int timeoutMs) = 0;
    // Opens the copy at path as an unsaved document carrying item.original as its own file
    // ("modelagem": a pattern draft on the pattern page; otherwise a marker tab titled
    // item.nome, or "Recuperado"); true when it opened. What had to change in the copy for it
    // to open (a value beyond the pattern file's bounds brought to them) goes into *changes,
    // one line each.
    virtual bool reopenCopy(const RecoveryItem& item, const QString& path,
                            QStringList* changes) = 0;
    // The window's size and page for "computador.txt".
    virtual void describeWindow(ComputerInfo& info) = 0;
};

// The prompt's answer.
enum class RecoveryChoice {
    Recover, // "Recuperar"
    Discard, // "Descartar cópias"
    Later,   // "Agora não", or the box closed
};

// The question box "Recuperar trabalho" with the lines of the copies, for the controller and
// for tests that look at it.
std::unique_ptr<QMessageBox> recoveryBox(const QStringList& lines, QWidget* parent);
RecoveryChoice recoveryChoice(const QMessageBox& answered);

// The text that names the copies that did not reopen and the folder they stay in.
QString keptCopiesText(const QList<RecoveryItem>& kept, const QStringList& folders);
// The text that names what was changed in copies that reopened (lines "• <nome>: <change>").
QString changedCopiesText(const QStringList& lines);

class RecoveryController : public QObject
{
    Q_OBJECT

  public:
    RecoveryController(RecoveryHost& host, QObject* parent = nullptr);
    ~RecoveryController() override;

    // Starts the session (in `root`, the recovery root by default) and the timer, hooks the
    // clean exit, and schedules the prompt when `prompt` is set.
    void setup(bool prompt, const QString& root = recoveryRoot());
    void applyAutosaveInterval();
    void askAutosaveInterval();
    int writeBackups();
    QStringList orphanSessions() const;
    void offerRecovery();
    // Reopens the copies of one folder; the number reopened.
    int restoreBackups(const QString& sessionFolder);
    void sendSupportBundle();
    // The clean exit: the session folder goes.
    void endSession();
    // The session as a crash leaves it: lock released, folder and copies kept, no session
    // folder any more (autosave then writes nothing). Returns the folder left behind.
    QString abandonSession();

    QString sessionDir() const;
    QTimer* autosaveTimer() const { return timer_; }
    QString lastSupportBundle() const { return lastBundle_; }

  private:
    // recovery::restoreBackups through the host, the changes of the reopened copies appended to
    // *changed (may be null) as "• <nome>: <change>".
    RestoreResult restoreFolder(const QString& sessionFolder, QStringList* changed);

    RecoveryHost& host_;
    std::unique_ptr<Session> session_;
    QTimer* timer_ = nullptr;
    QString lastBundle_;
};

} // namespace recovery
