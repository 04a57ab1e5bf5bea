// DraftCanvas, the widget on which a pattern maker draws and edits one pattern draft: it shows a
// DraftDocument (model/draft_document.h: the draft, its snapshot undo, the edit pipeline and
// what is derived from the draft) and keeps the view, the input, the selection of lines, points
// and pieces and the drafting tools with their typed measures and coordinate locks, and paints
// the drawing. The pattern-making page holds one document per draft tab and shows the current
// one here (setDocument), as the marker page has a Document per fabric page; the canvas keeps
// the view it last showed each document in. The self tests drive the canvas through clickAt,
// hoverAt, typeValue and the commands.
//
// Coordinates and units. The draft is in millimetres with y growing upwards. A model point
// (x, y) is drawn at widget position (originX + scale·x, originY − scale·y); scale is pixels per
// millimetre, kept within 0.01 … 400. Pick radii are pixels divided by the scale (8 px for
// points, lines, sides and notches). Values the user types or reads are in the display unit
// (units::current()); angles are degrees counter-clockwise from +x.
//
// What is undoable. Every change the canvas makes to the draft is one undo step of the
// document's pipeline (runEdit, runNamed, the keyed edits of a piece, or a drag changed live and
// recorded as one step when it ends); after an edit the canvas drops from its selection what the
// draft no longer holds. The selection, the view, the tool step and the restore points are not
// undoable.
//
// Signals, each emitted synchronously from the operation that causes it:
//   changed()                  after every change of the document's draft (the document's
//                              changed) and after setDocument; after undo, redo and setDraft
//                              once the canvas has followed the new draft;
//   selectionChanged()         the line, point or piece selection changed;
//   toolChanged(tool)          setTool switched tools (also Esc and the right button);
//   measured(text)             one Portuguese sentence: a result, a refusal or a hint (the
//                              document's sentences too);
//   cursorMoved(x, y, snap)    after every cursor pass: the effective cursor in mm and the
//                              snap kind's name, empty when nothing caught it;
//   liveLength(text)           the length of the step in progress; empty clears it;
//   parallelDistChanged(mm)    a typed Parallel distance became the panel's value;
//   cornerRadiusChanged(mm)    a typed Corner radius became the panel's value;
//   shapeAnchored()            a fixed-size rectangle or circle has its first point;
//   sizesRequested()           a command needs the draft's sizes and it has none.
//
// Threads: the canvas runs on the GUI thread only and locks nothing.
//
// Invariants: scale within 0.01 … 400; step 0 whenever no tool step is under way; the painted
// lines are those of the document's last derived pass; the cursor (cursorPos, snapHit) is
// re-evaluated after every mouse move and every change of the magnet; a failed edit leaves the
// selection as it was.
//
// The class is split by responsibility, one source file each:
//   draft_canvas_state.cpp           construction, the document shown, undo and redo, new
//                                    drafts, going back to a restore point;
//   draft_canvas_view.cpp            view, input events, cursor, drags and keys;
//   draft_canvas_selection.cpp       selection commands and hit tests;
//   draft_canvas_tools.cpp           the tool set, the click dispatcher, what the tools ask of
//                                    the canvas;
//   draft_canvas_typed.cpp           typed values and the coordinate locks;
//   draft_canvas_hints.cpp           hints, prompts and the typed-value box;
//   draft_canvas_paint.cpp           the scene and the drawing's layers;
//   draft_canvas_lines.cpp           the line commands;
//   draft_canvas_piece_paint.cpp     the pieces and seam links on the canvas;
//   draft_canvas_piece_commands.cpp  the commands on whole pieces;
//   draft_canvas_marking.cpp         the dimension under a point and the fan and dart box's
//                                    Enter;
//   draft_canvas_seam_links.cpp      the seam link from the comparison groups;
//   draft_canvas_grading.cpp         point grading and its box;
//   draft_canvas_boxes.cpp           the floating boxes, their drags and keys;
//   draft_canvas_finish_rows.cpp     what the piece box's finishing and notch rows do;
//   draft_canvas_piece_box.cpp       what the piece box shows for the tool (the box itself,
//                                    piece_box.h, builds its rows);
//   draft_canvas_previews.cpp        the tool's preview pass, the cursor tag and the paint
//                                    benchmark.
//
// The tools are objects of their own, in ui/drafting/tools, one file each, listed with their ids
// in model/draft_tool.h: the canvas is their ToolHost, looks the current one up by its id and
// hands it its clicks, typed values, keys, pointer moves and paint passes. A tool keeps its own
// step and options; the page reaches them on the tool (tool<T>()).
//
// Undo labels of the piece tools and commands: "Molde", "Pique", "Tirar pique", "Margem do lado",
// "Lado em dobra", "Barra", "Pique texto", "Prega faca", "Prega macho", "Pence interna", "Cota",
// "Apagar cota", "Criar pence", "Transferir pence", "Dividir molde", "Unir moldes", "Abrir em
// leque", "Pique nos dois", "Encostar molde", "Lado oposto", "Soltar lado oposto", "Converter em
// costura", "Fechar na dobra", "Abrir na dobra", "Espelhar molde", "Girar molde", "Mover molde",
// "Margem em contorno", "Separar tamanhos", "Molde em linhas", "Importar moldes", "Piques em
// série", "Apagar piques", "Trocar piques", "Vincular costura", "Ajustar vínculo de costura",
// "Mudar vínculo de costura", "Apagar vínculo de costura" and "Gradação" (grading edits with one
// non-empty key within 1500 ms share a step). The comparison groups, the grading clipboard and
// the options of the piece box are not part of the draft and are not undone; the options are
// kept in the settings store (group modelagem/) as the user changes them.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/faces.h"
#include "pattern/ops/line_clipboard.h"
#include "pattern/ops/polyline_import.h"
#include "pattern/piece_outline.h"
#include "pattern/snap.h"
#include "ui/canvas/canvas_view.h"
#include "ui/canvas/view_navigator.h"
#include "ui/drafting/model/coord_locks.h"
#include "ui/drafting/model/draft_document.h"
#include "ui/drafting/model/draft_selection.h"
#include "ui/drafting/model/draft_tool.h"
#include "ui/drafting/model/drawing_tool_options.h"
#include "ui/drafting/model/hit_tests.h"
#include "ui/drafting/model/piece_geometry_cache.h"
#include "ui/drafting/model/piece_paint_rules.h"
#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/model/point_grading.h"
#include "ui/drafting/model/tool_hints.h"
#include "ui/drafting/tools/drafting_tool.h"

