// The window's services around the documents: autosave and crash recovery with the support
// bundle (app/recovery/window, for which this object is the RecoveryHost), the updater behind
// the status bar's update button (app/update), and the help menu's manual, about box and
// support mail (app/help). The window makes it once, near the end of its constructor, and
// forwards its public recovery, help and update methods here; the documents come from the
// page stack's pages.
//
// What it adds to the frame: the commands "Salvamento automático…" and "Enviar problema ao
// suporte…" (window-wide, in the command palette), the handlers of the help menu's entries and
// of the manual command (F1), the update button's text and visibility, and the automatic
// update checks 20 s after start and then every 6 hours (not in test runs, and only while
// "atualizacao/avisar" is on).
//
// Documents: the Modelagem page's modified drafts (a recovered one reopens in a draft tab of
// its own, modified until it is saved) and the Encaixe page's marker tabs, in tab order (a tab
// counts as modified when one of its fabric pages is).
//
// GUI thread only. A child of the window.
#pragma once

#include "app/recovery/window/recovery_controller.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ActionTable;
class PageStack;
class QAction;
class QMainWindow;
class StatusBar;
class TopBar;

namespace atualizacao {
class Atualizador;
class UpdateDialogs;
} // namespace atualizacao

class WindowServices : public QObject, public recovery::RecoveryHost
{
    Q_OBJECT

  public:
    // busy: a nesting run is in progress.
    WindowServices(QMainWindow* window, ActionTable* actions, TopBar* topBar, StatusBar* status,
                   PageStack* pages, std::function<bool()> busy);
    ~WindowServices() override;

    // Makes the commands, wires the help menu and the update button, starts the recovery
    // session (and its prompt, unless the environment asks for none) and the update checks.
    void setUp();

    recovery::RecoveryController* recovery() const { return recovery_; }
    atualizacao::Atualizador* updater() const { return updater_; }
    QAction* autosaveAction() const { return autosaveAction_; }
    QAction* supportAction() const { return supportAction_; }

    void openManual();
    void showAbout();
    // Closes the window (which may ask about unsaved work) and starts the installer. When the
    // close is refused the program stays with a status line; when the installer does not start
    // the window comes back with a warning and the program goes on.
    void runInstaller(const QString& installerPath, const QString& version);

    // --- RecoveryHost --------------------------------------------------------------------------
    QList<recovery::OpenDocument> unsavedDrafts() override;
    QList<recovery::OpenDocument> markerTabs(bool modifiedOnly) override;
    bool nestingRuns() override;
    QString currentPatternFile() override;
    QWidget* dialogParent() override;
    void showStatus(const QString& text, int timeoutMs) override;
    bool reopenCopy(const recovery::RecoveryItem& item, const QString& path,
                    QStringList* changes) override;
    void describeWindow(recovery::ComputerInfo& info) override;

  private:
    void wireHelpMenu();
    void wireUpdater();

    QMainWindow* window_;
    ActionTable* actions_;
    TopBar* topBar_;
    StatusBar* status_;
    PageStack* pages_;
    std::function<bool()> busy_;
    recovery::RecoveryController* recovery_ = nullptr;
    atualizacao::Atualizador* updater_ = nullptr;
    std::unique_ptr<atualizacao::UpdateDialogs> updateDialogs_;
    QAction* autosaveAction_ = nullptr;
    QAction* supportAction_ = nullptr;
};
