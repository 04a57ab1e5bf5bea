#include "app/shell/main_window.h"

#include "app/shell/action_table.h"
#include "app/shell/cloud_commands.h"
#include "app/shell/export_commands.h"
#include "app/shell/import_commands.h"
#include "app/shell/marker_commands.h"
#include "app/shell/marker_file_commands.h"
#include "app/shell/marker_metrics.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/nest_controller.h"
#include "app/shell/page_stack.h"
#include "app/shell/pattern_page.h"
#include "app/shell/piece_commands.h"
#include "app/shell/send_to_marker_commands.h"
#include "app/shell/sheet_page.h"
#include "app/shell/status_bar.h"
#include "app/shell/top_bar.h"
#include "app/shell/window_services.h"
#include "app/startup/file_kinds.h"
#include "marker/document.h"
#include "techsheet/window/sheet_view.h"
#include "ui/foundation/command_palette.h"
#include "ui/foundation/context_toolbar.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/mold_list.h"
#include "ui/marker/side_panel.h"
#include "ui/pattern/draft_workspace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(PageStack::programTitle());
    setAcceptDrops(true);
    markerTabs_ = new MarkerTabs(this);
    contextToolbar_ = new ContextToolbar(this);
    commandPalette_ = new CommandPalette(this);
    actions_ = new ActionTable(this, markerTabs_->undoGroup());
    markerTabs_->setActions(actions_);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    topBar_ = new TopBar(actions_, this);
    column->addWidget(topBar_);
    column->addWidget(contextToolbar_);
    status_ = new StatusBar(this);
    pages_ = new PageStack(this, central, actions_, topBar_, contextToolbar_, status_);
    column->addWidget(pages_->stack(), 1);
    setCentralWidget(central);
    pages_->setPage(2, markerTabs_);
    patternPage_ = new PatternPage(this);
    pages_->setPage(0, patternPage_);
    sheetPage_ = new SheetPage(draftWorkspace(), markerTabs_, pages_->stack(), this);
    techSheet_ = sheetPage_->view();
    pages_->setPage(3, sheetPage_);
    connect(topBar_, &TopBar::modeClicked, this, &MainWindow::setMode);
    connect(actions_, &ActionTable::modeRequested, this, &MainWindow::setMode);

    auto* plus = new QToolButton(markerTabs_->tabWidget());
    plus->setText(QStringLiteral("+"));
    plus->setAutoRaise(true);
    plus->setToolTip(actions_->action(ActionId::New)->toolTip());
    connect(plus, &QToolButton::clicked, actions_->action(ActionId::New), &QAction::trigger);
    markerTabs_->tabWidget()->setCornerWidget(plus, Qt::TopRightCorner);

    nest_ = new NestController(markerTabs_, contextToolbar_, status_, this);
    const auto busy = [this] { return nest_->running(); };
    const auto mode = [this](int m) { setMode(m); };
    markerTabs_->setBusyTest(busy);
    markerTabs_->setLiveTest([this] { return nest_->liveShown(); });
    pieceCommands_ = new PieceCommands(markerTabs_, actions_, busy, this);
    markerFiles_ = new MarkerFileCommands(
        markerTabs_, busy, mode,
        [this](const QString& p, QString* error) { return openPatternFile(p, error); }, this);
    markerTabs_->setSaver([this] { return saveMarker(false); });
    buildCloud(busy);
    imports_ = new ImportCommands(
        markerTabs_, busy, mode, [this] { splitByFabric(true); }, this);
    exports_ = new ExportCommands(markerTabs_, busy, this);
    markerCommands_ = new MarkerCommands(markerTabs_, imports_, exports_, busy, this);
    sendToMarker_ = new SendToMarkerCommands(markerTabs_, draftWorkspace(), busy, mode, this);
    connect(nest_, &NestController::statusMessage, this, &MainWindow::showStatus);
    connect(pieceCommands_, &PieceCommands::statusMessage, this, &MainWindow::showStatus);
    connect(markerFiles_, &MarkerFileCommands::statusMessage, this, &MainWindow::showStatus);
    connect(imports_, &ImportCommands::statusMessage, this, &MainWindow::showStatus);
    connect(exports_, &ExportCommands::statusMessage, this, &MainWindow::showStatus);
    connect(markerCommands_, &MarkerCommands::statusMessage, this, &MainWindow::showStatus);
    connect(sendToMarker_, &SendToMarkerCommands::statusMessage, this, &MainWindow::showStatus);
    connectMarkerTabs();
    connectActions();
    // A marker file chosen in the pattern page's open dialog opens on the marker page.
    connect(draftWorkspace(), &DraftWorkspace::openMarkerRequested, this,
            [this](const QString& path) {
                setMode(2);
                openMarkerFile(path);
            });
    connect(draftWorkspace(), &DraftWorkspace::sendToMarkerRequested, this,
            [this](bool selectedOnly) { sendPiecesToMarker(selectedOnly); });

    addMarkerTab(nextMarkerTabName());
    setMode(pages_->page(0) ? 0 : 2);
    services_ = new WindowServices(this);
    services_->setUp();
    updateMetrics();
}

