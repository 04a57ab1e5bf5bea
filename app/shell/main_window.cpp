/*
 * Builds the window's parts, connects them, and passes public calls on to the object that does the
 * work. Control enters through action handlers, signals and the public methods; status texts come
 * back through the statusMessage signals to showStatus. The parts share the marker workspace, the
 * action table and one `busy` test that asks the nest controller whether a run is in progress. The
 * owner pointers are used without null checks, so a method can be called only once the constructor
 * has set the owner it needs. Logic of its own is found in the construction order, the palette's
 * list, the fit to the screen, closing and the first show.
 */
#include "app/shell/main_window.h"

#include "app/shell/action_table.h"
#include "app/shell/cloud_commands.h"
#include "app/shell/export_commands.h"
#include "app/shell/import_commands.h"
#include "app/shell/marker_commands.h"
#include "app/shell/marker_documents.h"
#include "app/shell/marker_file_commands.h"
#include "app/shell/marker_metrics.h"
#include "app/shell/marker_page.h"
#include "app/shell/marker_tab_file.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/modes.h"
#include "app/shell/nest_controller.h"
#include "app/shell/page_stack.h"
#include "app/shell/pattern_page.h"
#include "app/shell/piece_commands.h"
#include "app/shell/send_to_marker_commands.h"
#include "app/shell/sheet_page.h"
#include "app/shell/status_bar.h"
#include "app/shell/top_bar.h"
#include "app/shell/window_drops.h"
#include "app/shell/window_measures.h"
#include "app/shell/window_services.h"
#include "marker/document.h"
#include "techsheet/window/sheet_view.h"
#include "ui/foundation/command_palette.h"
#include "ui/foundation/context_toolbar.h"
#include "ui/pattern/draft_workspace.h"

#include <QAction>
#include <QCloseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

