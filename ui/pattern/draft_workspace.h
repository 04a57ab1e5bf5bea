// DraftWorkspace, the main window's pattern-making page ("Modelagem"): up to 30 drafts open in
// tabs, one drafting canvas (DraftCanvas) in the centre showing the current one, the piece list
// on the left and a scrollable side panel of option panels on the right. The page has no
// toolbar of its own: its 62 commands are QActions that the main window shows in its context
// toolbar (contextActions: a file group, the current section's actions, an edit group) and its
// command palette (actions), and their shortcuts work while the page is active. Five sections
// ("Traçado", "Moldes", "Acabamento", "Gradação", "Conferir") choose the toolbar's actions, and
// the section follows the tool the user picks.
//
// Drafts. Each tab keeps its draft with its own snapshot undo and view; the current tab's lives
// in the canvas, the others in their DraftTab records (DraftTabState). A draft is modified when
// its fingerprint differs from the one taken at its last open or save; the title then ends in
// " *". Pattern files are read and written by pattern/file (.mod, also the former .zqmod and
// .zqd); a chosen file that is no pattern file goes to the marker page (openMarkerRequested).
// A draft counts as empty only when it equals a blank draft (pattern_page::isEmptyDraft).
//
// Edits. The panels never write the draft themselves: piece edits are function objects (which
// the piece panel announces as pattern_page::PieceEdit) handed to DraftCanvas::editSelectedPiece
// with an undo label and a merge key (one step per pause of more than 1.5 s), everything else
// goes through the canvas's commands. The panels refill themselves after the canvas's changed,
// selectionChanged and toolChanged and after a change of the display unit or theme, with the
// signals of the widgets they write blocked and without overwriting a field that has the
// keyboard focus.
//
// Settings (group modelagem/, read once when the page is built, written at every change):
// secao, mostrar/{nome,costura,fio,piques,internas,dobra,perimetro}, mostrarTamanhos, pasta,
// ret{Largura,Altura,Fixo,Molde}, circ{Raio,Fixo,Molde}, paralela, paralelaAux, raioCanto,
// ima/{ponta,intersecao,meio,perpendicular,tangente,grade,gradeMm,ligado}, margemPadrao,
// margemAntes, converterCostura, girarGraus, pique{Tipo,Largura,Profundidade,Duplo,Distancia},
// pregaMacho, pregaFundo, penceInt{Largura,Comprimento,Angulo}, listaMoldes.
//
// Signals: titleChanged(title) after every change of the draft, tab, path or saved fingerprint;
// cursorText(text) the status line (cursor, snap, live measure); contextActionsChanged() when the
// section changes; openMarkerRequested(path) for a marker file chosen in the open dialog;
// sendToMarkerRequested(selectedOnly) when pieces are to go to a marker; saved(path) after a
// draft was written to a pattern file (the window uploads it when it lies in the cloud folder).
//
// Pieces leave the page only as values (markerPiecesOfSize, sheetPieces).
//
// GUI thread only. The class is split by responsibility, one source file each:
// draft_workspace.cpp (the page, sections, status, display, proportions, activation),
// draft_workspace_actions.cpp, draft_workspace_tabs.cpp (draft tabs and pattern files),
// draft_workspace_handoff.cpp, draft_workspace_shapes.cpp (shape panels and magnets),
// draft_workspace_piece_panel.cpp (the piece panel's wiring; the panel with its edge table is an
// object of its own, piece_panel.h), draft_workspace_selection.cpp,
// draft_workspace_line_tools.cpp, draft_workspace_piece_list.cpp, draft_workspace_dialogs.cpp
// (the commands that run the page's dialogs) and draft_workspace_import.cpp (foreign pieces in,
// the plot file out).
#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pattern/draft.h"
#include "pattern/marker_piece_spec.h"
#include "pattern/piece_outline.h"
#include "pattern/tech_sheet_mould.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/pattern/model/page_actions.h"

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace units {
class LengthSpin;
}

namespace pattern_page {
class PiecePanel;
}

class DraftWorkspace : public QWidget
{
    Q_OBJECT

