#include "app/shell/marker_tabs.h"

#include "app/files/marker_files.h"
#include "app/shell/action_table.h"
#include "app/shell/marker_metrics.h"
#include "cloud/onedrive.h"
#include "marker/document.h"
#include "ui/foundation/focus_return.h"
#include "ui/foundation/localize.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/mold_list.h"
#include "ui/marker/select_move_tool.h"
#include "ui/marker/side_panel.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUndoGroup>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The property of a tab's page widget that holds the tab's serial.
constexpr char kTabSerial[] = "talvoraTabSerial";

} // namespace

MarkerTabs::MarkerTabs(QWidget* window)
    : Page(window), window_(window), tabs_(new QTabWidget(window)),
      undoGroup_(new QUndoGroup(window)), metrics_(new MarkerMetrics(this))
{
    tabs_->setDocumentMode(true);
    tabs_->setTabsClosable(true);
    tabs_->setMovable(true);
    tabs_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs_, &QTabWidget::currentChanged, this, &MarkerTabs::activateMarkerTab);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, &MarkerTabs::closeMarkerTab);
    connect(tabs_->tabBar(), &QWidget::customContextMenuRequested, this, &MarkerTabs::showTabMenu);
    connect(tabs_, &QTabWidget::tabBarDoubleClicked, this, [this](int index) {
        if (index >= 0 && actions_)
            actions_->action(ActionId::Properties)->trigger();
    });
}

void MarkerTabs::setActions(ActionTable* actions)
{
    actions_ = actions;
}

void MarkerTabs::wireActions()
{
    auto* plus = new QToolButton(tabs_);
    plus->setText(QStringLiteral("+"));
    plus->setAutoRaise(true);
    plus->setToolTip(actions_->action(ActionId::New)->toolTip());
    connect(plus, &QToolButton::clicked, actions_->action(ActionId::New), &QAction::trigger);
    tabs_->setCornerWidget(plus, Qt::TopRightCorner);
    actions_->wire(ActionId::New, this, [this] { addMarkerTab(nextMarkerTabName()); });
    actions_->wire(ActionId::CloseTab, this, [this] { closeMarkerTab(tabs_->currentIndex()); });
    actions_->wire(ActionId::Fit, this, [this] {
        if (currentCanvas_)
            currentCanvas_->zoomToFit();
    });
    actions_->wire(ActionId::TogglePanel, this, [this] {
        if (currentSidePanel_)
            currentSidePanel_->setVisible(!currentSidePanel_->isVisible());
    });
}

// --- tabs and pages ------------------------------------------------------------------------

quint64 MarkerTabs::tabSerial(int index) const
{
    const QWidget* page = tabs_->widget(index);
    return page ? page->property(kTabSerial).toULongLong() : 0;
}

QString MarkerTabs::nextMarkerTabName()
{
    return tr("Encaixe %1").arg(++tabCounter_);
}

int MarkerTabs::addMarkerTab(const QString& name)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* stack = new QStackedWidget(page);
    auto* bar = new QTabBar(page);
    bar->setShape(QTabBar::RoundedSouth);
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->setToolTip(tr("Tecidos deste encaixe: cada um é enfestado e encaixado separado"));
    bar->setObjectName(QStringLiteral("tecidos"));
    bar->hide();
    column->addWidget(stack, 1);
    column->addWidget(bar, 0);
    connect(bar, &QTabBar::currentChanged, this, [this, page](int k) { switchFabric(page, k); });
    page->setProperty(kTabSerial, ++tabSerials_);
    addFabricPage(page, stack, bar, 0);
    const int index = tabs_->addTab(page, name);
    tabs_->setTabToolTip(index, name);
    tabs_->setCurrentIndex(index);
    activateMarkerTab(index);
    return index;
}

