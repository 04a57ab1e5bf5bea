/*
 * Shortens a finished layout in at most four rounds. Each round first slides the movable pieces
 * left, from left to right, and then lays the pieces that end near the end of the marker again,
 * starting with the furthest right end. Tail carries the references both steps share. Every
 * accepted move is written straight into the caller's placements, while the stored length is
 * brought up to date once, at the end of the round. A stop request or the deadline is looked at
 * before each piece.
 */
#include "core/nest/compact_tail.h"

#include <algorithm>

namespace core::nest {

using core::Vec2;

namespace {

struct Tail
{
    const std::vector<PreparedItem>& items;
    RunOut& layout;
    const Params& params;
    Clock::time_point deadline;
    Vec2 steps;

    const Shape& shapeOf(int k) const
    {
        const Placement& p = layout.placements[static_cast<size_t>(k)];
        const PreparedItem& item = items[static_cast<size_t>(k)];
        return item.shapes[static_cast<size_t>(findShape(item, p.rot180, p.angle))];
    }
    double rightEnd(int k) const
    {
        // The marker length counts the trueBox, whereas the strip limits in slidePiece use box;
        // the two must not be swapped.
        return layout.placements[static_cast<size_t>(k)].x + shapeOf(k).trueBox.maxX;
    }
    bool interrupted() const { return params.stopRequested() || Clock::now() >= deadline; }

    // Every other placed piece at its current place, in a fresh layout that sees the stop and
    // the pass's deadline: laying one piece again over a long marker can take a while.
    Layout trialFor(int k) const
    {
        Layout trial(params, steps);
        trial.deadline = deadline;
        for (size_t j = 0; j < items.size(); ++j) {
            const Placement& p = layout.placements[j];
            if (static_cast<int>(j) != k && p.placed)
                trial.add(shapeOf(static_cast<int>(j)), {p.x, p.y});
        }
        return trial;
    }

    // Slides piece k left, then down or up and left again three times; true when it moved.
    bool slidePiece(int k)
    {
        Placement& pl = layout.placements[static_cast<size_t>(k)];
        const Shape& s = shapeOf(k);
        Layout trial = trialFor(k);
        const Vec2 here{pl.x, pl.y};
        // A piece that already sticks out of the strip or touches another has no valid start for a
        // slide, so it stays; 1e-6 absorbs rounding.
        if (here.x + s.box.minX < -1e-6 || here.y + s.box.minY < -1e-6 ||
            here.y + s.box.maxY > params.width + 1e-6 || trial.collides(s, here))
            return false;
        double bestX = here.x;
        double bestY = here.y;
        for (const double dy : {-1.0, 1.0}) {
            Vec2 p = trial.slide(s, here, {-1, 0}, here.x + s.box.minX);
            for (int r = 0; r < 3; ++r) {
                // The sideways slide ends at the strip edge or after 40 mm: with a width of 200
                // and the box top at 170, the upward slide is at most 30.
                const double room = dy < 0 ? p.y + s.box.minY : params.width - (p.y + s.box.maxY);
                p = trial.slide(s, p, {0, dy}, std::min(40.0, room));
                p = trial.slide(s, p, {-1, 0}, p.x + s.box.minX);
            }
            // A gain of 0.5 mm or less does not count, so rounds cannot go on over tiny shifts,
            // and the upward try must beat the downward one by more than that.
            if (p.x < bestX - 0.5) {
                bestX = p.x;
                bestY = p.y;
            }
        }
        if (!(bestX < here.x - 0.5))
            return false;
        pl.x = bestX;
        pl.y = bestY;
        return true;
    }

    // Lays piece k again anywhere; true when its right end moved more than 0.5 mm left.
    bool replacePiece(int k, double rightEndNow)
    {
        const PreparedItem& item = items[static_cast<size_t>(k)];
        Placement& pl = layout.placements[static_cast<size_t>(k)];
        Layout trial = trialFor(k);
        const GroupTable groups;
        // The group table above is empty, so a grouped piece's present turn is handed over here
        // instead; without it the piece could come back turned against its group.
        const int required = item.group >= 0 ? (pl.rot180 ? 1 : 0) : -1;
        const PlaceResult r = placeItem(trial, item, params, groups, true, required);
        if (!r.found || !(r.rightEnd < rightEndNow - 0.5))
            return false;
        const Shape& s = item.shapes[static_cast<size_t>(r.shape)];
        pl.x = r.position.x;
        pl.y = r.position.y;
        pl.rot180 = s.rot180;
        pl.angle = s.angle;
        return true;
    }

    double length() const
    {
        double l = 0;
        for (size_t k = 0; k < items.size(); ++k)
            if (layout.placements[k].placed)
                l = std::max(l, rightEnd(static_cast<int>(k)));
        return l;
    }
};

} // namespace

double compactTail(const std::vector<PreparedItem>& items, RunOut& layout, const Params& params,
                   Clock::time_point deadline)
{
    Tail tail{items, layout, params, deadline, slideSteps(items)};
    const double before = layout.length;
    const bool stripes = stripesActive(params);
    for (int round = 0; round < 4; ++round) {
        std::vector<int> list;
        for (size_t k = 0; k < items.size(); ++k)
            if (layout.placements[k].placed && !items[k].fixed)
                list.push_back(static_cast<int>(k));
        const auto byRightEnd = [&](int a, int b) { return tail.rightEnd(a) > tail.rightEnd(b); };
        std::stable_sort(list.begin(), list.end(), byRightEnd);
        double d = 0;
        for (const int k : list) {
            const Shape& first = items[static_cast<size_t>(k)].shapes[0];
            d = std::max(d, first.trueBox.maxX - first.trueBox.minX);
        }
        const double roundLength = layout.length;
        bool changed = false;
        bool stopped = false;

        // Going from left to right lets each piece use the room opened by those slid before it.
        std::vector<int> byX = list;
        std::stable_sort(byX.begin(), byX.end(), [&](int a, int b) {
            return layout.placements[static_cast<size_t>(a)].x <
                   layout.placements[static_cast<size_t>(b)].x;
        });
        for (const int k : byX) {
            if (tail.interrupted()) {
                stopped = true;
                break;
            }
            // A slide stops at any x, which would take the piece off the stripe repeat; such
            // pieces are only laid again below.
            if (stripes && items[static_cast<size_t>(k)].matchStripe)
                continue;
            changed |= tail.slidePiece(k);
        }

        std::stable_sort(list.begin(), list.end(), byRightEnd);
        for (size_t q = 0; q < list.size() && !stopped; ++q) {
            if (tail.interrupted()) {
                stopped = true;
                break;
            }
            const int k = list[q];
            const double p = tail.rightEnd(k);
            // The list runs from the furthest right end down, so the first piece outside the
            // window ends the loop. With a round length of 1000 and d = 150, pieces ending before
            // 700 are left alone.
            if (p < roundLength - 2 * d)
                break;
            changed |= tail.replacePiece(k, p);
        }

        // Done even after an interruption, because pieces may already have moved.
        layout.length = tail.length();
        if (!changed || stopped || Clock::now() >= deadline)
            break;
    }
    return std::max(before - layout.length, 0.0);
}

} // namespace core::nest