class QFrame;
class QPainter;
class QPainterPath;
class QTableWidgetItem;
class QVBoxLayout;

namespace drafting {
struct FinishValues;
}

using PieceGeometry = drafting::PieceGeometry;
using PiecePick = drafting::PiecePick;
using NotchTarget = drafting::NotchTarget;
using PointGrading = drafting::PointGrading;
using NotchStyle = drafting::NotchStyle;
using PieceImportStats = pattern::ImportStats;

class DraftCanvas : public QWidget, private drafting::ToolHost
{
    Q_OBJECT

  public:
    using Tool = drafting::DraftTool;
    using SnapOptions = pattern::SnapOptions;
    using DisplayFlags = drafting::DisplayFlags;

    // The canvas shows `document` from the start, as it is (no derived pass; the view fits at
    // the first resize), or without one an empty document of its own.
    explicit DraftCanvas(QWidget* parent = nullptr, DraftDocument* document = nullptr);
    ~DraftCanvas() override;

    // ---- the document shown and what the canvas does with it (draft_canvas_state.cpp) ----
    // The document the canvas shows and edits.
    DraftDocument* document() const { return document_; }
    // Shows another document: its derived pass runs afresh (its seam-link failures are told
    // again), the selection, the measurement and the tool step start afresh, and the view is
    // the one the canvas last showed it in, else fitted to it; then changed(). Nothing for the
    // document shown already. A document must outlive its being shown: one destroyed while shown
    // leaves the canvas on its own empty one.
    void setDocument(DraftDocument* document);
    const pattern::Draft& draft() const override { return document_->draft(); }
    // The document's runEdit; after an edit that was done the selection drops the lines and
    // points that are gone. The result says whether it was done.
    bool runEdit(const char* label,
                 std::function<bool(pattern::Draft&, std::string&)> edit) override;
    // The document's keyed edit of the selected piece; nothing without one.
    void editSelectedPiece(const char* label, std::function<void(pattern::PatternPiece&)> edit,
                           const QString& mergeKey);
    // The document's undo and redo, then the tool step ends and the selection drops what is
    // gone (undo also drops the box selection); nothing while a point or a handle is dragged.
    void undo();
    void redo();
    // A new or opened draft in the document: its history, the selection and the tool step start
    // afresh, the view fits it.
    void setDraft(pattern::Draft draft);
    // The document's sizes, and the grading box shows them.
    void setSizes(std::vector<std::string> sizes, std::string base);
    const PieceGeometry& pieceGeometry(const pattern::PatternPiece& piece) const override;
    // The document goes back to the restore point and the whole selection is dropped.
    bool revertToRestorePoint(int index);