MarkerPage* MarkerTabs::addFabricPage(QWidget* tabPage, QStackedWidget* stack, QTabBar* bar,
                                      int fabric)
{
    MarkerPage p;
    p.document = new Document(window_);
    p.canvas = new CanvasWidget(p.document);
    p.canvas->setTool(std::make_unique<SelectMoveTool>());
    p.canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    p.sidePanel = new SidePanel(p.document);
    p.splitter = new QSplitter(Qt::Horizontal);
    p.moldList = new MoldList(p.document);
    p.splitter->addWidget(p.moldList);
    p.splitter->addWidget(p.canvas);
    p.splitter->addWidget(p.sidePanel);
    p.splitter->setStretchFactor(0, 0);
    p.splitter->setStretchFactor(1, 1);
    p.splitter->setStretchFactor(2, 0);
    p.splitter->setCollapsible(1, false);
    const QScreen* screen = window_->screen();
    const SplitterSizes s = splitterSizes(screen ? screen->availableGeometry().width() : 1920);
    p.splitter->setSizes({s.left, s.middle, s.right});
    p.sidePanel->setMinimumWidth(s.panelMinimum);
    p.tabPage = tabPage;
    p.fabricStack = stack;
    p.fabricBar = bar;
    p.fabric = fabric;
    // Documents go after the page's widgets, which show them until their last moment.
    Document* doc = p.document;
    connect(tabPage, &QObject::destroyed, doc, [doc] { delete doc; });
    stack->addWidget(p.splitter);
    pages_.push_back(std::move(p));
    MarkerPage& record = pages_.back();
    {
        const QSignalBlocker block(bar);
        record.fabricTab = bar->addTab(fabricTabText(fabric));
    }
    bar->setVisible(bar->count() > 1);
    wirePage(record);
    return &record;
}

void MarkerTabs::removeFabricPage(MarkerPage* page)
{
    if (fabricPages(tabIndexOf(page->tabPage)).size() < 2)
        return;
    const int removed = page->fabricTab;
    QTabBar* bar = page->fabricBar;
    for (MarkerPage& p : pages_) {
        if (p.tabPage == page->tabPage && p.fabricTab > removed)
            --p.fabricTab;
    }
    {
        const QSignalBlocker block(bar);
        bar->removeTab(removed);
    }
    undoGroup_->removeStack(page->document->undoStack());
    const bool wasCurrent = page->document == currentDocument_;
    page->fabricStack->removeWidget(page->splitter);
    page->splitter->deleteLater();
    page->document->deleteLater();
    QWidget* tabPage = page->tabPage;
    for (auto it = pages_.begin(); it != pages_.end(); ++it) {
        if (&*it == page) {
            pages_.erase(it);
            break;
        }
    }
    bar->setVisible(bar->count() > 1);
    if (wasCurrent) {
        currentDocument_ = nullptr;
        currentCanvas_ = nullptr;
        currentSidePanel_ = nullptr;
        currentSplitter_ = nullptr;
        activateMarkerTab(tabIndexOf(tabPage));
    }
}

void MarkerTabs::wirePage(MarkerPage& page)
{
    Document* doc = page.document;
    CanvasWidget* canvas = page.canvas;
    SidePanel* panel = page.sidePanel;
    connect(page.moldList, &MoldList::pieceRequested, this,
            [this, doc](std::string model, std::string piece, std::string size) {
                emit moldRequested(doc, std::move(model), std::move(piece), std::move(size));
            });
    undoGroup_->addStack(doc->undoStack());
    connect(doc, &Document::selectionChanged, this, [this, doc] {
        if (!isCurrent(doc))
            return;
        updateRemoveText();
        emit changed();
    });
    connect(doc, &Document::metricsChanged, this, [this, doc] {
        if (isCurrent(doc))
            requestMetrics();
    });
    connect(doc, &Document::piecesReset, this, [this, doc] {
        if (isCurrent(doc))
            requestMetrics();
    });
    connect(doc, &Document::magnetChanged, this, [this, doc](bool on) {
        if (isCurrent(doc) && actions_)
            actions_->action(ActionId::Magnet)->setChecked(on);
    });
    connect(canvas, &CanvasWidget::statsChanged, this, [this, canvas](RenderStats s) {
        if (canvas == currentCanvas_)
            metrics_->showFrameTime(s);
    });
    connect(panel, &SidePanel::nestRequested, this, &MarkerTabs::nestRequested);
    connect(panel, &SidePanel::stopRequested, this, &MarkerTabs::stopRequested);
    connect(panel, &SidePanel::piecesDialogRequested, this, &MarkerTabs::piecesDialogRequested);
    connect(canvas, &QWidget::customContextMenuRequested, this, [this, canvas](const QPoint& at) {
        if (canvas == currentCanvas_)
            emit pieceMenuRequested(canvas->mapToGlobal(at));
    });
    connect(panel, &SidePanel::labelHeightChanged, canvas, &CanvasWidget::setLabelHeight);
    canvas->setLabelHeight(panel->labelHeight());
    // A value typed and Enter: the next key is the marker's again (N, the arrows, Delete).
    focus_return::onEnterInFields(panel, canvas);
    connect(canvas, &CanvasWidget::cursorMoved, this, [this, canvas](double x, double y) {
        if (canvas == currentCanvas_)
            metrics_->showCursor(x, y);
    });
    connect(canvas, &CanvasWidget::zoomChanged, this, [this, canvas](double z) {
        if (canvas == currentCanvas_)
            metrics_->showZoom(z);
    });
    connect(canvas, &CanvasWidget::statusMessage, this,
            [this](const QString& text) { emit statusMessage(text, 4000); });
    connect(canvas, &CanvasWidget::benchmarkFinished, this,
            [this, canvas](const QString& summary, double avg, double low) {
                emit benchmarkFinished(canvas, summary, avg, low);
            });
}

