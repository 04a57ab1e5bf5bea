/*
 * Copies drawing lines into a detached snapshot, adds a snapshot to a draft, and maps a selection
 * in place or as a copy. Both writing functions check the resulting coordinates before the first
 * change, so a refusal needs no undo. New geometry goes in through a map from old to new point
 * ids: points first, then lines that look their ends up, so lines sharing an end still share it.
 */
#include "pattern/ops/line_clipboard.h"

#include <algorithm>
#include <map>
#include <set>

#include "pattern/ops/internal/line_shape.h"

namespace pattern {

using core::Vec2;
using detail::finite;

namespace {

constexpr double kMerge = 0.0001; // mm within which a pasted or copied point joins an existing one

// Adds a straight line or a curve like `like` between the new ends, with its auxiliary flag.
int addLike(Draft& draft, const DraftLine& like, int a, int b, Vec2 c1, Vec2 c2)
{
    const int id =
        like.tipo == LineKind::Curva ? draft.addCurve(a, b, c1, c2) : draft.addLine(a, b);
    if (id >= 0 && like.auxiliar)
        draft.setAuxiliary(id, true);
    return id;
}

} // namespace

LineClipboard copyLines(const Draft& draft, const std::vector<int>& lineIds,
                        const std::vector<int>& pointIds)
{
    LineClipboard clip;
    // The set holds a shared end once and iterates in ascending id, which gives the snapshot its
    // point order. A line id given twice is still copied twice.
    std::set<int> needed(pointIds.begin(), pointIds.end());
    for (int id : lineIds) {
        if (const DraftLine* l = draft.findLine(id)) {
            clip.lines.push_back(*l);
            needed.insert(l->a);
            needed.insert(l->b);
        }
    }
    for (int id : needed)
        if (const DraftPoint* p = draft.findPoint(id))
            clip.points.push_back(*p);
    return clip;
}

PasteResult pasteLines(Draft& draft, const LineClipboard& clipboard, Vec2 offset)
{
    // Comes before the first point is added, since a failure midway would leave part of the
    // snapshot in the draft. Controls of a straight line are not checked because addLike ignores
    // them.
    const bool allFinite =
        std::all_of(clipboard.points.begin(), clipboard.points.end(),
                    [&](const DraftPoint& p) { return finite(p.pos + offset); }) &&
        std::all_of(clipboard.lines.begin(), clipboard.lines.end(), [&](const DraftLine& l) {
            return l.tipo != LineKind::Curva || finite(l.c1 + offset, l.c2 + offset);
        });
    if (!allFinite)
        return {};

    std::set<int> ends;
    for (const DraftLine& l : clipboard.lines) {
        ends.insert(l.a);
        ends.insert(l.b);
    }
    PasteResult result;
    std::map<int, int> newId;
    for (const DraftPoint& p : clipboard.points) {
        // Snapshot points closer together than kMerge can get the same id here, and a free point
        // landing on an existing one reports that point's id.
        const int id = draft.findOrAddPoint(p.pos + offset, kMerge);
        newId[p.id] = id;
        if (!ends.count(p.id))
            result.points.push_back(id);
    }
    for (const DraftLine& l : clipboard.lines) {
        const auto a = newId.find(l.a);
        const auto b = newId.find(l.b);
        // Skips a line with an end outside the snapshot or with both ends merged into one point,
        // such as ends 0.00002 apart. Points already added stay.
        if (a == newId.end() || b == newId.end() || a->second == b->second)
            continue;
        const int id = addLike(draft, l, a->second, b->second, l.c1 + offset, l.c2 + offset);
        if (id >= 0)
            result.lines.push_back(id);
    }
    return result;
}

std::vector<int> transformLines(Draft& draft, const std::vector<int>& lineIds,
                                const std::vector<int>& pointIds,
                                const std::function<Vec2(Vec2)>& mapping, bool copy,
                                std::vector<int>* pointIdsOut)
{
    // Everything is recorded and mapped first, so that nothing changes when a mapped
    // coordinate is not finite. The point ids are copied because the caller may pass its
    // selection both in and out.
    const std::vector<int> given = pointIds;
    std::vector<DraftLine> selected;
    std::set<int> involved(given.begin(), given.end());
    for (int id : lineIds) {
        if (const DraftLine* l = draft.findLine(id)) {
            selected.push_back(*l);
            involved.insert(l->a);
            involved.insert(l->b);
        }
    }
    std::map<int, Vec2> mapped; // point id -> mapped position, ascending ids
    for (int id : involved)
        if (const DraftPoint* p = draft.findPoint(id))
            mapped[id] = mapping(p->pos);
    // Parallel to selected by index; a straight line keeps its zero pair, which passes the check
    // below.
    std::vector<std::pair<Vec2, Vec2>> controls(selected.size());
    for (std::size_t i = 0; i < selected.size(); ++i)
        if (selected[i].tipo == LineKind::Curva)
            controls[i] = {mapping(selected[i].c1), mapping(selected[i].c2)};

    bool allFinite =
        std::all_of(mapped.begin(), mapped.end(), [](const auto& m) { return finite(m.second); }) &&
        std::all_of(controls.begin(), controls.end(),
                    [](const auto& c) { return finite(c.first, c.second); });
    if (allFinite && !copy) {
        // Curves outside the selection carry their controls at moved ends along.
        for (const auto& [id, pos] : mapped)
            allFinite = allFinite && detail::moveStaysFinite(draft, id, pos);
    }
    // Must follow the copy into given, as both may be one vector, and precede the refusal, so that
    // a refused call also returns an empty list.
    if (pointIdsOut)
        pointIdsOut->clear();
    if (!allFinite)
        return {};

    std::vector<int> result;
    if (!copy) {
        // Points move before controls are set, because movePoint shifts the controls at a moved
        // end. If an end goes from (50,0) to (80,10), a control at (70,10) is carried to (100,20);
        // setControls then replaces that with its mapped position.
        for (const auto& [id, pos] : mapped)
            draft.movePoint(id, pos);
        for (std::size_t i = 0; i < selected.size(); ++i) {
            if (selected[i].tipo == LineKind::Curva)
                draft.setControls(selected[i].id, controls[i].first, controls[i].second);
            result.push_back(selected[i].id);
        }
        if (pointIdsOut)
            *pointIdsOut = given;
        return result;
    }

    std::map<int, int> newId;
    for (const auto& [id, pos] : mapped)
        newId[id] = draft.findOrAddPoint(pos, kMerge);
    for (std::size_t i = 0; i < selected.size(); ++i) {
        const DraftLine& l = selected[i];
        const int a = newId[l.a], b = newId[l.b];
        if (a == b)
            continue;
        const int id = addLike(draft, l, a, b, controls[i].first, controls[i].second);
        if (id >= 0)
            result.push_back(id);
    }
    // Keeps the caller's order and repeats, unlike the sorted map, and drops ids that had no
    // point.
    if (pointIdsOut)
        for (int id : given)
            if (const auto it = newId.find(id); it != newId.end())
                pointIdsOut->push_back(it->second);
    return result;
}

} // namespace pattern