    // ---- view, input and cursor (draft_canvas_view.cpp) ----
    double scale() const override { return view_.scale; }
    double originX() const { return view_.origin().x(); }
    double originY() const { return view_.origin().y(); }
    bool viewSet() const { return viewSet_; }
    const CanvasView& view() const { return view_; }
    // The scale (clamped) with `centre` in the middle of the widget.
    void setZoom(double scale, core::Vec2 centre);
    // The drawing and every piece filling 88 % of the widget.
    void fitToView();
    void showPiece(const QString& id, bool zoom);
    // A mouse move (the walk follows it too) and a left click of the current tool at a model
    // point.
    void hoverAt(core::Vec2 p);
    void clickAt(core::Vec2 p);
    void setSnapEnabled(bool on);
    bool snapEnabled() const { return snapEnabled_; }
    void setSnapOptions(SnapOptions options);
    const SnapOptions& snapOptions() const { return snapOptions_; }
    core::Vec2 cursorPos() const override { return cursorPos_; }
    core::Vec2 mousePos() const override { return mousePos_; }
    const pattern::SnapHit& snapHit() const { return snapHit_; }
    int hoverLine() const { return hoverLine_; }
    // Widget position of a model point and back.
    QPointF toScreen(core::Vec2 model) const override;
    core::Vec2 toModel(QPointF widget) const;

    // ---- selection and hit tests (draft_canvas_selection.cpp) ----
    void select(int lineId, int pointId);
    void selectPiece(const QString& id, int side) override;
    void selectPieces(const QStringList& ids);
    std::vector<int> selectedLines() const;
    QStringList selectedPieces() const;
    int selectInRect(core::Vec2 a, core::Vec2 b, bool crossing, bool add);
    void selectAll();
    void invertSelection();
    QString pieceAt(core::Vec2 p);
    static double distanceToPolyline(const std::vector<core::Vec2>& polyline, core::Vec2 p,
                                     double& along, core::Vec2& foot);
    const std::vector<pattern::Face>& regions() override;
    int regionCount() { return static_cast<int>(regions().size()); }
    int selectedLine() const { return sel_.line; }
    int selectedPoint() const override { return sel_.point; }
    int selectedLineId() const { return sel_.line; }
    int selectedPointId() const { return sel_.point; }
    QString selectedPieceId() const { return sel_.piece; }
    int selectedSide() const { return sel_.side; }
    int selectedEdge() const { return sel_.side; }
    const std::vector<int>& lineSelection() const { return sel_.lineIds; }
    const std::vector<int>& pointSelection() const { return sel_.pointIds; }

