// HazardCollector: the set of hazards a collecting query has detected, by HazardKey. Entries
// are stored by slot index with the key's version and a copy of the entity; a 64-bit mask of
// (slot index mod 64) gives a fast negative for contains. Storage is kept across clear().
//
// LossCollectorBase: what the separation query asks of the optimizer's loss collector: the
// detected set, the moving item's own hazard, the running loss and its bound, and the charge of
// each newly detected hazard.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "engine/varnel/src/collision_detection/hazard.h"

namespace varnel {

class HazardCollector
{
  public:
    explicit HazardCollector(std::size_t capacity = 0)
    {
        entries_.reserve(capacity);
        touched_.reserve(capacity);
    }

    bool contains(HazardKey key) const
    {
        if ((mask_ & bit(key)) == 0)
            return false;
        return key.index < entries_.size() && entries_[key.index].has_value() &&
               entries_[key.index]->first == key.version;
    }

    // Holds entity under key. A held entry of the same slot is overwritten unless it holds a
    // newer version.
    void insert(HazardKey key, const HazardEntity& entity)
    {
        mask_ |= bit(key);
        if (key.index >= entries_.size())
            entries_.resize(static_cast<std::size_t>(key.index) + 1);
        auto& e = entries_[key.index];
        if (e && e->first > key.version)
            return;
        if (!e) {
            ++count_;
            touched_.push_back(key.index);
        }
        e.emplace(key.version, entity);
    }

    // Every entry vacant, count 0, mask 0; storage stays allocated.
    void clear()
    {
        // Only the slots filled since the last clear can be held: a query touches a handful of
        // hazards, while the list spans every slot of the engine.
        for (std::uint32_t i : touched_)
            entries_[i].reset();
        touched_.clear();
        count_ = 0;
        mask_ = 0;
    }

    std::size_t len() const { return count_; }
    std::uint64_t mask() const { return mask_; }

    // Makes vacant the first held entry (in slot-index order) whose entity equals entity; ends
    // the process with "entity not found in collector" when there is none.
    void remove_by_entity(const HazardEntity& entity)
    {
        for (auto& e : entries_) {
            if (e && e->second == entity) {
                e.reset();
                --count_;
                return;
            }
        }
        invariant_failure("entity not found in collector");
    }

    // Calls f(key, entity) for every held entry in slot-index order.
    template <class F> void for_each(F&& f) const
    {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]) {
                f(HazardKey{static_cast<std::uint32_t>(i), entries_[i]->first},
                  entries_[i]->second);
            }
        }
    }

    // The held (key, entity) pairs in slot-index order.
    std::vector<std::pair<HazardKey, HazardEntity>> items() const
    {
        std::vector<std::pair<HazardKey, HazardEntity>> out;
        for_each([&](HazardKey k, const HazardEntity& e) { out.emplace_back(k, e); });
        return out;
    }

  private:
    static std::uint64_t bit(HazardKey key) { return std::uint64_t{1} << (key.index % 64u); }

    std::vector<std::optional<std::pair<std::uint32_t, HazardEntity>>> entries_;
    std::vector<std::uint32_t> touched_; // slots made held since the last clear
    std::size_t count_ = 0;
    std::uint64_t mask_ = 0;
};

// The collector of the separation query. The optimizer derives its loss collector from it and
// implements charge(); the query fills `detected` and reads and resets `total` and `bound`.
class LossCollectorBase
{
  public:
    virtual ~LossCollectorBase() = default;

    // Charge of one newly detected hazard, called right after its key was inserted into
    // `detected`; shape is the moving item's shape at the candidate placement. Returns true
    // when the running loss has passed the bound (the query then answers Rejected at once).
    virtual bool insert(const SimplePolygon& shape, const Hazard& hazard) = 0;
    // Called at the start of every evaluation, after the fields below were reset, before the
    // first insert; the moving shape has its new place from here on.
    virtual void begin() {}

    HazardCollector detected;
    HazardKey own_key;       // the moving item's own hazard
    HazardEntity own_entity; // its entity
    float total = 0.0f;      // running loss
    float bound = std::numeric_limits<float>::infinity();
};

} // namespace varnel