MarkerPage* MarkerTabs::currentMarkerPage(int index) const
{
    QWidget* page = tabs_->widget(index);
    if (!page)
        return nullptr;
    QWidget* shown = nullptr;
    for (const MarkerPage& p : pages_) {
        if (p.tabPage == page) {
            shown = p.fabricStack->currentWidget();
            break;
        }
    }
    for (const MarkerPage& p : pages_) {
        if (p.tabPage == page && p.splitter == shown)
            return const_cast<MarkerPage*>(&p);
    }
    return nullptr;
}

std::vector<MarkerPage*> MarkerTabs::fabricPages(int index) const
{
    std::vector<MarkerPage*> out;
    QWidget* page = tabs_->widget(index);
    if (!page)
        return out;
    for (const MarkerPage& p : pages_) {
        if (p.tabPage == page)
            out.push_back(const_cast<MarkerPage*>(&p));
    }
    std::stable_sort(out.begin(), out.end(), [](const MarkerPage* a, const MarkerPage* b) {
        return a->fabric < b->fabric;
    });
    return out;
}

MarkerPage* MarkerTabs::currentRecord() const
{
    for (const MarkerPage& p : pages_) {
        if (p.document == currentDocument_)
            return const_cast<MarkerPage*>(&p);
    }
    return nullptr;
}

int MarkerTabs::tabIndexOf(const QWidget* tabPage) const
{
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->widget(i) == tabPage)
            return i;
    }
    return -1;
}

void MarkerTabs::activateMarkerTab(int index)
{
    const MarkerPage* p = currentMarkerPage(index);
    if (!p)
        return;
    currentDocument_ = p->document;
    currentCanvas_ = p->canvas;
    currentSidePanel_ = p->sidePanel;
    currentSplitter_ = p->splitter;
    if (active_ && !undoSuspended_)
        undoGroup_->setActiveStack(currentDocument_->undoStack());
    if (actions_)
        actions_->action(ActionId::Magnet)->setChecked(currentDocument_->magnet());
    updateRemoveText();
    updateMetrics();
    emit changed();
}

namespace {

// The tab page's property that marks a name the user gave the marker.
constexpr const char* kUsersName = "nomeDoUsuario";

} // namespace

void MarkerTabs::setTabTitle(int index, const QString& text, const QString& tooltip,
                             bool chosenByUser)
{
    tabs_->setTabText(index, text);
    if (!tooltip.isEmpty())
        tabs_->setTabToolTip(index, tooltip);
    if (QWidget* page = tabs_->widget(index))
        page->setProperty(kUsersName, chosenByUser);
    emit changed();
}

bool MarkerTabs::titleChosenByUser(int index) const
{
    const QWidget* page = tabs_->widget(index);
    return page && page->property(kUsersName).toBool();
}

bool MarkerTabs::isUsersName(const QString& name, const QString& path)
{
    return !name.isEmpty() && !name.startsWith(QLatin1String("Encaixe ")) &&
           name != QFileInfo(path).completeBaseName();
}

void MarkerTabs::showRecord(const MarkerPage& page)
{
    {
        const QSignalBlocker block(page.fabricBar);
        page.fabricBar->setCurrentIndex(page.fabricTab);
    }
    page.fabricStack->setCurrentWidget(page.splitter);
    const int index = tabIndexOf(page.tabPage);
    if (index < 0)
        return;
    tabs_->setCurrentIndex(index);
    activateMarkerTab(index);
}

