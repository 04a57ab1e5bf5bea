// Pan and zoom of a canvas from its own mouse, wheel and key events, so that every canvas
// navigates alike: the middle button drags the view; where the canvas allows it, so does the
// left button while Space is held; the wheel zooms about the cursor by the view's rules.
//
// The canvas hands each event to the navigator first and passes it on to its tools only when
// the navigator did not take it. The navigator changes the view it is given and sets the mouse
// cursor through a hook: the closed hand when a pan starts, the open hand while Space is held,
// and the canvas's own resting cursor when navigation lets go of it.
//
// Pan states: idle; Space armed (Space held, spacePan only); panning (middle button, or left
// button with Space armed). Releasing the button ends a pan; releasing Space only disarms, and
// an auto-repeated Space press neither arms again nor disturbs a pan. GUI thread only.
#pragma once

#include <QPointF>

#include <functional>

#include "ui/canvas/canvas_view.h"

class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

class ViewNavigator
{
  public:
    struct Options
    {
        // Space held turns a left drag into a pan (the marker canvas); without it Space is the
        // tools' key (the drafting canvas).
        bool spacePan = true;
    };
    using SetCursor = std::function<void(Qt::CursorShape)>;
    using RestCursor = std::function<Qt::CursorShape()>;

    // setCursor applies a shape to the canvas; rest gives the canvas's cursor when no navigation
    // runs (the arrow when not given).
    ViewNavigator(Options options, SetCursor setCursor, RestCursor rest = {});

    // True when the press started a pan: the tool must not see it.
    bool press(const QMouseEvent& e);
    // True when the release ended a pan: the tool must not see it.
    bool release(const QMouseEvent& e);
    // While panning, moves the view by the pointer's movement since the last event and returns
    // true: the tool must not see the move.
    bool move(const QMouseEvent& e, CanvasView& view);
    // True when the key was Space for panning (pressed or released, not auto-repeated).
    bool keyPress(const QKeyEvent& e);
    bool keyRelease(const QKeyEvent& e);
    // Zooms about the cursor by the event's vertical angle delta.
    void wheel(const QWheelEvent& e, CanvasView& view) const;

    bool panning() const { return panning_; }
    bool spaceArmed() const { return spaceArmed_; }

  private:
    bool isPanButton(Qt::MouseButton b) const;
    Qt::CursorShape restCursor() const;

    Options options_;
    SetCursor setCursor_;
    RestCursor rest_;
    bool spaceArmed_ = false;
    bool panning_ = false;
    QPointF last_; // widget pixels
};
