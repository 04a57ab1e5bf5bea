// A drafting tool of the canvas as an object of its own: what a click, a typed value or a key
// does in its steps, what it previews, what it tells the user next and where its coordinate
// locks start from. A tool keeps the picks of its step under way and changes the draft only
// through its host, the canvas it works on (ToolHost below), so that each edit is one
// undo step of the canvas's pipeline. The canvas holds one object of each tool of the tool
// list (tool_list.h) and hands the current one, found by its DraftTool id, what the user does
// in its steps. GUI thread.
#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <Qt>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/faces.h"
#include "pattern/snap.h"
#include "ui/drafting/model/compare_groups.h"
#include "ui/drafting/model/drawing_tool_options.h"
#include "ui/drafting/model/hit_tests.h"
#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/model/piece_geometry_cache.h"
#include "ui/drafting/tools/piece_box_view.h"
#include "ui/foundation/theme.h"
#include "ui/drafting/model/draft_tool.h"
#include "ui/drafting/model/tool_hints.h"
#include "ui/drafting/model/walk_rules.h"

class QPainter;

namespace drafting {

// What a tool may ask of the canvas: the draft and its edit pipeline, the sentence it reports,
// the cursor and the view's conversions. Model points are in millimetres, y up.
class ToolHost
{
  public:
    // The draft as it is now; tools change it only through the two edits below.
    virtual const pattern::Draft& draft() const = 0;
    // An edit on a trial copy: true makes the copy the draft as one undo step `label`; false
    // leaves everything as it was and reports the edit's message.
    virtual bool runEdit(const char* label,
                         std::function<bool(pattern::Draft&, std::string&)> edit) = 0;
    // An edit that cannot fail, as one undo step `label`.
    virtual void runInPlace(const char* label, const std::function<void(pattern::Draft&)>& edit) = 0;
    // Ends the step under way (the tool's cancel, and the canvas's boxes follow).
    virtual void cancelStep() = 0;
    // Reports the distance, offsets and angle from a to b, drawn until the next measure.
    virtual void showMeasure(core::Vec2 a, core::Vec2 b) = 0;
    // The shapes of the panel's size: false, with nothing changed, for a side below 1e-9 mm (a
    // radius not above 0.01 mm) or when the edit fails.
    virtual const RectangleOptions& rectangleOptions() const = 0;
    virtual const CircleOptions& circleOptions() const = 0;
    virtual bool createRectangle(core::Vec2 corner, double width, double height, bool asPiece) = 0;
    virtual bool createCircle(core::Vec2 centre, double radius, bool asPiece) = 0;
    // A shape of the panel's size has its first point (the panel takes the focus for its size).
    virtual void announceShapeAnchored() = 0;
    // The keyboard focus back on the canvas.
    virtual void takeFocus() = 0;
    // Unticks the coordinate box's locks (their values stay).
    virtual void clearLocks() = 0;
    // The drawing line under the pointer (-1 for none), while the tool picks lines.
    virtual int hoveredLine() const = 0;
    // The cursor, its snap and the hover evaluated afresh at the mouse (after an edit).
    virtual void refreshCursor() = 0;
    // One Portuguese sentence for the user: a result, a refusal or a hint.
    virtual void report(const QString& text) = 0;
    // The unsnapped mouse and the effective cursor (snapped, locks applied).
    virtual core::Vec2 mousePos() const = 0;
    virtual core::Vec2 cursorPos() const = 0;
    // Whether the pointer is over the canvas.
    virtual bool pointerInside() const = 0;
    // The hit on the existing point within 0.01 mm of a typed point, else no snap there.
    virtual pattern::SnapHit hitAtTyped(core::Vec2 point) const = 0;
    // A typed point was placed from `base`: the next plain length keeps that direction until
    // the pointer moves.
    virtual void continueTypedDirection(core::Vec2 base, core::Vec2 point) = 0;
    // Widget position of a model point and back; the pick radius in millimetres (8 px).
    virtual QPointF toScreen(core::Vec2 model) const = 0;
    virtual core::Vec2 toModel(QPointF widget) const = 0;
    virtual double pickRadius() const = 0;
    // Pixels per millimetre.
    virtual double scale() const = 0;
    // Draws those lines of a scratch draft as a preview.
    virtual void drawPreviewLines(QPainter& painter, const pattern::Draft& scratch,
                                  const std::vector<int>& lines) const = 0;