void MarkerTabs::switchFabric(QWidget* tabPage, int fabricTab)
{
    if (busy()) {
        for (const MarkerPage& p : pages_) {
            if (p.tabPage == tabPage && p.document == currentDocument_ &&
                p.fabricTab != fabricTab) {
                const QSignalBlocker block(p.fabricBar);
                p.fabricBar->setCurrentIndex(p.fabricTab);
            }
        }
        return;
    }
    for (const MarkerPage& p : pages_) {
        if (p.tabPage == tabPage && p.fabricTab == fabricTab) {
            p.fabricStack->setCurrentWidget(p.splitter);
            break;
        }
    }
    if (tabs_->currentWidget() != tabPage)
        return;
    activateMarkerTab(tabs_->currentIndex());
    CanvasWidget* canvas = currentCanvas_;
    if (canvas && !canvas->property("zqFitted").toBool()) {
        canvas->setProperty("zqFitted", true);
        QTimer::singleShot(0, canvas, &CanvasWidget::zoomToFit);
    }
}

void MarkerTabs::closeMarkerTab(int index)
{
    if (!currentMarkerPage(index))
        return;
    if (busy()) {
        emit statusMessage(tr("Espere o encaixe automático terminar (ou clique em Parar) antes de "
                              "fechar abas."),
                           8000);
        return;
    }
    if (!confirmCloseMarkerTab(index))
        return;
    QWidget* page = tabs_->widget(index);
    for (auto it = pages_.end(); it != pages_.begin();) {
        --it;
        if (it->tabPage != page)
            continue;
        undoGroup_->removeStack(it->document->undoStack());
        if (it->document == currentDocument_) {
            currentDocument_ = nullptr;
            currentCanvas_ = nullptr;
            currentSidePanel_ = nullptr;
            currentSplitter_ = nullptr;
        }
        it = pages_.erase(it);
    }
    tabs_->removeTab(tabs_->indexOf(page));
    page->deleteLater();
    if (tabs_->count() == 0)
        addMarkerTab(nextMarkerTabName());
    else
        activateMarkerTab(tabs_->currentIndex());
}

bool MarkerTabs::isMarkerPageModified(const MarkerPage& page)
{
    return marker_file::isModified(*page.document, page.savedHash);
}

bool MarkerTabs::confirmCloseMarkerTab(int index)
{
    const std::vector<MarkerPage*> pages = fabricPages(index);
    if (std::none_of(pages.begin(), pages.end(),
                     [](const MarkerPage* p) { return isMarkerPageModified(*p); }))
        return true;
    tabs_->setCurrentIndex(index);
    const QMessageBox::StandardButton answer = localize::question(
        window_, tr("Encaixe não salvo"),
        tr("O encaixe \"%1\" tem alterações que não foram salvas. Salvar antes de fechar?")
            .arg(tabs_->tabText(index)),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::Save)
        return files_ && files_->saveCurrent(QString());
    return answer == QMessageBox::Discard;
}

void MarkerTabs::fitToWidth(int screenWidth)
{
    const SplitterSizes s = splitterSizes(screenWidth);
    for (const MarkerPage& p : pages_) {
        if (!p.splitter)
            continue;
        p.sidePanel->setMinimumWidth(s.panelMinimum);
        p.splitter->setSizes({s.left, s.middle, s.right});
    }
}

void MarkerTabs::setTabsEnabled(bool enabled)
{
    tabs_->tabBar()->setEnabled(enabled);
    for (const MarkerPage& p : pages_)
        p.fabricBar->setEnabled(enabled);
}

void MarkerTabs::releaseFocus()
{
    QWidget* focus = window_->focusWidget();
    if (focus &&
        (focus == currentCanvas_ || (currentSidePanel_ && currentSidePanel_->isAncestorOf(focus))))
        focus->clearFocus();
}

void MarkerTabs::runStarted()
{
    releaseFocus();
    if (currentCanvas_)
        currentCanvas_->setEnabled(false);
    runShown_ = true;
    emit enabledChanged();
    setTabsEnabled(false);
    suspendUndo(true);
    if (currentSidePanel_)
        currentSidePanel_->setRunning(true);
}

void MarkerTabs::showRunProgress(int permille, int bestPermille, int combinations,
                                 double remainingSeconds, int threads)
{
    if (currentSidePanel_)
        currentSidePanel_->showProgress(permille, bestPermille, combinations, remainingSeconds,
                                        threads);
}

void MarkerTabs::runStopping()
{
    if (currentSidePanel_)
        currentSidePanel_->setStopping();
    releaseFocus();
}

