// CDEngine: the collision detection engine of one layout. It holds the exterior of the
// container and one hazard per placed item in a slot map, keeps the hazard index in step, and
// answers the collision queries (collect_poly_collisions, detect_placement_collision,
// collect_placement_collisions; their code is in cd_queries.cpp).
//
// A container's base engine holds only its static hazards (the exterior) and is shared
// read-only; each layout works on a clone of it and registers its dynamic hazards there.
// One thread changes an engine at a time; queries only read it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/varnel/src/collision_detection/collector.h"
#include "engine/varnel/src/collision_detection/hazard.h"
#include "engine/varnel/src/collision_detection/hazard_index.h"
#include "engine/varnel/src/collision_detection/placement_score.h"
#include "engine/varnel/src/util/slot_map.h"

namespace varnel {

class LossCollectorBase;

class CDEngine
{
  public:
    // Builds an engine from hazards in list order; they all become static. Exactly one must be
    // the exterior (otherwise the process ends with "More than one exterior hazard registered
    // in the CDE" or "No exterior hazard registered in the CDE").
    explicit CDEngine(std::vector<Hazard> hazards);

    // Registers a built hazard (new, or a copy whose shape and edge data are reused).
    HazardKey register_hazard(Hazard hazard);
    // Both end the process with "Cannot deregister hazard that is not registered" when nothing
    // matches.
    void deregister_hazard_by_entity(const HazardEntity& entity);
    void deregister_hazard_by_key(HazardKey key);

    // Copies of the dynamic hazards in ascending slot order (shape and edge data shared).
    std::vector<Hazard> dynamic_hazards() const;
    // Makes the dynamic hazards equal, by entity, to `hazards` (from dynamic_hazards of an
    // engine on the same base); unchanged hazards keep their keys.
    void restore(const std::vector<Hazard>& hazards);
    // An independent engine with the same contents (hazards share shapes and edge data).
    CDEngine clone() const { return *this; }

    // The hazard of key; a stale key ends the process.
    const Hazard& hazard(HazardKey key) const { return hazards_[key]; }
    const SlotMap<HazardKey, Hazard>& hazards() const { return hazards_; }
    bool is_static(HazardKey key) const { return static_keys_.contains(key); }
    HazardKey exterior_key() const { return exterior_key_; }
    const Hazard& exterior() const { return hazards_[exterior_key_]; }
    // The exterior's bounding box grown to a square about its centre.
    const Rect& bbox() const { return bbox_; }
    const HazardIndex& index() const { return index_; }

    // ---- collision queries (cd_queries.cpp) ----

    // Adds to collector every hazard colliding with shape (layout coordinates) that it does not
    // hold yet. No early stop.
    void collect_poly_collisions(const SimplePolygon& shape, HazardCollector& collector) const;

    // The left-bottom-fill evaluation of shape_cd (the item's collision shape, with surrogate)
    // under t: Rejected at the first collision, otherwise Free with the score
    // 10 * (x_max + cx) + (y_max + cy) of the moved shape. `buffer` is a copy of shape_cd that
    // is overwritten. Ends the process with "surrogate not generated" without a surrogate.
    PlacementScore detect_placement_collision(const SimplePolygon& shape_cd, SimplePolygon& buffer,
                                              const DTransformation& t) const;

    // The separation evaluation of shape_cd under t with the collector's charges: Free (loss 0)
    // when nothing but the moving item's own hazard collides, Colliding with the summed loss,
    // or Rejected as soon as a charge passes the bound (Free -> 0, Colliding -> its loss,
    // none or Rejected -> +infinity).
    PlacementScore collect_placement_collisions(const SimplePolygon& shape_cd,
                                                SimplePolygon& buffer, LossCollectorBase& collector,
                                                const DTransformation& t,
                                                std::optional<PlacementScore> bound) const;

  private:
    // Engine-box test of a full shape: false when the shape's box sticks out of bbox.
    bool inside_engine_box(const Rect& shape_box) const;

    SlotMap<HazardKey, Hazard> hazards_;
    HazardIndex index_;
    SecondaryMap<HazardKey, char> static_keys_;
    HazardKey exterior_key_;
    Rect bbox_;
};

using SharedCDEngine = std::shared_ptr<const CDEngine>;

} // namespace varnel
