// CanvasWidget: construction, its state, the view and its transitions, what the overlay paints
// from, and the routing of input between navigation and the current tool. GL set-up, teardown
// and drawing are in canvas_render.cpp, the overlay's pass in label_overlay.cpp, the benchmark
// in canvas_benchmark.cpp.
#include "ui/marker/canvas_widget.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

#include "core/units/units.h"
#include "marker/document.h"
#include "ui/foundation/theme.h"
#include "ui/marker/internal/canvas_gl.h"
#include "ui/marker/label_overlay.h"

namespace {

// Pixels kept free around a fitted rectangle.
constexpr double kFitBorder = 40;
// Between a fitted marker and the info card it is kept clear of.
constexpr double kCardGap = 10;

} // namespace

CanvasWidget::CanvasWidget(Document* document, QWidget* parent)
    : QOpenGLWidget(parent), document_(document),
      navigator_({.spacePan = true}, [this](Qt::CursorShape shape) { setCursor(shape); })
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events only while a button is held, and the hover piece
    // would stop following a free pointer.
    setMouseTracking(true);
    setMinimumSize(320, 240);

    overlay_ = new LabelOverlay(this, [this] { return overlayScene(); });
    overlay_->setGeometry(rect());
    overlay_->show();

    connect(document_, &Document::piecesReset, this, [this] {
        // The full rebuild covers every piece, and the pending indices refer to the old list, so
        // they are dropped.
        fullRebuild_ = true;
        dirty_.clear();
        zoomToFit();
    });
    connect(document_, &Document::pieceChanged, this, [this](int index) {
        // Only records the index, with no GL call in the slot; being a set, it holds a piece once
        // however often it changes between two frames.
        dirty_.insert(index);
        update();
    });
    connect(document_, &Document::selectionChanged, this, [this] { update(); });
    connect(document_, &Document::fabricChanged, this, [this] { update(); });
    // The fabric colours and the info card's lengths are read at paint time.
    connect(theme::Notifier::instance(), &theme::Notifier::changed, this, [this] { update(); });
    // With the overlay as context object, Qt drops this connection when the overlay is destroyed.
    connect(units::Notifier::instance(), &units::Notifier::changed, overlay_,
            [this] { overlay_->update(); });
    statsClock_.start();
}

bool CanvasWidget::isGlReady() const
{
    return gl_ && gl_->ready;
}

RenderStats CanvasWidget::renderStats() const
{
    RenderStats s = stats_;
    // Read from the current piece ranges at each call rather than kept in stats_; 0 while no GL
    // state exists.
    s.vertices = gl_ ? gl_->ranges.lineTotal : 0;
    return s;
}

QSurfaceFormat CanvasWidget::surfaceFormat(bool vsync)
{
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setVersion(3, 3);
    f.setProfile(QSurfaceFormat::CoreProfile);
    f.setSamples(4);
    f.setSwapInterval(vsync ? 1 : 0);
    return f;
}

// --- view -------------------------------------------------------------------------------------

void CanvasWidget::setView(const CanvasView& v)
{
    view_.centerX = v.centerX;
    view_.centerY = v.centerY;
    view_.scale = view_.clampedScale(v.scale);
    // Has to come after the new centre and scale, because the hover lookup maps the pointer
    // through view_.
    followPointer();
    update();
    overlay_->update();
}

void CanvasWidget::zoomToFit()
{
    core::geom::Bounds all;
    for (const MarkerPiece& p : document_->pieces())
        all = all.united(p.bounds);
    // The union stays empty when there are no pieces, so a nominal metre of fabric is fitted
    // instead.
    if (all.empty())
        all = {0, 0, 1000, document_->fabricWidth()};
    // For an empty marker on 1500 mm fabric in an 800 x 600 widget, 1000 x 1500 grows to 1050 x
    // 1575. Less the borders, 720 x 520 pixels remain, and the height decides: 520 / 1575, about
    // 0.33 pixels per mm.
    view_ = fittedTo(all, 1.05);
    followPointer();
    emit zoomChanged(view_.scale);
    update();
    overlay_->update();
}