  public:
    // One tab's record: its state while it is not current (an empty placeholder while it is),
    // the file it was opened from or saved to (empty when never), and the fingerprint of the
    // draft at that open or save (0: none).
    struct DraftTab
    {
        DraftTabState state;
        QString path;
        std::uint64_t savedFingerprint = 0;
        // What the Medida box said when the user left the tab; empty for a tab never left.
        QString measure;
        std::uint64_t serial = 0; // the tab's number in this session, from 1, never reused
    };
    // A modified draft handed to autosave, crash recovery and the support bundle.
    struct UnsavedDraft
    {
        pattern::Draft draft;
        QString path;  // empty when never saved
        QString title; // the tab's text, dirty mark included
        // Its tab's serial: the same for this draft for as long as its tab is open, wherever
        // the tab moves, and never another draft's (autosave names the copy by it).
        std::uint64_t serial = 0;
    };

    explicit DraftWorkspace(QWidget* parent = nullptr);
    ~DraftWorkspace() override;

    DraftCanvas* canvas() const { return canvas_; }

    // ---- the page (draft_workspace.cpp) ----
    // Every action of the page once, in creation order.
    QList<QAction*> actions() const;
    // The file group, the current section's actions, the edit group; null is a separator.
    QList<QAction*> contextActions() const;
    QList<QAction*> sectionActions(int section) const;
    int section() const;
    void setSection(int index);
    // Enables (or disables) every action, so the page's shortcuts work only while it shows;
    // when on, the command states are refreshed and the canvas takes the keyboard focus.
    void setActive(bool on);
    // The draft's model data as one undo step "Dados do modelo" (nothing when equal).
    void setModelInfo(std::map<std::string, std::string> info);
    // Panel proportions for an available width in pixels (nothing for w ≤ 0).
    void fitToWidth(int width);
    void showToolSection();
    void showDisplayMenu();
    void setCursorStatus(double xMm, double yMm, const QString& snap);
    void setLiveStatus(const QString& text);
    // The action with that id (tests and the main window).
    QAction* action(pattern_page::PageActionId id) const;

    // ---- tool actions (draft_workspace_actions.cpp) ----
    // An action of the page, its tooltip in the page's wording (ui/foundation/command_action.h),
    // appended to actions().
    QAction* makeAction(const QString& text, const QKeySequence& shortcut, int icon,
                        const QString& help);
    // The seam-link manager's callback for a new link: "Comparar medidas", its groups cleared.
    void startLinkPicking();

    // ---- draft tabs and pattern files (draft_workspace_tabs.cpp) ----
    void newDraft();
    void newDraftUnlessBlank();
    void openWithDialog();
    // Opens a pattern file in a tab (the one that shows it already, the blank current one or a
    // new one). A file it cannot read is refused with "Não foi possível abrir:\n<path>\n\n
    // <reason>": into *error when given, else in a box.
    bool openFile(const QString& path, QString* error = nullptr);
    // Opens a crash-recovery copy as an unsaved draft whose own file is filePath. Values beyond
    // what the pattern file holds, which an older version may have let into the copy, come in at
    // the file's bounds; *clamped, when given, receives one line for each
    // (pattern_page::clampNotes). False when the copy cannot be read.
    bool openRecovered(const QString& backupPath, const QString& filePath,
                       QStringList* clamped = nullptr);
    bool save(bool saveAs);
    bool saveTo(const QString& path);
    void switchToTab(int index);
    void closeTab(int index);
    bool maybeSaveCurrent();
    bool confirmCloseAll();
    bool isModified() const;
    QString titleText() const;
    QString modelName() const;
    bool hasOpenFile(const QString& path) const;
    int draftCount() const;
    const pattern::Draft* currentDraft() const { return &canvas_->draft(); }
    QString currentFile() const { return path_; }
    std::vector<UnsavedDraft> unsavedDrafts() const;
    void updateTabTitle();
    void updateActionStates();
    QTabBar* tabBar() const { return tabBar_; }

    // ---- pieces for the marker and the technical sheet (draft_workspace_handoff.cpp) ----
    std::vector<MarkerPieceSpec> markerPieces(bool selectedOnly);
    void markerPieces(std::vector<MarkerPieceSpec>& out, bool selectedOnly);
    std::vector<MarkerPieceSpec> markerPiecesOfSize(bool selectedOnly, const std::string& size);
    std::vector<TechSheetMould> sheetPieces();

    // ---- shape panels and magnets (draft_workspace_shapes.cpp) ----
    void applyRectangleOptions();
    void applyCircleOptions();
    void showToolPanel(DraftCanvas::Tool tool);
    static bool askLength(QWidget* parent, const QString& title, const QString& label,
                          double& length);
    void loadMagnetSettings();
    void saveMagnetSettings();