    // ---- tools and the click dispatcher (draft_canvas_tools.cpp) ----
    Tool tool() const { return tool_; }
    // The canvas's tool object of that kind, whose options and commands the page sets and calls
    // (canvas->tool<drafting::WalkPieceTool>()).
    template <typename T> T* tool() const { return static_cast<T*>(toolObject(T::kId)); }
    int step() const { return currentTool_->step(); }
    core::Vec2 anchor() const { return currentTool_->anchor(); }
    void setTool(Tool tool);
    // Ends the step under way; the boxes and the typed-value box follow.
    void cancelStep();
    bool commitShape();
    void finishCurve();
    using drafting::ToolHost::pickPiecePoint;
    NotchTarget notchTargetAt(core::Vec2 position);
    // The seam allowance of the pieces made of the drawing's regions (10 mm at first).
    double newPieceAllowance() const { return boxValues_.newPieceAllowance; }
    void setDefaultAllowance(double mm);

    // ---- typed values and the coordinate locks (draft_canvas_typed.cpp) ----
    // Applies a typed value to the tool step. False when the text is refused (the reason in
    // *error) or when the edit it asked for failed (its message in *error and through measured).
    bool typeValue(const QString& text, QString* error = nullptr);
    bool lockReference(core::Vec2& reference) const;
    bool anyLockOn() const { return locks_.any(); }
    core::Vec2 constrainByLocks(core::Vec2 reference, core::Vec2 mouse,
                                pattern::SnapHit* hit) const;
    void applyCoordBox();
    // Unticks the locks (their values stay).
    void clearLocks();
    void resetCoordBox();
    // Fills and locks the four values; a NaN leaves that one unlocked.
    void setCoordValues(double dx, double dy, double angle, double distance);
    void refreshCoordBox();
    const drafting::CoordLocks& coordLocks() const { return locks_; }
    bool coordBoxShown() const { return coordShown_; }
    bool coordFieldsEnabled() const { return coordEnabled_; }
    QString coordBoxHeader() const { return coordHeader_; }

    // ---- hints and the typed-value box (draft_canvas_hints.cpp) ----
    QString hintText() const;
    QString inputPrompt() const;
    void showTypedInput(const QString& text);
    QLineEdit* typedInput() const { return input_; }
    QLabel* typedInputCaption() const { return inputCaption_; }

    // ---- line commands (draft_canvas_lines.cpp) ----
    int copyLines();
    int cutLines();
    int pasteLines();
    void deleteSelection();
    bool moveLines(core::Vec2 delta, bool copy);
    bool rotateLines(double degrees, bool copy);
    bool scaleLines(double percent, bool copy);
    bool mirrorLines(bool vertical, bool copy);
    bool joinSelectedPoint();
    bool smoothSelectedPoint();
    void insertPointAt(core::Vec2 p);
    bool applyLineLength(double length, int mode, QString* error);
    void setLineAuxiliary(bool auxiliary);
    void editPointPosition(int pointId);
    void clearDimensions();
    void removeAllDimensions() { clearDimensions(); }
    core::Vec2 selectionCentre() const;
    const pattern::LineClipboard& lineClipboard() const { return lineClipboard_; }

    // ---- what the painter shows of the pieces (draft_canvas_piece_paint.cpp) ----
    const DisplayFlags& displayFlags() const { return display_; }
    void setDisplayFlags(const DisplayFlags& flags);
    void setShowNames(bool on);
    void setShowGrain(bool on);
    // The outlines of every size around a graded piece.
    bool showSizes() const { return showSizes_; }
    void setShowSizes(bool on);
    // The colour of size index i of the draft's size list against the base index, in the
    // current theme (the comparison and grading boxes use it too).
    static QColor sizeColour(int i, int base);

