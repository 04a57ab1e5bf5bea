// StripContainer: the shapes of one strip and its base collision engine. Built once per strip
// width (make_strip_container, probs/spp/entities/strip_problem.h), then immutable; copies share
// the three parts. Two containers have the same base only when they share the base engine
// object.
#pragma once

#include <memory>

#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/geometry/collision_shape.h"
#include "engine/varnel/src/geometry/simple_polygon.h"

namespace varnel {

struct StripContainer
{
    // The strip rectangle (0, 0)-(width, height), identity pre-transformation, the strip's
    // collision-shape settings, direction Shrink.
    SharedShapeSource outer_source;
    // The collision shape prepared from outer_source.
    SharedPolygon outer_cd;
    // Engine holding the exterior hazard alone.
    SharedCDEngine base_engine;

    bool same_base(const StripContainer& o) const { return base_engine == o.base_engine; }
};

} // namespace varnel