    // The drawing tools' panel options and what they mark on the drawing.
    // The Parallel tool's distance and kind, and the Corner tool's radius (0: a sharp corner);
    // a typed distance or radius becomes the panel's value.
    virtual const ParallelOptions& parallelOptions() const = 0;
    virtual void takeParallelDistance(double mm) = 0;
    virtual double cornerRadius() const = 0;
    virtual void takeCornerRadius(double mm) = 0;
    // The line under the pointer and the unsnapped mouse when the typed-value box opened (line
    // -1: none, or already used); forgetTypedBoxLine makes it serve one value only.
    struct LineAtMouse
    {
        int line = -1;
        core::Vec2 mouse;
    };
    virtual LineAtMouse typedBoxLine() const = 0;
    virtual void forgetTypedBoxLine() = 0;
    // The widget polyline of a drawing line, as the canvas draws it.
    virtual QPolygonF lineScreenPolyline(const pattern::DraftLine& line) const = 0;
    // The draft's dimension whose measure line passes within 12 px of p (-1: none), and a
    // dimension from a to b with its measure line `offset` off, drawn as the canvas draws them.
    virtual int dimensionAt(core::Vec2 p) const = 0;
    virtual void drawDimension(QPainter& painter, core::Vec2 a, core::Vec2 b, double offset,
                               bool highlighted) const = 0;
    // The selected point's id, -1 for none.
    virtual int selectedPoint() const = 0;

    // The closed regions of the drawing's lines (rebuilt after an edit), and the piece already
    // made of one: its index in the draft's pieces, -1 for none.
    virtual const std::vector<pattern::Face>& regions() = 0;
    virtual int pieceOfRegion(const pattern::Face& face) = 0;
    // A new piece of the region with the new pieces' allowance, linked to the drawing through
    // the point `inside` it.
    virtual pattern::PatternPiece regionPiece(const pattern::Face& face,
                                              core::Vec2 inside) const = 0;
    // Selects the piece and its side (-1: the whole piece), as a click of the select tool does.
    virtual void selectPiece(const QString& id, int side) = 0;

    // The pieces, for the tools that work on them.
    // The piece contour point or side within the pick radius of `position` (only that piece's
    // when `piece` is given).
    virtual PiecePick pickPiecePoint(core::Vec2 position, const QString& piece) const = 0;
    // One undo step `label` in which the piece with that id becomes `result` (id kept).
    virtual void replacePiece(const char* label, const std::string& id,
                              pattern::PatternPiece result) = 0;
    // One undo step removing the pieces `ids` and adding `pieces` with fresh ids; the first new
    // id goes to *firstId.
    virtual bool replacePieces(const char* label, const std::vector<std::string>& ids,
                               std::vector<pattern::PatternPiece> pieces, QString* firstId) = 0;
    // The piece box shows the current step afresh (the tool's pieceBox below).
    virtual void refreshPieceBox() = 0;
    // The command needs the draft's sizes and it has none: the page asks for them.
    virtual void requestSizes() = 0;

    // The piece-reshaping tools (split, join, fan, dart, pleat, inner dart).
    // The values of the piece box's fan and dart rows, and the panel's pleat and inner dart.
    virtual const FanDartOptions& fanDartOptions() const = 0;
    virtual PleatOptions pleatOptions() const = 0;
    virtual const InnerDartOptions& innerDartOptions() const = 0;
    // A new dart takes its apex from the mouse until a length is typed for it in the box.
    virtual void forgetTypedDartLength() = 0;
    // The keyboard focus on that fan or dart field of the piece box, its text selected.
    virtual void focusPieceBoxField(PieceBoxPart field) = 0;
    // The texts typed in the fan and dart fields become their values.
    virtual void readPieceBoxFields() = 0;
    // The piece whose cut outline holds p, empty for none.
    virtual QString pieceUnder(core::Vec2 p) const = 0;