    // ---- piece commands (draft_canvas_piece_commands.cpp) ----
    // Each works on the selection, records one undo step under its label when it changes the
    // draft (or, for those marked so, as soon as its precondition holds) and reports through
    // measured; those with a QString* hand their failure back there instead.
    int addOppositeSide(); // always a step
    bool detachOppositeSide(); // always a step
    bool convertToSeam(double allowance, QString* error);
    bool closeOnFold(QString* error);
    bool openOnFold(QString* error);
    bool mirrorPiece(bool vertical);    // always a step; vertical: x is mirrored
    bool rotatePiece(double degrees);   // always a step; counter-clockwise
    void movePiece(core::Vec2 delta);   // always a step
    bool allowanceToContour(QString* error);
    int separateSizes(QString* error);
    bool pieceToLines(QString* error);
    PieceImportStats importPieces(const std::vector<pattern::PieceOutline>& outlines,
                                  const std::vector<std::string>& sizes,
                                  const std::string& baseSize); // always a step
    int addNotchSeries(int count, double spacing, QString* error);
    int removeNotches(bool notches, bool textNotches);
    int retypeNotches(); // always a step
    void setNotchStyle(int type, double width, double depth, bool doubled, double distance);
    const NotchStyle& notchStyle() const { return boxValues_.notch; }
    // Keeps the notch style in the settings, under modelagem/pique* (the type as its index in
    // the notch rows' shape list).
    static void storeNotchStyle(const NotchStyle& style);

    // ---- marking tools (draft_canvas_marking.cpp) ----
    // The dimension whose measure line passes within 12 px of p, -1 when none.
    int dimensionAt(core::Vec2 p) const;
    // Enter in the fan and dart rows, or their "Aplicar (Enter)".
    void applyFanDartBox();
    // 0 none, 1 transferring a dart, 2 creating one
    int dartMode() const { return currentTool_->dartMode(); }
    QString toolPiece() const { return currentTool_->toolPiece(); }

    // ---- the floating boxes (draft_canvas_boxes.cpp, draft_canvas_finish_rows.cpp,
    // draft_canvas_piece_box.cpp); children of the canvas named "CoordBox" ----
    QFrame* coordBox() const;
    QFrame* pieceBox() const;
    QFrame* gradingBox() const;
    // Shows the piece box's rows and buttons for the tool and step, with their texts and the
    // values of the tools' options (tool<drafting::HemTool>() and the others keep them).
    void refreshPieceBox();
    // The inset of X and button notches, shared by the Notch tool and the notch commands.
    double notchInset() const { return boxValues_.notchInset; }
    void setNotchInset(double mm);

    // ---- seam links (draft_canvas_seam_links.cpp; the edits are the document's) ----
    // The piece box's link button: the link from the comparison tool's groups, confirmed in the
    // link editor.
    void createLinkFromGroups();

    // ---- point grading (draft_canvas_grading.cpp); the point is the grade tool's ----
    PointGrading pointGrading(const QString& pieceId, int vertex) const;
    // Writes the point's grading as one "Gradação" step. False, with nothing changed, for an
    // unknown piece or an index out of range, and when a value that changes would put the point
    // beyond what the pattern file holds in some size (drafting::gradingExcess): the refusal
    // ("Medida grande demais: … A maior aceita é …", in the display unit) then goes out through
    // measured, shows under the grading table while that point is chosen, and is given in
    // *refusal when asked for.
    bool setPointGrading(const QString& pieceId, int vertex, const PointGrading& grading,
                         const QString& mergeKey = QString(), QString* refusal = nullptr);
    void copyPointGrading();
    void pastePointGrading(int axis);  // 0 ΔX, 1 ΔY, 2 both
    void negatePointGrading(int axis); // 0 ΔX, 1 ΔY, 2 both
    void fillGradingByIncrement(int axis, double increment);
    void resizeGradingBox(QSize size);
    void refreshGradingBox();
    const PointGrading& gradingClipboard() const { return gradingClipboard_; }
    QSize gradingBoxSize() const { return gradingBoxSize_; }