    // ---- the piece panel's wiring (draft_workspace_piece_panel.cpp) ----
    // The piece panel shows the canvas's selection and tool.
    void refreshPiecePanel();
    void applyNotchStyle();
    void convertSelectedToSeam();

    // ---- selection info (draft_workspace_selection.cpp) ----
    void refreshSelectionInfo();

    // ---- line and piece tool panels (draft_workspace_line_tools.cpp) ----
    void updateLineTools();
    void applyPleatOptions();
    void applyInnerDartOptions();

    // ---- piece list (draft_workspace_piece_list.cpp) ----
    void refreshPieceList();
    QIcon pieceIcon(const pattern::PatternPiece& piece);

    // ---- the page's dialogs (draft_workspace_dialogs.cpp) ----
    // True when the sizes dialog was confirmed.
    bool editSizes();
    void notchSeries();
    // The pieces found on a photo in the digitize dialog, added as one undo step.
    void digitizePhoto();
    // How digitizePhoto asks for the pieces: a modal dialog over `parent` that returns the
    // pieces found on a photograph, none when it was cancelled. The digitize dialog belongs to
    // digitize/window, above this page: the window hands it in (DigitizeDialog::askPieces);
    // without it the command does nothing.
    using PhotoPieces = std::function<std::vector<pattern::PieceOutline>(QWidget* parent)>;
    void setPhotoPieces(PhotoPieces ask) { photoPieces_ = std::move(ask); }
    void showGradingRules();
    void editModelData();
    void showRestorePoints();
    void showSeamLinks();
    void separateSizes();

    // ---- foreign pieces and the plot file (draft_workspace_import.cpp) ----
    void importPiecesCommand();
    // Brings the pieces of plotter, DXF and cutter files into the current draft as one undo
    // step, in one size (asked among several unless ZQ_TEST_IMPORTAR is set: the middle one),
    // and reports through the measure label; a warning lists the problems when no file gave a
    // piece. True when at least one piece came.
    bool importFiles(const QStringList& paths);
    // Every piece of the current draft in the base size, side by side in one row of an HP-GL
    // file; false with the reason in *error (may be null).
    bool exportPlt(const QString& path, QString* error = nullptr);
    void exportPltCommand();

  signals:
    void titleChanged(const QString& title);
    void cursorText(const QString& text);
    void openMarkerRequested(const QString& path);
    void saved(const QString& path);
    void sendToMarkerRequested(bool selectedOnly);
    void contextActionsChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // --- construction ---
    void buildActions();
    // What each command of the page runs (the tools choose their canvas tool instead); null
    // for an action without one.
    struct CommandSlot;
    static const CommandSlot* commandSlot(pattern_page::PageActionId id);
    void connectAction(pattern_page::PageActionId id, QAction* action);
    QAction* makeRowAction(pattern_page::PageActionId id);
    // The actions of the rows first to last, each running its command.
    void makeRowActions(pattern_page::PageActionId first, pattern_page::PageActionId last);
    // The tool actions made so far join the tool group, in the order of the tool list.
    void addToolsToGroup();
    QWidget* buildSidePanel();
    QGroupBox* buildSelectionGroup();
    QGroupBox* buildMeasureGroup();
    QGroupBox* buildMagnetGroup();
    void buildShapePanels(QVBoxLayout* layout);
    void buildLengthGroup(QVBoxLayout* layout);
    void buildPiecePanel(QVBoxLayout* layout);
    void buildLineTools(QVBoxLayout* layout);
    // The turn and scale buttons beside their boxes, or under them in the narrow panel.
    void placeTurnButtons(bool under);
    QWidget* buildPieceList();
    void buildSectionBar();
    QWidget* buildTabStrip();
    void connectCanvas();