    // Walking a piece, comparing measures and grading points: their picks stay with the canvas,
    // whose commands (the piece box's buttons, the page, the grading box) work on them too.
    // The piece's outlines as the painter draws them.
    virtual const PieceGeometry& pieceGeometry(const pattern::PatternPiece& piece) const = 0;
    // The walk's picks and position; setWalk gives them as the walk tool's step has them, and
    // the canvas clears them whenever a step ends.
    virtual const WalkState& walkState() const = 0;
    virtual void setWalk(const WalkState& walk) = 0;
    // The canvas's walk commands: the walked distance, the other side, notches on both pieces,
    // the moving piece left where it walked to, and the report of the notches met.
    virtual void setWalkDistance(double mm) = 0;
    virtual void invertWalk() = 0;
    virtual bool markWalkNotches() = 0;
    virtual bool attachWalkedPiece() = 0;
    virtual QString walkReport() const = 0;
    // The model points as a widget polygon.
    QPolygonF screenPolygon(const std::vector<core::Vec2>& points) const;
    // The two groups of compared sides; a picked side joins the active group (or leaves it),
    // and the other group becomes the active one.
    virtual const ComparePick& comparePick() const = 0;
    virtual void pickCompareSide(const CompareSide& side) = 0;
    virtual void toggleLinkGroup() = 0;
    // The contour point whose grading the grading box edits (-1: none), and choosing one.
    virtual std::pair<QString, int> gradingSelection() const = 0;
    virtual void selectGradingPoint(const QString& pieceId, int vertex) = 0;

    // The finishing tools (Notch, TextNotch, SeamAllowance, Hem).
    // The place on a piece's seam line within the pick radius of `position` where a notch would
    // be put or taken off (an empty piece for none).
    virtual NotchTarget notchTargetAt(core::Vec2 position) = 0;
    // What the piece box's finishing rows set: the notch style, the allowance, hem and text.
    virtual const NotchStyle& notchStyle() const = 0;
    virtual const FinishOptions& finishOptions() const = 0;
    // The finishing edits of a piece's side, one undo step each that selects the piece: false
    // when the piece or side does not exist (and, for the text, when the box's text is blank).
    virtual bool setSideAllowance(const QString& piece, int side) = 0;
    virtual bool setHem(const QString& piece, int side) = 0;
    virtual bool addTextNotch(const QString& piece, int side, double position) = 0;
    // The cursor sits at `point` until the pointer moves (a place the tool catches itself).
    virtual void holdCursorAt(core::Vec2 point) = 0;

  protected:
    ~ToolHost() = default;
};

// The tag beside the cursor: its text and its colour entry of the theme's palette.
struct CursorTag
{
    QString text;
    int colour = theme::DraftMeasureText;
};

class DraftingTool
{
  public:
    virtual ~DraftingTool() = default;
    virtual DraftTool id() const = 0;

    // The current step, 0 when nothing is started; cancel abandons the step under way.
    virtual int step() const = 0;
    virtual void cancel() = 0;
    // The point the step's previews and typed lengths start from (the anchor of the step).
    virtual core::Vec2 anchor() const { return {}; }

    // A left click at `position`, the cursor with the snap `hit` that caught it.
    virtual void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit& hit) = 0;
    // Whether a typed value means something now, with the canvas as it is (the step, the line
    // under the pointer, the selection), and what it does. typed returns false with the reason
    // in *error when the text is refused; a failed edit reports through the host.
    virtual bool acceptsTyped(const ToolHost&) const { return false; }
    virtual bool typed(ToolHost& host, const QString& text, QString* error) = 0;
    // Enter and the right button: true when the tool took them (ending its step its own way).
    virtual bool enter(ToolHost&) { return false; }
    virtual bool rightButton(ToolHost&) { return false; }
    // The panel's "make it" (a shape of its size at the mouse): true when something was made.
    virtual bool commit(ToolHost&) { return false; }
    virtual bool doubleClick(ToolHost&) { return false; }

    // Whether the magnet catches for this step, and the point a reference snap (perpendicular,
    // angle) measures from.
    virtual bool snaps() const { return false; }
    // Whether the line under the pointer is picked (hovered) in this step.
    virtual bool picksLines() const { return false; }
    virtual std::optional<core::Vec2> snapReference() const { return std::nullopt; }
    // Where the coordinate box's offsets start from (no value: the box's fields are off), and
    // whether the box is shown at all for this tool.
    virtual bool showsCoordBox(const ToolHost&) const { return false; }
    virtual std::optional<core::Vec2> lockReference() const { return std::nullopt; }
    // Whether the box's ΔX field takes the focus for each new reference and after each point
    // placed from the box (the values are typed there rather than on the canvas).
    virtual bool typesInCoordBox() const { return false; }

    // The pointer moved to `pointer` (the real pointer, also while a typed point holds the
    // mouse position elsewhere): the tool follows what it would act on under it.
    virtual void hover(ToolHost&, core::Vec2 /*pointer*/) {}

