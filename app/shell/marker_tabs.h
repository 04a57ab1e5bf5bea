// The marker page of the window (mode Encaixe): a tab widget of marker tabs, each with one or
// more fabric pages (MarkerPage), and the "current" fabric page every marker command acts on.
// It builds tabs and pages, wires each page's document, canvas, side panel and mould list,
// switches tabs and fabrics, closes tabs with the unsaved question, adapts the page splitters
// to the screen, writes and reads the pages' marker-file meta, and gives the frame what the
// Page interface asks (context commands, metrics, title, unsaved documents, and the file
// questions, which go to the marker file commands: .tlx marker files).
//
// Records live in a deque in creation order (all pages of all tabs), so a pointer to a record
// stays valid until its tab closes. The page always has at least one tab. Tab numbering
// ("Encaixe N") is monotonic for the window's lifetime.
//
// Signals (all on the GUI thread, from the user's gestures on a page or from the calls below):
//   nestRequested(request), stopRequested, piecesDialogRequested: the side panel's buttons;
//   moldRequested(document, model, piece, size): a size line of a mould list was clicked;
//   pieceMenuRequested(global point): the current canvas asked for its context menu;
//   benchmarkFinished(canvas, summary, average, worst 1 %): a canvas measurement ended;
//   statusMessage(text, ms): a text for the status bar;
//   changed(): the current page, its selection or its title changed;
//   saved(path): the file flow wrote a tab's file (the window hands its saved on).
//
// GUI thread only.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/marker_page.h"
#include "app/shell/page.h"
#include "ui/marker/nest_request.h"

class ActionTable;
class MarkerMetrics;
class QPoint;
class QTabWidget;
class QUndoGroup;
class QWidget;

// How the tabs open and save marker files (the window's marker file commands).
class MarkerFileFlow
{
  public:
    virtual ~MarkerFileFlow() = default;
    // Opens the file in a tab (the one that shows it already, or one of its own); true when it
    // did.
    virtual bool openFile(const QString& path) = 0;
    // Saves the current tab to path; with none, to its own file, asking for one when it has
    // none. True when written.
    virtual bool saveCurrent(const QString& path) = 0;
};

class MarkerTabs : public Page
{
    Q_OBJECT

  public:
    explicit MarkerTabs(QWidget* window);

    // The table's actions are used by the context toolbar, the menus and the magnet's check
    // mark; set once, before the first tab.
    void setActions(ActionTable* actions);
    // Gives the table's tab and view commands (new, also the "+" beside the tabs, close, fit,
    // the side panel shown or hidden) their handlers here; after setActions.
    void wireActions();
    // Whether a nesting run is in progress: closing tabs, switching fabrics and the context
    // toolbar follow it.
    void setBusyTest(std::function<bool()> busy) { busy_ = std::move(busy); }
    // The file flow that opens and saves the tabs' files (the unsaved question saves through it
    // too). Set once, before the first file.
    void setFileFlow(MarkerFileFlow* files) { files_ = files; }
    // Whether a live view of a nesting run is shown (the metrics leave out overlaps then).
    void setLiveTest(std::function<bool()> live) { live_ = std::move(live); }

    QTabWidget* tabWidget() const { return tabs_; }
    QUndoGroup* undoGroup() const { return undoGroup_; }
    MarkerMetrics* metricsLabels() const { return metrics_; }

    // --- tabs and pages --------------------------------------------------------------------
    // A new tab with one fabric page (fabric 0), named and with the name as tooltip; made
    // current; returns its index.
    int addMarkerTab(const QString& name);
    // A page of the given fabric number inside an existing tab; returns its record.
    MarkerPage* addFabricPage(QWidget* tabPage, QStackedWidget* stack, QTabBar* bar, int fabric);
    // Takes a fabric page out of its tab (not the tab's last one); its widgets and document go.
    void removeFabricPage(MarkerPage* page);
    // "Encaixe N" with the counter incremented first.
    QString nextMarkerTabName();
    // The serial of tab `index`: given when the tab was made, from 1, the same wherever the tab
    // moves and never another tab's (autosave names the tab's copy by it); 0 for no tab.
    quint64 tabSerial(int index) const;
    // The shown fabric page of tab `index`, null when none.
    MarkerPage* currentMarkerPage(int index) const;
    // The records of tab `index` by ascending fabric number; empty for an invalid index.
    std::vector<MarkerPage*> fabricPages(int index) const;
    // The record whose document is the current one; null when none.
    MarkerPage* currentRecord() const;
    // The tab index whose page widget is tabPage; -1 when none.
    int tabIndexOf(const QWidget* tabPage) const;
    const std::deque<MarkerPage>& records() const { return pages_; }
    std::deque<MarkerPage>& records() { return pages_; }

    // Tells the frame that the page's title, context or commands may have changed.
    void notifyChanged() { emit changed(); }
    // The tab's text and tooltip (an empty tooltip keeps the old one); the title follows.
    // `chosenByUser` marks a name the user gave the marker (in its properties) from one the
    // program gave it (a new tab's number, the import's files, the file it was opened from or
    // saved to): saving under another file name renames only the latter.
    void setTabTitle(int index, const QString& text, const QString& tooltip = QString(),
                     bool chosenByUser = false);
    bool titleChosenByUser(int index) const;
    // Whether the name read back with a marker file is the user's own: neither a new tab's
    // "Encaixe N" nor the file's complete base name.
    static bool isUsersName(const QString& name, const QString& path);
    // Makes the shown fabric page of tab `index` the current one.
    void activateMarkerTab(int index);
    // Shows the fabric page (its fabric tab and stack entry) and makes its tab current.
    void showRecord(const MarkerPage& page);
    // "Fechar aba": refused during a run; asks when a page is modified; the last tab is
    // replaced by a fresh one.
    void closeMarkerTab(int index);
    // The unsaved question of a tab; true when it may close.
    bool confirmCloseMarkerTab(int index);
    // Whether a page is modified (marker_file::isModified against its saved hash).
    static bool isMarkerPageModified(const MarkerPage& page);
    // The side panel sizes and splitter sizes for a screen of that width.
    void fitToWidth(int screenWidth);