// The order of the steps is a rule: a member is null until its line has run, and many constructors
// below take members set earlier. The lambdas capture `this` and read the members when they are
// called, so they may name objects made further down, provided nobody calls them before that.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(PageStack::programTitle());
    // Without this Qt sends the window no drag and drop events, and the three handlers that pass
    // them to drops_ would not run.
    setAcceptDrops(true);
    // The marker page first: the action table's Edit commands act on its workspace's undo group.
    markerPage_ = new MarkerPage(this);
    MarkerTabs* const markerWorkspace = markerPage_->workspace();
    contextToolbar_ = new ContextToolbar(this);
    commandPalette_ = new CommandPalette(this);
    actions_ = new ActionTable(this, markerWorkspace->undoGroup());

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topBar_ = new TopBar(actions_, this);
    column->addWidget(topBar_);
    column->addWidget(contextToolbar_);
    status_ = new StatusBar(this);
    // The page stack takes both bars and the toolbar, so they are made first. The status bar is
    // not added to the column here, only handed over.
    pages_ = new PageStack(this, central, actions_, topBar_, contextToolbar_, status_);
    // Stretch 1 against 0 for the two rows above gives the pages the height that is left over.
    column->addWidget(pages_->stack(), 1);
    setCentralWidget(central);
    // nest_ is still null here and is set further down. Making and handing out the test is fine,
    // but calling it before the nest controller exists would dereference null.
    const auto busy = [this] { return nest_->running(); };
    // This local name hides the member function mode() for the rest of the constructor, which is
    // why the drop lambda further down has to write this->mode().
    const auto mode = [this](int m) { setMode(m); };
    // The callbacks reach patternPage_ and nest_, neither of which exists yet, so they can be
    // called only after the lines that make them.
    markerPage_->setUp(
        actions_,
        {busy, mode, [this](const QString& p, QString* error) { return openPatternFile(p, error); },
         [this] { return nest_->liveShown(); }});
    pages_->setPage(Mode::Encaixe, markerPage_);
    patternPage_ = new PatternPage(this);
    pages_->setPage(Mode::Modelagem, patternPage_);
    // draftWorkspace() goes through patternPage_, so the pattern page has to be made before this
    // line.
    sheetPage_ = new SheetPage(draftWorkspace(), markerWorkspace, pages_->stack(), this);
    techSheet_ = sheetPage_->view();
    pages_->setPage(Mode::FichaTecnica, sheetPage_);
    connect(topBar_, &TopBar::modeClicked, this, &MainWindow::setMode);
    connect(actions_, &ActionTable::modeRequested, this, &MainWindow::setMode);

    nest_ = new NestController(markerWorkspace, this);
    // The status bar first: where its "Parar" hands the focus on to the side panel, the marker
    // page then takes it from there.
    status_->followNest(nest_);
    markerPage_->followNest(nest_);
    // From here on the test can be answered, since nest_ is set.
    actions_->setBusyTest(busy);
    markerWorkspace->setBusyTest(busy);
    pieceCommands_ = new PieceCommands(markerWorkspace, actions_, busy, this);
    buildCloud(busy);
    // The import commands need splitByFabric, which runs on markerCommands_, while the marker
    // commands take imports_ in their constructor. The callback breaks that circle:
    // markerCommands_ is looked up only when a split is asked for.
    imports_ = new ImportCommands(
        markerWorkspace, busy, mode, [this] { splitByFabric(true); }, this);
    exports_ = new ExportCommands(markerWorkspace, busy, this);
    markerCommands_ = new MarkerCommands(markerWorkspace, imports_, exports_, busy, this);
    sendToMarker_ = new SendToMarkerCommands(markerWorkspace, draftWorkspace(), busy, mode, this);
    connect(nest_, &NestController::statusMessage, this, &MainWindow::showStatus);
    connect(pieceCommands_, &PieceCommands::statusMessage, this, &MainWindow::showStatus);
    connect(markerPage_, &MarkerPage::statusMessage, this, &MainWindow::showStatus);
    connect(imports_, &ImportCommands::statusMessage, this, &MainWindow::showStatus);
    connect(exports_, &ExportCommands::statusMessage, this, &MainWindow::showStatus);
    connect(markerCommands_, &MarkerCommands::statusMessage, this, &MainWindow::showStatus);
    connect(sendToMarker_, &SendToMarkerCommands::statusMessage, this, &MainWindow::showStatus);
    measures_ = new WindowMeasures(markerWorkspace, markerPage_->metricsLabels(), this);
    connect(measures_, &WindowMeasures::statusMessage, this, &MainWindow::showStatus);
    // Has to follow the command objects, the nest controller and measures_, because it calls each
    // of them.
    wireActions();
    // The last callback gives the pattern workspace only while the pattern page is shown, and null
    // in the other modes; it is asked again at each call, so it follows mode changes.
    drops_ = new WindowDrops(
        pieceCommands_, markerFiles(), imports_,
        [this] { return this->mode() == Mode::Modelagem ? draftWorkspace() : nullptr; }, this);
    // A marker file chosen in the pattern page's open dialog opens on the marker page.
    connect(draftWorkspace(), &DraftWorkspace::openMarkerRequested, this,
            [this](const QString& path) {
                setMode(Mode::Encaixe);
                openMarkerFile(path);
            });
    // Placement and grade keep their defaults, 0 and null, and the number of copies returned is
    // dropped.
    connect(draftWorkspace(), &DraftWorkspace::sendToMarkerRequested, this,
            [this](bool selectedOnly) { sendPiecesToMarker(selectedOnly); });

    addMarkerTab(nextMarkerTabName());
    // Modelagem is the starting mode when the stack has a page for it, and Encaixe otherwise.
    setMode(pages_->page(Mode::Modelagem) ? Mode::Modelagem : Mode::Encaixe);
    // services_ is null until here, so the palette, recovery and help methods cannot be used
    // earlier in the constructor.
    services_ = new WindowServices(this, actions_, topBar_, status_, pages_, busy);
    services_->setUp();
    updateMetrics();
}

// The body runs before the base class deletes the window's children, so the run is stopped while
// the objects it may report to still exist. closeEvent does not cover this, as a window can be
// destroyed without being closed.
MainWindow::~MainWindow()
{
    nest_->stopAndWait();
}

// Uses pages_, status_ and topBar_, so the constructor calls it after they are set. The actions
// are built before the button and the badge.
void MainWindow::buildCloud(const std::function<bool()>& busy)
{
    cloud_ = new CloudCommands(this, actions_, pages_, status_, busy);
    cloud_->buildActions();
    topBar_->setCloudButton(cloud_->buildButton(topBar_));
    cloud_->buildBadge();
}

