// The separation evaluator: scores a candidate placement of one placed item by the weighted
// overlap it would have with the other items and the outside of the strip.
//
// LossCollector is the optimizer's side of the collision engine's separation query: the query
// detects hazards and hands each new one to insert(), which charges its weighted overlap and
// says when the running loss has passed the bound, so most bad samples stop after a few hazards.
// The moving item stays placed while it is searched; its own hazard is never charged.
//
// An evaluator lives for one placement search of one item; it refers to the layout and the
// tracker, which must not change while it is used. One thread at a time.
//
// Shared evaluations: a worker of the separator that runs on a pool thread can hand part of its
// evaluations to the pool's threads whose own workers are done (share_with). A placement's score
// does not depend on the thread that computes it, and a sample scored against an older, looser
// bound ends up kept or dropped by the shortlist exactly as against the tight one (below), so the
// search's result stays the same bit for bit whoever evaluates what.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/quenby/src/quantify/collision_loss.h"
#include "engine/quenby/src/quantify/tracker.h"
#include "engine/varnel/src/collision_detection/collector.h"
#include "engine/varnel/src/collision_detection/placement_score.h"
#include "engine/varnel/src/entities/layout.h"
#include "engine/varnel/src/geometry/simple_polygon.h"
#include "engine/varnel/src/geometry/transformation.h"
#include "engine/varnel/src/util/thread_pool.h"

namespace quenby {

// What the evaluations of one moving item need to know, read-only: the layout and tracker it is
// scored against and the item's own hazard.
struct SepTarget
{
    const varnel::Layout* layout = nullptr;
    const OverlapTracker* tracker = nullptr;
    const varnel::SimplePolygon* shape_cd = nullptr; // the item's collision shape
    std::uint64_t moving_index = 0;                  // the item's tracker index
    varnel::HazardKey own_key;
    varnel::HazardEntity own_entity;
    varnel::Rect container_box;

    // The moving item's hazard must be registered in the layout's engine ("placed item should
    // be registered in the CDE" otherwise).
    static SepTarget of(const varnel::Layout& layout, const OverlapTracker& tracker,
                        varnel::PlacedItemKey moving);
};

class LossCollector final : public varnel::LossCollectorBase
{
  public:
    explicit LossCollector(const SepTarget& target);
    // Aims the collector at another target, keeping its storage.
    void retarget(const SepTarget& target);

    // Charge of one newly detected hazard, shape the moving item's shape at the candidate.
    bool insert(const varnel::SimplePolygon& shape, const varnel::Hazard& hazard) override;
    void begin() override { moving_laid_out_ = false; }

  private:
    const OverlapTracker* tracker_;
    std::uint64_t moving_index_;
    varnel::Rect container_box_;
    // The moving shape's poles at the candidate, laid out at the first pair of an evaluation.
    PoleLanes moving_poles_;
    bool moving_laid_out_ = false;
};

class SharedEvaluation;

class SepEvaluator
{
  public:
    SepEvaluator(const varnel::Layout& layout, const OverlapTracker& tracker,
                 varnel::PlacedItemKey moving);
    explicit SepEvaluator(const SepTarget& target);
    // Aims the evaluator at another target; the shape buffer is kept for the same shape.
    void retarget(const SepTarget& target);
    const SepTarget& target() const { return target_; }

    // Free (loss 0) when only the item's own hazard collides, Colliding with the weighted loss,
    // or Rejected once the loss passes the bound (none or Rejected: no bound).
    varnel::PlacementScore evaluate(const varnel::DTransformation& t,
                                    std::optional<varnel::PlacementScore> bound);

    // From now on, when called on a thread of shared's pool, evaluate_in_order and
    // evaluate_pair hand evaluations to the pool's idle threads. Null: all on the caller.
    void share_with(SharedEvaluation* shared);

    // Scores every transformation of `ts` and hands the scores to take(i, score) in index order,
    // each score as evaluate(ts[i], bound()) would give it right then, with the scores before it
    // taken. For a caller that keeps the best few scores below bound() (the shortlist) it may
    // instead give a score evaluated earlier, on this thread or another, against another bound:
    // an unrejected score is the same under every bound, and a score rejected against a bound at
    // least as loose as bound() is one the caller drops either way; a score rejected against a
    // tighter bound (the shortlist's worst is loosened when one sample replaces several similar
    // ones) is evaluated again.
    template <class Bound, class Take>
    void evaluate_in_order(std::span<const varnel::DTransformation> ts, Bound&& bound, Take&& take);
    // Scores of a and b, both against `bound`.
    std::pair<varnel::PlacementScore, varnel::PlacementScore>
    evaluate_pair(const varnel::DTransformation& a, const varnel::DTransformation& b,
                  std::optional<varnel::PlacementScore> bound);
    // Scores ts[0 .. needed) against `bound` into `scores` (as long as ts), and those of the
    // rest that the pool's idle threads take while this thread scores the wanted ones: the rest
    // are guesses worth a score only when it comes for free. Returns the mask of the scored
    // ones (ts holds at most 32).
    std::uint32_t evaluate_ahead(std::span<const varnel::DTransformation> ts, std::size_t needed,
                                 std::optional<varnel::PlacementScore> bound,
                                 std::span<varnel::PlacementScore> scores);
    // Threads of the pool looking for evaluations right now (a hint), 0 when this evaluator
    // hands out none.
    std::size_t helpers_looking() const;