void CanvasWidget::animateToMarker(int ms)
{
    core::geom::Bounds all;
    for (const MarkerPiece& p : document_->pieces())
        all = all.united(p.bounds);
    if (all.empty())
        return;
    // Pieces lying off the fabric stay in the box. The minimum of 1 mm gives the fabric part some
    // length even when the used length is 0.
    all = all.united({0, 0, std::max(document_->usedLength(), 1.0), document_->fabricWidth()});
    startAnimation(all, ms);
}

void CanvasWidget::animateTo(const core::geom::Bounds& rect, int ms)
{
    startAnimation(rect, ms);
}

void CanvasWidget::startAnimation(const core::geom::Bounds& rect, int ms)
{
    // The target is worked out once, here; a later change of pieces or hover does not move it
    // while the transition runs.
    transition_.start(view_, fittedTo(rect, 1.04), ms);
    update();
}

CanvasView CanvasWidget::fittedTo(const core::geom::Bounds& rect, double factor) const
{
    // The card the overlay shows when the view is fitted: no piece under the marker's figures.
    const OverlayScene scene = overlayScene();
    // The card's lines depend on the hover piece, so the area to keep clear is measured for the
    // piece hovered before the fit.
    const QRectF card =
        infoCardRect(infoCardLines(*document_, scene.hoverPiece), scene.font, scene.width);
    // Starting from the current view brings in the widget size, which the fit needs.
    CanvasView fitted = view_;
    fitted.fitRectClearOf(grownForFit(rect, factor), kFitBorder, card, kCardGap);
    return fitted;
}

// Advances a running transition by one step. Centre and scale are copied singly so that a resize
// during the transition keeps the new widget size.
void CanvasWidget::stepAnimation()
{
    if (!transition_.active())
        return;
    const CanvasView v = transition_.step();
    view_.centerX = v.centerX;
    view_.centerY = v.centerY;
    view_.scale = v.scale;
    emit zoomChanged(view_.scale);
    // Each step requests the next frame, so repaints drive the transition; the hover piece is
    // looked up once, when the view has come to rest.
    if (transition_.active())
        update();
    else
        followPointer();
}

// The scene borrows the document and the animated list by pointer, so it is meant for immediate
// use and must not outlive the canvas.
OverlayScene CanvasWidget::overlayScene() const
{
    OverlayScene s;
    s.document = document_;
    s.view = view_;
    s.font = font();
    s.width = width();
    // The hover is followed only while no button is held; during a drag the card describes the
    // piece being dragged.
    const int active = tool_ ? tool_->activePiece() : -1;
    s.hoverPiece = active >= 0 ? active : hoverPiece_;
    s.labelHeight = labelHeight_;
    s.liveMode = liveMode_;
    s.animated = &animated_;
    s.rubberBand = rubberBand_;
    s.crossing = rubberCrossing_;
    return s;
}

// --- state set by the main window and the tool --------------------------------------------

void CanvasWidget::setTool(std::unique_ptr<MarkerTool> tool)
{
    // The old tool is still installed here, so tool() returns it during its own deactivate.
    if (tool_)
        tool_->deactivate(this);
    std::unique_ptr<MarkerTool> old = std::exchange(tool_, std::move(tool));
    // Destroyed explicitly, because otherwise the old tool would live until the end of the
    // function and its destructor would run after the new tool's activate.
    old.reset();
    if (tool_)
        tool_->activate(this);
}

void CanvasWidget::setLabelHeight(double mm)
{
    // The comparison also turns a NaN into 0.
    labelHeight_ = mm > 0 ? mm : 0;
    update();
    overlay_->update();
}

void CanvasWidget::setLiveMode(bool on)
{
    liveMode_ = on;
    update();
    overlay_->update();
}

void CanvasWidget::setDisplayLength(double mm)
{
    displayLength_ = mm;
    update();
}

