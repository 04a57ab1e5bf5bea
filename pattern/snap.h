// Snapping: the magnet of the drafting surface.
//
// Given the cursor in model millimetres, finds the notable place of a draft within a capture
// radius. The kinds are tried in a fixed order of priority (End, Intersection, Midpoint,
// Perpendicular, Tangent, Grid) and the first kind that finds anything wins, even when a place
// of a later kind lies closer. Within a kind the nearest place wins, the first one met among
// equally near places. Pure readers of the draft; GUI thread.
#pragma once

#include <functional>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"

namespace pattern {

// Snap kinds, in order of priority; the values are those of SnapHit::kind.
struct SnapKind
{
    enum : int {
        None = 0,
        End = 1,
        Intersection = 2,
        Midpoint = 3,
        Perpendicular = 4,
        Tangent = 5,
        Grid = 6
    };
};

// The magnet settings, each kind switched on or off.
struct SnapOptions
{
    bool endpoint = true;
    bool intersection = true;
    bool midpoint = true;
    bool perpendicular = true;
    bool tangent = true;
    bool grid = true;
    double gridStep = 10; // mm; the grid is off when not greater than 0
};

struct SnapQuery
{
    core::Vec2 pos;        // cursor, mm
    double radius = 0;     // capture radius, mm; at least 1e-6 is used
    bool hasRef = false;   // whether ref is given
    core::Vec2 ref;        // the point drawn from (perpendicular and tangent)
    int excludePoint = -1; // point to ignore with its lines (the one being dragged); < 0 none
    SnapOptions options;
};

struct SnapHit
{
    int kind = SnapKind::None;
    core::Vec2 pos;       // the snapped position; the cursor when nothing was found
    int pointId = -1;     // End
    int lineId = -1;      // Intersection (first line), Midpoint, Perpendicular, Tangent
    int otherLineId = -1; // Intersection (second line)
};

[[nodiscard]] SnapHit snap(const Draft& draft, const SnapQuery& query);

// The untranslated label of a snap kind ("ponta", "interseção", ...); empty outside 1 to 6.
const char* snapKindName(int kind);

// Parameters t in [0, 1], increasing, where h changes sign along the cubic p0, c1, c2, p1:
// 96 samples, each sign change bisected 60 times; exact zeros at the samples are kept. h is
// given the curve point B(t) and its derivative B'(t). `roots` is cleared first.
void curveRoots(core::Vec2 p0, core::Vec2 c1, core::Vec2 c2, core::Vec2 p1,
                const std::function<double(core::Vec2 point, core::Vec2 derivative)>& h,
                std::vector<double>& roots);

} // namespace pattern
