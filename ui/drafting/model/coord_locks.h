// The coordinate box's values and locks, and how locked values steer the cursor.
//
// The box holds four values relative to a reference point: ΔX and ΔY (mm), an angle (degrees,
// counter-clockwise from +x, y up) and a distance (mm), each with a lock. While a lock is on,
// the cursor is the point the locked values allow nearest to the mouse (constrainByLocks)
// instead of the snapped mouse. Pure functions; GUI thread.
#pragma once

#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/snap.h"
#include "ui/drafting/model/draft_tool.h"

namespace drafting {

struct CoordLocks
{
    double dx = 0;       // mm, -100 000 … 100 000
    double dy = 0;       // mm
    double angle = 0;    // degrees, -360 … 360
    double distance = 0; // mm, 0 … 100 000
    bool lockDx = false;
    bool lockDy = false;
    bool lockAngle = false;
    bool lockDistance = false;

    bool any() const { return lockDx || lockDy || lockAngle || lockDistance; }
    // Unticks the four locks; the values stay.
    void untick() { lockDx = lockDy = lockAngle = lockDistance = false; }
};

// The cursor allowed by the locks, with d = mouse − reference:
//   angle and distance locked   the point at that distance and angle;
//   ΔX and ΔY locked            reference + (ΔX, ΔY);
//   angle locked                on the ray at that angle through the locked ΔX or ΔY (when the
//                               angle does not make it impossible), else the mouse projected on
//                               the ray, never behind the reference;
//   no distance lock            the locked components replace the mouse's;
//   distance locked alone or    on the circle of that radius: through the locked ΔX or ΔY when
//   with ΔX or ΔY               it reaches, else where a drawing line within pickRadius of the
//                               mouse crosses it, else towards the mouse (along +x when the
//                               mouse is on the reference).
// When `hit` is given it becomes an intersection hit at a line crossing, else no snap at the
// result. pickRadius is in millimetres (8 px at the view's scale).
core::Vec2 constrainByLocks(const pattern::Draft& draft, const CoordLocks& locks,
                            core::Vec2 reference, core::Vec2 mouse, double pickRadius,
                            pattern::SnapHit* hit);

} // namespace drafting
