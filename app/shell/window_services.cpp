#include "app/shell/window_services.h"

#include "app/help/help.h"
#include "app/help/window/help_window.h"
#include "app/shell/action_table.h"
#include "app/shell/main_window.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/nest_controller.h"
#include "app/shell/pattern_page.h"
#include "app/shell/status_bar.h"
#include "app/shell/top_bar.h"
#include "app/startup/start_up.h"
#include "app/update/atualizador.h"
#include "app/update/installer.h"
#include "app/update/window/update_dialogs.h"
#include "ui/foundation/localize.h"
#include "ui/pattern/draft_workspace.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QProcessEnvironment>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int kFirstUpdateCheckMs = 20000;
constexpr int kUpdateCheckEveryMs = 21600000; // 6 hours

} // namespace

WindowServices::WindowServices(MainWindow* window) : QObject(window), window_(window) {}

WindowServices::~WindowServices() = default;

void WindowServices::setUp()
{
    ActionTable* actions = window_->actions();
    autosaveAction_ = actions->makeAction(
        tr("Salvamento automático…"), QKeySequence(),
        tr("De quantos em quantos minutos guardar uma cópia de segurança do que não foi salvo"),
        ActionScope::Window);
    supportAction_ = actions->makeAction(
        tr("Enviar problema ao suporte…"), QKeySequence(),
        tr("Junta os arquivos abertos, a descrição do problema e os dados do computador num .zip"),
        ActionScope::Window);
    recovery_ = new recovery::RecoveryController(*this, this);
    connect(autosaveAction_, &QAction::triggered, recovery_,
            &recovery::RecoveryController::askAutosaveInterval);
    connect(supportAction_, &QAction::triggered, recovery_,
            &recovery::RecoveryController::sendSupportBundle);
    wireHelpMenu();
    wireUpdater();
    recovery_->setup(recovery::recoveryPromptWanted(QProcess::systemEnvironment()));
}

void WindowServices::wireHelpMenu()
{
    TopBar* bar = window_->topBar();
    QAction* manual = window_->actions()->action(ActionId::Manual);
    manual->setEnabled(true);
    connect(manual, &QAction::triggered, this, &WindowServices::openManual);
    connect(bar->aboutEntry(), &QAction::triggered, this, &WindowServices::showAbout);
    connect(bar->supportEntry(), &QAction::triggered, supportAction_, &QAction::trigger);
    bar->mailEntry()->setText(tr("Escrever para o suporte (%1)").arg(help::supportAddress()));
    connect(bar->mailEntry(), &QAction::triggered, this, [] {
        QDesktopServices::openUrl(supportMailUrl(
            QStringLiteral("Talvora %1").arg(QCoreApplication::applicationVersion())));
    });
    for (QAction* a : {bar->aboutEntry(), bar->supportEntry(), bar->mailEntry()})
        a->setEnabled(true);
}

void WindowServices::wireUpdater()
{
    updater_ = new atualizacao::Atualizador(this);
    updateDialogs_ = std::make_unique<atualizacao::UpdateDialogs>(window_);
    updater_->interaction = updateDialogs_.get();
    QToolButton* button = window_->status()->updateButton();
    connect(button, &QToolButton::clicked, updater_, &atualizacao::Atualizador::showUpdateDialog);
    connect(updater_, &atualizacao::Atualizador::disponivel, button,
            [button](const atualizacao::Versao& v) {
                button->setText(tr("⬆ Talvora %1 disponível").arg(v.versao));
                button->setToolTip(tr("Clique para ver o que mudou e atualizar"));
                button->show();
            });
    connect(updater_, &atualizacao::Atualizador::nadaNovo, button, &QWidget::hide);
    connect(updater_, &atualizacao::Atualizador::instalar, this, &WindowServices::runInstaller);
    QAction* check = window_->topBar()->checkUpdateEntry();
    check->setEnabled(true);
    connect(check, &QAction::triggered, updater_, [this] { updater_->check(true); });

    if (app::isTestRun(QProcessEnvironment::systemEnvironment()))
        return;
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
        window_, [this](const QString& text, int ms) { window_->showStatus(text, ms); },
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
    const bool closed = window_->close();
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    if (!closed) {
        window_->showStatus(
            tr("Atualização para a %1 cancelada: o programa continua aberto.").arg(version), 10000);
        return;
    }
    if (qEnvironmentVariableIsSet("ZQ_TEST_ATUALIZACAO"))
        return;
    QString error;
    if (atualizacao::startInstaller(installerPath, &error)) {
        QCoreApplication::quit();
        return;
    }
    window_->show();
    localize::warning(window_, tr("Atualizar o Talvora"), error);
}

// --- RecoveryHost ----------------------------------------------------------------------------

QList<recovery::OpenDocument> WindowServices::unsavedDrafts()
{
    QList<recovery::OpenDocument> docs;
    for (const UnsavedDocument& d : window_->patternPage()->unsavedDocuments())
        docs.append({d.number, d.bytes, d.original, d.name, d.id});
    return docs;
}

QList<recovery::OpenDocument> WindowServices::markerTabs(bool modifiedOnly)
{
    MarkerTabs* tabs = window_->markerTabs();
    QList<recovery::OpenDocument> docs;
    for (int i = 0; i < tabs->tabWidget()->count(); ++i) {
        const std::vector<MarkerPage*> pages = tabs->fabricPages(i);
        if (modifiedOnly && std::none_of(pages.begin(), pages.end(), [](const MarkerPage* p) {
                return MarkerTabs::isMarkerPageModified(*p);
            }))
            continue;
        docs.append({i + 1, tabs->markerFileBytes(i),
                     pages.empty() ? QString() : pages[0]->filePath,
                     tabs->tabWidget()->tabText(i), tabs->tabSerial(i)});
    }
    return docs;
}

bool WindowServices::nestingRuns()
{
    return window_->nestRunning();
}

QString WindowServices::currentPatternFile()
{
    return window_->draftWorkspace()->currentFile();
}

QWidget* WindowServices::dialogParent()
{
    return window_;
}

void WindowServices::showStatus(const QString& text, int timeoutMs)
{
    window_->showStatus(text, timeoutMs);
}

bool WindowServices::reopenCopy(const recovery::RecoveryItem& item, const QString& path)
{
    if (item.tipo == recovery::kDraftKind)
        return window_->draftWorkspace()->openRecovered(path, item.original);
    MarkerTabs* tabs = window_->markerTabs();
    QTabWidget* widget = tabs->tabWidget();
    const int before = widget->count();
    if (!window_->openMarkerFile(path))
        return false;
    const int tab = widget->count() > before ? widget->count() - 1 : widget->currentIndex();
    for (MarkerPage* page : tabs->fabricPages(tab)) {
        page->filePath = item.original;
        page->savedHash = 0; // counts as modified: saving asks where, or goes to its own file
    }
    tabs->setTabTitle(tab, item.nome.isEmpty() ? tr("Recuperado") : item.nome,
                      item.original.isEmpty() ? tr("Recuperado (ainda não salvo)")
                                              : QDir::toNativeSeparators(item.original),
                      !item.original.isEmpty() && MarkerTabs::isUsersName(item.nome, item.original));
    window_->updateTitle();
    return true;
}

void WindowServices::describeWindow(recovery::ComputerInfo& info)
{
    info.windowWidth = window_->width();
    info.windowHeight = window_->height();
    info.patternPage = window_->mode() <= 1;
}
