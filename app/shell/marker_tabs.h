// The marker workspace of the window (mode Encaixe): a tab widget of marker tabs, each with one
// or more fabric pages (FabricPage), the undo group of their documents, and the "current"
// fabric page every marker command acts on. It builds tabs and pages, switches tabs and
// fabrics, takes tabs and pages out, names the tabs, adapts the page splitters to the screen
// and relays the signals of the current page. MarkerPage, the marker page the window's page
// stack shows, makes and owns it; MarkerDocuments asks before a tab closes.
//
// Records live in a deque in creation order (all pages of all tabs), so a pointer to a record
// stays valid until its tab closes. The workspace always has at least one tab. Tab numbering
// ("Encaixe N") is monotonic for the window's lifetime.
//
// Signals, on the GUI thread, from the user's gestures on a page or from the calls below; those
// named "current" come only from the current page (its document's or its canvas's):
//   currentChanged(): a page became the current one (or the same one again, refreshCurrent);
//   changed(): the current page, its selection or its title changed;
//   nestRequested(request), stopRequested, piecesDialogRequested: the side panel's buttons;
//   moldRequested(document, model, piece, size): a size line of a mould list was clicked;
//   pieceMenuRequested(global point): the current canvas asked for its context menu;
//   closeRequested, tabMenuRequested (a point of the tab bar), tabDoubleClicked: the tab bar's;
//   benchmarkFinished(canvas, ...): a canvas measurement ended;
//   statusMessage(text, ms): a canvas's text for the status bar, 4000 ms;
//   canvasFailed(canvas, reason): a page's canvas cannot draw (no GL context, shader programs
//   or video memory), after the call that made or showed it has returned.
//
// At most tabLimit() tabs (kMaxMarkerTabs, as the drafts have; a canvas each with its GL
// context and buffers): the commands that add one ask hasRoomForTab() first.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/fabric_page.h"
#include "ui/marker/nest_request.h"

class Document;
class QPoint;
class QTabWidget;
class QUndoGroup;
class QWidget;
struct RenderStats;

class MarkerTabs : public QObject
{
    Q_OBJECT

  public:
    // The marker tabs open at once, at most.
    static constexpr int kMaxMarkerTabs = 30;

    explicit MarkerTabs(QWidget* window);

    // Whether a nesting run is in progress: switching fabrics follows it.
    void setBusyTest(std::function<bool()> busy) { busy_ = std::move(busy); }

    QTabWidget* tabWidget() const { return tabs_; }
    QUndoGroup* undoGroup() const { return undoGroup_; }

    // --- tabs and pages --------------------------------------------------------------------
    // How many tabs may be open (kMaxMarkerTabs unless set, at least 1), and whether another
    // one may be added.
    int tabLimit() const { return tabLimit_; }
    void setTabLimit(int limit) { tabLimit_ = std::max(1, limit); }
    bool hasRoomForTab() const;
    // A new tab with one fabric page (fabric 0), named and with the name as tooltip; made
    // current; returns its index.
    int addMarkerTab(const QString& name);
    // A page of the given fabric number inside an existing tab; returns its record.
    FabricPage* addFabricPage(QWidget* tabPage, QStackedWidget* stack, QTabBar* bar, int fabric);
    // Takes a fabric page out of its tab (not the tab's last one); its widgets and document go.
    void removeFabricPage(FabricPage* page);
    // Takes tab `index` out with all its pages, without a question; when it was the last, a
    // fresh tab takes its place.
    void removeMarkerTab(int index);
    // "Encaixe N" with the counter incremented first.
    QString nextMarkerTabName();
    // The serial of tab `index`: given when the tab was made, from 1, the same wherever the tab
    // moves and never another tab's (autosave names the tab's copy by it); 0 for no tab.
    quint64 tabSerial(int index) const;
    // The shown fabric page of tab `index`, null when none.
    FabricPage* currentFabricPage(int index) const;
    // The records of tab `index` by ascending fabric number; empty for an invalid index.
    std::vector<FabricPage*> fabricPages(int index) const;
    // The record whose document is the current one; null when none.
    FabricPage* currentRecord() const;
    // The tab index whose page widget is tabPage; -1 when none.
    int tabIndexOf(const QWidget* tabPage) const;
    const std::deque<FabricPage>& records() const { return pages_; }
    std::deque<FabricPage>& records() { return pages_; }

    // The current tab's text; empty without tabs.
    QString title() const;
    // The current page's figures and context again (currentChanged, then changed).
    void refreshCurrent();
    // The tab's text and tooltip (an empty tooltip keeps the old one); the title follows.
    // `chosenByUser` marks a name the user gave the marker (in its properties) from one the
    // program gave it (a new tab's number, the import's files, the file it was opened from or
    // saved to): saving under another file name renames only the latter.
    void setTabTitle(int index, const QString& text, const QString& tooltip = QString(),
                     bool chosenByUser = false);
    bool titleChosenByUser(int index) const;
    // Makes the shown fabric page of tab `index` the current one.
    void activateMarkerTab(int index);
    // Shows the fabric page (its fabric tab and stack entry) and makes its tab current.
    void showRecord(const FabricPage& page);
    // The side panel sizes and splitter sizes for a screen of that width.
    void fitToWidth(int screenWidth);
    // The page is the shown one: the current document's undo stack is the group's active one.
    void setActive(bool active);

    // --- current page --------------------------------------------------------------------
    Document* currentDocument() const { return currentDocument_; }
    CanvasWidget* currentCanvas() const { return currentCanvas_; }
    SidePanel* currentSidePanel() const { return currentSidePanel_; }
    QSplitter* currentSplitter() const { return currentSplitter_; }

    // While suspended no undo stack is active, so undo and redo do nothing (a nesting run).
    void suspendUndo(bool suspended);

  signals:
    void currentChanged();
    void changed();
    void currentSelectionChanged();
    void currentMetricsChanged();
    void currentMagnetChanged(bool on);
    void currentFrameStats(const RenderStats& stats);
    void currentCursorMoved(double xMm, double yMm);
    void currentZoomChanged(double pxPerMm);
    void nestRequested(const NestRequest& request);
    void stopRequested();
    void piecesDialogRequested();
    void moldRequested(Document* document, std::string model, std::string piece, std::string size);
    void pieceMenuRequested(const QPoint& globalPos);
    void closeRequested(int index);
    void tabMenuRequested(const QPoint& at);
    void tabDoubleClicked(int index);
    void benchmarkFinished(CanvasWidget* canvas, const QString& summary, double averageFps,
                           double worstOnePercentFps);
    void statusMessage(const QString& text, int ms);
    void canvasFailed(CanvasWidget* canvas, const QString& reason);

  private:
    // The page's signals, relayed while it is the current one.
    void relayPage(FabricPage& page);
    void switchFabric(QWidget* tabPage, int fabricTab);
    void clearCurrent();
    bool isCurrent(const Document* document) const { return document == currentDocument_; }
    bool busy() const { return busy_ && busy_(); }

    QWidget* window_;
    QTabWidget* tabs_;
    QUndoGroup* undoGroup_;
    std::deque<FabricPage> pages_;
    int tabCounter_ = 0;
    int tabLimit_ = kMaxMarkerTabs;
    quint64 tabSerials_ = 0; // serials given so far
    bool active_ = false;
    bool undoSuspended_ = false;
    std::function<bool()> busy_;
    Document* currentDocument_ = nullptr;
    CanvasWidget* currentCanvas_ = nullptr;
    SidePanel* currentSidePanel_ = nullptr;
    QSplitter* currentSplitter_ = nullptr;
};