void MainWindow::wireActions()
{
    // The table applies each row's rule while a nesting run is in progress.
    markerPage_->wireActions();
    nest_->wireButtons();
    pieceCommands_->wireActions();
    imports_->wireActions(*actions_);
    exports_->wireActions(*actions_);
    markerCommands_->wireActions(*actions_);
    measures_->wireActions(*actions_);
    actions_->wire(ActionId::Palette, this, [this] { openCommandPalette(); });
    // close() and not a direct quit of the application: it leads through closeEvent, so the user
    // can still refuse.
    actions_->wire(ActionId::Quit, this, [this] { close(); });
    // The manual, like the other help commands, is wired by WindowServices.
}

// --- frame, modes, status --------------------------------------------------------------------

void MainWindow::setMode(int m)
{
    // The top bar, the action table, the command objects' `mode` callback and the benchmark all
    // change page through this method.
    pages_->setMode(m);
}

int MainWindow::mode() const
{
    return pages_->mode();
}

void MainWindow::updateContextToolbar()
{
    pages_->updateContextToolbar();
}

void MainWindow::updateMetrics()
{
    markerPage_->metricsLabels()->refresh();
}

void MainWindow::updateTitle()
{
    pages_->updateTitle();
}

void MainWindow::logLine(const QString& text)
{
    measures_->logLine(text);
}

const QString& MainWindow::runLog() const
{
    return measures_->runLog();
}

// The list is put together anew at each call, so it follows the page shown at that moment.
void MainWindow::openCommandPalette()
{
    // The display unit and the theme belong to every page.
    const Page* page = pages_->currentPage();
    QList<QAction*> list = page ? page->paletteActions() : QList<QAction*>();
    // No current page and a page with an empty list are treated alike: both get the whole action
    // table.
    if (list.isEmpty()) {
        commandPalette_->popup(actions_->all() + topBar_->choiceActions());
        return;
    }
    // A page with commands of its own: those, the modes and the commands of the whole window.
    list += actions_->modeActions();
    list << actions_->action(ActionId::Manual) << services_->autosaveAction()
         << services_->supportAction() << actions_->action(ActionId::Quit);
    commandPalette_->popup(list + topBar_->choiceActions());
}

MarkerTabs* MainWindow::markerTabs() const
{
    return markerPage_->workspace();
}

MarkerFileCommands* MainWindow::markerFiles() const
{
    return markerPage_->files();
}

DraftWorkspace* MainWindow::draftWorkspace() const
{
    return patternPage_->workspace();
}

void MainWindow::showStatus(const QString& text, int ms)
{
    status_->showMessage(text, ms);
}

// --- autosave, recovery, support, help and updates -----------------------------------------

int MainWindow::writeBackups()
{
    // Like the other backup and recovery methods, this goes through services_, which the
    // constructor sets near its end.
    return services_->recovery()->writeBackups();
}

QStringList MainWindow::orphanSessions() const
{
    return services_->recovery()->orphanSessions();
}

void MainWindow::offerRecovery()
{
    services_->recovery()->offerRecovery();
}

int MainWindow::restoreBackups(const QString& sessionFolder)
{
    return services_->recovery()->restoreBackups(sessionFolder);
}

QString MainWindow::sessionDir() const
{
    return services_->recovery()->sessionDir();
}

void MainWindow::sendSupportBundle()
{
    services_->recovery()->sendSupportBundle();
}

QString MainWindow::lastSupportBundle() const
{
    return services_->recovery()->lastSupportBundle();
}

void MainWindow::openManual()
{
    services_->openManual();
}

void MainWindow::showAbout()
{
    services_->showAbout();
}

void MainWindow::runInstaller(const QString& installerPath, const QString& version)
{
    services_->runInstaller(installerPath, version);
}

// --- marker tabs --------------------------------------------------------------------------

Document* MainWindow::currentDocument() const
{
    return markerTabs()->currentDocument();
}

CanvasWidget* MainWindow::currentCanvas() const
{
    return markerTabs()->currentCanvas();
}

