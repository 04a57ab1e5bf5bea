/*
 * Turns an order of items into a layout, one greedy placement at a time. prepareItem fixes the
 * orientations an item may take; decodeOrder lays the fixed items first, then asks placeItem for
 * each ordered item. placeItem tries rows across the fabric, lets Layout settle the shape in each,
 * and keeps the lowest score. A chosen position must be added to the Layout and recorded before
 * the next item is tried, since later collisions and group turns depend on both. Stop and deadline
 * are polled through Layout::interrupted at the levels of items and rows, not inside a slide.
 */
#include "core/nest/greedy.h"

#include <algorithm>
#include <cmath>

namespace core::nest {

using core::Vec2;
using core::geom::Bounds;
using core::geom::shifted;

namespace {

// Lets a shape that rests exactly on an edge pass despite rounding.
constexpr double kEdgeSlack = 1e-6; // strip edges, mm

// First stripe column at or right of v: v + offset on start + k repeat.
double ceilToRepeat(double v, double offset, double repeat, double start)
{
    return std::ceil((offset + v - start) / repeat - 1e-9) * repeat + start - offset;
}

// The mirror case, last column at or left of v: with the same numbers v = 10 gives floor(13 / 8) =
// 1, so 8 - 3 = 5.
double floorToRepeat(double v, double offset, double repeat, double start)
{
    return std::floor((offset + v - start) / repeat + 1e-9) * repeat + start - offset;
}

// Lower is better. One millimetre of right end weighs 1000, so a tilt of 2 degrees (800) pays off
// only if it saves more than about 0.8 mm. The left end and the height mostly settle near ties.
double score(const Shape& s, Vec2 p)
{
    return 1000 * (p.x + s.trueBox.maxX) + (p.x + s.trueBox.minX) + 0.001 * p.y +
           400 * std::fabs(s.angle);
}

} // namespace

bool stripesActive(const Params& params)
{
    // The same 0.5 threshold decides about each axis in snapToRepeat, slideInStriped and
    // placeItem; they have to change together.
    return params.repeatLength > 0.5 || params.repeatWidth > 0.5;
}

PreparedItem prepareItem(const Item& item, const Params& params)
{
    PreparedItem p;
    p.area = std::fabs(core::geom::signedArea(item.polygon));
    // A negative ownGap means the item has none of its own; 0 is a real value and overrides the
    // common gap.
    const double gap = item.ownGap >= 0 ? item.ownGap : params.gap;
    p.group = item.group;
    p.fixed = item.fixed;
    p.matchStripe = item.matchStripe && stripesActive(params);
    p.stripeX = item.stripeX;
    p.stripeY = item.stripeY;
    // A fixed item keeps its given turn and tilt, so allow180 and the tilt setting are not
    // consulted.
    if (item.fixed) {
        p.shapes.push_back(prepareShape(item.polygon, gap, item.rot180, item.angle, params.shrink));
        p.fixedPosition = {item.x, item.y};
        return p;
    }
    const double t = std::clamp(params.tiltDegrees, 0.0, 10.0);
    std::vector<double> angles{0};
    if (!p.matchStripe && t > 0.05)
        angles = {0, t, -t};
    // The unturned, untilted shape comes first, at index 0. A tilt of 2 with turning allowed gives
    // six shapes: 0, 2, -2 and the same three turned. On equal scores placeItem keeps the earlier
    // shape, so this order affects results.
    for (const bool turned : {false, true}) {
        if (turned && !item.allow180)
            continue;
        for (const double a : angles)
            p.shapes.push_back(prepareShape(item.polygon, gap, turned, a, params.shrink));
    }
    return p;
}

std::vector<PreparedItem> prepareItems(const std::vector<Item>& items, const Params& params)
{
    std::vector<PreparedItem> out;
    out.reserve(items.size());
    for (const Item& item : items)
        out.push_back(prepareItem(item, params));
    return out;
}

// The two minima are independent and may come from different items. A smallest length of 18 mm
// gives a step of 6 mm; without any shape both steps end at 10. Short steps make it less likely
// that a probe jumps over a narrow piece.
Vec2 slideSteps(const std::vector<PreparedItem>& items)
{
    double a = 1e9;
    double b = 1e9;
    for (const PreparedItem& item : items)
        for (const Shape& s : item.shapes) {
            a = std::min(a, s.trueBox.maxX - s.trueBox.minX);
            b = std::min(b, s.trueBox.maxY - s.trueBox.minY);
        }
    return {std::clamp(a / 3, 1.0, 10.0), std::clamp(b / 3, 1.0, 10.0)};
}

// An item without shapes also gives 0, which is then not a valid index.
int findShape(const PreparedItem& item, bool rot180, double angle)
{
    for (size_t k = 0; k < item.shapes.size(); ++k)
        if (item.shapes[k].rot180 == rot180 && std::fabs(item.shapes[k].angle - angle) < 1e-9)
            return static_cast<int>(k);
    return 0;
}

// With offset 3, repeat 8 and start 0, v = 10 snaps to 13. If high is 12, that is too far and the
// last line below gives 5. The upper limit is applied last, so when no line lies between low and
// high the result may fall below low.
double snapToRepeat(double v, double low, double high, double offset, double repeat, double start)
{
    if (!(repeat > 0.5))
        return v;
    double s = std::round((v + offset - start) / repeat) * repeat + start - offset;
    if (s < low - 1e-6)
        s = ceilToRepeat(low, offset, repeat, start);
    if (s > high + 1e-6)
        s = floorToRepeat(high, offset, repeat, start);
    return s;
}

// --- layout ------------------------------------------------------------------------------

Layout::Layout(const Params& p, Vec2 slideStep)
    : width(p.width), params(&p), steps(slideStep), stop(p.stop)
{
}

bool Layout::interrupted() const
{
    // The flag is read first, and the clock only when a deadline is set.
    if (stop && stop->load())
        return true;
    return deadline && Clock::now() >= *deadline;
}

void Layout::add(const Shape& shape, Vec2 position)
{
    placed.push_back(shape.translated(position));
    // The grid id is the index in placed, and the collision tests look shapes up by it: placed
    // must not be reordered or erased from.
    grid.insert(static_cast<int>(placed.size()) - 1, placed.back().box);
}

// Tests box, while the score and the length of the layout use trueBox.
bool Layout::outsideStrip(const Shape& s, Vec2 p) const
{
    return p.x + s.box.minX < -kEdgeSlack || p.y + s.box.minY < -kEdgeSlack ||
           p.y + s.box.maxY > width + kEdgeSlack;
}

// The grid yields candidates, the box test discards those that do not meet, and only the rest pay
// for the full overlap test. The shape is passed unmoved together with its position. The result of
// the query lives in the shared scratch buffer, so each call overwrites the previous one's.
bool Layout::collides(const Shape& shape, Vec2 position)
{
    const Bounds moved = shifted(shape.box, position);
    grid.query(moved, scratch);
    for (const int id : scratch) {
        const Shape& other = placed[static_cast<size_t>(id)];
        if (core::geom::boxesMeet(moved, other.box) && shape.overlaps(position, other))
            return true;
    }
    return false;
}

// Taking the smallest end keeps free spaces between blockers in play: with blockers ending at 100
// and 300, the search resumes at 100 and can still use a gap before the second.
std::optional<double> Layout::leftmostBlockerEnd(const Shape& shape, Vec2 position)
{
    const Bounds moved = shifted(shape.box, position);
    grid.query(moved, scratch);
    // Only the smallest end among the colliding shapes counts: test them from the smallest
    // end up and stop at the first collision.
    size_t kept = 0;
    // Compacts in place; kept never passes the read position, so no unread id is overwritten.
    for (const int id : scratch)
        if (core::geom::boxesMeet(moved, placed[static_cast<size_t>(id)].box))
            scratch[kept++] = id;
    scratch.resize(kept);
    std::sort(scratch.begin(), scratch.end(), [this](int a, int b) {
        return placed[static_cast<size_t>(a)].box.maxX < placed[static_cast<size_t>(b)].box.maxX;
    });
    for (const int id : scratch) {
        const Shape& other = placed[static_cast<size_t>(id)];
        if (shape.overlaps(position, other))
            return other.box.maxX;
    }
    return std::nullopt;
}

bool Layout::fits(const Shape& shape, Vec2 position)
{
    return !outsideStrip(shape, position) && !collides(shape, position);
}

// The start is taken as free and is not tested, so callers check it with fits or come from an
// earlier slide.
Vec2 Layout::slide(const Shape& shape, Vec2 start, Vec2 direction, double distance)
{
    if (!(distance > 0))
        return start;
    const double s = std::fabs(direction.x) > std::fabs(direction.y) ? steps.x : steps.y;
    // Every shape a probe can meet lies in the box swept over the stretch ahead: the grid is
    // asked once per stretch of kSweepSteps steps and each probe is compared with those. A
    // stretch rather than the whole distance, since a slide to the left end of a long marker
    // mostly stops within a few steps, and a sweep over the whole length would gather every
    // piece of the row.
    constexpr double kSweepSteps = 32;
    // Below any distance, so the first probe triggers a sweep.
    double swept = -1; // the sweep holds the shapes met up to this distance
    const auto sweepFrom = [&](double f) {
        // Sweeps from f, the last free distance, because the bisection later probes between f and
        // m and needs those candidates too. With a step of 10 mm a sweep covers 320 mm.
        swept = std::min(distance, f + kSweepSteps * s);
        const Bounds from = shifted(shape.box, start + direction * f);
        grid.query(from.united(shifted(from, direction * (swept - f))), sweep_);
    };
    const auto blocked = [&](double m) {
        const Vec2 p = start + direction * m;
        if (outsideStrip(shape, p))
            return true;
        const Bounds moved = shifted(shape.box, p);
        for (const int id : sweep_) {
            const Shape& other = placed[static_cast<size_t>(id)];
            if (core::geom::boxesMeet(moved, other.box) && shape.overlaps(p, other))
                return true;
        }
        return false;
    };
    double f = 0;
    for (;;) {
        double m = std::min(distance, f + s);
        if (m > swept)
            sweepFrom(f);
        if (!blocked(m)) {
            if (m >= distance)
                return start + direction * distance;
            f = m;
            continue;
        }
        // Here f is free and m blocked. Each halving keeps that so, and returning f gives a
        // position that was tested free (or the start). A 10 mm step takes eight halvings to reach
        // 0.039 mm.
        while (m - f > 0.05) {
            const double mid = 0.5 * (f + m);
            (blocked(mid) ? m : f) = mid;
        }
        return start + direction * f;
    }
}

std::optional<Vec2> Layout::slideIn(const Shape& shape, double y, double rowStep)
{
    // Puts the left side of the box at x = 0.
    double x = -shape.box.minX;
    for (int k = 0; k < 2000; ++k) {
        const std::optional<double> end = leftmostBlockerEnd(shape, {x, y});
        if (!end)
            break;
        // Jumps just past the blocker's box: an end at 500 and a box.minX of -50 give x = 550.01.
        // Each jump may meet another blocker, hence the loop.
        x = *end - shape.box.minX + 0.01;
    }
    // Needed even after a clean exit, as the loop does not look at the strip edges; it also
    // rejects a row still blocked when the rounds run out.
    if (!fits(shape, {x, y}))
        return std::nullopt;
    // The jumps cleared whole boxes, so the outlines may still move closer. Going down is limited
    // to one row step, since lower rows are tried on their own, and it can open new room to the
    // left, hence the second slide.
    Vec2 p = slide(shape, {x, y}, {-1, 0}, x + shape.box.minX);
    p = slide(shape, p, {0, -1}, std::min(p.y + shape.box.minY, rowStep));
    return slide(shape, p, {-1, 0}, p.x + shape.box.minX);
}

std::optional<Vec2> Layout::slideInStriped(const Shape& shape, Vec2 offsets, double y,
                                           double rowStep)
{
    const double rl = params->repeatLength;
    const double start = params->repeatStartLength;
    const bool alongX = rl > 0.5;
    double x = -shape.box.minX;
    if (alongX)
        x = ceilToRepeat(-shape.box.minX, offsets.x, rl, start);
    for (int k = 0; k < 4000; ++k) {
        const std::optional<double> end = leftmostBlockerEnd(shape, {x, y});
        if (!end)
            break;
        double next = *end - shape.box.minX + 0.01;
        // Rounding up keeps x on a stripe column: with repeat 50, start and offset 0, a next of
        // 120.01 becomes 150.
        if (alongX)
            next = ceilToRepeat(next, offsets.x, rl, start);
        // Guarantees progress when the computed x does not advance. With stripes along the length
        // the jump is a whole repeat, so x stays on its column.
        if (!(next > x))
            next = x + std::max(0.5, rl);
        x = next;
    }
    if (!fits(shape, {x, y}))
        return std::nullopt;
    Vec2 p{x, y};
    // An axis with an active repeat gets no slide, which would pull the shape off its stripe line.
    // With both repeats active the grid position is final.
    if (!alongX)
        p = slide(shape, p, {-1, 0}, p.x + shape.box.minX);
    if (!(params->repeatWidth > 0.5)) {
        p = slide(shape, p, {0, -1}, std::min(p.y + shape.box.minY, rowStep));
        if (!alongX)
            p = slide(shape, p, {-1, 0}, p.x + shape.box.minX);
    }
    return p;
}

// --- placement of one item -------------------------------------------------------------------

GroupTable makeGroupTable(const std::vector<PreparedItem>& items)
{
    // Group numbers index the table directly: groups 0 and 7 give eight entries, and no group at
    // all gives an empty table.
    int32_t largest = -1;
    for (const PreparedItem& item : items)
        largest = std::max(largest, item.group);
    return GroupTable(static_cast<size_t>(largest + 1), -1);
}

namespace {

// Rows of the plain placement: the regular ladder and the rows resting on or under placed
// shapes, ascending, with rows closer than 0.5 mm to the previous one dropped.
void plainRows(const Layout& layout, const Shape& s, double yLow, double yHigh, double e,
               bool allRows, std::vector<double>& rows)
{
    rows.clear();
    for (double y = yLow; y < yHigh; y += e)
        rows.push_back(y);
    // Adds the row against the far edge, which the ladder usually misses.
    rows.push_back(yHigh);
    const size_t n = layout.placed.size();
    const size_t from = allRows || n <= 40 ? 0 : n - 40;
    for (size_t k = from; k < n; ++k) {
        const Bounds& b = layout.placed[k].box;
        // The shape's bottom on the top of b, then its top against the underside of b. For b from
        // 100 to 200 and a shape box from -20 to 20 these are the rows 220 and 80.
        for (const double y : {b.maxY - s.box.minY, b.minY - s.box.maxY})
            if (y >= yLow && y <= yHigh)
                rows.push_back(y);
    }
    std::sort(rows.begin(), rows.end());
    size_t kept = 0;
    // Distance is measured from the last row kept, not the last one read: 0, 0.3 and 0.6 leave 0
    // and 0.6.
    for (size_t k = 0; k < rows.size(); ++k)
        if (kept == 0 || rows[k] - rows[kept - 1] >= 0.5)
            rows[kept++] = rows[k];
    rows.resize(kept);
}

} // namespace

PlaceResult placeItem(Layout& layout, const PreparedItem& item, const Params& params,
                      const GroupTable& groups, bool allRows, int requiredRot180)
{
    const double width = params.width;
    // The row step: 30 mm on a width of 1800, never below 10 mm.
    const double e = std::max(width / 60, 10.0);
    const bool striped = item.matchStripe;
    const bool stripeRows = striped && params.repeatWidth > 0.5;
    const int groupTurn = item.group >= 0 && static_cast<size_t>(item.group) < groups.size()
                              ? groups[item.group]
                              : -1;
    PlaceResult best;
    double bestScore = 0;
    double bestRow = 0;
    // Reused between calls to save allocations, one buffer per thread so that parallel decodes do
    // not share it.
    thread_local std::vector<double> rows;

    const auto offsetsOf = [&](const Shape& s) {
        // Turning the item by 180 degrees about its origin negates its stripe point.
        return s.rot180 ? Vec2{-item.stripeX, -item.stripeY} : Vec2{item.stripeX, item.stripeY};
    };
    const auto tryRow = [&](int k, double y) {
        // A stop or the deadline is seen between rows: placing one piece on a long marker can
        // take a while. What was found until then still fits.
        if (layout.interrupted())
            return;
        const Shape& s = item.shapes[static_cast<size_t>(k)];
        const std::optional<Vec2> p =
            striped ? layout.slideInStriped(s, offsetsOf(s), y, e) : layout.slideIn(s, y, e);
        if (!p)
            return;
        const double sc = score(s, *p);
        // Strictly lower, so the first of equal candidates stays and the order of shapes and rows
        // decides ties.
        if (!best.found || sc < bestScore) {
            best = {true, *p, k, p->x + s.trueBox.maxX};
            bestScore = sc;
            // The row entered, not the settled height; the refinement below looks around it.
            bestRow = y;
        }
    };

    for (size_t k = 0; k < item.shapes.size(); ++k) {
        const Shape& s = item.shapes[k];
        // A group that already has a turn admits only shapes with the same one. If requiredRot180
        // asks for the opposite, no shape is left and nothing is found.
        if (groupTurn >= 0 && s.rot180 != (groupTurn == 1))
            continue;
        if ((requiredRot180 == 0 || requiredRot180 == 1) && s.rot180 != (requiredRot180 == 1))
            continue;
        const double yLow = -s.box.minY;
        const double yHigh = width - s.box.maxY;
        // Too tall for the strip. The slack keeps a shape exactly as tall as the width from being
        // lost to rounding.
        if (yLow - 1e-9 > yHigh)
            continue;
        if (stripeRows) {
            const double rw = params.repeatWidth;
            // Takes every n-th stripe line so that rows are at least half a row step apart: with e
            // = 30 and a repeat of 4, ceil(15 / 4) = 4 lines, or 16 mm.
            const int every = std::max(1, static_cast<int>(std::ceil(0.5 * e / rw)));
            const double first = ceilToRepeat(yLow, offsetsOf(s).y, rw, params.repeatStartWidth);
            for (int r = 0;; r += every) {
                const double y = first + r * rw;
                if (y > yHigh + 1e-6)
                    break;
                tryRow(static_cast<int>(k), y);
            }
        } else {
            plainRows(layout, s, yLow, yHigh, e, allRows, rows);
            for (const double y : rows)
                tryRow(static_cast<int>(k), y);
        }
    }

    // Refines the winning shape with rows between the ladder's: for e = 30, at 7.5, 15 and 22.5 mm
    // to either side. Rows bound to stripes are left out, since these offsets would leave the
    // lines.
    if (best.found && !stripeRows) {
        const int k = best.shape;
        const Shape& s = item.shapes[static_cast<size_t>(k)];
        // Copied because tryRow may change bestRow while the offsets are being tried.
        const double y0 = bestRow;
        for (const double f : {-0.25, 0.25, -0.5, 0.5, -0.75, 0.75}) {
            const double y = y0 + f * e;
            if (y >= -s.box.minY && y <= width - s.box.maxY)
                tryRow(k, y);
        }
    }
    return best;
}

// --- decoding one order ----------------------------------------------------------------------

namespace {

void record(RunOut& out, GroupTable& groups, const PreparedItem& item, int position, const Shape& s,
            Vec2 p)
{
    Placement& pl = out.placements[static_cast<size_t>(position)];
    pl.placed = true;
    pl.x = p.x;
    pl.y = p.y;
    pl.rot180 = s.rot180;
    pl.angle = s.angle;
    ++out.placed;
    out.length = std::max(out.length, p.x + s.trueBox.maxX);
    // Only a group's first recorded item sets its turn. Fixed items are recorded before the
    // others, so theirs takes precedence.
    if (item.group >= 0 && static_cast<size_t>(item.group) < groups.size() &&
        groups[item.group] < 0)
        groups[item.group] = s.rot180 ? 1 : 0;
}

} // namespace

RunOut decodeOrder(const std::vector<PreparedItem>& items, const std::vector<int>& order,
                   const Params& params, std::atomic<int>* progress, int progressScale,
                   const OnPlaced& onPlaced, std::optional<Clock::time_point> deadline,
                   const Proceed& proceed)
{
    Layout layout(params, slideSteps(items));
    layout.deadline = deadline;
    RunOut out;
    // One slot per item, by position in items and not by order of laying; items that are never
    // placed keep their index.
    out.placements.resize(items.size());
    for (size_t k = 0; k < items.size(); ++k)
        out.placements[k].index = static_cast<int32_t>(k);
    out.complete = true;
    GroupTable groups = makeGroupTable(items);

    // Fixed items go in without a collision test, and must go in before the others so that those
    // avoid them.
    for (size_t k = 0; k < items.size(); ++k) {
        const PreparedItem& item = items[k];
        if (!item.fixed || item.shapes.empty())
            continue;
        layout.add(item.shapes[0], item.fixedPosition);
        record(out, groups, item, static_cast<int>(k), item.shapes[0], item.fixedPosition);
    }

    for (size_t done = 0; done < order.size(); ++done) {
        // An interruption is checked first, so proceed is not asked once the decode has to stop.
        if (layout.interrupted() || (proceed && !proceed(static_cast<int>(done)))) {
            out.complete = false;
            break;
        }
        const int position = order[done];
        const PreparedItem& item = items[static_cast<size_t>(position)];
        const PlaceResult r = placeItem(layout, item, params, groups, false, -1);
        // The result may come from only part of the rows, so it is dropped even if a position was
        // found.
        if (layout.interrupted()) {
            out.complete = false; // cut short while placing the item
            break;
        }
        // An item that finds no place is skipped and the decode goes on; complete stays true, so
        // it does not mean that every item was placed.
        if (r.found) {
            const Shape& s = item.shapes[static_cast<size_t>(r.shape)];
            layout.add(s, r.position);
            record(out, groups, item, position, s, r.position);
        }
        // The product is taken in 64 bits because a large scale could overflow int. One of three
        // items at scale 100 stores 33.
        if (progress && progressScale > 0)
            progress->store(static_cast<int>(static_cast<int64_t>(done + 1) * progressScale /
                                             static_cast<int64_t>(order.size())));
        if (onPlaced && r.found)
            onPlaced(out, position);
    }
    return out;
}

} // namespace core::nest
