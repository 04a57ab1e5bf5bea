// The select/move tool of the marker canvas. Click, Ctrl-click, Shift-click and a selection box
// (dragged rightwards: pieces wholly inside; leftwards: pieces it touches) choose pieces; a
// drag moves the selection with a live preview, and a single dropped piece slides on into
// contact when the document's magnet is on (Alt holds it where it was dropped); the wheel over a
// selected piece mirrors (plain), turns by 1° (Shift) or 90° (Ctrl) the selection about its
// common centre, committed 700 ms after the last notch; arrows nudge by 1 mm (10 with Ctrl), and
// Shift+arrow pushes a single piece until contact. Every finished gesture is one undo step of
// the document named after it; previews make none. Texts reach the status bar through the
// canvas's statusMessage signal. GUI thread only.
#pragma once

#include <QPointF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

#include "core/geometry/vec2.h"
#include "marker/piece/marker_piece.h"
#include "ui/marker/marker_tool.h"

class Document;

class SelectMoveTool : public MarkerTool
{
  public:
    // The wheel gesture is committed this long after its last notch, ms.
    static constexpr int kWheelCommitMs = 700;

    SelectMoveTool();
    ~SelectMoveTool() override;

    QString name() const override;
    void activate(CanvasWidget* canvas) override;
    void deactivate(CanvasWidget* canvas) override;
    void press(CanvasWidget* canvas, QMouseEvent* event) override;
    void move(CanvasWidget* canvas, QMouseEvent* event) override;
    void release(CanvasWidget* canvas, QMouseEvent* event) override;
    bool key(CanvasWidget* canvas, QKeyEvent* event) override;
    bool wheel(CanvasWidget* canvas, QWheelEvent* event) override;
    // The pressed piece while a drag is under way.
    int activePiece() const override { return mode_ == 1 ? pressedPiece_ : -1; }

  private:
    using States = std::map<int, PieceState>;

    // Live preview, no undo: every piece of `base` turned by `angle` degrees about the centre of
    // their boxes in the base states, moved by `offset` (mm) and mirrored by `mirrorSteps`
    // (0 normal, 1 horizontally, 2 vertically, counted modulo 3).
    static void applyGroupTransform(Document& d, const States& base, core::Vec2 offset,
                                    double angle, int mirrorSteps);
    // Ends the open wheel gesture as one undo step.
    void commitWheel(CanvasWidget* canvas);
    void releaseBox(CanvasWidget* canvas, QPointF at);
    void releaseDrag(CanvasWidget* canvas, QMouseEvent* event);
    static States selectedStates(const Document& d);

    int mode_ = 0; // 0 idle, 1 dragging pieces, 2 drawing a selection box
    bool moved_ = false;
    int pressedPiece_ = -1;
    core::Vec2 pressPoint_;
    core::Vec2 lastPoint_;
    core::Vec2 dragDirection_;
    States dragStart_;
    double dragAngle_ = 0;
    int dragMirrorSteps_ = 0;
    double wheelRemainder_ = 0;

    States gestureStart_;
    double gestureAngle_ = 0;
    int gestureMirrorSteps_ = 0;
    States base_;
    States committed_;
    int baseMirrorSteps_ = 0;
    double baseAngle_ = 0;
    int generation_ = 0;

    QPointF boxPress_;
    bool additiveBox_ = false;
    std::vector<int> boxBase_;

    // Lets a delayed commit that outlives the tool (the canvas kept running, the tool was
    // replaced) see that the tool is gone.
    std::shared_ptr<int> alive_;
};
