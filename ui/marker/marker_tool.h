// The editing tool of the marker canvas (the drafting canvas has tools of its own). The canvas
// owns exactly one tool at a time and hands it every mouse and key event that is not navigation
// (panning with the middle button or with Space held, wheel zoom when the tool declines the
// wheel). A tool changes pieces only through the document's operations: live previews without
// undo, one undo step per finished gesture.
// GUI thread only.
#pragma once

#include <QString>

class CanvasWidget;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

class MarkerTool
{
  public:
    virtual ~MarkerTool() = default;

    // The name shown to the user.
    virtual QString name() const = 0;
    // Called right after the tool is installed on the canvas.
    virtual void activate(CanvasWidget* canvas) = 0;
    // Called before the tool is replaced; it ends any gesture in progress.
    virtual void deactivate(CanvasWidget* canvas) = 0;
    // A mouse press that does not start panning.
    virtual void press(CanvasWidget* canvas, QMouseEvent* event) = 0;
    // A mouse move while not panning.
    virtual void move(CanvasWidget* canvas, QMouseEvent* event) = 0;
    // A mouse release that does not end a pan.
    virtual void release(CanvasWidget* canvas, QMouseEvent* event) = 0;
    // A key press other than Space (an auto-repeated Space included); true when consumed.
    virtual bool key(CanvasWidget* canvas, QKeyEvent* event) = 0;
    // Every wheel event, before the canvas zooms; true when consumed (then nothing zooms).
    virtual bool wheel(CanvasWidget* canvas, QWheelEvent* event) = 0;
    // The piece the gesture in progress moves (the one dragged), -1 when none: the info card
    // describes it instead of the piece last hovered before the press.
    virtual int activePiece() const { return -1; }
};