    // --- helpers ---
    void applyDisplayFlag(int index, bool on);
    QList<QAction*> entriesToActions(const pattern_page::Entries& entries) const;
    void showMeasure(const QString& text);
    // The last measurement, else the invitation to measure.
    QString currentMeasurement() const;
    // After the draft in the canvas changed state outside an edit (another tab, another file,
    // undo, redo): `text`, or when empty currentMeasurement(), unless the canvas has said
    // something since the box's count was `said` (a link failure of the new state is news).
    void showMeasureSince(int said, const QString& text = QString());
    // The draft's own history steps; an undo past the step that the Medida box told of takes
    // that news away.
    void undoOrRedo(bool undo);
    void runPieceCommand(bool (DraftCanvas::*command)(QString*));
    void checkToolAction(DraftCanvas::Tool tool);
    bool isActive() const;
    void moveTabRecord(int from, int to);
    bool isBlankTab() const;
    // The read draft in the current tab when it is blank, else in a new one.
    bool showInTab(pattern::Draft draft, const QString& path, bool recovered);
    bool writeDraftTo(const QString& path);
    void resetLastTab();
    void refreshLengthGroup();
    void pieceListClicked(QListWidgetItem* item);
    void pieceListMenu(const QPoint& at);

    DraftCanvas* canvas_ = nullptr;

    // --- actions ---
    std::vector<QAction*> byId_; // index = PageActionId − 1
    QList<QAction*> actionList_;
    QActionGroup* toolGroup_ = nullptr;

    // --- draft tabs ---
    std::vector<DraftTab> tabs_;
    int current_ = 0;
    std::uint64_t tabSerials_ = 0; // serials given so far
    bool switching_ = false;
    QTabBar* tabBar_ = nullptr;
    QString path_;
    std::uint64_t savedFingerprint_ = 0;

    // --- the page's widgets ---
    QTabBar* sectionBar_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QScrollArea* sideScroll_ = nullptr;
    QLabel* selectionLabel_ = nullptr;
    QPushButton* smoothButton_ = nullptr;
    QPushButton* joinButton_ = nullptr;
    QCheckBox* auxiliaryCheck_ = nullptr;
    QLabel* measureLabel_ = nullptr;
    int measuresShown_ = 0;        // texts shown in measureLabel_ so far
    std::size_t measureDepth_ = 0; // undo steps of the draft when the shown text came
    QLabel* statisticsLabel_ = nullptr;
    QString cursorStatus_;
    QString liveStatus_;

    // --- shape panels ---
    struct ShapePanels
    {
        QGroupBox* rectangle = nullptr;
        units::LengthSpin* rectWidth = nullptr;
        units::LengthSpin* rectHeight = nullptr;
        QCheckBox* rectFixed = nullptr;
        QCheckBox* rectPiece = nullptr;
        QGroupBox* circle = nullptr;
        units::LengthSpin* circleRadius = nullptr;
        QCheckBox* circleFixed = nullptr;
        QCheckBox* circlePiece = nullptr;
        QGroupBox* parallel = nullptr;
        units::LengthSpin* parallelDistance = nullptr;
        QCheckBox* parallelAuxiliary = nullptr;
        QGroupBox* corner = nullptr;
        units::LengthSpin* cornerRadius = nullptr;
        QGroupBox* length = nullptr;
        units::LengthSpin* lengthValue = nullptr;
        QComboBox* lengthMode = nullptr;
        QPushButton* lengthApply = nullptr;
        QLabel* lengthMessage = nullptr;
    } shapes_;

    // --- magnets ---
    std::vector<QCheckBox*> snapChecks_; // ponta … grade
    units::LengthSpin* gridStep_ = nullptr;

    // --- piece panel ---
    pattern_page::PiecePanel* piecePanel_ = nullptr;

    // --- line and piece tool panels ---
    struct LineTools
    {
        QGroupBox* lines = nullptr;
        QLabel* linesLabel = nullptr;
        QCheckBox* copy = nullptr;
        units::LengthSpin* dx = nullptr;
        units::LengthSpin* dy = nullptr;
        QDoubleSpinBox* angle = nullptr;
        QDoubleSpinBox* percent = nullptr;
        QGridLayout* turns = nullptr; // angle and percentage with "Girar" and "Dimensionar"
        QPushButton* rotate = nullptr;
        QPushButton* scale = nullptr;
        QGroupBox* pleat = nullptr;
        QComboBox* pleatKind = nullptr;
        units::LengthSpin* pleatDepth = nullptr;
        QGroupBox* innerDart = nullptr;
        units::LengthSpin* dartWidth = nullptr;
        units::LengthSpin* dartLength = nullptr;
        QDoubleSpinBox* dartAngle = nullptr;
    } lineTools_;

    // --- piece list ---
    QWidget* pieceListPanel_ = nullptr;
    QListWidget* pieceList_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    std::uint64_t pieceListSignature_ = 0;

    // --- what the window hands in ---
    PhotoPieces photoPieces_;
};