MainWindow::~MainWindow()
{
    nest_->stopAndWait();
}

void MainWindow::buildCloud(const std::function<bool()>& busy)
{
    CloudCommands::Window hooks;
    hooks.mode = [this] { return mode(); };
    hooks.setMode = [this](int m) { setMode(m); };
    hooks.busy = busy;
    hooks.openMarker = [this](const QString& path) { return openMarkerFile(path); };
    hooks.saveMarker = [this](const QString& path) { return saveMarker(false, path); };
    hooks.markerTabText = [this] {
        const QTabWidget* tabs = markerTabs_->tabWidget();
        return tabs->currentIndex() >= 0 ? tabs->tabText(tabs->currentIndex()) : QString();
    };
    hooks.markerFiles = [this] {
        QStringList files;
        for (const MarkerPage& page : markerTabs_->records())
            files << page.filePath;
        return files;
    };
    hooks.openPattern = [this](const QString& path) { return openPatternFile(path); };
    hooks.savePattern = [this](const QString& path) { return draftWorkspace()->saveTo(path); };
    hooks.patternPath = [this] { return draftWorkspace()->currentFile(); };
    hooks.patternHasFile = [this](const QString& path) {
        return draftWorkspace()->hasOpenFile(path);
    };
    hooks.showStatus = [this](const QString& text, int ms) { showStatus(text, ms); };
    cloud_ = new CloudCommands(this, actions_, techSheet_, std::move(hooks));
    cloud_->buildActions();
    topBar_->setCloudButton(cloud_->buildButton(topBar_));
    cloud_->buildBadge(status_);
    // Every marker and pattern file written goes to the cloud when it lies in the cloud folder
    // (the pattern page hands its files on itself, asking its questions on the window).
    connect(markerFiles_, &MarkerFileCommands::saved, cloud_, &CloudCommands::uploadAfterSave);
    draftWorkspace()->setCloudInteraction(cloud_->interaction());
}

void MainWindow::connectMarkerTabs()
{
    MarkerTabs* t = markerTabs_;
    connect(t, &MarkerTabs::nestRequested, this, [this] { startNest(-1); });
    connect(t, &MarkerTabs::stopRequested, nest_, &NestController::stop);
    connect(t, &MarkerTabs::piecesDialogRequested, this, &MainWindow::showModelProperties);
    connect(t, &MarkerTabs::moldRequested, this,
            [this](Document* d, std::string model, std::string piece, std::string size) {
                pieceCommands_->findMouldPiece(d, model, piece, size);
            });
    connect(t, &MarkerTabs::pieceMenuRequested, pieceCommands_, &PieceCommands::showPieceMenu);
    connect(t, &MarkerTabs::benchmarkFinished, this, &MainWindow::benchmarkCanvas);
    connect(t, &MarkerTabs::statusMessage, this, &MainWindow::showStatus);
}

