/*
 * Keeps a slot map of hazards and the hazard index in step. The constructor marks what it is given
 * as static and leaves the exterior out of the index, because the queries test the exterior on
 * their own. Later changes pass through register_hazard and deregister_hazard_by_key, which update
 * map and index together; restore compares entity lists first and then uses the same two methods.
 */
#include "engine/varnel/src/collision_detection/cd_engine.h"

#include <optional>
#include <utility>

#include "engine/varnel/src/util/not_nan.h"

namespace varnel {

namespace {

Rect square_about_centre(Rect b)
{
    const float w = b.x_max - b.x_min;
    const float h = b.y_max - b.y_min;
    // Only the shorter side grows, by half the difference at each end, so the centre stays put. A
    // box 8 wide and 2 high with y from 0 to 2 gets d = 3 and y from -3 to 5.
    if (w > h) {
        const float d = (w - h) * 0.5f;
        b.y_min = b.y_min - d;
        b.y_max = b.y_max + d;
    } else if (h > w) {
        const float d = (h - w) * 0.5f;
        b.x_min = b.x_min - d;
        b.x_max = b.x_max + d;
    }
    return b;
}

} // namespace

CDEngine::CDEngine(std::vector<Hazard> hazards)
{
    for (Hazard& h : hazards) {
        const HazardKey k = hazards_.insert(std::move(h));
        // Membership alone marks a hazard as static; the stored 0 carries no meaning.
        static_keys_.insert(k, 0);
    }
    bool found = false;
    for (auto e : hazards_) {
        if (!e.value.entity.is_exterior())
            continue;
        if (found)
            invariant_failure("More than one exterior hazard registered in the CDE");
        found = true;
        exterior_key_ = e.key;
    }
    if (!found)
        invariant_failure("No exterior hazard registered in the CDE");
    for (auto e : hazards_) {
        if (e.key == exterior_key_)
            continue;
        index_.insert(e.key, e.value.shape->bbox);
    }
    bbox_ = square_about_centre(hazards_[exterior_key_].shape->bbox);
}

HazardKey CDEngine::register_hazard(Hazard hazard)
{
    // The box must be read before the next line moves the hazard away.
    const Rect box = hazard.shape->bbox;
    const HazardKey k = hazards_.insert(std::move(hazard));
    index_.insert(k, box);
    return k;
}

void CDEngine::deregister_hazard_by_entity(const HazardEntity& entity)
{
    for (auto e : hazards_) {
        if (e.value.entity == entity) {
            // Removal changes the map being iterated, so the loop has to end here.
            deregister_hazard_by_key(e.key);
            return;
        }
    }
    invariant_failure("Cannot deregister hazard that is not registered");
}

void CDEngine::deregister_hazard_by_key(HazardKey key)
{
    // The removed hazard is kept because the index needs its x_min to take the key out.
    std::optional<Hazard> h = hazards_.remove(key);
    if (!h)
        invariant_failure("Cannot deregister hazard that is not registered");
    index_.remove(key, h->shape->bbox.x_min);
}

std::vector<Hazard> CDEngine::dynamic_hazards() const
{
    std::vector<Hazard> out;
    out.reserve(hazards_.size());
    for (auto e : hazards_) {
        if (!static_keys_.contains(e.key))
            out.push_back(e.value);
    }
    return out;
}

void CDEngine::restore(const std::vector<Hazard>& hazards)
{
    // The entity pointers lead into hazards_, so the map must not change until matching is over.
    // The removal loop below uses only the keys.
    std::vector<std::pair<HazardKey, const HazardEntity*>> current;
    current.reserve(hazards_.size());
    for (auto e : hazards_) {
        if (!static_keys_.contains(e.key))
            current.emplace_back(e.key, &e.value.entity);
    }
    // A placed item's key is unique within a layout, so the one entry that can equal a placed
    // item's hazard is the entry with its key: look it up by slot instead of scanning. The
    // matches and the order of the rest are those of the scan.
    constexpr std::uint32_t kAbsent = 0;
    // An item with pk.index 7 at current[2] is stored as position[7] = 3, which leaves 0 free to
    // mean absent.
    std::vector<std::uint32_t> position; // slot index -> position in `current` + 1
    bool by_slot = true;
    for (std::size_t i = 0; i < current.size() && by_slot; ++i) {
        const HazardEntity& e = *current[i].second;
        if (e.kind != HazardEntity::Kind::PlacedItem) {
            by_slot = false;
            break;
        }
        if (e.pk.index >= position.size())
            position.resize(static_cast<std::size_t>(e.pk.index) + 1, kAbsent);
        // Two entries with the same slot index switch find to the linear scan.
        by_slot = position[e.pk.index] == kAbsent;
        position[e.pk.index] = static_cast<std::uint32_t>(i + 1);
    }
    auto find = [&](const HazardEntity& entity) -> std::optional<std::size_t> {
        if (!by_slot) {
            for (std::size_t i = 0; i < current.size(); ++i) {
                if (*current[i].second == entity)
                    return i;
            }
            return std::nullopt;
        }
        if (entity.kind != HazardEntity::Kind::PlacedItem || entity.pk.index >= position.size() ||
            position[entity.pk.index] == kAbsent)
            return std::nullopt;
        const std::size_t i = position[entity.pk.index] - 1;
        // An equal slot index is not enough: an item whose entity differs otherwise counts as
        // unmatched, so its old hazard is removed and the new one added.
        if (!(*current[i].second == entity))
            return std::nullopt;
        return i;
    };
    std::vector<const Hazard*> added;
    for (const Hazard& h : hazards) {
        const std::optional<std::size_t> found = find(h.entity);
        if (!found) {
            added.push_back(&h);
            continue;
        }
        // Swap-remove: the order of the rest changes.
        const std::size_t i = *found;
        // Must come before the swap, which overwrites current[i].
        if (by_slot)
            position[current[i].second->pk.index] = kAbsent;
        current[i] = current.back();
        current.pop_back();
        // With four entries and a match at 1, the last moves to 1 and its position becomes 2. If
        // the match was itself the last entry, nothing moved.
        if (by_slot && i < current.size())
            position[current[i].second->pk.index] = static_cast<std::uint32_t>(i + 1);
    }
    // What is left in current had no match. Removing it first frees slots for the additions.
    for (const auto& [key, entity] : current)
        deregister_hazard_by_key(key);
    for (const Hazard* h : added)
        register_hazard(*h);
}

bool CDEngine::inside_engine_box(const Rect& s) const
{
    // Touching the edge counts as inside, while a NaN coordinate fails and counts as outside.
    return s.x_min >= bbox_.x_min && s.y_min >= bbox_.y_min && s.x_max <= bbox_.x_max &&
           s.y_max <= bbox_.y_max;
}

} // namespace varnel
