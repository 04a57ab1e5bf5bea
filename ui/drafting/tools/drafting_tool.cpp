/*
 * Supplies the shared steps that the drafting tools build on: placing typed points, running edits
 * through the host and painting previews. A typed point is parsed against the tool's current step
 * and anchor and then passed to its click, so keyboard and mouse follow one path. Edits that may
 * be refused go through runEdit, the others through runInPlace. Work that depends on the changed
 * draft, such as selecting a new piece, follows that call. The painting helpers only read a draft
 * and convert its points through the host.
 */
#include "ui/drafting/tools/drafting_tool.h"

#include <QLocale>
#include <QPainter>

#include "core/units/units.h"
#include "pattern/curve.h"
#include "pattern/ops/piece_edits.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/step_points.h"

namespace drafting {

QPolygonF ToolHost::screenPolygon(const std::vector<core::Vec2>& points) const
{
    QPolygonF out;
    out.reserve(static_cast<qsizetype>(points.size()));
    for (core::Vec2 p : points)
        out.append(toScreen(p));
    return out;
}

GeometryOf ToolHost::geometry() const
{
    // The lambda keeps a pointer to this host and must not outlive it. The return type is spelled
    // out because the deduced one would be a copy of the geometry.
    return [this](const pattern::PatternPiece& piece) -> const PieceGeometry& {
        return pieceGeometry(piece);
    };
}

PiecePick ToolHost::pickPiecePoint(core::Vec2 position, const QString& piece) const
{
    return drafting::pickPiecePoint(draft(), position, pickRadius(), piece);
}

bool DraftingTool::typedPoint(ToolHost& host, TypedValue& value, QString* error)
{
    MeasureContext context;
    context.tool = id();
    context.step = step();
    context.anchor = anchor();
    context.measureA = anchor();
    context.mousePos = host.mousePos();
    core::Vec2 point;
    if (!tryParseMeasure(context, value.text, &point, error))
        return false;
    // Step and anchor are read before the click, which may change both.
    const bool fromBase = step() >= 1;
    const core::Vec2 base = anchor();
    click(host, point, typedHit(host.draft(), point));
    // The first point has no base, and a zero length has no direction to keep, so placed is then
    // left as it was. From (0, 0) to (30, 40) it becomes that pair.
    if (fromBase && (point - base).length() > 1e-9)
        value.placed = {base, point};
    return true;
}

void DraftingTool::applyPieceBox(ToolHost& host)
{
    host.report(internal::tr("Primeiro clique no molde."));
}

// Ids the draft doesn't have add nothing, a repeated id counts again, and an empty list gives 0.
double DraftingTool::totalLength(const pattern::Draft& draft, const std::vector<int>& lines)
{
    double total = 0;
    for (int id : lines)
        if (const pattern::DraftLine* line = draft.findLine(id))
            total += draft.lineLength(*line);
    return total;
}

void DraftingTool::editHoveredLine(ToolHost& host, const char* label, const QString& missing,
                                   LineClickEdit edit)
{
    const int line = host.hoveredLine();
    if (line < 0) {
        host.report(missing);
        return;
    }
    // The line and mouse position are captured by value, so the edit works on what was under the
    // pointer at the click. The cursor is refreshed even when the edit is refused.
    host.runEdit(label, [edit, line, at = host.mousePos()](pattern::Draft& d, std::string& e) {
        return edit(d, line, at, &e);
    });
    host.refreshCursor();
}

void DraftingTool::replacePiece(ToolHost& host, const char* label, const std::string& id,
                                pattern::PatternPiece result)
{
    host.runInPlace(label, [&](pattern::Draft& d) {
        pattern::pieceops::replacePiece(d, id, std::move(result));
    });
}

QString DraftingTool::replacePieces(ToolHost& host, const char* label,
                                    const std::vector<std::string>& ids,
                                    std::vector<pattern::PatternPiece> pieces)
{
    std::string first;
    // The result is moved out inside the edit, so the callback can serve only one call.
    host.runInPlace(label, [&](pattern::Draft& d) {
        first = pattern::pieceops::replacePieces(d, ids, std::move(pieces));
    });
    return QString::fromStdString(first);
}

const PieceBoxValues& DraftingTool::shared() const
{
    // Bound values are read through the pointer, so later changes to them show at once and their
    // owner must outlive the tool's use of them. The static defaults keep the returned reference
    // valid when none are bound.
    static const PieceBoxValues defaults;
    return shared_ ? *shared_ : defaults;
}

bool DraftingTool::editShape(ToolHost& host, const char* label, bool asPiece,
                             const ShapeEdit& edit) const
{
    // No value means that no piece is wanted, which differs from a piece with an allowance of 0.
    const std::optional<double> allowance =
        asPiece ? std::optional(shared().newPieceAllowance) : std::nullopt;
    std::string pieceId;
    const bool made = host.runEdit(
        label, [&](pattern::Draft& d, std::string&) { return edit(d, allowance, &pieceId); });
    // The id was written while editing a trial copy, so the piece is looked up in the current
    // draft before it is selected. A refused edit leaves the selection alone.
    if (made && !pieceId.empty() && host.draft().findPiece(pieceId))
        host.selectPiece(QString::fromStdString(pieceId), -1);
    return made;
}

void DraftingTool::paintScratchLines(const ToolHost& host, QPainter& painter,
                                     const pattern::Draft& scratch, const std::vector<int>& lines)
{
    painter.setPen(paint::pen(paint::colour(theme::DraftInk, 200), 1.6));
    std::vector<core::Vec2> points;
    // The ids are looked up in the scratch draft, since lines made for the preview need not exist
    // in the host's; unknown ids are skipped.
    for (int id : lines)
        if (const pattern::DraftLine* line = scratch.findLine(id)) {
            points.clear();
            scratch.lineToPolyline(*line, points, 0.05);
            painter.drawPolyline(host.screenPolygon(points));
        }
}

// The line must belong to the host's draft, which is the one that turns it into points.
void DraftingTool::paintPickedLine(const ToolHost& host, QPainter& painter,
                                   const pattern::DraftLine& line)
{
    std::vector<core::Vec2> points;
    host.draft().lineToPolyline(line, points, 0.05);
    painter.setPen(paint::pen(theme::DraftInk, 2.4));
    painter.drawPolyline(host.screenPolygon(points));
}

CursorTag DraftingTool::lengthAngleTag(const ToolHost& host) const
{
    // The empty tag hides the cursor tag, whereas no value at all would leave it to the caption.
    if (step() != 1 || !host.pointerInside())
        return {};
    const core::Vec2 a = anchor(), c = host.cursorPos();
    return {internal::tr("%1  ∠ %2°")
                .arg(units::format((c - a).length()),
                     QLocale().toString(pattern::angleDegrees(a, c), 'f', 1))};
}

} // namespace drafting