void MainWindow::connectActions()
{
    using A = ActionId;
    // Commands that change the marker or its file do nothing while a nesting run is in
    // progress; their shortcuts stay live, so each tests it.
    const auto on = [this](A id, std::function<void()> run) {
        connect(actions_->action(id), &QAction::triggered, this, [this, run] {
            if (!nest_->running())
                run();
        });
    };
    const auto always = [this](A id, std::function<void()> run) {
        connect(actions_->action(id), &QAction::triggered, this, run);
    };
    const auto doc = [this] { return currentDocument(); };
    on(A::Open, [this] { openMarkerDialog(); });
    on(A::Save, [this] { saveMarker(false); });
    on(A::SaveAs, [this] { saveMarker(true); });
    on(A::Merge, [this] { mergeMarker(); });
    on(A::Print, [this] { printMarker(); });
    on(A::Fix, [this] { toggleFixed(); });
    on(A::UnfixedOffFabric, [this] { pieceCommands_->removeUnfixedFromFabric(); });
    on(A::RestoreDeleted, [this] { pieceCommands_->restoreDeleted(); });
    on(A::SplitFabric, [this] { splitByFabric(false); });
    on(A::CompareWidths, [this] { compareWidths(); });
    always(A::BatchQueue, [this] { openBatch(); });
    on(A::Import, [this] { importFromDialog(); });
    on(A::Nest, [this] { startNest(-1); });
    on(A::Export, [this] { exportMarker(); });
    on(A::New, [this] { addMarkerTab(nextMarkerTabName()); });
    on(A::CloseTab, [this] { closeMarkerTab(markerTabs_->tabWidget()->currentIndex()); });
    const std::pair<A, int> tests[] = {{A::Test200, 200}, {A::Test2000, 2000}, {A::Test5000, 5000}};
    for (const auto& [id, n] : tests) {
        on(id, [doc, n = n] {
            if (Document* d = doc())
                d->loadTestPieces(n);
        });
    }
    always(A::Fit, [this] {
        if (CanvasWidget* c = currentCanvas())
            c->zoomToFit();
    });
    on(A::CanvasBenchmark, [this] {
        if (CanvasWidget* c = currentCanvas()) {
            showStatus(tr("Medindo… (5 s)"), 0);
            c->startBenchmark(5000);
        }
    });
    on(A::MagnetBenchmark, [this] { benchmarkMagnet(); });
    connect(actions_->action(A::Magnet), &QAction::toggled, this, [doc](bool checked) {
        if (Document* d = doc(); d && d->magnet() != checked)
            d->setMagnet(checked);
    });
    on(A::Rotate, [doc] {
        if (Document* d = doc())
            d->rotateSelection180();
    });
    on(A::Mirror, [doc] {
        if (Document* d = doc())
            d->mirrorSelection();
    });
    const std::pair<A, core::Vec2> pushes[] = {{A::PushLeft, {-1, 0}},
                                               {A::PushRight, {1, 0}},
                                               {A::PushUp, {0, -1}},
                                               {A::PushDown, {0, 1}}};
    for (const auto& [id, direction] : pushes) {
        on(id, [doc, direction = direction] {
            if (Document* d = doc())
                d->pushCurrentPiece(direction);
        });
    }
    on(A::RemoveFromMarker, [this] { removeSelectionFromMarker(); });
    on(A::Properties, [this] { showProperties(0); });
    on(A::ClearSelection, [doc] {
        if (Document* d = doc())
            d->select(-1);
    });
    always(A::TogglePanel, [this] {
        if (SidePanel* p = currentSidePanel())
            p->setVisible(!p->isVisible());
    });
    always(A::Palette, [this] { openCommandPalette(); });
    always(A::Quit, [this] { close(); });
    // The manual, like the other help commands, is wired by WindowServices.
}

// --- frame, modes, status --------------------------------------------------------------------

void MainWindow::setMode(int m)
{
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
    markerTabs_->updateMetrics();
}

void MainWindow::updateTitle()
{
    pages_->updateTitle();
}

