// Coordinate descent of one placement: from a start transformation, step along a random axis
// (x, y, both diagonals, or rotation when turning), grow the step by 1.1 while it improves,
// halve it otherwise, and stop when every step is below its limit.
//
// Generic over the evaluator (sample_eval.h); every candidate is evaluated with the current
// score as bound. Translations in the instance's length unit, rotations in radians; rotations
// are not reduced to [0, 2 pi).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/quenby/src/eval/sample_eval.h"
#include "engine/varnel/src/geometry/transformation.h"
#include "engine/varnel/src/util/rng.h"

namespace quenby {

struct DescentConfig
{
    float step_init = 0.0f;  // starting translation step (x and y)
    float step_limit = 0.0f; // translation step below which the descent may stop
    float turn_init = 0.0f;  // starting rotation step, radians
    float turn_limit = 0.0f; // rotation step below which the descent may stop
    bool turning = false;    // rotation steps allowed
};

enum class DescentAxis { Horizontal = 0, Vertical = 1, Rising = 2, Falling = 3, Turn = 4 };

// Without turning one of the four translation axes from the top two bits of one draw; with
// turning a uniform integer below 6, where 4 and 5 give Turn.
inline DescentAxis draw_descent_axis(varnel::Rng& rng, bool turning)
{
    if (!turning)
        return static_cast<DescentAxis>(rng.next_u64() >> 62);
    const std::uint64_t k = rng.below(6);
    return k >= 4 ? DescentAxis::Turn : static_cast<DescentAxis>(k);
}

// The two candidates along axis from t (first the positive direction).
std::pair<varnel::DTransformation, varnel::DTransformation>
descent_candidates(const varnel::DTransformation& t, DescentAxis axis, float xs, float ys,
                   float ts);

// Scales the steps of `axis` by f: x, y, both translation steps by sqrt(f), or the turn step.
inline void scale_descent_steps(DescentAxis axis, float f, float& xs, float& ys, float& ts)
{
    switch (axis) {
    case DescentAxis::Horizontal:
        xs = xs * f;
        break;
    case DescentAxis::Vertical:
        ys = ys * f;
        break;
    case DescentAxis::Rising:
    case DescentAxis::Falling: {
        const float r = std::sqrt(f);
        xs = xs * r;
        ys = ys * r;
        break;
    }
    case DescentAxis::Turn:
        ts = ts * f;
        break;
    }
}

inline bool descent_done(const DescentConfig& config, float xs, float ys, float ts)
{
    return xs < config.step_limit && ys < config.step_limit &&
           (!config.turning || ts < config.turn_limit);
}

// Bit for bit the same placement and the same bound: an evaluation of one gives the other's score.
inline bool same_bits(const varnel::DTransformation& a, const varnel::DTransformation& b)
{
    return std::bit_cast<std::uint32_t>(a.rotation.get()) ==
               std::bit_cast<std::uint32_t>(b.rotation.get()) &&
           std::bit_cast<std::uint32_t>(a.translation[0].get()) ==
               std::bit_cast<std::uint32_t>(b.translation[0].get()) &&
           std::bit_cast<std::uint32_t>(a.translation[1].get()) ==
               std::bit_cast<std::uint32_t>(b.translation[1].get()) &&
           a.reflected == b.reflected;
}
inline bool same_bits(const PlacementScore& a, const PlacementScore& b)
{
    return a.kind == b.kind &&
           std::bit_cast<std::uint32_t>(a.loss) == std::bit_cast<std::uint32_t>(b.loss);
}

// A step's scores, with the scores of the step after it scored ahead while threads are idle.
// Many steps improve on neither side: the descent then stays where it is, halves the step and
// draws a new axis, so the next step's candidates and bound are known before this step's scores
// are. With at least three threads looking for evaluations those two are handed out beside this
// step's two (scored only if other threads take them), and the next step takes their scores when it
// meets exactly those candidates and that bound; a step that moved meets other ones and scores its
// own. Scores depend only on the candidate and the bound, so the descent is the same bit for bit.
struct DescentLookahead
{
    varnel::DTransformation a, b;
    PlacementScore bound, sa, sb;
    bool held = false;
};

template <Evaluator E>
std::pair<PlacementScore, PlacementScore>
evaluate_step(E& evaluator, const varnel::DTransformation& first,
              const varnel::DTransformation& second, const varnel::DTransformation& current,
              const PlacementScore& score, DescentAxis axis, float xs, float ys, float ts,
              const DescentConfig& config, const varnel::Rng& rng, DescentLookahead& ahead)
{
    if constexpr (requires { E::shares_evaluations; }) {
        if (ahead.held && same_bits(ahead.a, first) && same_bits(ahead.b, second) &&
            same_bits(ahead.bound, score)) {
            ahead.held = false;
            return {ahead.sa, ahead.sb};
        }
        ahead.held = false;
        if (evaluator.helpers_looking() >= 3) {
            float nx = xs;
            float ny = ys;
            float nt = ts;
            scale_descent_steps(axis, 0.5f, nx, ny, nt);
            if (!descent_done(config, nx, ny, nt)) {
                varnel::Rng peek = rng; // the draw the descent makes next when it stays
                const DescentAxis next = draw_descent_axis(peek, config.turning);
                const auto [c, d] = descent_candidates(current, next, nx, ny, nt);
                const varnel::DTransformation ts4[4] = {first, second, c, d};
                PlacementScore s4[4];
                const std::uint32_t scored = evaluator.evaluate_ahead(ts4, 2, score, s4);
                ahead = DescentLookahead{c, d, score, s4[2], s4[3], (scored & 0b1100u) == 0b1100u};
                return {s4[0], s4[1]};
            }
        }
        return evaluator.evaluate_pair(first, second, score);
    } else {
        (void)current, (void)axis, (void)xs, (void)ys, (void)ts, (void)config, (void)rng,
            (void)ahead;
        const PlacementScore sa = evaluator.evaluate(first, score);
        return {sa, evaluator.evaluate(second, score)};
    }
}

// `start_score` must be the evaluator's score of `start`.
template <Evaluator E>
std::pair<varnel::DTransformation, PlacementScore>
refine_by_descent(const varnel::DTransformation& start, PlacementScore start_score, E& evaluator,
                  const DescentConfig& config, varnel::Rng& rng)
{
    varnel::DTransformation current = start;
    PlacementScore score = start_score;
    float xs = config.step_init;
    float ys = config.step_init;
    float ts = config.turn_init;
    DescentAxis axis = draw_descent_axis(rng, config.turning);

    DescentLookahead ahead;
    while (!descent_done(config, xs, ys, ts)) {
        const auto [first, second] = descent_candidates(current, axis, xs, ys, ts);
        const auto [s1, s2] = evaluate_step(evaluator, first, second, current, score, axis, xs, ys,
                                            ts, config, rng, ahead);
        const bool take_second = score_better(s2, s1);
        const varnel::DTransformation& chosen = take_second ? second : first;
        const PlacementScore c = take_second ? s2 : s1;

        float f = 0.5f;
        bool keep_axis = false;
        if (score_better(c, score)) {
            current = chosen;
            score = c;
            f = 1.1f;
            keep_axis = true;
        } else if (!score_better(score, c)) { // equal, two Rejected included
            current = chosen;
            score = c;
        }
        scale_descent_steps(axis, f, xs, ys, ts);
        if (!keep_axis)
            axis = draw_descent_axis(rng, config.turning);
    }
    return {current, score};
}

} // namespace quenby
