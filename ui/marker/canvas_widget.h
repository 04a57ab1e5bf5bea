// The central view of the marker screen: one fabric page of a marker Document drawn through
// OpenGL 3.3 core (the fabric, its grid and stripes, every piece in its size colour, selection
// and conflict highlights, the pieces the main window animates), with a transparent
// LabelOverlay on top for pins, labels, the info card and the selection box.
//
// The canvas owns the view (pan, wheel zoom, fit, eased transitions), routes mouse and key input
// to its current MarkerTool, and reports the cursor position, the zoom, the tool's status texts,
// frame statistics and benchmark results through its signals. It never changes the document
// itself: the tool does, through the document's operations. It follows the document's signals:
// a reset of the piece list rebuilds all piece vertices on the GPU and refits the view; a
// changed piece rewrites only that piece's vertex range.
//
// The program requests CanvasWidget::surfaceFormat as Qt's default surface format before any
// widget exists. The document is not owned and must outlive the canvas. GUI thread only.
#pragma once

#include <QElapsedTimer>
#include <QMetaType>
#include <QOpenGLWidget>
#include <QRectF>
#include <QString>
#include <QSurfaceFormat>

#include <memory>
#include <unordered_set>
#include <vector>

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"
#include "ui/canvas/canvas_view.h"
#include "ui/canvas/view_navigator.h"
#include "ui/canvas/view_transition.h"
#include "ui/marker/animated_piece.h"
#include "ui/marker/marker_tool.h"

class Document;
class LabelOverlay;
struct CanvasGl;
struct OverlayScene;

// Frame statistics, sent every half second of painting and readable at any time.
struct RenderStats
{
    double fps = 0;     // frames painted per second over the last period
    double frameMs = 0; // average time spent inside the paint call per frame, ms
    int vertices = 0;   // total outline vertex count
    // Geometry uploads since the canvas was made: whole uploads of the piece buffers, per-piece
    // rewrites of one range, and the time the last whole upload took (building the vertex
    // arrays and handing them to GL), ms.
    int fullUploads = 0;
    int pieceUploads = 0;
    double fullUploadMs = 0;
};
Q_DECLARE_METATYPE(RenderStats)

class CanvasWidget : public QOpenGLWidget
{
    Q_OBJECT

  public:
    // `document` is shown, not owned.
    explicit CanvasWidget(Document* document, QWidget* parent = nullptr);
    ~CanvasWidget() override;

    // OpenGL 3.3 core profile, 4 samples, swap interval 1 (vertical sync) or 0.
    static QSurfaceFormat surfaceFormat(bool vsync);

    Document* document() const { return document_; }

    // --- view ------------------------------------------------------------------------------
    const CanvasView& view() const { return view_; }
    // Takes the centre and scale of v (the scale clamped to the zoom range) and repaints; the
    // widget size stays the canvas's own. Sends no zoomChanged.
    void setView(const CanvasView& v);
    QPointF toScreen(core::Vec2 model) const { return view_.toScreen(model); }
    core::Vec2 toModel(QPointF screen) const { return view_.toModel(screen); }
    // Fits every piece (on and off the fabric) at once, or [0, 1000] x [0, fabric width] for an
    // empty marker; each side at least 300 mm, plus 5 %, inside a 40-pixel border. Fits (and
    // the animated ones below) keep the pieces off the info card: when they would run under
    // it, they go below it or left of it, whichever shows them larger.
    void zoomToFit();
    // Eases to the fit of the pieces and the used fabric over ms milliseconds (at least 1);
    // nothing for a marker without pieces.
    void animateToMarker(int ms);
    // Eases to the fit of a marker rectangle (each side at least 300 mm, plus 4 %).
    void animateTo(const core::geom::Bounds& rect, int ms);
    bool isAnimating() const { return transition_.active(); }

    // --- tool ------------------------------------------------------------------------------
    // Deactivates the old tool, installs the new one, destroys the old one, activates the new.
    void setTool(std::unique_ptr<MarkerTool> tool);
    MarkerTool* tool() const { return tool_.get(); }

