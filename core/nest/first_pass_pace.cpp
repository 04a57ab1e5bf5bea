/*
 * Extrapolates how long a first pass over a number of items will take from the progress reported
 * so far, and judges that against a time budget. Each note stores a count and its elapsed time;
 * the projection fits a curve to them, and the pause test, the give-up test and the user's message
 * all draw on it.
 */
#include "core/nest/first_pass_pace.h"

#include <algorithm>

#include "core/nest/run_texts.h"

namespace core::nest {

namespace {

// Fewer items than this say little about the pace.
constexpr int kMinItems = 8;

} // namespace

FirstPassPace::FirstPassPace(int items, double budget)
    : items_(std::max(items, 0)), budget_(budget), at_(static_cast<size_t>(items_) + 1, 0.0)
{
}

void FirstPassPace::note(int done, double elapsed)
{
    if (done < 0 || done > items_)
        return;
    done_ = done;
    elapsed_ = elapsed;
    at_[static_cast<size_t>(done)] = elapsed;
}

double FirstPassPace::projectedSeconds() const
{
    // From 8 items on, the half count is at least 4, so no division below is by zero.
    if (done_ < kMinItems || !(elapsed_ > 0))
        return 0;
    const double k2 = done_;
    const double k1 = done_ / 2;
    // A half count that was never noted reads 0 here, which ends in the purely quadratic fit.
    const double t1 = at_[static_cast<size_t>(done_ / 2)];
    const double t2 = elapsed_;
    // t = a k + b k² through (k1, t1) and (k2, t2).
    double b = (t2 / k2 - t1 / k1) / (k2 - k1);
    // With 1.5 s at 5 items and 4 s at 10, b is 0.02 and a is 0.2, so 20 items project to 12 s.
    double a = t1 / k1 - b * k1;
    if (!(b >= 0)) {
        b = 0;
        a = t2 / k2;
    } else if (!(a >= 0)) {
        a = 0;
        b = t2 / (k2 * k2);
    }
    const double n = items_;
    return std::max(a * n + b * n * n, t2);
}

bool FirstPassPace::mayPause(double pause, double wallElapsed) const
{
    if (!(budget_ > 0))
        return true;
    const double projected = projectedSeconds();
    if (!(projected > 0))
        return wallElapsed + pause < 0.25 * budget_;
    // Only the work still ahead is added, since wallElapsed already covers the time spent.
    return wallElapsed + pause + (projected - elapsed_) < 0.75 * budget_;
}

bool FirstPassPace::hopeless() const
{
    if (!(budget_ > 0))
        return false;
    // A budget of 10 gives a probe of 1 s; from 20 up it stays at 2 s.
    const double probe = std::clamp(0.1 * budget_, 0.5, 2.0);
    return elapsed_ >= probe && done_ >= kMinItems && projectedSeconds() > 1.5 * budget_;
}

std::string firstPassMessage(const FirstPassPace& pace, double chosenSeconds, bool givenUp)
{
    const std::string items = std::to_string(pace.items());
    const double projected = pace.projectedSeconds();
    if (givenUp)
        return "a primeira montagem completa das " + items + " peças levaria " +
               aboutDuration(projected) + "; o tempo escolhido é " + budgetText(chosenSeconds);
    std::string text =
        "o tempo de " + budgetText(chosenSeconds) +
        " acabou antes da primeira montagem completa: " + std::to_string(pace.done()) + " de " +
        items + " peças montadas";
    if (projected > 0)
        text += "; ela levaria " + aboutDuration(projected);
    return text;
}

} // namespace core::nest