void CanvasWidget::setAnimatedPieces(std::vector<AnimatedPiece>&& pieces)
{
    animated_ = std::move(pieces);
    update();
    overlay_->update();
}

void CanvasWidget::setRubberBand(QRectF rect, bool crossing)
{
    rubberBand_ = rect;
    rubberCrossing_ = crossing;
    update();
    overlay_->update();
}

// --- input ------------------------------------------------------------------------------------

void CanvasWidget::resizeGL(int w, int h)
{
    view_.size = QSizeF(w, h);
    // A fit made before the first resizeGL would use the default size in view_, so the first real
    // size triggers one. Later resizes keep centre and scale and only change how much of the
    // marker shows.
    if (!fittedOnce_) {
        fittedOnce_ = true;
        zoomToFit();
    }
}

void CanvasWidget::resizeEvent(QResizeEvent* event)
{
    QOpenGLWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
    // A canvas of some size has made its context here; without one it never draws.
    if (!event->size().isEmpty() && !isValid())
        failGraphics(noContextReason());
}

void CanvasWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::OtherFocusReason);
    // The navigator is asked first: a press it takes for panning never reaches the tool.
    if (navigator_.press(*event))
        return;
    if (tool_)
        tool_->press(this, event);
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (navigator_.release(*event))
        return;
    if (tool_)
        tool_->release(this, event);
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    const core::Vec2 at = toModel(event->position());
    emit cursorMoved(at.x, at.y);
    pointer_ = event->position();
    pointerInside_ = true;
    // While the left button is held the hover piece stays frozen, so dragging across other pieces
    // does not change it.
    if (!(event->buttons() & Qt::LeftButton)) {
        const int hover = document_->pieceAt(at);
        if (hover != hoverPiece_) {
            hoverPiece_ = hover;
            overlay_->update();
        }
    }
    if (navigator_.move(*event, view_)) {
        update();
        return;
    }
    if (tool_)
        tool_->move(this, event);
}

void CanvasWidget::wheelEvent(QWheelEvent* event)
{
    // The tool goes before the zoom here, unlike for presses and keys: the select tool, for
    // instance, mirrors the selected piece when the wheel turns over it.
    if (tool_ && tool_->wheel(this, event)) {
        event->accept();
        update();
        return;
    }
    navigator_.wheel(*event, view_);
    event->accept();
    // The wheel may turn before any move event has arrived, so its position is stored for the
    // hover lookup below.
    pointer_ = event->position();
    pointerInside_ = true;
    followPointer();
    emit zoomChanged(view_.scale);
    update();
}

void CanvasWidget::leaveEvent(QEvent* event)
{
    // Cleared so that a later fit or zoom cannot bring back a hover piece from the old pointer
    // position.
    pointerInside_ = false;
    if (hoverPiece_ != -1) {
        hoverPiece_ = -1;
        overlay_->update();
    }
    QOpenGLWidget::leaveEvent(event);
}

void CanvasWidget::followPointer()
{
    // There is no mouse event at hand here, so the button state comes from the application; the
    // rule is the same as in mouseMoveEvent.
    if (!pointerInside_ || (QGuiApplication::mouseButtons() & Qt::LeftButton))
        return;
    const int hover = document_->pieceAt(toModel(pointer_));
    if (hover != hoverPiece_) {
        hoverPiece_ = hover;
        overlay_->update();
    }
}

void CanvasWidget::keyPressEvent(QKeyEvent* event)
{
    // Order matters: navigator, then tool, then the base class, which leaves a declined key to the
    // parent widgets. An auto-repeated Space during a pan is declined by the navigator and does
    // reach the tool.
    if (navigator_.keyPress(*event))
        return;
    if (tool_ && tool_->key(this, event)) {
        event->accept();
        return;
    }
    QOpenGLWidget::keyPressEvent(event);
}

void CanvasWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (navigator_.keyRelease(*event))
        return;
    QOpenGLWidget::keyReleaseEvent(event);
}