SidePanel* MainWindow::currentSidePanel() const
{
    return markerTabs()->currentSidePanel();
}

QSplitter* MainWindow::currentSplitter() const
{
    return markerTabs()->currentSplitter();
}

int MainWindow::addMarkerTab(const QString& name)
{
    return markerTabs()->addMarkerTab(name);
}

QString MainWindow::nextMarkerTabName()
{
    return markerTabs()->nextMarkerTabName();
}

void MainWindow::activateMarkerTab(int index)
{
    markerTabs()->activateMarkerTab(index);
}

void MainWindow::closeMarkerTab(int index)
{
    // Closing goes to the page's open documents, whereas adding and activating a tab go straight
    // to the workspace.
    markerPage_->documents()->closeMarkerTab(index);
}

bool MainWindow::confirmCloseMarkerTab(int index)
{
    return markerPage_->documents()->confirmCloseMarkerTab(index);
}

void MainWindow::setFabricWidth(double mm)
{
    // With no current document the width is dropped without a message.
    if (Document* d = currentDocument())
        d->setFabricWidth(mm);
}

// Runs after the first show, when the window changes screen and when a screen's available area
// changes. It can run repeatedly, as it works from the present sizes each time.
void MainWindow::fitToScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect available = s->availableGeometry();
    // Both workspaces are told the width even when the window itself already fits or is maximised.
    markerTabs()->fitToWidth(available.width());
    draftWorkspace()->fitToWidth(available.width());
    // The window is only ever made smaller here, and a maximised or full-screen one keeps its
    // size, which the window system sets.
    if (!isMaximized() && !isFullScreen() &&
        (width() > available.width() || height() > available.height())) {
        // Each side is limited on its own: a window of 1200 x 900 in an available 1366 x 728
        // becomes 1200 x 728.
        const QSize size = this->size().boundedTo(available.size());
        resize(size);
        // Centres the new size. With 1366 available from x = 0 the centre is 682, so a width of
        // 1200 puts the left edge at 682 - 600 = 82.
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void MainWindow::openBatch()
{
    markerCommands_->openBatch();
}

// --- nesting, pieces, files -----------------------------------------------------------------

bool MainWindow::startNest(double seconds, std::function<void()> done)
{
    // An empty request ends in false through the short circuit: the controller is not called and
    // `done` is not moved from.
    const std::optional<NestRequest> request = markerPage_->nestRequest(seconds);
    return request && nest_->start(*request, std::move(done));
}

bool MainWindow::nestRunning() const
{
    return nest_->running();
}

void MainWindow::compareWidths()
{
    markerCommands_->compareWidths();
}

void MainWindow::toggleFixed()
{
    pieceCommands_->toggleFixed();
}

void MainWindow::removeSelectionFromMarker()
{
    pieceCommands_->removeSelectionFromMarker();
}

void MainWindow::placeManually(const std::string& model, const std::string& piece,
                               const std::string& size, core::Vec2 position)
{
    pieceCommands_->placeManually(model, piece, size, position);
}

bool MainWindow::openMarkerFile(const QString& path, QStringList* messages)
{
    return markerFiles()->openMarkerFile(path, messages);
}

void MainWindow::openMarkerDialog()
{
    markerFiles()->openMarkerDialog();
}

bool MainWindow::saveMarker(bool saveAs, const QString& path)
{
    return markerFiles()->saveMarker(saveAs, path);
}

void MainWindow::mergeMarker()
{
    markerFiles()->mergeMarker();
}

QByteArray MainWindow::markerFileBytes(int tab) const
{
    // The tab is chosen by its index and need not be the current one.
    return marker_tab_file::markerFileBytes(*markerTabs(), tab);
}

bool MainWindow::openPatternFile(const QString& path, QString* error)
{
    // This method does not switch the mode itself; a caller that wants the page shown calls
    // setMode as well.
    return draftWorkspace()->openFile(path, error);
}

bool MainWindow::importPieces(const QStringList& files, bool interactive,
                              const std::map<std::string, int>& grade, bool appendToCurrent)
{
    return imports_->importPieces(files, interactive, grade, appendToCurrent);
}

void MainWindow::importFromDialog()
{
    imports_->importFromDialog();
}

void MainWindow::exportMarker()
{
    exports_->exportMarker();
}

QString MainWindow::exportBaseName() const
{
    return exports_->exportBaseName();
}

void MainWindow::showProperties(int page)
{
    markerCommands_->showProperties(page);
}

void MainWindow::showModelProperties()
{
    showProperties(1);
}

void MainWindow::printMarker()
{
    markerCommands_->printMarker();
}

void MainWindow::splitByFabric(bool ask)
{
    markerCommands_->splitByFabric(ask);
}

int MainWindow::sendPiecesToMarker(bool selectedOnly, int placement,
                                   const std::map<std::string, int>* grade)
{
    return sendToMarker_->sendPiecesToMarker(selectedOnly, placement, grade);
}

// --- cloud ----------------------------------------------------------------------------------

void MainWindow::openFromCloud()
{
    cloud_->openFromCloud();
}

void MainWindow::saveToCloud()
{
    cloud_->saveToCloud();
}

void MainWindow::connectCloud()
{
    cloud_->connectCloud();
}

void MainWindow::askCloudClientId()
{
    cloud_->askClientId();
}

bool MainWindow::ensureCloudConnected()
{
    return cloud_->ensureConnected();
}

void MainWindow::refreshCloudStatus()
{
    cloud_->refreshStatus();
}

bool MainWindow::isFileOpen(const QString& path) const
{
    return cloud_->isFileOpen(path);
}

QToolButton* MainWindow::cloudButton() const
{
    return cloud_->cloudButton();
}

QToolButton* MainWindow::cloudBadge() const
{
    return cloud_->cloudBadge();
}

// --- the window's own events ------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Comes before the questions, so that no run is still at work on a marker while the user
    // decides about it. If the user then refuses to close, the run stays ended, as nothing here
    // starts it again.
    nest_->finishNow();
    // The first page that refuses keeps the window open, and the pages after it are not asked.
    for (Page* page : pages_->pages()) {
        if (!page->confirmCloseAll()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    drops_->enter(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    // A move that drops_ does not take goes on to the base class; the enter and drop handlers have
    // no such second step.
    if (!drops_->move(event))
        QMainWindow::dragMoveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event)
{
    drops_->drop(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Show events come again after each hide, so the flag keeps the connections and the deferred
    // fit to the first one.
    if (firstShowDone_)
        return;
    firstShowDone_ = true;
    // Run for each screen the window moves to; the pointer is tested because Qt may report a
    // change to no screen.
    const auto follow = [this](QScreen* s) {
        if (!s)
            return;
        // Without the unique flag, going from screen A to B and back would connect A twice and fit
        // twice per change. The connection to a screen left behind stays, but fitToScreen reads
        // the window's present screen, so a late signal only fits it there again.
        connect(s, &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen,
                Qt::UniqueConnection);
        fitToScreen();
    };
    // The native window, and with it the screenChanged signal, is not there yet in the
    // constructor, so the connections wait for the first show.
    if (QWindow* handle = windowHandle()) {
        connect(handle, &QWindow::screenChanged, this, follow);
        // The screen the window opens on is not announced by screenChanged, so it is connected by
        // hand.
        if (QScreen* s = handle->screen())
            connect(s, &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen,
                    Qt::UniqueConnection);
    }
    // A zero timer puts the fit off until control is back in the event loop, so the window is not
    // resized from inside its own show event.
    QTimer::singleShot(0, this, &MainWindow::fitToScreen);
}

// --- measurements and pictures -----------------------------------------------------------

void MainWindow::startBenchmark(int pieces)
{
    // The canvas measures only what it paints: its page is shown first.
    setMode(Mode::Encaixe);
    measures_->startBenchmark(pieces);
}

bool MainWindow::benchmarkMode() const
{
    return measures_->benchmarkMode();
}

void MainWindow::benchmarkMagnet()
{
    // Unlike startBenchmark, this leaves the shown page as it is.
    measures_->benchmarkMagnet();
}

void MainWindow::scheduleScreenshot(const QString& path, bool overlapDemo, double zoom)
{
    measures_->scheduleScreenshot(path, overlapDemo, zoom);
}
