/*
 * Joins the main window to its help menu, the updater and the recovery controller, and answers the
 * controller's questions about open documents as its host. setUp creates the actions and the
 * controller first, then wires the menus and the updater, and starts recovery last. Documents are
 * reached through the page stack at each call, and a page that does not exist counts as having
 * none. An update ends in runInstaller, which has to close the window before the installer may
 * start.
 */
#include "app/shell/window_services.h"

#include "app/help/help.h"
#include "app/help/window/help_window.h"
#include "app/shell/action_table.h"
#include "app/shell/modes.h"
#include "app/shell/page.h"
#include "app/shell/page_stack.h"
#include "app/shell/status_bar.h"
#include "app/shell/top_bar.h"
#include "app/startup/start_up.h"
#include "app/update/atualizador.h"
#include "app/update/installer.h"
#include "app/update/window/update_dialogs.h"
#include "ui/foundation/localize.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QProcessEnvironment>
#include <QTimer>
#include <QToolButton>

namespace {

// Counted from setUp. The repeating timer fires for the first time only after its full 6 hours, so
// without this early check a shorter session would never look for an update.
constexpr int kFirstUpdateCheckMs = 20000;
constexpr int kUpdateCheckEveryMs = 21600000; // 6 hours

// How long the status bar says that a marker got no autosave copy.
constexpr int kRefusedCopyMs = 15000;

// The braces fill OpenDocument by position, so their order has to match its fields. The reason in
// refused is not passed on; markerTabs reports it.
QList<recovery::OpenDocument> openDocuments(const QList<UnsavedDocument>& documents)
{
    QList<recovery::OpenDocument> out;
    for (const UnsavedDocument& d : documents)
        out.append({d.number, d.bytes, d.original, d.name, d.id});
    return out;
}

} // namespace

WindowServices::WindowServices(QMainWindow* window, ActionTable* actions, TopBar* topBar,
                               StatusBar* status, PageStack* pages, std::function<bool()> busy)
    : QObject(window), window_(window), actions_(actions), topBar_(topBar), status_(status),
      pages_(pages), busy_(std::move(busy))
{
}

// Defaulted here, where UpdateDialogs is a complete type, as the unique_ptr needs to delete it.
WindowServices::~WindowServices() = default;

void WindowServices::setUp()
{
    autosaveAction_ = actions_->makeAction(
        tr("Salvamento automático…"), QKeySequence(),
        tr("De quantos em quantos minutos guardar uma cópia de segurança do que não foi salvo"),
        ActionScope::Window);
    supportAction_ = actions_->makeAction(
        tr("Enviar problema ao suporte…"), QKeySequence(),
        tr("Junta os arquivos abertos, a descrição do problema e os dados do computador num .zip"),
        ActionScope::Window);
    // This object is both the controller's host and its QObject parent.
    recovery_ = new recovery::RecoveryController(*this, this);
    connect(autosaveAction_, &QAction::triggered, recovery_,
            &recovery::RecoveryController::askAutosaveInterval);
    connect(supportAction_, &QAction::triggered, recovery_,
            &recovery::RecoveryController::sendSupportBundle);
    // Needs supportAction_, because the help menu's support entry triggers that action.
    wireHelpMenu();
    wireUpdater();
    recovery_->setup(recovery::recoveryPromptWanted(QProcess::systemEnvironment()));
}

void WindowServices::wireHelpMenu()
{
    TopBar* bar = topBar_;
    QAction* manual = actions_->action(ActionId::Manual);
    manual->setEnabled(true);
    connect(manual, &QAction::triggered, this, &WindowServices::openManual);
    connect(bar->aboutEntry(), &QAction::triggered, this, &WindowServices::showAbout);
    connect(bar->supportEntry(), &QAction::triggered, supportAction_, &QAction::trigger);
    // Replaces the text TopBar gave the entry while building the menu, so the address shown is the
    // one from help.
    bar->mailEntry()->setText(tr("Escrever para o suporte (%1)").arg(help::supportAddress()));
    connect(bar->mailEntry(), &QAction::triggered, this, [] {
        QDesktopServices::openUrl(supportMailUrl(
            QStringLiteral("Talvora %1").arg(QCoreApplication::applicationVersion())));
    });
    // TopBar creates these entries disabled; they are enabled only now that each has a handler.
    // The update entry follows in wireUpdater.
    for (QAction* a : {bar->aboutEntry(), bar->supportEntry(), bar->mailEntry()})
        a->setEnabled(true);
}

