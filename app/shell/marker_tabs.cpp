/*
 * Keeps the tab widget, the page records and the undo group in step, and decides which fabric page
 * is current. Tab changes, fabric changes and removals all end in activateMarkerTab(), which finds
 * the page its stack shows, stores its document, canvas, panel and splitter together, and
 * announces it. The stack must therefore show the right page before that call. Page signals are
 * connected once, in relayPage(), and many are filtered by the current document when they fire.
 * The active undo stack depends on three things: the current document, active_ and undoSuspended_.
 */
#include "app/shell/marker_tabs.h"

#include "marker/document.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/mold_list.h"
#include "ui/marker/side_panel.h"

#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QUndoGroup>

#include <algorithm>

MarkerTabs::MarkerTabs(QWidget* window)
    : QObject(window), window_(window), tabs_(new QTabWidget(window)),
      undoGroup_(new QUndoGroup(window))
{
    tabs_->setDocumentMode(true);
    tabs_->setTabsClosable(true);
    tabs_->setMovable(true);
    tabs_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs_, &QTabWidget::currentChanged, this, &MarkerTabs::activateMarkerTab);
    connect(tabs_, &QTabWidget::tabCloseRequested, this, &MarkerTabs::closeRequested);
    connect(tabs_->tabBar(), &QWidget::customContextMenuRequested, this,
            &MarkerTabs::tabMenuRequested);
    connect(tabs_, &QTabWidget::tabBarDoubleClicked, this, &MarkerTabs::tabDoubleClicked);
}

// --- tabs and pages ------------------------------------------------------------------------

quint64 MarkerTabs::tabSerial(int index) const
{
    return tabSerialOf(tabs_->widget(index));
}

QString MarkerTabs::nextMarkerTabName()
{
    // Incremented before use, so the first name is "Encaixe 1"; closing a tab does not give its
    // number back.
    return tr("Encaixe %1").arg(++tabCounter_);
}

bool MarkerTabs::hasRoomForTab() const
{
    return tabs_->count() < tabLimit_;
}

int MarkerTabs::addMarkerTab(const QString& name)
{
    const TabPage t = buildTabPage(++tabSerials_);
    QWidget* page = t.page;
    connect(t.bar, &QTabBar::currentChanged, this, [this, page](int k) { switchFabric(page, k); });
    // The record must exist before addTab(): the first tab added to an empty tab widget becomes
    // current at once, and the activation that follows looks the page up.
    addFabricPage(page, t.stack, t.bar, 0);
    const int index = tabs_->addTab(page, name);
    tabs_->setTabToolTip(index, name);
    tabs_->setCurrentIndex(index);
    // setCurrentIndex() emits nothing when the index is already current, so the activation is also
    // called directly. A new tab may thus be announced twice.
    activateMarkerTab(index);
    return index;
}

FabricPage* MarkerTabs::addFabricPage(QWidget* tabPage, QStackedWidget* stack, QTabBar* bar,
                                      int fabric)
{
    pages_.push_back(buildFabricPage(window_, tabPage, stack, bar, fabric));
    FabricPage& record = pages_.back();
    stack->addWidget(record.splitter);
    {
        // A bar's first tab becomes current and would signal switchFabric() while the page is
        // still being put together.
        const QSignalBlocker block(bar);
        record.fabricTab = bar->addTab(fabricTabText(fabric));
    }
    // With a single fabric there is nothing to choose, so the bar is hidden.
    bar->setVisible(bar->count() > 1);
    relayPage(record);
    return &record;
}

void MarkerTabs::removeFabricPage(FabricPage* page)
{
    if (fabricPages(tabIndexOf(page->tabPage)).size() < 2)
        return;
    // Both are copied now because the record is erased further down.
    const int removed = page->fabricTab;
    QTabBar* bar = page->fabricBar;
    // Fabric tab indexes close up after the removed one: with tabs 0, 1 and 2, taking out 1 turns
    // 2 into 1. The records must follow, as switchFabric() finds pages by this index.
    for (FabricPage& p : pages_) {
        if (p.tabPage == page->tabPage && p.fabricTab > removed)
            --p.fabricTab;
    }
    {
        const QSignalBlocker block(bar);
        bar->removeTab(removed);
    }
    // The group lets go of the stack while the document is still there; the document and the
    // splitter are deleted later, from the event loop.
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
        // The current pointers still refer to the removed page, so they are cleared before the
        // page the stack now shows is activated.
        clearCurrent();
        activateMarkerTab(tabIndexOf(tabPage));
    }
}