    // ---- previews (draft_canvas_previews.cpp) ----
    // Paints `frames` frames off screen at that size with the cursor sweeping across the middle;
    // milliseconds per frame.
    double benchmarkPaint(int frames, QSize size);
    // The caption the cursor tag showed in the last painted frame.
    QString previewCaption() const { return caption_; }

  signals:
    void cursorMoved(double xMm, double yMm, const QString& snap);
    void changed();
    void selectionChanged();
    void toolChanged(DraftCanvas::Tool tool);
    void measured(const QString& text);
    void parallelDistChanged(double mm);
    void shapeAnchored();
    void liveLength(const QString& text);
    void cornerRadiusChanged(double mm);
    void sizesRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    void updateCursor(core::Vec2 p);
    // updateCursor at where the pointer really is (a mouse event, hoverAt, clickAt): a typed
    // length's continuation of mousePos_ ends there.
    void pointerAt(core::Vec2 p);
    void updateLiveLength();

  private:
    // One drawing line as the painter keeps it: its polyline in model coordinates, the box of
    // that polyline and the auxiliary flag.
    struct LinePath
    {
        QPolygonF polyline;
        QRectF bounds;
        bool auxiliary = false;
    };

    // --- state helpers ---
    // Single ids that no longer name anything are dropped.
    void dropStaleSelection(bool alsoPiece);
    // Runs `change` on the document and, when it did something, `follow` on the canvas; the
    // document's changed() reaches the page after both, so that the page reads the canvas as
    // it follows the new draft.
    void followChange(const std::function<bool()>& change, const std::function<void()>& follow);
    // The document's undo (or redo) followed: the tool step ends, the selection drops what is
    // gone (the box selection too after an undo) and the grading box shows the draft.
    void followHistory(bool undo);
    // The selection, the measurement and the tool step of a draft shown afresh, and the view
    // fitted to it.
    void showAfresh();
    using drafting::ToolHost::pickRadius;

    // --- what the tool objects ask of the canvas (the rest of ToolHost is public above) ---
    void runInPlace(const char* label, const std::function<void(pattern::Draft&)>& edit) override;
    void report(const QString& text) override;
    void refresh() override;
    bool pointerInside() const override { return mouseInside_; }
    // A typed point was placed from `base`: the mouse moves on past it, so that the next plain
    // length keeps the direction until the pointer moves.
    void continueTypedDirection(core::Vec2 base, core::Vec2 point);
    // A tool's focus request: the canvas itself, or that fan or dart field of the piece box.
    void takeFocus(std::optional<drafting::PieceBoxPart> field);
    int hoveredLine() const override { return hoverLine_; }
    void refreshCursor() override { updateCursor(mousePos_); }

    // --- view and input helpers ---
    // The current tool object's (null when the tool goes through the canvas's own handling):
    // whether the left button selects, and the pointer's shape over the canvas.
    bool selecting() const { return currentTool_->selects(); }
    Qt::CursorShape toolCursor() const { return selecting() ? Qt::ArrowCursor : Qt::CrossCursor; }
    bool startSelectPress(QMouseEvent* event, core::Vec2 model);
    void releaseBand(QMouseEvent* event);
    void endDrag();
    void moveSelectedPieces(core::Vec2 delta);
    void moveSelectedPointBy(core::Vec2 delta);
    bool acceptsTypedValue() const;
    static core::Vec2 arrowStep(QKeyEvent* event);

    // --- tool helpers ---
    drafting::DraftingTool* toolObject(Tool tool) const;
    void placeImpl(core::Vec2 position, const pattern::SnapHit& hit);

    // --- line command helpers ---
    bool transformSelectedLines(const char* label, const std::function<core::Vec2(core::Vec2)>& f,
                                bool copy);

    // --- hint helpers ---
    drafting::HintContext hintContext() const;
    void hideTypedInput();
    bool typedInputKey(QKeyEvent* event);