    // Marks evaluators whose searches may hand out evaluations (see search_placement).
    static constexpr bool shares_evaluations = true;

  private:
    // One set of evaluations handed out: read by the threads that help, written back per task.
    struct Batch
    {
        SharedEvaluation* shared = nullptr;
        const SepTarget* target = nullptr;
        const varnel::DTransformation* ts = nullptr;
        varnel::PlacementScore* scores = nullptr;
        float* used = nullptr;               // per task the loss bound it was evaluated against
        std::atomic<float> loss_bound{0.0f}; // for the next task taken; +infinity: no bound
    };
    static void run_task(void* batch, std::size_t index, std::size_t thread);
    // Opens ts as tasks of `share`, scores the wanted ones the others did not take and waits
    // for the rest (see evaluate_ahead).
    std::uint32_t hand_out(varnel::TaskShare& share, std::span<const varnel::DTransformation> ts,
                           std::size_t needed, std::optional<varnel::PlacementScore> bound,
                           std::span<varnel::PlacementScore> scores);
    static float loss_bound_of(const std::optional<varnel::PlacementScore>& bound);
    static std::optional<varnel::PlacementScore> bound_of_loss(float loss_bound);
    // The share of the calling thread when evaluations may be handed out, else null.
    varnel::TaskShare* share() const;

    SepTarget target_;
    varnel::SimplePolygon buffer_;
    LossCollector collector_;
    SharedEvaluation* shared_ = nullptr;
    std::vector<varnel::PlacementScore> scores_; // results of the last batch handed out
    std::vector<float> used_;                    // and the loss bounds they were evaluated against
};

// The pool's per-thread evaluators for the evaluations that workers hand out.
class SharedEvaluation
{
  public:
    explicit SharedEvaluation(varnel::WorkerPool& pool);
    varnel::WorkerPool& pool() { return pool_; }
    // An evaluator of pool thread `thread` aimed at `target` (one kept per shape, so that its
    // buffer is cloned once). Only that thread may call this with its number.
    SepEvaluator& scratch(std::size_t thread, const SepTarget& target);

  private:
    struct alignas(64) PerThread
    {
        std::vector<std::unique_ptr<SepEvaluator>> evaluators;
    };
    varnel::WorkerPool& pool_;
    std::vector<PerThread> threads_;
};

template <class Bound, class Take>
void SepEvaluator::evaluate_in_order(std::span<const varnel::DTransformation> ts, Bound&& bound,
                                     Take&& take)
{
    const std::size_t n = ts.size();
    varnel::TaskShare* share = n >= 2 ? this->share() : nullptr;
    if (share == nullptr) {
        for (std::size_t i = 0; i < n; ++i)
            take(i, evaluate(ts[i], bound()));
        return;
    }
    scores_.resize(n);
    used_.resize(n);
    Batch batch;
    batch.shared = shared_;
    batch.target = &target_;
    batch.ts = ts.data();
    batch.scores = scores_.data();
    batch.used = used_.data();
    batch.loss_bound.store(loss_bound_of(bound()), std::memory_order_relaxed);
    share->open(n, &run_task, &batch);
    std::size_t next = 0; // the next score to take
    while (next < n) {
        bool took = false;
        while (next < n && share->done(next)) {
            const std::optional<varnel::PlacementScore> now = bound();
            varnel::PlacementScore s = scores_[next];
            if (s.kind == varnel::PlacementScore::Kind::Rejected &&
                used_[next] < loss_bound_of(now)) {
                s = evaluate(ts[next], now);
            }
            take(next, s);
            ++next;
            took = true;
        }
        if (took)
            batch.loss_bound.store(loss_bound_of(bound()), std::memory_order_relaxed);
        if (next == n)
            break;
        if (const std::optional<std::size_t> i = share->claim()) {
            const std::optional<varnel::PlacementScore> now = bound();
            used_[*i] = loss_bound_of(now);
            scores_[*i] = evaluate(ts[*i], now);
            share->complete(*i);
        } else {
            varnel::cpu_pause(); // the rest are being evaluated elsewhere
        }
    }
}

} // namespace quenby