void MarkerTabs::relayPage(FabricPage& page)
{
    Document* doc = page.document;
    CanvasWidget* canvas = page.canvas;
    SidePanel* panel = page.sidePanel;
    // A signal of the page's document or canvas, relayed while the page is the current one.
    const auto whileCurrent = [this, doc](auto* sender, auto signal, auto relay) {
        // The test runs at each signal, not when connecting, so one connection serves the page
        // whenever it becomes current or stops being so.
        connect(sender, signal, this, [this, doc, relay](auto... args) {
            if (isCurrent(doc))
                (this->*relay)(args...);
        });
    };
    connect(page.moldList, &MoldList::pieceRequested, this,
            [this, doc](std::string model, std::string piece, std::string size) {
                // Not filtered by the current page: the document goes along, so the receiver knows
                // which one is meant.
                emit moldRequested(doc, std::move(model), std::move(piece), std::move(size));
            });
    undoGroup_->addStack(doc->undoStack());
    connect(doc, &Document::selectionChanged, this, [this, doc] {
        if (!isCurrent(doc))
            return;
        emit currentSelectionChanged();
        emit changed();
    });
    whileCurrent(doc, &Document::metricsChanged, &MarkerTabs::currentMetricsChanged);
    // A reset of the pieces is relayed as a change of the metrics.
    whileCurrent(doc, &Document::piecesReset, &MarkerTabs::currentMetricsChanged);
    whileCurrent(doc, &Document::magnetChanged, &MarkerTabs::currentMagnetChanged);
    whileCurrent(canvas, &CanvasWidget::statsChanged, &MarkerTabs::currentFrameStats);
    connect(panel, &SidePanel::nestRequested, this, &MarkerTabs::nestRequested);
    connect(panel, &SidePanel::stopRequested, this, &MarkerTabs::stopRequested);
    connect(panel, &SidePanel::piecesDialogRequested, this, &MarkerTabs::piecesDialogRequested);
    connect(canvas, &QWidget::customContextMenuRequested, this, [this, canvas](const QPoint& at) {
        if (canvas == currentCanvas_)
            emit pieceMenuRequested(canvas->mapToGlobal(at));
    });
    whileCurrent(canvas, &CanvasWidget::cursorMoved, &MarkerTabs::currentCursorMoved);
    whileCurrent(canvas, &CanvasWidget::zoomChanged, &MarkerTabs::currentZoomChanged);
    connect(canvas, &CanvasWidget::statusMessage, this,
            [this](const QString& text) { emit statusMessage(text, 4000); });
    // Queued: the canvas fails inside its GL set-up or a paint, often while its tab is still
    // being made.
    connect(
        canvas, &CanvasWidget::graphicsFailed, this,
        [this, guard = QPointer<CanvasWidget>(canvas)](const QString& reason) {
            // The canvas may have been destroyed between the failure and this queued call; the
            // guard is null then.
            if (guard)
                emit canvasFailed(guard, reason);
        },
        Qt::QueuedConnection);
    connect(canvas, &CanvasWidget::benchmarkFinished, this,
            [this, canvas](const QString& summary, double avg, double low) {
                emit benchmarkFinished(canvas, summary, avg, low);
            });
}

FabricPage* MarkerTabs::currentFabricPage(int index) const
{
    for (FabricPage* p : fabricPages(index)) {
        // The stack, not the fabric bar, decides which page counts as shown.
        if (p->splitter == p->fabricStack->currentWidget())
            return p;
    }
    return nullptr;
}

std::vector<FabricPage*> MarkerTabs::fabricPages(int index) const
{
    std::vector<FabricPage*> out;
    QWidget* page = tabs_->widget(index);
    if (!page)
        return out;
    for (const FabricPage& p : pages_) {
        if (p.tabPage == page)
            out.push_back(const_cast<FabricPage*>(&p));
    }
    // Records are in creation order, which need not be fabric order; pages with equal numbers keep
    // their creation order.
    std::stable_sort(out.begin(), out.end(), [](const FabricPage* a, const FabricPage* b) {
        return a->fabric < b->fabric;
    });
    return out;
}

FabricPage* MarkerTabs::currentRecord() const
{
    for (const FabricPage& p : pages_) {
        if (p.document == currentDocument_)
            return const_cast<FabricPage*>(&p);
    }
    return nullptr;
}

int MarkerTabs::tabIndexOf(const QWidget* tabPage) const
{
    // Searched each time because the user can drag tabs, which changes their indexes.
    for (int i = 0; i < tabs_->count(); ++i) {
        if (tabs_->widget(i) == tabPage)
            return i;
    }
    return -1;
}