    // --- painting (draft_canvas_paint.cpp) ---
    void paintScene(QPainter& painter, QSize size);
    using Layer = drafting::DraftingTool::Layer;
    void paintToolLayer(QPainter& painter, Layer layer); // the current tool's paint at a layer
    void paintGrid(QPainter& painter, QSize size);
    void paintOrigin(QPainter& painter, QSize size);
    void paintLines(QPainter& painter, QSize size);
    void paintHoveredAndSelectedLines(QPainter& painter);
    void paintPoints(QPainter& painter, QSize size);
    void paintMultiSelection(QPainter& painter);
    void paintBand(QPainter& painter);
    void paintDimensions(QPainter& painter);
    void paintSnapMarker(QPainter& painter);
    void paintRulers(QPainter& painter, QSize size);
    void paintHintBox(QPainter& painter, QSize size);
    void drawTag(QPainter& painter, QPointF at, const QString& text, const QColor& colour,
                 QSize size);
    QPolygonF toScreenPolygon(const std::vector<core::Vec2>& polyline) const;
    QPainterPath linePath(const pattern::DraftLine& line) const;
    void rebuildLinePaths();

    // --- the pieces on the canvas: painting layers ---
    void paintPieces(QPainter& painter);                // pieces and their markings
    void paintSelectedSide(QPainter& painter);          // the selected piece's side
    void paintSeamLinks(QPainter& painter);             // the seam links
    void paintToolPreviews(QPainter& painter);          // previews of the drawing tools
    void paintCoordGuides(QPainter& painter);           // lock guides, anchors, last measure
    void paintCursorTag(QPainter& painter, QSize size); // the tag beside the cursor
    void paintPiece(QPainter& painter, const pattern::PatternPiece& piece, bool selected,
                    std::uint64_t& drawingHash);
    void paintPieceLabel(QPainter& painter, const pattern::PatternPiece& piece,
                         const PieceGeometry& g, const QColor& colour);
    void drawLinkMark(QPainter& painter, QPointF at, const QColor& colour, double k);

    // --- the pieces on the canvas: clicks and keys of the piece tools ---
    // One undo step `label` in which the piece with that id becomes `result` (id kept).
    void replacePiece(const char* label, const std::string& id, pattern::PatternPiece result);
    // The selected piece (nullptr when none) with its id.
    const pattern::PatternPiece* selectedPieceRecord() const;

    // --- the floating boxes ---
    struct Boxes; // their widgets, in ui/drafting/internal/floating_boxes.h
    void buildFloatingBoxes(); // coordinate, piece and grading boxes
    void buildCoordBox();
    void buildPieceBox();
    void buildGradingBox();
    // The finishing and notch rows from the stored options, and what their changes do.
    void buildFinishRows();
    void placeCoordBox();
    void placePieceBox();
    void placeGradingBox();
    void fitBoxToContents(QWidget* box);
    void syncCoordBox();  // the box's widgets follow its state
    void lockCoordField(int field);
    void focusCoordDx();  // the ΔX field takes the focus
    bool boxEventFilter(QObject* watched, QEvent* event); // keys and drags of the boxes
    bool dragBox(QFrame* box, const char* key, QEvent* event);
    bool gripEvent(QEvent* event);
    // The notch style the user chose in the notch rows, kept in the settings.
    void applyNotchStyle(const NotchStyle& style);
    // What the finishing and notch rows show; the fan and dart fields show the tools' options
    // (a field being typed in keeps its text), and the settings store keeps what the rows set.
    drafting::FinishValues finishValues() const;
    void syncFanDartFields();
    void saveFinishSettings();
    void saveFanDartSettings();
    void gradingCellEdited(QTableWidgetItem* item);
    // setPointGrading whose refusal names `typed`, the text the user typed, when not empty.
    bool writePointGrading(const QString& pieceId, int vertex, const PointGrading& grading,
                           const QString& mergeKey, const QString& typed, QString* refusal);
    // setPointGrading of the grade tool's point with what `change` makes of its grading;
    // nothing without a point.
    void changeChosenGrading(const std::function<PointGrading(PointGrading)>& change);

