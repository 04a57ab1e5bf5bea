// An eased transition of a canvas's view from where it is to a target view over a number of
// milliseconds: the zoom moves at a constant rate in log space, the centre in a straight line,
// both along easeInOutCubic (canvas_view.h). The canvas asks for the view of the moment at the
// start of every paint and repaints while the transition runs. GUI thread only.
#pragma once

#include <QElapsedTimer>

#include "ui/canvas/canvas_view.h"

class ViewTransition
{
  public:
    // Starts from `from` towards `to` over ms milliseconds (at least 1), restarting the clock; a
    // transition under way is replaced.
    void start(const CanvasView& from, const CanvasView& to, int ms);
    bool active() const { return active_; }
    int durationMs() const { return ms_; }

    // The view `elapsedMs` after the start; exactly the target from the duration on.
    CanvasView viewAt(double elapsedMs) const;
    // The view of the moment by the transition's clock; the transition ends once its duration
    // has passed. Only while active().
    CanvasView step();

  private:
    CanvasView from_;
    CanvasView to_;
    QElapsedTimer clock_;
    int ms_ = 700;
    bool active_ = false;
};
