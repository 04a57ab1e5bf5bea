/*
 * Scores a candidate placement by running the collision engine's query with a collector that
 * prices each hazard as it is found. A target ties the borrowed layout and tracker to the moving
 * item's shape, index and own hazard, and aims both evaluator and collector. When evaluations are
 * handed out, the bound travels as an atomic float that each task reads for itself. The batch
 * lives on the caller's stack, so its tasks must all finish before that call returns.
 */
#include "engine/quenby/src/eval/sep_eval.h"

#include <limits>

#include "engine/quenby/src/quantify/collision_loss.h"
#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/util/not_nan.h"

namespace quenby {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

// Borrows layout, tracker and shape by pointer, so they must outlive the target. The own hazard's
// key is found by a linear scan comparing entities.
SepTarget SepTarget::of(const varnel::Layout& layout, const OverlapTracker& tracker,
                        varnel::PlacedItemKey moving)
{
    const varnel::PlacedItem& pi = layout.placed_items()[moving];
    SepTarget t;
    t.layout = &layout;
    t.tracker = &tracker;
    t.shape_cd = pi.item->shape_cd.get();
    t.moving_index = tracker.index_of(moving);
    t.own_entity = varnel::HazardEntity::placed_item(pi.item->id, moving, pi.d_transf);
    t.container_box = layout.cde().exterior().shape->bbox;
    for (const auto& h : layout.cde().hazards()) {
        if (h.value.entity == t.own_entity) {
            t.own_key = h.key;
            return t;
        }
    }
    varnel::invariant_failure("placed item should be registered in the CDE");
}

LossCollector::LossCollector(const SepTarget& target)
{
    retarget(target);
    detected = varnel::HazardCollector(target.layout->cde().hazards().slot_count());
}

void LossCollector::retarget(const SepTarget& target)
{
    tracker_ = target.tracker;
    moving_index_ = target.moving_index;
    container_box_ = target.container_box;
    own_key = target.own_key;
    own_entity = target.own_entity;
}

// Returns true once the loss is past the bound. The comparisons are strict, so a loss equal to the
// bound is kept, while a bound of 0 stops at the first positive charge.
bool LossCollector::insert(const varnel::SimplePolygon& shape, const varnel::Hazard& hazard)
{
    if (hazard.entity.kind == varnel::HazardEntity::Kind::Exterior) {
        const float l =
            exterior_overlap(shape, container_box_) * tracker_->exterior_weight(moving_index_);
        total += l;
        return total > bound;
    }
    if (hazard.entity.kind != varnel::HazardEntity::Kind::PlacedItem) {
        varnel::invariant_failure("not implemented: unsupported hazard entity");
    }
    const std::uint64_t other = tracker_->index_of(hazard.entity.pk);
    // The other item's poles run in the outer loop here.
    const float remaining = bound == kInf ? kInf : bound - total;
    // Past the remaining budget the exact loss is not needed: the evaluation stops here.
    if (!moving_laid_out_) {
        // The poles are reused until begin() clears the flag; if it stayed set, a new candidate
        // would be charged with poles from an earlier position.
        moving_poles_.load(shape);
        moving_laid_out_ = true;
    }
    const float l =
        weighted_pair_overlap_within(*hazard.shape, shape, moving_poles_,
                                     tracker_->pair_weight(moving_index_, other), remaining);
    // The pair loss need not be exact here, so it stays out of the total: with bound 5 and total
    // 3, remaining is 2, and a charge of 2.5 stops with total still 3.
    if (remaining < l)
        return true;
    total += l;
    return total > bound;
}

SepEvaluator::SepEvaluator(const varnel::Layout& layout, const OverlapTracker& tracker,
                           varnel::PlacedItemKey moving)
    : SepEvaluator(SepTarget::of(layout, tracker, moving))
{
}

SepEvaluator::SepEvaluator(const SepTarget& target)
    : target_(target), buffer_(target.shape_cd->clone()), collector_(target)
{
}

void SepEvaluator::retarget(const SepTarget& target)
{
    // Compares shape pointers, and must do so before target_ is overwritten, or they would look
    // equal and the buffer would keep the old shape.
    if (target.shape_cd != target_.shape_cd)
        buffer_ = target.shape_cd->clone();
    target_ = target;
    collector_.retarget(target);
}

varnel::PlacementScore SepEvaluator::evaluate(const varnel::DTransformation& t,
                                              std::optional<varnel::PlacementScore> bound)
{
    return target_.layout->cde().collect_placement_collisions(*target_.shape_cd, buffer_,
                                                              collector_, t, bound);
}

void SepEvaluator::share_with(SharedEvaluation* shared)
{
    shared_ = shared;
}

varnel::TaskShare* SepEvaluator::share() const
{
    return shared_ != nullptr ? shared_->pool().own_share() : nullptr;
}

// Reduces a bound to one float: none or Rejected gives infinity, Free gives 0, Colliding with loss
// 3.5 gives 3.5.
float SepEvaluator::loss_bound_of(const std::optional<varnel::PlacementScore>& bound)
{
    if (!bound || bound->kind == varnel::PlacementScore::Kind::Rejected)
        return kInf;
    return bound->kind == varnel::PlacementScore::Kind::Free ? 0.0f : bound->loss;
}

std::optional<varnel::PlacementScore> SepEvaluator::bound_of_loss(float loss_bound)
{
    // The query turns a Colliding bound into its loss and a Free one into 0, so this bound
    // rejects exactly where the original one does.
    if (loss_bound == kInf)
        return std::nullopt;
    return varnel::PlacementScore::colliding(loss_bound);
}

void SepEvaluator::run_task(void* batch, std::size_t index, std::size_t thread)
{
    Batch& b = *static_cast<Batch*>(batch);
    SepEvaluator& ev = b.shared->scratch(thread, *b.target);
    const float loss_bound = b.loss_bound.load(std::memory_order_relaxed);
    // Keeps the bound this task really read, since evaluate_in_order may store another while tasks
    // run and later compares the two to see whether a rejection still holds.
    b.used[index] = loss_bound;
    b.scores[index] = ev.evaluate(b.ts[index], bound_of_loss(loss_bound));
}

std::pair<varnel::PlacementScore, varnel::PlacementScore>
SepEvaluator::evaluate_pair(const varnel::DTransformation& a, const varnel::DTransformation& b,
                            std::optional<varnel::PlacementScore> bound)
{
    const varnel::DTransformation ts[2] = {a, b};
    varnel::PlacementScore scores[2];
    // Handing out a single evaluation pays only when a thread is already looking for one.
    varnel::TaskShare* share = helpers_looking() > 0 ? this->share() : nullptr;
    if (share == nullptr) {
        scores[0] = evaluate(a, bound);
        scores[1] = evaluate(b, bound);
    } else {
        hand_out(*share, ts, 2, bound, scores);
    }
    return {scores[0], scores[1]};
}

std::uint32_t SepEvaluator::evaluate_ahead(std::span<const varnel::DTransformation> ts,
                                           std::size_t needed,
                                           std::optional<varnel::PlacementScore> bound,
                                           std::span<varnel::PlacementScore> scores)
{
    varnel::TaskShare* share = this->share();
    if (share == nullptr) {
        for (std::size_t i = 0; i < needed; ++i)
            scores[i] = evaluate(ts[i], bound);
        // The low bits mark what was scored: needed 3 gives 0b111. Entries of scores from needed
        // on are left untouched.
        return (std::uint32_t{1} << needed) - 1;
    }
    return hand_out(*share, ts, needed, bound, scores);
}

std::size_t SepEvaluator::helpers_looking() const
{
    return shared_ != nullptr && share() != nullptr ? shared_->pool().helpers_looking() : 0;
}

std::uint32_t SepEvaluator::hand_out(varnel::TaskShare& share,
                                     std::span<const varnel::DTransformation> ts,
                                     std::size_t needed,
                                     std::optional<varnel::PlacementScore> bound,
                                     std::span<varnel::PlacementScore> scores)
{
    const std::size_t n = ts.size();
    used_.resize(n);
    Batch batch;
    batch.shared = shared_;
    batch.target = &target_;
    batch.ts = ts.data();
    batch.scores = scores.data();
    batch.used = used_.data();
    batch.loss_bound.store(loss_bound_of(bound), std::memory_order_relaxed);
    share.open(n, &run_task, &batch);
    // Every task starts out marked and dropped ones are cleared: with n 5 and needed 2, claiming
    // task 3 here turns 0b11111 into 0b10111, and scores[3] holds no result.
    std::uint32_t scored = (std::uint32_t{1} << n) - 1;
    // The wanted ones this thread scores itself; one it can claim past them no other thread
    // took, so it is dropped rather than waited for.
    while (const std::optional<std::size_t> i = share.claim()) {
        if (*i < needed)
            scores[*i] = evaluate(ts[*i], bound);
        else
            scored &= ~(std::uint32_t{1} << *i);
        // Dropped guesses are completed too, or the wait below would not end.
        share.complete(*i);
    }
    // Helpers reach batch, ts and scores through raw pointers, and batch is a local, so returning
    // before every task is done would leave those pointers dangling.
    for (std::size_t i = 0; i < n; ++i) {
        while (!share.done(i))
            varnel::cpu_pause();
    }
    return scored;
}

SharedEvaluation::SharedEvaluation(varnel::WorkerPool& pool) : pool_(pool), threads_(pool.size()) {}

// Finds an evaluator by shape pointer and re-aims it on each call, as item, layout or tracker may
// differ from last time. Holding them by unique_ptr keeps returned references valid when the
// vector grows.
SepEvaluator& SharedEvaluation::scratch(std::size_t thread, const SepTarget& target)
{
    std::vector<std::unique_ptr<SepEvaluator>>& kept = threads_[thread].evaluators;
    for (const std::unique_ptr<SepEvaluator>& ev : kept) {
        if (ev->target().shape_cd == target.shape_cd) {
            ev->retarget(target);
            return *ev;
        }
    }
    kept.push_back(std::make_unique<SepEvaluator>(target));
    return *kept.back();
}

} // namespace quenby