void MarkerTabs::runFinished(const Document* document)
{
    setTabsEnabled(true);
    suspendUndo(false);
    runShown_ = false;
    emit enabledChanged();
    if (currentSidePanel_)
        currentSidePanel_->setRunning(false);
    if (document && document == currentDocument_) {
        currentCanvas_->setEnabled(true);
        currentCanvas_->setFocus(Qt::OtherFocusReason);
    }
}

void MarkerTabs::showTabMenu(const QPoint& at)
{
    const int index = tabs_->tabBar()->tabAt(at);
    if (index < 0 || !actions_)
        return;
    tabs_->setCurrentIndex(index);
    QMenu menu(window_);
    menu.addAction(actions_->action(ActionId::Properties));
    menu.addAction(actions_->action(ActionId::New));
    menu.addSeparator();
    menu.addAction(actions_->action(ActionId::CloseTab));
    menu.exec(tabs_->tabBar()->mapToGlobal(at));
}

// --- the file's meta -------------------------------------------------------------------------

QJsonObject MarkerTabs::markerMeta(const MarkerPage& page) const
{
    marker_file::MarkerFileMeta m;
    const int index = tabIndexOf(page.tabPage);
    m.name = index >= 0 ? tabs_->tabText(index) : QString();
    m.fabricWidth = page.document->fabricWidth();
    const core::nest::Params params = page.sidePanel->params();
    m.gap = params.gap;
    m.sense = page.sidePanel->sense();
    m.tilt = params.tiltDegrees;
    m.compact = params.compact;
    m.shrink = params.shrink;
    return m.toJson();
}

QJsonObject MarkerTabs::currentMarkerMeta() const
{
    const MarkerPage* p = currentRecord();
    return p ? markerMeta(*p) : QJsonObject();
}

void MarkerTabs::applyMarkerMeta(const QJsonObject& meta, SidePanel* panel)
{
    const marker_file::MetaNestSettings s = marker_file::readNestSettings(meta);
    if (s.sense)
        panel->setSense(*s.sense);
    const core::nest::Params now = panel->params();
    panel->setNestOptions(s.gap.value_or(now.gap), s.tilt.value_or(now.tiltDegrees),
                          s.compact.value_or(now.compact));
    panel->setShrink(s.shrink);
}

QByteArray MarkerTabs::markerFileBytes(int index) const
{
    std::vector<marker_file::FabricContent> contents;
    for (const MarkerPage* p : fabricPages(index)) {
        if (!marker_file::isEmpty(*p->document))
            contents.push_back({p->fabric, p->document, markerMeta(*p)});
    }
    return marker_file::markerFileBytes(std::move(contents));
}

// --- current page ------------------------------------------------------------------------------

void MarkerTabs::updateMetrics()
{
    if (currentDocument_)
        metrics_->update(*currentDocument_, live_ && live_());
}

void MarkerTabs::requestMetrics()
{
    if (metricsPending_)
        return;
    metricsPending_ = true;
    QTimer::singleShot(0, this, [this] {
        metricsPending_ = false;
        updateMetrics();
    });
}

void MarkerTabs::updateRemoveText()
{
    if (!actions_ || !currentDocument_)
        return;
    const size_t n = currentDocument_->selection().size();
    actions_->action(ActionId::RemoveFromMarker)
        ->setText(n < 2 ? tr("Suprimir peça") : tr("Suprimir %1 peças").arg(n));
}

// --- Page ----------------------------------------------------------------------------------

QWidget* MarkerTabs::widget()
{
    return tabs_;
}

QString MarkerTabs::title() const
{
    const int index = tabs_->currentIndex();
    return index >= 0 ? tabs_->tabText(index) : QString();
}

QString MarkerTabs::contextTitle() const
{
    return currentDocument_ && currentDocument_->currentPiece() >= 0 ? tr("Peça") : tr("Encaixe");
}

QList<QAction*> MarkerTabs::contextActions() const
{
    if (!actions_ || !currentDocument_)
        return {};
    using A = ActionId;
    std::vector<A> ids;
    const A sep = A::Quit; // stands for a separator in the lists below
    if (currentDocument_->currentPiece() >= 0) {
        ids = {
            A::Rotate, A::Mirror,           sep, A::PushLeft, A::PushRight, A::PushUp, A::PushDown,
            sep,       A::RemoveFromMarker, sep, A::Magnet,   sep,          A::Undo,   A::Redo};
    } else {
        ids = {A::New,
               A::Open,
               A::Save,
               A::Import,
               A::Nest,
               A::CompareWidths,
               A::BatchQueue,
               A::Export,
               A::Print,
               sep,
               A::Properties,
               A::SplitFabric,
               A::UnfixedOffFabric,
               A::RestoreDeleted,
               A::Fit,
               A::Magnet,
               sep,
               A::Undo,
               A::Redo};
    }
    QList<QAction*> list;
    for (A id : ids)
        list << (id == sep ? nullptr : actions_->action(id));
    return list;
}

