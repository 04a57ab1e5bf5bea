/*
 * Keeps and computes what is selected in a draft: a single line, point or piece, or lists of them,
 * with -1 or an empty string meaning none. The functions change the DraftSelection handed to them
 * and only read the draft. Rectangle selection and inversion first build new lists from the old
 * selection and the draft, then store them through selectResult, which replaces everything at
 * once.
 */
#include "ui/drafting/model/draft_selection.h"

#include <algorithm>
#include <unordered_set>

namespace drafting {

namespace {

// Edges count as inside. It expects lo to be the smaller corner on both axes, otherwise no point
// is inside; selectInRect sorts the corners first.
bool inRect(core::Vec2 p, core::Vec2 lo, core::Vec2 hi)
{
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void appendOnce(std::vector<int>& ids, int id)
{
    if (!contains(ids, id))
        ids.push_back(id);
}

// Tests the vertices and seven points between each pair, at eighths of the segment, so a rectangle
// that holds no vertex can still take the line. A segment of 80 mm is tested every 10 mm. Dividing
// by 8.0 avoids integer division, which would give 0 for each k.
bool crossingTakes(const std::vector<core::Vec2>& poly, core::Vec2 lo, core::Vec2 hi)
{
    for (size_t i = 0; i < poly.size(); ++i) {
        if (inRect(poly[i], lo, hi))
            return true;
        if (i + 1 < poly.size())
            for (int k = 1; k <= 7; ++k)
                if (inRect(poly[i] + (poly[i + 1] - poly[i]) * (k / 8.0), lo, hi))
                    return true;
    }
    return false;
}

// A box wholly inside settles it without building a polyline. When the box sticks out, a line that
// is not a curve is refused, while a curve gets a second test on its own points. The caller hands
// in poly empty and reuses it from line to line.
bool windowTakes(const pattern::Draft& draft, const pattern::DraftLine& line,
                 const core::geom::Bounds& box, core::Vec2 lo, core::Vec2 hi,
                 std::vector<core::Vec2>& poly)
{
    if (box.minX >= lo.x && box.maxX <= hi.x && box.minY >= lo.y && box.maxY <= hi.y)
        return true;
    if (line.tipo != pattern::LineKind::Curva)
        return false;
    draft.lineToPolyline(line, poly, 0.2);
    return std::all_of(poly.begin(), poly.end(), [&](core::Vec2 p) { return inRect(p, lo, hi); });
}

// The points that some line starts or ends at.
std::unordered_set<int> linePoints(const pattern::Draft& draft)
{
    std::unordered_set<int> used;
    for (const pattern::DraftLine& line : draft.lines) {
        used.insert(line.a);
        used.insert(line.b);
    }
    return used;
}

// Leaves lineIds and pointIds to the callers: clearSelection empties them and selectResult
// replaces them.
void clearItemsAndPieces(DraftSelection& s)
{
    s.line = s.point = -1;
    s.piece.clear();
    s.pieceIds.clear();
    s.side = -1;
}

} // namespace

bool selectItems(DraftSelection& s, int lineId, int pointId)
{
    const bool hadLists = !s.lineIds.empty() || !s.pointIds.empty();
    s.lineIds.clear();
    s.pointIds.clear();
    if (!hadLists && lineId == s.line && pointId == s.point && s.piece.isEmpty())
        return false;
    s.line = lineId;
    s.point = pointId;
    s.piece.clear();
    s.side = -1;
    return true;
}

void selectPiece(DraftSelection& s, const QString& id, int side)
{
    s.line = s.point = -1;
    s.pieceIds.clear();
    s.piece = id;
    // A side means something only together with a piece, so an empty id resets it.
    s.side = id.isEmpty() ? -1 : side;
}

void selectPieces(DraftSelection& s, const QStringList& ids)
{
    // Keeps the rule that pieceIds is filled only for two or more pieces. selectedPieces relies on
    // it and falls back to s.piece below that number.
    if (ids.size() < 2) {
        selectPiece(s, ids.isEmpty() ? QString() : ids.first(), -1);
        return;
    }
    s.line = s.point = -1;
    s.piece = ids.first();
    s.side = -1;
    s.pieceIds.clear();
    for (const QString& id : ids)
        s.pieceIds.push_back(id.toStdString());
}

std::vector<int> selectedLines(const DraftSelection& s, const pattern::Draft& draft)
{
    std::vector<int> out = s.lineIds;
    // The single line is added only if the draft still has it, and only once when the list names
    // it too.
    if (draft.findLine(s.line))
        appendOnce(out, s.line);
    return out;
}

QStringList selectedPieces(const DraftSelection& s, const pattern::Draft& draft)
{
    QStringList out;
    if (s.pieceIds.size() < 2) {
        if (!s.piece.isEmpty() && draft.findPiece(s.piece.toStdString()))
            out << s.piece;
        return out;
    }
    // Ids the draft no longer has are skipped, so the result can be shorter than pieceIds.
    for (const std::string& id : s.pieceIds)
        if (draft.findPiece(id))
            out << QString::fromStdString(id);
    return out;
}

int selectInRect(DraftSelection& s, const pattern::Draft& draft, core::Vec2 a, core::Vec2 b,
                 bool crossing, bool add)
{
    // The drag may go in any direction: a = (50, 10) and b = (20, 40) give lo = (20, 10) and hi =
    // (50, 40).
    const core::Vec2 lo{std::min(a.x, b.x), std::min(a.y, b.y)};
    const core::Vec2 hi{std::max(a.x, b.x), std::max(a.y, b.y)};
    const core::geom::Bounds rect{lo.x, lo.y, hi.x, hi.y};
    std::vector<int> lines, points;
    if (add) {
        lines = s.lineIds;
        if (s.line >= 0)
            appendOnce(lines, s.line);
        points = s.pointIds;
    }
    std::vector<core::Vec2> poly;
    for (const pattern::DraftLine& line : draft.lines) {
        const core::geom::Bounds box = draft.lineBounds(line);
        // A cheap refusal before any polyline is built: a line whose box misses the rectangle
        // cannot be taken in either mode.
        if (!core::geom::boxesMeet(box, rect))
            continue;
        bool take = false;
        if (crossing) {
            poly.clear();
            draft.lineToPolyline(line, poly, 0.2);
            take = crossingTakes(poly, lo, hi);
        } else {
            poly.clear();
            take = windowTakes(draft, line, box, lo, hi, poly);
        }
        if (take)
            appendOnce(lines, line.id);
    }
    // Points that a line starts or ends at are left out; only free points are selected on their
    // own.
    const std::unordered_set<int> used = linePoints(draft);
    for (const pattern::DraftPoint& p : draft.points)
        if (inRect(p.pos, lo, hi) && !used.count(p.id) && !contains(points, p.id))
            points.push_back(p.id);
    // Counted before the lists are moved away, since their sizes cannot be relied on afterwards.
    // With add it includes the items kept from before.
    const int count = static_cast<int>(lines.size() + points.size());
    selectResult(s, std::move(lines), std::move(points));
    return count;
}

int invertSelection(DraftSelection& s, const pattern::Draft& draft)
{
    const std::vector<int> selected = selectedLines(s, draft);
    const std::unordered_set<int> was(selected.begin(), selected.end());
    std::vector<int> lines, points;
    for (const pattern::DraftLine& line : draft.lines)
        if (!was.count(line.id))
            lines.push_back(line.id);
    const std::unordered_set<int> used = linePoints(draft);
    for (const pattern::DraftPoint& p : draft.points)
        if (!used.count(p.id) && !contains(s.pointIds, p.id))
            points.push_back(p.id);
    const int count = static_cast<int>(lines.size());
    selectResult(s, std::move(lines), std::move(points));
    return count;
}

void clearSelection(DraftSelection& s)
{
    clearItemsAndPieces(s);
    s.lineIds.clear();
    s.pointIds.clear();
}

// Takes the lists by value, so callers can move theirs in without a copy.
void selectResult(DraftSelection& s, std::vector<int> lines, std::vector<int> points)
{
    clearItemsAndPieces(s);
    s.lineIds = std::move(lines);
    s.pointIds = std::move(points);
}

} // namespace drafting