void MarkerTabs::activateMarkerTab(int index)
{
    const FabricPage* p = currentFabricPage(index);
    // An index of -1 or a tab without records leaves the current page as it was and emits nothing.
    if (!p)
        return;
    currentDocument_ = p->document;
    currentCanvas_ = p->canvas;
    currentSidePanel_ = p->sidePanel;
    currentSplitter_ = p->splitter;
    // While the marker page is hidden or a run is on, the group is left alone; setActive() picks
    // up the stack of the page then current.
    if (active_ && !undoSuspended_)
        undoGroup_->setActiveStack(currentDocument_->undoStack());
    refreshCurrent();
}

void MarkerTabs::refreshCurrent()
{
    emit currentChanged();
    emit changed();
}

void MarkerTabs::clearCurrent()
{
    currentDocument_ = nullptr;
    currentCanvas_ = nullptr;
    currentSidePanel_ = nullptr;
    currentSplitter_ = nullptr;
}

QString MarkerTabs::title() const
{
    const int index = tabs_->currentIndex();
    return index >= 0 ? tabs_->tabText(index) : QString();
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
    // Kept on the page widget rather than by index, so the mark moves with the tab and goes with
    // it.
    if (QWidget* page = tabs_->widget(index))
        page->setProperty(kUsersName, chosenByUser);
    emit changed();
}

bool MarkerTabs::titleChosenByUser(int index) const
{
    const QWidget* page = tabs_->widget(index);
    return page && page->property(kUsersName).toBool();
}

void MarkerTabs::showRecord(const FabricPage& page)
{
    {
        // Blocked so that switchFabric() does not run; the stack is set by hand below, before the
        // activation that reads it.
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
    // A run holds on to its fabric: the bar has already moved, so it is set back to the current
    // page's tab, blocked to keep this from calling itself.
    if (busy()) {
        for (const FabricPage& p : pages_) {
            if (p.tabPage == tabPage && p.document == currentDocument_ &&
                p.fabricTab != fabricTab) {
                const QSignalBlocker block(p.fabricBar);
                p.fabricBar->setCurrentIndex(p.fabricTab);
            }
        }
        return;
    }
    for (const FabricPage& p : pages_) {
        if (p.tabPage == tabPage && p.fabricTab == fabricTab) {
            p.fabricStack->setCurrentWidget(p.splitter);
            break;
        }
    }
    // In a background tab the stack alone changes; activateMarkerTab() reads it when that tab is
    // chosen.
    if (tabs_->currentWidget() != tabPage)
        return;
    activateMarkerTab(tabs_->currentIndex());
    CanvasWidget* canvas = currentCanvas_;
    // The first time a fabric is switched to, its marker is fitted, once the event loop runs again
    // and the layout can have given the canvas its size. Later switches keep the user's zoom.
    if (canvas && !canvas->property("zqFitted").toBool()) {
        canvas->setProperty("zqFitted", true);
        QTimer::singleShot(0, canvas, &CanvasWidget::zoomToFit);
    }
}

void MarkerTabs::removeMarkerTab(int index)
{
    QWidget* page = tabs_->widget(index);
    if (!page)
        return;
    // Walks backwards: erase() returns the element after the erased one, so the next step back
    // lands on a record not yet tested.
    for (auto it = pages_.end(); it != pages_.begin();) {
        --it;
        if (it->tabPage != page)
            continue;
        undoGroup_->removeStack(it->document->undoStack());
        if (it->document == currentDocument_)
            clearCurrent();
        it = pages_.erase(it);
    }
    // The records are gone by now, so a currentChanged from removeTab() cannot find the closing
    // page. removeTab() does not delete the page widget, hence the deleteLater().
    tabs_->removeTab(tabs_->indexOf(page));
    page->deleteLater();
    if (tabs_->count() == 0)
        addMarkerTab(nextMarkerTabName());
    else
        activateMarkerTab(tabs_->currentIndex());
}

void MarkerTabs::fitToWidth(int screenWidth)
{
    const SplitterSizes s = splitterSizes(screenWidth);
    for (const FabricPage& p : pages_) {
        if (!p.splitter)
            continue;
        // The minimum goes first, because a splitter respects its children's minimum widths when
        // it shares out the sizes.
        p.sidePanel->setMinimumWidth(s.panelMinimum);
        p.splitter->setSizes({s.left, s.middle, s.right});
    }
}

void MarkerTabs::setActive(bool active)
{
    active_ = active;
    // A null stack leaves the group without an active one, which disables undo and redo.
    undoGroup_->setActiveStack(
        active && !undoSuspended_ && currentDocument_ ? currentDocument_->undoStack() : nullptr);
}

void MarkerTabs::suspendUndo(bool suspended)
{
    undoSuspended_ = suspended;
    // Applies the group's stack anew with active_ unchanged, so ending a suspension on a hidden
    // page does not bring undo back.
    setActive(active_);
}
