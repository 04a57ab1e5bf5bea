// An independent check of nesting layouts for the tests and the comparison tool: every placed
// outline computed here from the item and its placement, then pairwise distances, the fabric
// band, fixed items, orientation groups and the stripe grid. It shares no code with the engine
// (its own transform, point-in-polygon by winding number and segment distances), so a fault in
// the engine's overlap test cannot hide itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "core/nest/run_records.h"

namespace core::nest::testing {

struct P2
{
    double x = 0;
    double y = 0;
};

struct Box
{
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();
};

inline Box boxOf(const std::vector<P2>& pts)
{
    Box b;
    for (const P2& p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// The item's outline where the placement puts it: half a turn, tilt, then the move.
inline std::vector<P2> placedOutline(const Item& item, const Placement& p)
{
    const double a = p.angle / 180.0 * std::numbers::pi;
    std::vector<P2> out;
    for (const core::Vec2& v : item.polygon) {
        const double x = p.rot180 ? -v.x : v.x;
        const double y = p.rot180 ? -v.y : v.y;
        out.push_back(
            {x * std::cos(a) - y * std::sin(a) + p.x, x * std::sin(a) + y * std::cos(a) + p.y});
    }
    return out;
}

// Winding number of the closed polygon around q (0: outside).
inline int winding(const std::vector<P2>& poly, P2 q)
{
    int w = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const P2 a = poly[i];
        const P2 b = poly[(i + 1) % poly.size()];
        const double side = (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
        if (a.y <= q.y) {
            if (b.y > q.y && side > 0)
                ++w;
        } else if (b.y <= q.y && side < 0) {
            --w;
        }
    }
    return w;
}

inline double pointSegment(P2 p, P2 a, P2 b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Whether the segments share a point (exact orientation signs; touching counts).
inline bool segmentsMeet(P2 a, P2 b, P2 c, P2 d)
{
    const auto orient = [](P2 p, P2 q, P2 r) {
        const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
        return (v > 0) - (v < 0);
    };
    const auto onSeg = [](P2 p, P2 q, P2 r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    const int o1 = orient(a, b, c), o2 = orient(a, b, d), o3 = orient(c, d, a),
              o4 = orient(c, d, b);
    if (o1 != o2 && o3 != o4)
        return true;
    return (o1 == 0 && onSeg(a, b, c)) || (o2 == 0 && onSeg(a, b, d)) ||
           (o3 == 0 && onSeg(c, d, a)) || (o4 == 0 && onSeg(c, d, b));
}

// Distance between two closed polygons; negative when their interiors meet or they touch.
inline double polygonDistance(const std::vector<P2>& A, const std::vector<P2>& B)
{
    for (size_t i = 0; i < A.size(); ++i)
        for (size_t j = 0; j < B.size(); ++j)
            if (segmentsMeet(A[i], A[(i + 1) % A.size()], B[j], B[(j + 1) % B.size()]))
                return -1;
    if ((!A.empty() && winding(B, A[0]) != 0) || (!B.empty() && winding(A, B[0]) != 0))
        return -1;
    double d = std::numeric_limits<double>::infinity();
    for (const P2& p : A)
        for (size_t j = 0; j < B.size(); ++j)
            d = std::min(d, pointSegment(p, B[j], B[(j + 1) % B.size()]));
    for (const P2& p : B)
        for (size_t i = 0; i < A.size(); ++i)
            d = std::min(d, pointSegment(p, A[i], A[(i + 1) % A.size()]));
    return d;
}

struct CheckOptions
{
    double tolerance = 1e-3; // mm a distance may fall short of the required gap
    bool checkGaps = true;
};

// Every fault of the layout as one line; empty when the layout is sound. `placements` are in
// item order (a Result's or a RunOut's). Required between two items: half of each item's gap
// (its own when set, else params.gap), less twice the shrink; pieces that may overlap through
// the shrink are not compared.
inline std::vector<std::string> layoutFaults(const std::vector<Item>& items,
                                             const std::vector<Placement>& placements,
                                             const Params& params, double length,
                                             CheckOptions options = {})
{
    std::vector<std::string> faults;
    char line[256];
    const auto fault = [&](const char* fmt, auto... args) {
        std::snprintf(line, sizeof line, fmt, args...);
        faults.push_back(line);
    };
    if (placements.size() != items.size()) {
        fault("%zu placements for %zu items", placements.size(), items.size());
        return faults;
    }
    std::vector<std::vector<P2>> outlines(items.size());
    std::vector<Box> boxes(items.size());
    double reach = 0;
    std::map<int, int> groupTurn;
    const double eps = 1e-6;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const Placement& p = placements[i];
        if (item.fixed && (!p.placed || p.x != item.x || p.y != item.y || p.rot180 != item.rot180 ||
                           p.angle != item.angle))
            fault("fixed item %zu moved or left out", i);
        if (!p.placed)
            continue;
        if (p.rot180 && !item.allow180 && !item.fixed)
            fault("item %zu turned against its rule", i);
        outlines[i] = testing::placedOutline(item, p);
        boxes[i] = boxOf(outlines[i]);
        reach = std::max(reach, boxes[i].x1);
        if (boxes[i].x0 < -eps || boxes[i].y0 < -eps || boxes[i].y1 > params.width + eps)
            fault("item %zu leaves the fabric: box %.4f %.4f %.4f %.4f", i, boxes[i].x0,
                  boxes[i].y0, boxes[i].x1, boxes[i].y1);
        if (item.group >= 0 && !item.fixed) {
            const auto [it, fresh] = groupTurn.emplace(item.group, p.rot180 ? 1 : 0);
            if (!fresh && it->second != (p.rot180 ? 1 : 0))
                fault("item %zu turned unlike its group %d", i, item.group);
        }
        if (item.matchStripe && !item.fixed) {
            const double sx = (p.rot180 ? -item.stripeX : item.stripeX) + p.x;
            const double sy = (p.rot180 ? -item.stripeY : item.stripeY) + p.y;
            const auto offGrid = [](double v, double start, double repeat) {
                if (!(repeat > 0.5))
                    return false;
                const double k = (v - start) / repeat;
                return std::fabs(k - std::round(k)) * repeat > 1e-6;
            };
            if (offGrid(sx, params.repeatStartLength, params.repeatLength) ||
                offGrid(sy, params.repeatStartWidth, params.repeatWidth))
                fault("item %zu off the stripe grid at %.6f %.6f", i, sx, sy);
            if (p.angle != 0)
                fault("stripe-matched item %zu tilted", i);
        }
    }
    if (std::fabs(reach - length) > 1e-6)
        fault("length %.6f but the placed outlines reach %.6f", length, reach);
    if (!options.checkGaps)
        return faults;
    const auto gapOf = [&](const Item& item) {
        return item.ownGap >= 0 ? item.ownGap : params.gap;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        if (!placements[i].placed)
            continue;
        for (size_t j = i + 1; j < items.size(); ++j) {
            if (!placements[j].placed)
                continue;
            const double need =
                0.5 * (gapOf(items[i]) + gapOf(items[j])) - 2 * std::max(params.shrink, 0.0);
            if (need < 0)
                continue;
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (a.x1 + need < b.x0 || b.x1 + need < a.x0 || a.y1 + need < b.y0 ||
                b.y1 + need < a.y0)
                continue;
            if (items[i].fixed && items[j].fixed)
                continue; // the caller's own arrangement
            const double d = polygonDistance(outlines[i], outlines[j]);
            if (d < need - options.tolerance)
                fault("items %zu and %zu %s: distance %.4f, need %.4f", i, j,
                      d < 0 ? "overlap" : "too close", d, need);
        }
    }
    return faults;
}

// The faults of layoutFaults as one text, a line each; empty for a sound layout.
inline std::string faultText(const std::vector<Item>& items,
                             const std::vector<Placement>& placements, const Params& params,
                             double length, CheckOptions options = {})
{
    std::string text;
    for (const std::string& f : layoutFaults(items, placements, params, length, options))
        text += f + "\n";
    return text;
}

} // namespace core::nest::testing
