// The program's only top-level window: a top bar with the mode buttons and the program-wide
// menus, the context toolbar under it, the page stack (pattern-making page, marker tabs,
// technical sheet) and the status bar. The window is a frame: it builds the objects that own
// the work in a fixed order and wires them, and each public method below forwards in a line or
// two to its owner:
//   ActionTable   the commands, their shortcuts and the command palette's list;
//   PageStack     the pages, the mode switch, the context toolbar and the title;
//   StatusBar     messages, the nesting progress and the pages' figures;
//   MarkerPage    the marker page: its workspace (MarkerTabs: the marker tabs and fabric pages,
//                 and the current page every marker command acts on), its own commands,
//                 figures, file commands, open documents and the display of a nesting run;
//   NestController, PieceCommands, ImportCommands, ExportCommands, MarkerCommands  the
//                 marker's commands;
//   SendToMarkerCommands  the pattern page's pieces sent to a marker;
//   WindowMeasures  the test markers, the canvas and magnet measurements and the picture;
//   WindowDrops   what a drop of files or moulds on the window does;
//   WindowServices  autosave and crash recovery, the support bundle, the help menu's manual,
//                 about box and mail, and the updater.
// Each owner of commands gives its own rows of the action table their handlers (wireActions),
// and the table keeps the rule about a nesting run in progress.
// Only the window's own events live here: closing (stops a nesting run and waits for it, then
// asks about unsaved documents), the drag and drop events (handed to WindowDrops), and the
// first show.
//
// Places left for the parts that join the window later: the self tests.
//
// GUI thread only.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <string>

#include "core/geometry/vec2.h"

class ActionTable;
class CloudCommands;
class CanvasWidget;
class CommandPalette;
class ContextToolbar;
class Document;
class ExportCommands;
class ImportCommands;
class MarkerCommands;
class MarkerFileCommands;
class MarkerTabs;
class MarkerPage;
class NestController;
class PageStack;
class PatternPage;
class DraftWorkspace;
class PieceCommands;
class QSplitter;
class SendToMarkerCommands;
class QToolButton;
class SheetPage;
class SidePanel;
class StatusBar;
class TopBar;

namespace techsheet {
class View;
}
class WindowDrops;
class WindowMeasures;
class WindowServices;

class MainWindow : public QMainWindow
{
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // --- the objects that own the work -----------------------------------------------------
    ActionTable* actions() const { return actions_; }
    PageStack* pages() const { return pages_; }
    StatusBar* status() const { return status_; }
    TopBar* topBar() const { return topBar_; }
    ContextToolbar* contextToolbar() const { return contextToolbar_; }
    CommandPalette* commandPalette() const { return commandPalette_; }
    // The marker page (mode Encaixe) and its workspace.
    MarkerPage* markerPage() const { return markerPage_; }
    MarkerTabs* markerTabs() const;
    NestController* nest() const { return nest_; }
    MarkerFileCommands* markerFiles() const;
    ImportCommands* imports() const { return imports_; }
    ExportCommands* exports() const { return exports_; }
    MarkerCommands* markerCommands() const { return markerCommands_; }
    SendToMarkerCommands* sendToMarker() const { return sendToMarker_; }
    PieceCommands* pieceCommands() const { return pieceCommands_; }
    CloudCommands* cloud() const { return cloud_; }
    SheetPage* sheetPage() const { return sheetPage_; }
    techsheet::View* techSheet() const { return techSheet_; }
    WindowServices* services() const { return services_; }
    // The pattern-making page (mode Modelagem) and its workspace.
    PatternPage* patternPage() const { return patternPage_; }
    DraftWorkspace* draftWorkspace() const;

    // --- frame, modes, status ----------------------------------------------------------------
    void setMode(int m);
    int mode() const;
    void updateContextToolbar();
    void updateMetrics();
    void updateTitle();
    // Appends the line to runLog and prints it on standard output.
    void logLine(const QString& text);
    const QString& runLog() const;
    void openCommandPalette();
    // The status bar's message for ms milliseconds.
    void showStatus(const QString& text, int ms);

    // --- marker tabs ----------------------------------------------------------------------------
    Document* currentDocument() const;
    CanvasWidget* currentCanvas() const;
    SidePanel* currentSidePanel() const;
    QSplitter* currentSplitter() const;
    int addMarkerTab(const QString& name);
    QString nextMarkerTabName();
    void activateMarkerTab(int index);
    void closeMarkerTab(int index);
    bool confirmCloseMarkerTab(int index);
    void setFabricWidth(double mm);
    void fitToScreen();
    void openBatch();

