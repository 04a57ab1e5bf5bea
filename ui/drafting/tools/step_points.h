// How a drawing tool's step keeps the points it was given: the draft point a snap caught, or a
// position that becomes a point when the step's edit runs.
#pragma once

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/snap.h"

namespace drafting {

// The existing point a click caught (a snap on a line's end), -1 for a bare position.
inline int endPointOf(const pattern::SnapHit& hit)
{
    return hit.kind == pattern::SnapKind::End ? hit.pointId : -1;
}

// The point of a placed step: the stored id when it still exists, else the draft point at `at`
// (found or added within 0.01 mm).
inline int resolvePoint(pattern::Draft& d, int id, core::Vec2 at)
{
    return d.findPoint(id) ? id : d.findOrAddPoint(at, 0.01);
}

// The hit of a typed point: on the existing point within 0.01 mm of it (an end-point snap), else
// no snap there.
inline pattern::SnapHit typedHit(const pattern::Draft& d, core::Vec2 point)
{
    pattern::SnapHit hit;
    hit.pos = point;
    if (const int id = d.nearestPoint(point, 0.01); id >= 0) {
        hit.kind = pattern::SnapKind::End;
        hit.pointId = id;
    }
    return hit;
}

} // namespace drafting