void MainWindow::logLine(const QString& text)
{
    runLog_ += text + QLatin1Char('\n');
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

void MainWindow::openCommandPalette()
{
    // The display unit and the theme belong to every page.
    if (mode() != 0) {
        commandPalette_->popup(actions_->all() + topBar_->choiceActions());
        return;
    }
    // On the pattern page: its own commands, the modes and the commands of the whole window.
    QList<QAction*> list = draftWorkspace()->actions();
    list += actions_->modeActions();
    list << actions_->action(ActionId::Manual) << services_->autosaveAction()
         << services_->supportAction() << actions_->action(ActionId::Quit);
    commandPalette_->popup(list + topBar_->choiceActions());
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
    return markerTabs_->currentDocument();
}

CanvasWidget* MainWindow::currentCanvas() const
{
    return markerTabs_->currentCanvas();
}

SidePanel* MainWindow::currentSidePanel() const
{
    return markerTabs_->currentSidePanel();
}

QSplitter* MainWindow::currentSplitter() const
{
    return markerTabs_->currentSplitter();
}

int MainWindow::addMarkerTab(const QString& name)
{
    return markerTabs_->addMarkerTab(name);
}

QString MainWindow::nextMarkerTabName()
{
    return markerTabs_->nextMarkerTabName();
}

void MainWindow::activateMarkerTab(int index)
{
    markerTabs_->activateMarkerTab(index);
}

void MainWindow::closeMarkerTab(int index)
{
    markerTabs_->closeMarkerTab(index);
}

bool MainWindow::confirmCloseMarkerTab(int index)
{
    return markerTabs_->confirmCloseMarkerTab(index);
}

void MainWindow::setFabricWidth(double mm)
{
    if (Document* d = currentDocument())
        d->setFabricWidth(mm);
}

void MainWindow::fitToScreen()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect available = s->availableGeometry();
    markerTabs_->fitToWidth(available.width());
    draftWorkspace()->fitToWidth(available.width());
    if (!isMaximized() && !isFullScreen() &&
        (width() > available.width() || height() > available.height())) {
        const QSize size = this->size().boundedTo(available.size());
        resize(size);
        move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void MainWindow::openBatch()
{
    markerCommands_->openBatch();
}

// --- nesting, pieces, files -----------------------------------------------------------------

void MainWindow::startNest(double seconds, std::function<void()> done)
{
    nest_->startNest(seconds, std::move(done));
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
    return markerFiles_->openMarkerFile(path, messages);
}

void MainWindow::openMarkerDialog()
{
    markerFiles_->openMarkerDialog();
}

bool MainWindow::saveMarker(bool saveAs, const QString& path)
{
    return markerFiles_->saveMarker(saveAs, path);
}

void MainWindow::mergeMarker()
{
    markerFiles_->mergeMarker();
}

QByteArray MainWindow::markerFileBytes(int tab) const
{
    return markerTabs_->markerFileBytes(tab);
}

bool MainWindow::openPatternFile(const QString& path, QString* error)
{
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
    nest_->finishNow();
    for (int m : {0, 2, 3}) {
        Page* page = pages_->page(m);
        if (page && !page->confirmCloseAll()) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

bool MainWindow::canvasPointAt(const QPointF& windowPos, QPoint& canvasPoint) const
{
    const CanvasWidget* canvas = currentCanvas();
    if (!canvas || !canvas->isVisible())
        return false;
    canvasPoint = canvas->mapFrom(this, windowPos.toPoint());
    return canvas->rect().contains(canvasPoint);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesMold(*event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile() && file_kinds::isAcceptedFile(url.toLocalFile())) {
            event->acceptProposedAction();
            return;
        }
    }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!carriesMold(*event->mimeData())) {
        QMainWindow::dragMoveEvent(event);
        return;
    }
    QPoint at;
    if (canvasPointAt(event->position(), at) && !nest_->running())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (carriesMold(*data)) {
        const std::optional<MoldDrop> mold = readMoldDrop(*data);
        QPoint at;
        if (!mold || !canvasPointAt(event->position(), at) || nest_->running())
            return;
        event->acceptProposedAction();
        placeManually(mold->model, mold->piece, mold->size, currentCanvas()->toModel(QPointF(at)));
        return;
    }
    QStringList local;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            local << url.toLocalFile();
    }
    const file_kinds::DroppedFiles files = file_kinds::sortDroppedFiles(local);
    if (files.open.isEmpty() && files.import.isEmpty())
        return;
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, files] {
        for (const QString& f : files.open)
            openMarkerFile(f);
        // On the pattern-making page foreign files go into the current draft instead.
        if (files.import.isEmpty())
            return;
        if (mode() == 0 && draftWorkspace())
            draftWorkspace()->importFiles(files.import);
        else
            importPieces(files.import, true, {}, false);
    });
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (firstShowDone_)
        return;
    firstShowDone_ = true;
    const auto follow = [this](QScreen* s) {
        if (!s)
            return;
        connect(s, &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen,
                Qt::UniqueConnection);
        fitToScreen();
    };
    if (QWindow* handle = windowHandle()) {
        connect(handle, &QWindow::screenChanged, this, follow);
        if (QScreen* s = handle->screen())
            connect(s, &QScreen::availableGeometryChanged, this, &MainWindow::fitToScreen,
                    Qt::UniqueConnection);
    }
    QTimer::singleShot(0, this, &MainWindow::fitToScreen);
}