    // --- the document shown ---
    // What the canvas knows of a document it has shown: the view it left it in (stored: there
    // is one) and the connection that forgets it when it is destroyed.
    struct Shown
    {
        double scale = 1.0;
        QPointF origin;
        bool stored = false;
        QMetaObject::Connection gone;
    };
    // Takes the signals of the document now shown, and knows it from now on.
    void watch(DraftDocument* document);
    // A known document was destroyed: its view is forgotten, and when it was shown the canvas
    // shows its own one.
    void forget(QObject* document);
    DraftDocument* own_ = nullptr;
    DraftDocument* document_ = nullptr;
    std::vector<QMetaObject::Connection> signals_; // of the document shown
    std::map<const QObject*, Shown> shown_;
    bool holdChanged_ = false; // within followChange: the document's changed() waits
    bool changedHeld_ = false;
    drafting::LinkStatusCache linkStatuses_; // the links' colours as painted

    // --- magnet and view ---
    SnapOptions snapOptions_;
    bool snapEnabled_ = true;
    CanvasView view_;   // y up, 0.01 … 400 px/mm
    ViewNavigator nav_; // the middle-button pan and the wheel zoom
    bool viewSet_ = false;

    // --- tool step ---
    Tool tool_ = Tool::Select;
    // One object of each tool, at the index of its id, and the current one (never null).
    std::vector<std::unique_ptr<drafting::DraftingTool>> tools_;
    drafting::DraftingTool* currentTool_ = nullptr;

    // --- the pieces' options and display ---
    DisplayFlags display_;
    bool showSizes_ = true;
    // The notch rows' style and inset, and the seam allowance of new pieces, that the tools and
    // the piece commands share.
    drafting::PieceBoxValues boxValues_;

    // --- point grading ---
    PointGrading gradingClipboard_;
    bool gradingFilling_ = false;
    QSize gradingBoxSize_; // invalid: the box takes its own size
    // The last refused grading edit: the point and the refusal shown under its table, until the
    // next grading edit is taken.
    struct GradingRefusal
    {
        QString piece;
        int vertex = -1;
        QString text;
    } gradingRefusal_;

    // --- cursor ---
    core::Vec2 cursorPos_;
    core::Vec2 mousePos_;
    // While typedMouse_ is set, a typed length has moved mousePos_ on past its point (so that
    // the next length keeps the direction) and pointerPos_ is where the pointer still is: the
    // hovered line, region and notch follow the pointer, never the typed continuation.
    core::Vec2 pointerPos_;
    bool typedMouse_ = false;
    pattern::SnapHit snapHit_;
    bool mouseInside_ = false;
    int hoverLine_ = -1;

    // --- selection and drags ---
    drafting::DraftSelection sel_;
    bool bandActive_ = false;
    QPointF bandStart_;
    QPointF bandEnd_;
    std::vector<std::string> draggedPieceIds_;
    QString dragPiece_;
    core::Vec2 dragStart_;
    int dragPointId_ = -1;
    int dragHandleLine_ = -1;
    int dragHandle_ = 0;
    bool dragMoved_ = false;
    pattern::Draft dragOrigin_;

    // --- typed values and the coordinate box ---
    QLineEdit* input_ = nullptr;
    QLabel* inputCaption_ = nullptr;
    drafting::LineAtMouse inputLine_; // the line under the pointer when the box opened
    drafting::CoordLocks locks_;
    bool coordShown_ = false;
    bool coordEnabled_ = false;
    bool coordHadReference_ = false;
    core::Vec2 coordReference_;
    QString coordHeader_;

    // --- line commands ---
    pattern::LineClipboard lineClipboard_;
    int pasteCount_ = 0;

    // --- painter caches ---
    std::vector<LinePath> linePaths_;
    bool linePathsDirty_ = true;
    QString caption_; // the tool preview's caption of the frame being painted

    // --- the floating boxes ---
    std::unique_ptr<Boxes> boxes_;
};
