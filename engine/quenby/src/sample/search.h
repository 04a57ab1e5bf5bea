// Placement search for one item: score random samples, keep the best distinct ones in a
// SampleShortlist, polish each with a coarse coordinate descent and the best with a fine one.
//
// Generic over the evaluator (sample_eval.h). Used by the left-bottom-fill constructor (no
// current placement) and the separator workers (with the item's present placement).
// Lengths in the instance's unit, rotations in radians. One thread per call.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/quenby/src/eval/sample_eval.h"
#include "engine/quenby/src/sample/coord_descent.h"
#include "engine/quenby/src/sample/sampling_counts.h"
#include "engine/quenby/src/sample/uniform_sampler.h"
#include "engine/varnel/src/entities/item.h"
#include "engine/varnel/src/util/rng.h"

namespace quenby {

// The best few distinct samples, best first. Never holds a Rejected score, never more than
// `capacity` entries. Two samples are similar when they share the mirror flag, lie closer than
// the similarity distance in x and in y, and their rotations (mod 2 pi, sign kept) differ by
// less than one degree; of similar samples only the best is kept.
class SampleShortlist
{
  public:
    using Entry = std::pair<varnel::DTransformation, PlacementScore>;

    SampleShortlist(std::uint64_t capacity, float similarity_distance)
        : capacity_(capacity), distance_(similarity_distance)
    {
    }

    void offer(const varnel::DTransformation& t, const PlacementScore& s);

    // The last entry's score when full, else none.
    std::optional<PlacementScore> worst() const;
    // The first entry, or none when empty.
    std::optional<Entry> best() const;
    const std::vector<Entry>& entries() const { return entries_; }

    bool similar(const varnel::DTransformation& a, const varnel::DTransformation& b) const;

  private:
    std::uint64_t capacity_;
    float distance_;
    std::vector<Entry> entries_;
};

// The descent settings of a search, m being the smaller side of the item's own collision-shape
// box: coarse 0.25 m -> 0.02 m and 5 -> 1 degrees; fine 0.01 m -> 0.001 m and 0.5 -> 0.05
// degrees. Turning only for items with continuous rotation.
DescentConfig coarse_descent(float m, bool turning);
DescentConfig fine_descent(float m, bool turning);
// The smaller of the width and height of the item's untransformed collision shape box.
float item_min_dimension(const varnel::Item& item);

// The item's present transformation and the bounding box of its present (placed) shape.
struct CurrentPlacement
{
    varnel::DTransformation transformation;
    varnel::Rect shape_box;
};

// Scores `samples` in order, each against the shortlist's worst score, and offers them. An
// evaluator that hands out evaluations may score a sample against an older worst; the shortlist
// ends the same (SepEvaluator::evaluate_in_order).
template <Evaluator E>
void offer_samples(E& evaluator, std::span<const varnel::DTransformation> samples,
                   SampleShortlist& shortlist)
{
    if constexpr (requires { E::shares_evaluations; }) {
        evaluator.evaluate_in_order(
            samples, [&] { return shortlist.worst(); },
            [&](std::size_t i, const PlacementScore& s) { shortlist.offer(samples[i], s); });
    } else {
        for (const varnel::DTransformation& t : samples)
            shortlist.offer(t, evaluator.evaluate(t, shortlist.worst()));
    }
}

// Samples (present placement, then `local_samples` inside its box, then `container_samples`
// over the container), coarse descents of the shortlisted ones, and a fine descent of the best.
// None when nothing evaluated was better than Rejected.
template <Evaluator E>
std::optional<std::pair<varnel::DTransformation, PlacementScore>>
search_placement(const varnel::Item& item, const std::optional<CurrentPlacement>& current,
                 E& evaluator, const SamplingCounts& counts, const varnel::Rect& container_box,
                 varnel::Rng& rng)
{
    const float m = item_min_dimension(item);
    SampleShortlist shortlist(counts.refine_count, 0.05f * m);

    std::optional<UniformSampler> local;
    if (current) {
        shortlist.offer(current->transformation,
                        evaluator.evaluate(current->transformation, std::nullopt));
        local = UniformSampler::build(current->shape_box, item, container_box);
    }
    const std::optional<UniformSampler> global =
        UniformSampler::build(container_box, item, container_box);

    // Drawing every sample first takes the same draws from the generator: evaluations draw none.
    std::vector<varnel::DTransformation> samples;
    samples.reserve((local ? counts.local_samples : 0) + (global ? counts.container_samples : 0));
    if (local) {
        for (std::uint64_t i = 0; i < counts.local_samples; ++i)
            samples.push_back(local->draw(rng));
    }
    if (global) {
        for (std::uint64_t i = 0; i < counts.container_samples; ++i)
            samples.push_back(global->draw(rng));
    }
    offer_samples(evaluator, samples, shortlist);

    const bool turning = item.rotations.is_continuous();
    const DescentConfig coarse = coarse_descent(m, turning);
    const std::vector<SampleShortlist::Entry> shortlisted = shortlist.entries();
    for (const auto& [t, s] : shortlisted) {
        const auto refined = refine_by_descent(t, s, evaluator, coarse, rng);
        shortlist.offer(refined.first, refined.second);
    }

    const auto best = shortlist.best();
    if (!best)
        return std::nullopt;
    return refine_by_descent(best->first, best->second, evaluator, fine_descent(m, turning), rng);
}

} // namespace quenby