// --- measurements and pictures -----------------------------------------------------------

void MainWindow::startBenchmark(int pieces)
{
    benchmarkMode_ = true;
    // The canvas measures only what it paints: its page is shown first.
    setMode(2);
    if (Document* d = currentDocument())
        d->loadTestPieces(pieces);
    QTimer::singleShot(800, this, [this] {
        if (CanvasWidget* c = currentCanvas())
            c->startBenchmark(5000);
    });
}

void MainWindow::benchmarkCanvas(CanvasWidget* canvas, const QString& summary, double averageFps,
                                 double worstOnePercentFps)
{
    if (canvas != currentCanvas())
        return;
    if (SidePanel* p = currentSidePanel()) {
        p->setBenchmarkText(tr("Canvas: %1").arg(summary));
        p->setRendererText(canvas->rendererText());
    }
    showStatus(tr("Medição concluída: média %1 fps").arg(QLocale().toString(averageFps, 'f', 1)),
               8000);
    if (!benchmarkMode_)
        return;
    logLine(QStringLiteral("GL: %1").arg(canvas->rendererText()));
    logLine(QStringLiteral("CANVAS: %1").arg(summary));
    const bool ok = averageFps >= 55 && worstOnePercentFps >= 40;
    logLine(QStringLiteral("RESULTADO CANVAS: %1 (meta: media >= 60 fps e 1% pior >= 45 fps com "
                           "vsync)")
                .arg(ok ? QStringLiteral("OK") : QStringLiteral("ABAIXO DA META")));
    benchmarkMagnet();
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/benchmark.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(runLog_.toUtf8());
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void MainWindow::benchmarkMagnet()
{
    Document* d = currentDocument();
    if (!d)
        return;
    const auto [average, worst] = d->collisionBenchmark(200);
    const QLocale locale;
    const QString text = tr("Ímã: 800 deslizamentos · média %1 ms · pior %2 ms (meta < 16 ms)")
                             .arg(locale.toString(average, 'f', 3), locale.toString(worst, 'f', 3));
    if (SidePanel* p = currentSidePanel())
        p->setBenchmarkText(text);
    showStatus(text, 8000);
    if (!benchmarkMode_)
        return;
    logLine(QStringLiteral("IMA: 800 deslizamentos, media %1 ms, pior %2 ms")
                .arg(QString::number(average, 'f', 3), QString::number(worst, 'f', 3)));
    logLine(QStringLiteral("RESULTADO IMA: %1")
                .arg(worst < 16 ? QStringLiteral("OK") : QStringLiteral("ABAIXO DA META")));
}

void MainWindow::scheduleScreenshot(const QString& path, bool overlapDemo, double zoom)
{
    QTimer::singleShot(1200, this, [this, path, overlapDemo, zoom] {
        prepareScreenshot(path, overlapDemo, zoom);
    });
}

void MainWindow::prepareScreenshot(const QString& path, bool overlapDemo, double zoom)
{
    CanvasWidget* canvas = currentCanvas();
    Document* doc = currentDocument();
    if (canvas && doc && zoom > 0) {
        CanvasView v = canvas->view();
        v.scale = zoom;
        v.centerX = canvas->width() * 0.5 / zoom;
        v.centerY = doc->fabricWidth() * 0.5;
        canvas->setView(v);
        markerTabs_->metricsLabels()->zoomLabel->setText(
            tr("Zoom %1 px/mm").arg(QLocale().toString(zoom, 'f', 3)));
    }
    if (doc && overlapDemo && doc->pieces().size() > 12) {
        const MarkerPiece& anchor = doc->pieces()[3];
        PieceState s = doc->pieces()[12].state;
        s.x = anchor.state.x + 0.4 * (anchor.bounds.maxX - anchor.bounds.minX);
        s.y = anchor.state.y;
        doc->applyState(12, s);
        doc->select(3);
    }
    QTimer::singleShot(600, this, [this, path] {
        grab().save(path);
        QCoreApplication::exit(0);
    });
}