void WindowServices::wireUpdater()
{
    updater_ = new atualizacao::Atualizador(this);
    updateDialogs_ = std::make_unique<atualizacao::UpdateDialogs>(window_);
    // The updater gets a plain pointer; updateDialogs_ keeps the ownership.
    updater_->interaction = updateDialogs_.get();
    QToolButton* button = status_->updateButton();
    connect(button, &QToolButton::clicked, updater_, &atualizacao::Atualizador::showUpdateDialog);
    connect(updater_, &atualizacao::Atualizador::disponivel, button,
            [button](const atualizacao::Versao& v) {
                button->setText(tr("⬆ Talvora %1 disponível").arg(v.versao));
                button->setToolTip(tr("Clique para ver o que mudou e atualizar"));
                button->show();
            });
    connect(updater_, &atualizacao::Atualizador::nadaNovo, button, &QWidget::hide);
    connect(updater_, &atualizacao::Atualizador::instalar, this, &WindowServices::runInstaller);
    QAction* check = topBar_->checkUpdateEntry();
    check->setEnabled(true);
    // The menu command checks whatever notifyEnabled says; only the automatic checks below ask it.
    connect(check, &QAction::triggered, updater_, [this] { updater_->check(true); });

    // A test run gets the button and the menu entry wired, but no timer that would start a check
    // by itself.
    if (app::isTestRun(QProcessEnvironment::systemEnvironment()))
        return;
    // notifyEnabled is asked at each firing and not once at the start, so a changed answer counts
    // from the next check on.
    const auto automatic = [this] {
        if (atualizacao::Atualizador::notifyEnabled())
            updater_->check(false);
    };
    QTimer::singleShot(kFirstUpdateCheckMs, this, automatic);
    auto* every = new QTimer(this);
    connect(every, &QTimer::timeout, this, automatic);
    every->start(kUpdateCheckEveryMs);
}

void WindowServices::openManual()
{
    help::openManual(
        window_, [this](const QString& text, int ms) { showStatus(text, ms); },
        QCoreApplication::applicationDirPath());
}

void WindowServices::showAbout()
{
    help::showAbout(window_);
}

void WindowServices::runInstaller(const QString& installerPath, const QString& version)
{
    // Closing the last window would end the event loop before the installer is known to run.
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    // close() returns false when the window ignores the close event; the update is then given up
    // and the installer is not started.
    const bool closed = window_->close();
    // Restored before the first return, so that each way out leaves the application's setting as
    // it was.
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    if (!closed) {
        showStatus(tr("Atualização para a %1 cancelada: o programa continua aberto.").arg(version),
                   10000);
        return;
    }
    // With this variable set the run ends after the window has closed, and no installer is
    // started.
    if (qEnvironmentVariableIsSet("ZQ_TEST_ATUALIZACAO"))
        return;
    QString error;
    if (atualizacao::startInstaller(installerPath, &error)) {
        // An explicit quit is needed, because closing the window above was kept from ending the
        // event loop.
        QCoreApplication::quit();
        return;
    }
    // The installer did not start, so the window comes back before the warning that needs it as
    // parent. This relies on close() only hiding it, so the window must not have
    // Qt::WA_DeleteOnClose.
    window_->show();
    localize::warning(window_, tr("Atualizar o Talvora"), error);
}

// --- RecoveryHost ----------------------------------------------------------------------------

QList<recovery::OpenDocument> WindowServices::unsavedDrafts()
{
    const Page* page = pages_->page(Mode::Modelagem);
    return page ? openDocuments(page->unsavedDocuments()) : QList<recovery::OpenDocument>();
}

QList<recovery::OpenDocument> WindowServices::markerTabs(bool modifiedOnly)
{
    const Page* page = pages_->page(Mode::Encaixe);
    if (!page)
        return {};
    // Both lists are searched for refused documents below, not just the modified ones.
    const QList<UnsavedDocument> documents =
        modifiedOnly ? page->unsavedDocuments() : page->openDocuments();
    // The autosave asks for the modified tabs: one that would not reopen as it is gets no copy,
    // and the user is told, as a save would tell.
    QStringList refused;
    for (const UnsavedDocument& d : documents)
        if (!d.refused.isEmpty())
            refused << tr("Sem cópia de segurança de \"%1\": %2").arg(d.name, d.refused);
    // All refusals go into one message, one per line, because a second message would replace the
    // first.
    if (!refused.isEmpty())
        showStatus(refused.join(QStringLiteral("\n")), kRefusedCopyMs);
    return openDocuments(documents);
}

bool WindowServices::nestingRuns()
{
    // busy_ has to hold a function: calling an empty std::function throws std::bad_function_call.
    return busy_();
}

QString WindowServices::currentPatternFile()
{
    const Page* page = pages_->page(Mode::Modelagem);
    return page ? page->currentFile() : QString();
}

QWidget* WindowServices::dialogParent()
{
    return window_;
}

void WindowServices::showStatus(const QString& text, int timeoutMs)
{
    status_->showMessage(text, timeoutMs);
}

bool WindowServices::reopenCopy(const recovery::RecoveryItem& item, const QString& path,
                                QStringList* changes)
{
    // Drafts go back to the pattern page and any other kind to the marker page. If that page is
    // missing the result is false and nothing is reopened.
    Page* page = pages_->page(item.tipo == recovery::kDraftKind ? Mode::Modelagem : Mode::Encaixe);
    return page && page->reopenRecovered(path, item.original, item.nome, changes);
}

void WindowServices::describeWindow(recovery::ComputerInfo& info)
{
    info.windowWidth = window_->width();
    info.windowHeight = window_->height();
    info.patternPage = pages_->mode() == Mode::Modelagem;
}
