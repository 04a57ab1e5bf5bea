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
#include "ui/drafting/model/draft_tool.h"
#include "ui/drafting/model/hit_tests.h"
#include "ui/drafting/model/piece_geometry_cache.h"
#include "ui/drafting/model/piece_tool_options.h"
#include "ui/drafting/model/tool_hints.h"
#include "ui/drafting/tools/piece_box_view.h"
#include "ui/foundation/theme.h"

class QPainter;

namespace drafting {

// A line of the drawing under the pointer and the unsnapped mouse there (line -1: none).
struct LineAtMouse
{
    int line = -1;
    core::Vec2 mouse;
};

// A value typed for the tool's step, as the canvas hands it over.
struct TypedValue
{
    QString text;
    // The line under the pointer when the typed-value box opened: a tool that uses it for the
    // value sets its line to -1, so that it serves one value only.
    LineAtMouse boxLine;
    // Set by a typed point placed from `first` to `second`: the next plain length keeps that
    // direction until the pointer moves.
    std::optional<std::pair<core::Vec2, core::Vec2>> placed;
};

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
    virtual void runInPlace(const char* label,
                            const std::function<void(pattern::Draft&)>& edit) = 0;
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
    // Widget position of a model point; pixels per millimetre, and the pick radius in
    // millimetres (8 px).
    virtual QPointF toScreen(core::Vec2 model) const = 0;
    virtual double scale() const = 0;
    double pickRadius() const { return 8.0 / scale(); }

    // The selected point's id, -1 for none.
    virtual int selectedPoint() const = 0;

    // The closed regions of the drawing's lines (rebuilt after an edit).
    virtual const std::vector<pattern::Face>& regions() = 0;
    // Selects the piece and its side (-1: the whole piece), as a click of the select tool does.
    virtual void selectPiece(const QString& id, int side) = 0;

    // The pieces, for the tools that work on them.
    // The piece contour point or side within the pick radius of `position` (only that piece's
    // when `piece` is given).
    PiecePick pickPiecePoint(core::Vec2 position, const QString& piece = QString()) const;
    // The tool's state, options or step changed: the piece box, the grading box and the
    // coordinate box show it afresh (the tool's pieceBox, showsGradingBox and showsCoordBox
    // below) and the canvas repaints.
    virtual void refresh() = 0;

    // The piece's outlines as the painter draws them, and that lookup for the hit tests.
    virtual const PieceGeometry& pieceGeometry(const pattern::PatternPiece& piece) const = 0;
    GeometryOf geometry() const;
    // The model points as a widget polygon.
    QPolygonF screenPolygon(const std::vector<core::Vec2>& points) const;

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

    // The host the tool works on for its life, given once by the canvas that made it: the
    // commands and options that the page, the boxes and the self tests reach on the tool itself
    // (canvas->tool<WalkPieceTool>()) go to the canvas through it. The events below are handed
    // the same host.
    void bind(ToolHost& host) { host_ = &host; }
    // Where the tool's focus requests go (takeFocus below), given once by the canvas: the
    // keyboard focus on the canvas (no field) or on that fan or dart field of the piece box.
    using FocusRequest = std::function<void(std::optional<PieceBoxPart> field)>;
    void bindFocus(FocusRequest request) { focus_ = std::move(request); }
    // The piece options the tools share with the canvas's commands, held by the canvas and given
    // once: the notch style and inset of the notch rows and the allowance of new pieces (a tool's
    // own options are its own).
    void bindShared(const PieceBoxValues& values) { shared_ = &values; }

    // The current step, 0 when nothing is started; cancel abandons the step under way.
    virtual int step() const = 0;
    virtual void cancel() = 0;
    // The point the step's previews and typed lengths start from (the anchor of the step).
    virtual core::Vec2 anchor() const { return {}; }

    // A left click at `position`, the cursor with the snap `hit` that caught it.
    virtual void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit& hit) = 0;
    // Whether a typed value means something now, with the canvas as it is (the step, the line
    // under the pointer, the selection), and what it does. typed returns false with the reason
    // in *error when the text is refused; a failed edit reports through the host. By default a
    // typed point clicks where the measure grammar puts it (typedPoint below).
    virtual bool acceptsTyped(const ToolHost&) const { return false; }
    virtual bool typed(ToolHost& host, TypedValue& value, QString* error)
    {
        return typedPoint(host, value, error);
    }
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
    // placed from the box (the values are typed there rather than on the canvas); the box's locks
    // are then unticked (their values kept) after each click that changes the draft.
    virtual bool typesInCoordBox() const { return false; }

    // The pointer moved to `pointer` (the real pointer, also while a typed point holds the
    // mouse position elsewhere): the tool follows what it would act on under it.
    // A place it returns is where the cursor sits until the pointer moves (a place the tool
    // catches itself, such as the seam line under it).
    virtual std::optional<core::Vec2> hover(ToolHost&, core::Vec2 /*pointer*/)
    {
        return std::nullopt;
    }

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
    // box's fan and dart rows: whether it acts in this step (the texts typed in the rows' fields
    // then become the options' values before applyPieceBox) and what it does (by default a
    // refusal: the step has no piece yet).
    virtual QString toolPiece() const { return {}; }
    virtual int dartMode() const { return 0; }
    virtual bool appliesPieceBox() const { return false; }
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
    // Ends the step under way (the tool's cancel), and the host's boxes follow.
    void endStep(ToolHost& host)
    {
        cancel();
        host.refresh();
    }
    // The bound host; a command called before bind is a fault of the caller.
    ToolHost& boundHost() const { return *host_; }
    // The keyboard focus back on the canvas, or on that fan or dart field of the piece box with
    // its text selected, once, at the time of the call (nothing when no request is bound).
    void takeFocus(std::optional<PieceBoxPart> field = std::nullopt) const
    {
        if (focus_)
            focus_(field);
    }
    // The shared piece options (their defaults when none are bound).
    const PieceBoxValues& shared() const;

    // A typed point in the measure grammar (typed_measure.h) from anchor(), placed as a click
    // there; after the first point the next plain length keeps the direction.
    bool typedPoint(ToolHost& host, TypedValue& value, QString* error);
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
    // One undo step `label` in which the piece with that id becomes `result` (id kept), and one
    // removing the pieces `ids` and adding `pieces` with fresh ids: the first new id.
    static void replacePiece(ToolHost& host, const char* label, const std::string& id,
                             pattern::PatternPiece result);
    static QString replacePieces(ToolHost& host, const char* label,
                                 const std::vector<std::string>& ids,
                                 std::vector<pattern::PatternPiece> pieces);
    // A shape's edit as one undo step `label` (a refusal is reported): with `asPiece` it is given
    // the new pieces' allowance, and the piece it makes of the shape's region, whose id it
    // writes, becomes the selected piece. The edit's result.
    using ShapeEdit = std::function<bool(pattern::Draft&, std::optional<double> pieceAllowance,
                                         std::string* pieceId)>;
    bool editShape(ToolHost& host, const char* label, bool asPiece, const ShapeEdit& edit) const;
    // Those lines of a scratch draft, drawn as the preview of what the step makes.
    static void paintScratchLines(const ToolHost& host, QPainter& painter,
                                  const pattern::Draft& scratch, const std::vector<int>& lines);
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

  private:
    ToolHost* host_ = nullptr;
    FocusRequest focus_;
    const PieceBoxValues* shared_ = nullptr;
};

} // namespace drafting