    // --- nesting --------------------------------------------------------------------------
    // A timed run of the current marker as the side panel is set: false when none starts (then
    // `done` is never called).
    bool startNest(double seconds, std::function<void()> done = {});
    // A run is in progress, until its result is applied.
    bool nestRunning() const;
    void compareWidths();

    // --- piece commands ---------------------------------------------------------------------
    void toggleFixed();
    void removeSelectionFromMarker();
    void placeManually(const std::string& model, const std::string& piece, const std::string& size,
                       core::Vec2 position);

    // --- files ------------------------------------------------------------------------------
    // With `messages`, its refusals and warnings go there instead of into boxes.
    bool openMarkerFile(const QString& path, QStringList* messages = nullptr);
    void openMarkerDialog();
    bool saveMarker(bool saveAs, const QString& path = QString());
    void mergeMarker();
    QByteArray markerFileBytes(int tab) const;
    // Pattern files go to the pattern-making page (a draft tab of their own, or the one that
    // shows them already); false with the page's message (into *error when given, else in a
    // box) when the file cannot be read.
    bool openPatternFile(const QString& path, QString* error = nullptr);
    bool importPieces(const QStringList& files, bool interactive,
                      const std::map<std::string, int>& grade, bool appendToCurrent);
    void importFromDialog();
    void exportMarker();
    QString exportBaseName() const;
    void showProperties(int page);
    void showModelProperties();
    void printMarker();
    void splitByFabric(bool ask);
    // The pattern page's pieces (all, or the selected ones) into a marker: placement 0 asks
    // where when the current marker holds pieces, 1 the current marker, 2 a new tab; a given
    // grade (garments per size) replaces the grade dialog. The number of copies added.
    int sendPiecesToMarker(bool selectedOnly, int placement = 0,
                           const std::map<std::string, int>* grade = nullptr);

    // --- autosave, recovery, support, help and updates (WindowServices) -------------------
    // One autosave now; the number of copies in the index.
    int writeBackups();
    // The session folders of instances that died with copies to offer.
    QStringList orphanSessions() const;
    void offerRecovery();
    // Reopens the copies of one session folder; how many reopened.
    int restoreBackups(const QString& sessionFolder);
    // This instance's session folder; empty once the session has ended.
    QString sessionDir() const;
    void sendSupportBundle();
    // The last support bundle written; empty before the first.
    QString lastSupportBundle() const;
    void openManual();
    void showAbout();
    void runInstaller(const QString& installerPath, const QString& version);

    // --- cloud --------------------------------------------------------------------------------
    void openFromCloud();
    void saveToCloud();
    void connectCloud();
    void askCloudClientId();
    bool ensureCloudConnected();
    void refreshCloudStatus();
    // Whether the file is open in a marker tab, the technical sheet or a draft tab.
    bool isFileOpen(const QString& path) const;
    QToolButton* cloudButton() const;
    QToolButton* cloudBadge() const;

    // --- measurements and pictures (WindowMeasures) ---------------------------------------
    // Replaces the first marker by `pieces` generated test pieces and measures the canvas.
    void startBenchmark(int pieces);
    bool benchmarkMode() const;
    // Times the magnet's collision search on the current marker.
    void benchmarkMagnet();
    // A picture of the window saved at `path` 1.8 s from now, then the program ends.
    void scheduleScreenshot(const QString& path, bool overlapDemo, double zoom);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildCloud(const std::function<bool()>& busy);
    // Every owner of commands gives its rows of the action table their handlers.
    void wireActions();

    bool firstShowDone_ = false;
    MarkerPage* markerPage_ = nullptr;
    ContextToolbar* contextToolbar_ = nullptr;
    CommandPalette* commandPalette_ = nullptr;
    ActionTable* actions_ = nullptr;
    TopBar* topBar_ = nullptr;
    PageStack* pages_ = nullptr;
    StatusBar* status_ = nullptr;
    NestController* nest_ = nullptr;
    PieceCommands* pieceCommands_ = nullptr;
    ImportCommands* imports_ = nullptr;
    ExportCommands* exports_ = nullptr;
    MarkerCommands* markerCommands_ = nullptr;
    SendToMarkerCommands* sendToMarker_ = nullptr;
    techsheet::View* techSheet_ = nullptr;
    SheetPage* sheetPage_ = nullptr;
    CloudCommands* cloud_ = nullptr;
    WindowServices* services_ = nullptr;
    WindowMeasures* measures_ = nullptr;
    WindowDrops* drops_ = nullptr;
    PatternPage* patternPage_ = nullptr;
};
