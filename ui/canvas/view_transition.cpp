#include "ui/canvas/view_transition.h"

#include <algorithm>

void ViewTransition::start(const CanvasView& from, const CanvasView& to, int ms)
{
    from_ = from;
    to_ = to;
    ms_ = std::max(1, ms);
    clock_.start();
    active_ = true;
}

CanvasView ViewTransition::viewAt(double elapsedMs) const
{
    const double t = std::min(elapsedMs / ms_, 1.0);
    // At the end exactly the target, not its round trip through the logarithm.
    return t >= 1 ? to_ : interpolatedView(from_, to_, easeInOutCubic(t));
}

CanvasView ViewTransition::step()
{
    const double elapsed = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    if (elapsed / ms_ >= 1) // as viewAt reckons the end
        active_ = false;
    return viewAt(elapsed);
}