bool MarkerTabs::contextEnabled() const
{
    return !runShown_;
}

QList<QWidget*> MarkerTabs::metrics() const
{
    return metrics_->widgets();
}

QList<UnsavedDocument> MarkerTabs::documents(bool modifiedOnly) const
{
    QList<UnsavedDocument> out;
    for (int i = 0; i < tabs_->count(); ++i) {
        const std::vector<MarkerPage*> pages = fabricPages(i);
        if (modifiedOnly && std::none_of(pages.begin(), pages.end(), [](const MarkerPage* p) {
                return isMarkerPageModified(*p);
            }))
            continue;
        UnsavedDocument d;
        d.kind = QStringLiteral("encaixe");
        d.number = i + 1;
        d.id = tabSerial(i);
        d.name = tabs_->tabText(i);
        d.original = pages.empty() ? QString() : pages.front()->filePath;
        d.suffix = QStringLiteral("tlx");
        d.bytes = markerFileBytes(i);
        if (!d.bytes.isEmpty())
            out << d;
    }
    return out;
}

QList<UnsavedDocument> MarkerTabs::unsavedDocuments() const
{
    return documents(true);
}

QList<UnsavedDocument> MarkerTabs::openDocuments() const
{
    return documents(false);
}

bool MarkerTabs::confirmCloseAll()
{
    for (int i = 0; i < tabs_->count(); ++i) {
        if (!confirmCloseMarkerTab(i))
            return false;
    }
    return true;
}

void MarkerTabs::setActive(bool active)
{
    active_ = active;
    undoGroup_->setActiveStack(
        active && !undoSuspended_ && currentDocument_ ? currentDocument_->undoStack() : nullptr);
}

void MarkerTabs::suspendUndo(bool suspended)
{
    undoSuspended_ = suspended;
    setActive(active_);
}

void MarkerTabs::updateCommands(bool shown)
{
    if (!actions_)
        return;
    const bool on = shown && currentDocument_ && currentDocument_->currentPiece() >= 0;
    for (ActionId id : {ActionId::Rotate, ActionId::Mirror, ActionId::PushLeft, ActionId::PushRight,
                        ActionId::PushUp, ActionId::PushDown, ActionId::ClearSelection,
                        ActionId::RemoveFromMarker})
        actions_->action(id)->setEnabled(on);
}

// --- files ---------------------------------------------------------------------------------

Page::FileKind MarkerTabs::fileKind() const
{
    return {cloud::markersFolder(), QStringLiteral(".tlx"), tr("encaixe")};
}

QString MarkerTabs::currentFile() const
{
    const MarkerPage* page = currentRecord();
    return page ? page->filePath : QString();
}

QString MarkerTabs::copyName(QString*) const
{
    return title();
}

bool MarkerTabs::saveTo(const QString& path)
{
    return files_ && files_->saveCurrent(path);
}

bool MarkerTabs::openPath(const QString& path)
{
    return files_ && files_->openFile(path);
}

bool MarkerTabs::holdsFile(const QString& path) const
{
    return std::any_of(pages_.begin(), pages_.end(),
                       [&path](const MarkerPage& page) { return sameFile(page.filePath, path); });
}

bool MarkerTabs::reopenRecovered(const QString& copyPath, const QString& original,
                                 const QString& name)
{
    const int before = tabs_->count();
    if (!openPath(copyPath))
        return false;
    const int tab = tabs_->count() > before ? tabs_->count() - 1 : tabs_->currentIndex();
    for (MarkerPage* page : fabricPages(tab)) {
        page->filePath = original;
        page->savedHash = 0; // counts as modified: saving asks where, or goes to its own file
    }
    setTabTitle(tab, name.isEmpty() ? tr("Recuperado") : name,
                original.isEmpty() ? tr("Recuperado (ainda não salvo)")
                                   : QDir::toNativeSeparators(original),
                !original.isEmpty() && isUsersName(name, original));
    return true;
}