    // --- what is drawn -----------------------------------------------------------------------
    double labelHeight() const { return labelHeight_; } // mm, 0 = no labels
    // While live mode is on (a nesting run shown live) no selection or conflict highlight and
    // no info card are drawn.
    void setLiveMode(bool on);
    bool liveMode() const { return liveMode_; }
    // The fabric length drawn instead of the used length while it is 0 or more; -1 = none.
    void setDisplayLength(double mm);
    double displayLength() const { return displayLength_; }
    // Pieces drawn with a temporary transform, sorted by ascending index by the caller; an
    // empty list ends every piece animation.
    void setAnimatedPieces(std::vector<AnimatedPiece>&& pieces);
    const std::vector<AnimatedPiece>& animatedPieces() const { return animated_; }
    // The tool's selection box in widget pixels (an empty rectangle for none) and whether it is
    // a crossing box (dragged leftwards).
    void setRubberBand(QRectF rect, bool crossing);
    QRectF rubberBand() const { return rubberBand_; }
    bool rubberBandCrossing() const { return rubberCrossing_; }
    // The piece under the mouse, -1 when none (followed while the left button is not held).
    // It follows the view too (a zoom or a fit moves the pieces under a still pointer), and is
    // -1 once the pointer has left the canvas (for another widget, or a dialog over it).
    int hoverPiece() const { return hoverPiece_; }
    LabelOverlay* overlay() const { return overlay_; }
    // What the overlay paints at its next repaint; its hover piece is the tool's active piece
    // (the one dragged) while a gesture moves one, else hoverPiece().
    OverlayScene overlayScene() const;

    // --- renderer ----------------------------------------------------------------------------
    // "OpenGL <major>.<minor> — <renderer>", filled when GL is set up.
    QString rendererText() const { return rendererText_; }
    // GL is set up and the shaders compiled; until then every paint only clears.
    bool isGlReady() const;
    // Why the canvas cannot draw (no GL context, shader programs that do not compile, no video
    // memory for its buffers), in words for the user; empty while it can.
    QString graphicsFailure() const { return graphicsFailure_; }
    RenderStats renderStats() const;

    // --- benchmark ---------------------------------------------------------------------------
    // Flies the camera over the marker for ms milliseconds, repainting as fast as the surface
    // allows, then restores the view and emits benchmarkFinished.
    void startBenchmark(int ms);
    bool benchmarkRunning() const { return bench_.running; }

  public slots:
    // Label text height in mm; 0 or less turns labels off.
    void setLabelHeight(double mm);

  signals:
    void cursorMoved(double xMm, double yMm);
    void zoomChanged(double pxPerMm);
    void statusMessage(const QString& text);
    void statsChanged(RenderStats s);
    void benchmarkFinished(const QString& report, double avgFps, double low1Fps);
    // The canvas cannot draw (graphicsFailure() says why); sent once, from inside the GL set-up,
    // a resize or a paint, so a receiver that takes the canvas away connects it queued. Every
    // later paint only clears.
    void graphicsFailed(const QString& reason);

  protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int w, int h) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    // The hover piece again for the last pointer position, after the view changed under it.
    void followPointer();
    // View transitions.
    void startAnimation(const core::geom::Bounds& rect, int ms);
    // The view fitted to rect (grown by factor) with the border, kept clear of the info card.
    CanvasView fittedTo(const core::geom::Bounds& rect, double factor) const;
    void stepAnimation();

    // Rendering (canvas_render.cpp).
    void rebuildGeometry();
    void updatePieceGeometry(int index);
    void rebuildFabricGeometry();
    void drawExceptAnimated(unsigned primitive, const std::vector<int>& starts,
                            const std::vector<int>& counts, int total);
    void drawAnimatedPieces();
    void drawHighlights(bool fills);
    void updateStatistics(double frameMs);
    // Records why the canvas cannot draw and says so once (graphicsFailed).
    void failGraphics(const QString& reason);
    // GL ran out of memory since the last check (every pending error is read).
    bool outOfVideoMemory();
    static QString noContextReason();
    static QString noVideoMemoryReason();

    // Benchmark (canvas_benchmark.cpp).
    void benchmarkStep();

    Document* document_;
    std::unique_ptr<MarkerTool> tool_;
    LabelOverlay* overlay_;
    CanvasView view_;

    ViewTransition transition_;

    int hoverPiece_ = -1;
    // Where the pointer last moved over the canvas (widget pixels), while it is over it.
    QPointF pointer_;
    bool pointerInside_ = false;
    bool liveMode_ = false;
    QRectF rubberBand_;
    bool rubberCrossing_ = false;
    std::vector<AnimatedPiece> animated_;
    double displayLength_ = -1;
    double labelHeight_ = 15;

    ViewNavigator navigator_;
    bool fittedOnce_ = false;

    QString rendererText_;
    QString graphicsFailure_;
    std::unique_ptr<CanvasGl> gl_; // GL objects, piece ranges, uploads (canvas_render.cpp)
    bool fullRebuild_ = true;
    std::unordered_set<int> dirty_;
    QElapsedTimer statsClock_;
    int statsFrames_ = 0;
    double statsPaintMs_ = 0;
    RenderStats stats_;

    struct Benchmark
    {
        bool running = false;
        int durationMs = 0;
        QElapsedTimer clock;
        QElapsedTimer frameClock;
        std::vector<double> frameMs;
        CanvasView savedView;
        double endX = 0; // end of the camera path (it starts at 0, 0), mm
        double endY = 0;
    };
    Benchmark bench_;
};