    // What the tool shows under the drawing's lines (the region or piece it would act on).
    virtual void paintUnderLines(ToolHost&, QPainter&) const {}
    // The preview of what the next click makes; a caption for the cursor tag goes to *caption.
    virtual void paintPreview(const ToolHost&, QPainter&, QString* /*caption*/) const {}
    // Marks of the step among the coordinate box's guides (the anchor of a shape).
    virtual void paintGuides(const ToolHost&, QPainter&) const {}
    // The tag beside the cursor: no value leaves it to the caption; an empty text shows none.
    virtual std::optional<CursorTag> cursorTag(const ToolHost&) const { return std::nullopt; }
    // True when the cursor tag shows the step's length, so the snap marker leaves out its name.
    virtual bool tagShowsLength() const { return false; }
    // The live length of the step in progress; empty leaves it to the canvas.
    virtual QString liveLength(const ToolHost&) const { return {}; }
    // The draft's dimension the next click acts on (drawn highlighted while the pointer is over
    // the canvas; -1: none).
    virtual int pickedDimension(const ToolHost&) const { return -1; }
    // Whether the left button selects and drags what it presses (lines, points, pieces, a band)
    // instead of clicking for the tool; the arrows then move the selection, a double click
    // edits it and the pointer is an arrow.
    virtual bool selects() const { return false; }

    // A key the canvas leaves to the tool (after Esc, before Enter and the typed values): true
    // when the tool took it.
    virtual bool key(ToolHost&, int /*key*/, Qt::KeyboardModifiers) { return false; }
    // The piece box for the step; no value hides it.
    virtual std::optional<PieceBoxView> pieceBox(const ToolHost&) const { return std::nullopt; }
    // The scene's layers a tool may paint at, from the bottom: under the drawing's points, over
    // them, over the seam links and over the dimensions.
    enum class Layer { UnderPoints, OverPoints, OverLinks, OverDimensions };
    // What the tool shows at that layer; a caption for the cursor tag goes to *caption.
    virtual void paintLayer(const ToolHost&, QPainter&, Layer, QString* /*caption*/) const {}

    // The piece-reshaping tools: the piece their step works on (empty when none), what the dart
    // step does (0 none, 1 transferring a dart, 2 creating one), and the Enter of the piece
    // box's fan and dart rows (by default a refusal: the step has no piece yet).
    virtual QString toolPiece() const { return {}; }
    virtual int dartMode() const { return 0; }
    virtual void applyPieceBox(ToolHost& host);

    // The pointer moved over the canvas (a mouse move or hoverAt), after the cursor followed it;
    // unlike hover, not when the cursor is evaluated afresh for other reasons.
    virtual void pointerMoved(ToolHost&, core::Vec2 /*pointer*/) {}
    // What the tool shows on each piece it paints, over the piece's size outlines.
    virtual void paintOnPiece(const ToolHost&, QPainter&, const pattern::PatternPiece&) const {}
    // Whether the point grading box is up while the tool is.
    virtual bool showsGradingBox() const { return false; }

    // What the tool expects next in the context's step, and the caption of the typed-value box
    // in that step.
    virtual QString hint(const HintContext& context) const = 0;
    virtual QString prompt(int step) const { return inputPrompt(id(), step); }

  protected:
    // A typed point in the measure grammar (typed_measure.h) from anchor(), placed as a click
    // there; after the first point the next plain length keeps the direction.
    bool typedPoint(ToolHost& host, const QString& text, QString* error);
    // The tag of a step measured from anchor(): its length and angle to the cursor while the
    // first segment is drawn with the pointer over the canvas, else none.
    CursorTag lengthAngleTag(const ToolHost& host) const;
    // The summed length of those lines of a (scratch) draft, in millimetres.
    static double totalLength(const pattern::Draft& draft, const std::vector<int>& lines);
    // An edit of the line under the mouse at the mouse as one undo step `label` (the hover
    // then follows the new drawing); `missing` is reported when no line is under the mouse.
    using LineClickEdit = bool (*)(pattern::Draft&, int, core::Vec2, std::string*);
    static void editHoveredLine(ToolHost& host, const char* label, const QString& missing,
                                LineClickEdit edit);
    // The line a step has picked, drawn thick over the drawing.
    static void paintPickedLine(const ToolHost& host, QPainter& painter,
                                const pattern::DraftLine& line);
    // A refused typed value: its reason in *error (when asked for); false.
    static bool refuse(QString* error, const QString& reason)
    {
        if (error)
            *error = reason;
        return false;
    }
};

} // namespace drafting
