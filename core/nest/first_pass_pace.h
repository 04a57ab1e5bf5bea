// The clock of a run's first greedy pass: how long the whole pass will take, projected from the
// pace of the items laid so far, whether it can end within the run's budget, and the Portuguese
// sentence a run that has to give up ends with.
//
// Why a projection and not a plain rate: every item of a bottom-left pass walks the rows of the
// layout laid so far, so on a long marker each item costs more than the one before. The pass
// is modelled as t(k) = a k + b k² seconds for k items (a: the cost of an item on an empty
// fabric; b: what each laid item adds to the next ones), fitted through the pace at half the
// items laid and at all of them; a and b are never negative.
//
// Seconds. A plain value, used by the thread that decodes.
#pragma once

#include <string>
#include <vector>

namespace core::nest {

class FirstPassPace
{
  public:
    // items: the items of the pass; budget: the seconds it may take from its start (0 or less:
    // none, and the pass is never given up).
    FirstPassPace(int items, double budget);

    // `done` items were laid in `elapsed` seconds of work since the pass began (pauses left
    // out).
    void note(int done, double elapsed);
    // Whether a pause of `pause` seconds (the live view's, after a piece) still leaves the pass
    // its time: the pass so far (wallElapsed, pauses included), the pause and the rest of the
    // work as projected within three quarters of the budget; before the pace is measured, the
    // pass so far and the pause within a quarter of it. Always true without a budget.
    bool mayPause(double pause, double wallElapsed) const;
    // The whole pass, projected from the pace so far; 0 while too little was measured.
    double projectedSeconds() const;
    // The pass clearly cannot end within its budget: measured for a while (a tenth of the budget,
    // at least half a second and at most two), and projected beyond 1.5 times the budget.
    bool hopeless() const;

    int items() const { return items_; }
    int done() const { return done_; }
    double budget() const { return budget_; }

  private:
    int items_;
    double budget_;
    int done_ = 0;
    double elapsed_ = 0;
    std::vector<double> at_; // at_[k]: seconds when k items were done
};

// Why a run with a budget of chosenSeconds has no complete layout, as its result message: given
// up early ("a primeira montagem completa das N peças levaria cerca de …; o tempo escolhido é
// …") or cut at its deadline ("o tempo de … acabou antes da primeira montagem completa: k de N
// peças montadas", with the projection when there is one).
std::string firstPassMessage(const FirstPassPace& pace, double chosenSeconds, bool givenUp);

} // namespace core::nest