    // --- a nesting run on the current page -----------------------------------------------------
    // The page follows a run's announcements. Started: the canvas, the marker tab bar and the
    // fabric bars are disabled, no undo stack is active (undo and redo do nothing), the side
    // panel shows the run, and the context toolbar is disabled (contextEnabled); the focus
    // leaves the canvas and the side panel first, so that the keys go to the window's commands
    // instead of the next box ("Altura do texto").
    void runStarted();
    // The side panel's live card and progress bar.
    void showRunProgress(int permille, int bestPermille, int combinations, double remainingSeconds,
                         int threads);
    // The side panel's stop button reads "Parando…"; the focus leaves the panel.
    void runStopping();
    // All back as it was; when `document` is the current one its canvas takes the keys again
    // (during the run the window may have handed the focus to any button it found first when
    // it was activated again).
    void runFinished(const Document* document);

    // --- the file's meta ---------------------------------------------------------------------
    QJsonObject markerMeta(const MarkerPage& page) const;
    QJsonObject currentMarkerMeta() const;
    static void applyMarkerMeta(const QJsonObject& meta, SidePanel* panel);
    // The marker file of tab `index`; empty for a tab without pages. Pages that hold nothing
    // are left out: the reader refuses an empty marker, so the file would not reopen.
    QByteArray markerFileBytes(int index) const;

    // --- current page --------------------------------------------------------------------
    Document* currentDocument() const { return currentDocument_; }
    CanvasWidget* currentCanvas() const { return currentCanvas_; }
    SidePanel* currentSidePanel() const { return currentSidePanel_; }
    QSplitter* currentSplitter() const { return currentSplitter_; }
    // Refreshes the status-bar metrics from the current document.
    void updateMetrics();
    // updateMetrics once the current event is handled: a burst of document signals (a nesting
    // run's live view moves every piece) refreshes the figures once.
    void requestMetrics();
    // The "Tirar do encaixe" action's text after a selection change ("Suprimir peça",
    // "Suprimir N peças").
    void updateRemoveText();

    // --- Page ------------------------------------------------------------------------------
    QWidget* widget() override;
    QString title() const override;
    QString contextTitle() const override;
    QList<QAction*> contextActions() const override;
    // False while a nesting run is shown on the page.
    bool contextEnabled() const override;
    QList<QWidget*> metrics() const override;
    // The tabs with a modified fabric page, in tab order.
    QList<UnsavedDocument> unsavedDocuments() const override;
    // Every tab, in tab order.
    QList<UnsavedDocument> openDocuments() const override;
    bool confirmCloseAll() override;
    void setActive(bool active) override;
    // The eight selection commands (turn, mirror, the four pushes, clear, remove) are enabled
    // only while the page is shown with a current piece.
    void updateCommands(bool shown) override;
    FileKind fileKind() const override;
    // The current fabric page's file.
    QString currentFile() const override;
    // The current tab's text.
    QString copyName(QString* whyNot) const override;
    // The current tab, to path.
    bool saveTo(const QString& path) override;
    bool openPath(const QString& path) override;
    bool holdsFile(const QString& path) const override;
    // In the tab the file opens in, titled `name` (or "Recuperado"), its pages modified and
    // carrying original as their file.
    bool reopenRecovered(const QString& copyPath, const QString& original,
                         const QString& name) override;

  signals:
    void nestRequested(const NestRequest& request);
    void stopRequested();
    void piecesDialogRequested();
    void moldRequested(Document* document, std::string model, std::string piece, std::string size);
    void pieceMenuRequested(const QPoint& globalPos);
    void benchmarkFinished(CanvasWidget* canvas, const QString& summary, double averageFps,
                           double worstOnePercentFps);
    void statusMessage(const QString& text, int ms);

  private:
    void wirePage(MarkerPage& page);
    // Disables or enables the marker tab bar and the fabric bars (a nesting run).
    void setTabsEnabled(bool enabled);
    // While suspended no undo stack is active, so undo and redo do nothing (a nesting run).
    void suspendUndo(bool suspended);
    // The focus leaves the current canvas and side panel.
    void releaseFocus();
    void switchFabric(QWidget* tabPage, int fabricTab);
    void showTabMenu(const QPoint& at);
    bool isCurrent(const Document* document) const { return document == currentDocument_; }
    bool busy() const { return busy_ && busy_(); }
    // The tabs' files, or only those of tabs with a modified fabric page; empty tabs left out.
    QList<UnsavedDocument> documents(bool modifiedOnly) const;

    QWidget* window_;
    QTabWidget* tabs_;
    QUndoGroup* undoGroup_;
    MarkerMetrics* metrics_;
    ActionTable* actions_ = nullptr;
    MarkerFileFlow* files_ = nullptr;
    std::deque<MarkerPage> pages_;
    int tabCounter_ = 0;
    quint64 tabSerials_ = 0; // serials given so far
    bool active_ = false;
    bool metricsPending_ = false;
    bool undoSuspended_ = false;
    bool runShown_ = false; // a nesting run is shown on the page (the toolbar is disabled)
    std::function<bool()> busy_;
    std::function<bool()> live_;
    Document* currentDocument_ = nullptr;
    CanvasWidget* currentCanvas_ = nullptr;
    SidePanel* currentSidePanel_ = nullptr;
    QSplitter* currentSplitter_ = nullptr;
};
