// Coordinate descent of one placement: from a start transformation, step along a random axis
// (x, y, both diagonals, or rotation when turning), grow the step by 1.1 while it improves,
// halve it otherwise, and stop when every step is below its limit.
//
// Generic over the evaluator (sample_eval.h); every candidate is evaluated with the current
// score as bound. Translations in the instance's length unit, rotations in radians; rotations
// are not reduced to [0, 2 pi).
#pragma once

#include <cmath>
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

// Scores of both candidates of a step, each against `bound`; an evaluator that can hand out
// evaluations may score them on two threads at once.
template <Evaluator E>
std::pair<PlacementScore, PlacementScore>
evaluate_both(E& evaluator, const varnel::DTransformation& a, const varnel::DTransformation& b,
              const PlacementScore& bound)
{
    if constexpr (requires { E::shares_evaluations; }) {
        return evaluator.evaluate_pair(a, b, bound);
    } else {
        const PlacementScore sa = evaluator.evaluate(a, bound);
        return {sa, evaluator.evaluate(b, bound)};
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

    while (!(xs < config.step_limit && ys < config.step_limit &&
             (!config.turning || ts < config.turn_limit))) {
        const auto [first, second] = descent_candidates(current, axis, xs, ys, ts);
        const auto [s1, s2] = evaluate_both(evaluator, first, second, score);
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
        if (!keep_axis)
            axis = draw_descent_axis(rng, config.turning);
    }
    return {current, score};
}

} // namespace quenby
