// CanvasWidget's drawing: GL set-up and teardown, the piece buffers (rebuilt whole when the piece
// list changes, one range rewritten per changed piece), the fabric regenerated every frame for
// the visible area, highlights, animated pieces and the frame statistics.
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

#include "marker/document.h"
#include "marker/size_colors.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/internal/canvas_gl.h"
#include "ui/marker/label_overlay.h"

namespace {

// Positions arrive in millimetres. The shader turns a vertex about u_pivot, then adds u_offset,
// then subtracts the view centre and scales to clip space. Because the offset comes after the
// turn, it moves a piece in the same direction whatever its angle. Marker y grows downwards and
// clip y upwards, hence -p.y.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec3 a_color;
uniform vec2 u_center;
uniform vec2 u_scale;
uniform vec2 u_offset;
uniform vec2 u_rot;
uniform vec2 u_pivot;
out vec3 v_color;
void main()
{
    vec2 d = a_pos - u_pivot;
    vec2 q = vec2(d.x * u_rot.x - d.y * u_rot.y, d.x * u_rot.y + d.y * u_rot.x) + u_pivot + u_offset;
    vec2 p = (q - u_center) * u_scale;
    gl_Position = vec4(p.x, -p.y, 0.0, 1.0);
    v_color = a_color;
}
)";

// u_override is a float used as a flag: 1 paints the whole draw call in u_color with its own
// alpha, 0 takes the vertex colour with u_alpha. It keeps its value between draw calls, so drawing
// code sets it before relying on it.
const char* const kFragmentSource = R"(#version 330 core
in vec3 v_color;
uniform vec4 u_color;
uniform float u_override;
uniform float u_alpha;
out vec4 fragColor;
void main()
{
    fragColor = u_override > 0.5 ? u_color : vec4(v_color, u_alpha);
}
)";

// Highlight colours, RGBA.
struct Rgba
{
    float r, g, b, a;
};
// The fills are translucent, so the size colour still shows a little. Over a yellow piece of (255,
// 209, 77), alpha 0.85 gives about (255, 109, 90). The matching line colours have alpha 1 and
// cover what lies below.
constexpr Rgba kConflictFill{1.0f, 0.36f, 0.36f, 0.85f};
constexpr Rgba kConflictLine{1.0f, 0.36f, 0.36f, 1.0f};
constexpr Rgba kSelectedFill{0.22f, 0.78f, 1.0f, 0.55f};
constexpr Rgba kSelectedLine{0.22f, 0.78f, 1.0f, 1.0f};
constexpr Rgba kStripe{0.95f, 0.55f, 0.25f, 0.35f};

// Drops the colour's own alpha, so a theme colour with transparency would still be drawn solid.
Rgba opaque(const QColor& c)
{
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()),
            static_cast<float>(c.blueF()), 1.0f};
}

// Counts from nanoseconds to keep the fraction: a frame of 400000 ns gives 0.4, where whole
// milliseconds would give 0.
double elapsedMs(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

// Hands out a modifiable reference to one shared pair of sources. initializeGL reads it when a
// context is set up, so a change affects canvases initialised afterwards, while programs already
// linked keep what they were built from.
CanvasShaderSources& canvasShaderSources()
{
    static CanvasShaderSources sources{QString::fromUtf8(kVertexSource),
                                       QString::fromUtf8(kFragmentSource)};
    return sources;
}

// --- vertex arrays ------------------------------------------------------------------------------

void CanvasGl::setupVertexArray(VertexArray& va, bool coloured, GLenum use)
{
    glGenVertexArrays(1, &va.array);
    glBindVertexArray(va.array);
    glGenBuffers(1, &va.buffer);
    va.usage = use;
    glBindBuffer(GL_ARRAY_BUFFER, va.buffer);
    // The stride must match the number of floats the geometry builders write per vertex. Position
    // takes the first two floats, and in a coloured array the colour follows at byte 8.
    const GLsizei stride = static_cast<GLsizei>(
        (coloured ? kColouredVertexFloats : kPlainVertexFloats) * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    if (coloured) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(2 * sizeof(float)));
    }
    // The attribute pointers have recorded the buffer by now, so unbinding it does not detach it
    // from the vertex array. That is also why upload can replace the data by binding the buffer
    // alone.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CanvasGl::destroyVertexArray(VertexArray& va)
{
    // A zero name means the object was not created, so no GL call is made for it. Clearing the
    // struct at the end makes a second call harmless.
    if (va.buffer)
        glDeleteBuffers(1, &va.buffer);
    if (va.array)
        glDeleteVertexArrays(1, &va.array);
    va = {};
}

void CanvasGl::upload(VertexArray& va, const std::vector<float>& data)
{
    glBindBuffer(GL_ARRAY_BUFFER, va.buffer);
    // Replaces the buffer's whole storage, so the new data may be longer or shorter than the old.
    // Empty data gives a buffer of zero bytes, and the draw calls then have to be skipped by their
    // counts.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                 data.empty() ? nullptr : data.data(), va.usage);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// --- set-up and teardown ------------------------------------------------------------------------

CanvasWidget::~CanvasWidget()
{
    // The GL names belong to this widget's context, so it has to be current while they are
    // deleted. gl_ is null if initializeGL has not run, and then there is nothing to release.
    if (gl_) {
        makeCurrent();
        gl_->destroyVertexArray(gl_->outlines);
        gl_->destroyVertexArray(gl_->fills);
        gl_->destroyVertexArray(gl_->fabric);
        gl_->program.removeAllShaders();
        doneCurrent();
        gl_.reset();
    }
    tool_.reset();
}

QString CanvasWidget::noContextReason()
{
    return tr("o OpenGL não criou o contexto de desenho");
}

QString CanvasWidget::noVideoMemoryReason()
{
    return tr("faltou memória de vídeo para o desenho");
}

// Stops drawing each time it is called, but records and signals just the first reason, so later
// failures of the same widget stay silent. The reason must not be empty, because an empty
// graphicsFailure_ stands for no failure yet.
void CanvasWidget::failGraphics(const QString& reason)
{
    if (gl_)
        gl_->ready = false;
    if (!graphicsFailure_.isEmpty())
        return;
    graphicsFailure_ = reason;
    emit graphicsFailed(reason);
}

// Reads errors until none is left, so other kinds of error are discarded too and do not turn up in
// the next check. The limit of 16 reads ends the loop when a lost context goes on reporting. The
// context must be current and gl_'s functions initialised.
bool CanvasWidget::outOfVideoMemory()
{
    bool out = false;
    // Errors queue up: each read takes one, and a lost context keeps giving one.
    for (int i = 0; i < 16; ++i) {
        const GLenum error = gl_->glGetError();
        if (error == GL_NO_ERROR)
            break;
        out = out || error == GL_OUT_OF_MEMORY;
    }
    return out;
}

void CanvasWidget::initializeGL()
{
    if (gl_) {
        // A new context (the widget moved to another window): the old objects went with the
        // old context.
        gl_.reset();
    }
    gl_ = std::make_unique<CanvasGl>();
    CanvasGl& g = *gl_;
    // gl_ exists from here on but is not ready, and its GL functions are not resolved yet. paintGL
    // therefore takes its functions from the context for the clear.
    if (!context() || !context()->isValid()) {
        failGraphics(noContextReason());
        return;
    }
    g.initializeOpenGLFunctions();
    const QSurfaceFormat f = context()->format();
    rendererText_ =
        QStringLiteral("OpenGL %1.%2 — %3")
            .arg(f.majorVersion())
            .arg(f.minorVersion())
            .arg(QString::fromLatin1(reinterpret_cast<const char*>(g.glGetString(GL_RENDERER))));

    const CanvasShaderSources& src = canvasShaderSources();
    if (!g.program.addShaderFromSourceCode(QOpenGLShader::Vertex, src.vertex) ||
        !g.program.addShaderFromSourceCode(QOpenGLShader::Fragment, src.fragment) ||
        !g.program.link()) {
        qWarning("Falha ao compilar shaders: %s", qPrintable(g.program.log()));
        failGraphics(tr("os programas de desenho do OpenGL não compilaram"));
        return;
    }
    // Locations are known only after a successful link, and another link could change them, so
    // they are read again for each new context.
    g.uCenter = g.program.uniformLocation("u_center");
    g.uScale = g.program.uniformLocation("u_scale");
    g.uColor = g.program.uniformLocation("u_color");
    // The usage hints follow how often the data changes: the piece buffers are kept across frames
    // and partly rewritten, while the fabric buffer is replaced in every drawn frame.
    g.setupVertexArray(g.outlines, true, GL_DYNAMIC_DRAW);
    g.setupVertexArray(g.fills, true, GL_DYNAMIC_DRAW);
    g.setupVertexArray(g.fabric, false, GL_STREAM_DRAW);
    for (const CanvasGl::VertexArray* va : {&g.outlines, &g.fills, &g.fabric}) {
        if (!va->array || !va->buffer) {
            failGraphics(noVideoMemoryReason());
            return;
        }
    }
    g.uOverride = g.program.uniformLocation("u_override");
    g.uAlpha = g.program.uniformLocation("u_alpha");
    g.uOffset = g.program.uniformLocation("u_offset");
    g.uRot = g.program.uniformLocation("u_rot");
    g.uPivot = g.program.uniformLocation("u_pivot");

    g.glDisable(GL_DEPTH_TEST);
    g.glEnable(GL_BLEND);
    // Alpha gets its own factors so that the framebuffer stays opaque after the opaque clear. A
    // stripe of alpha 0.35 over 1 gives 0.35 + 1 * 0.65 = 1. With the colour factors it would give
    // 0.35 * 0.35 + 0.65 = 0.77, and the widget could show through.
    g.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (outOfVideoMemory()) {
        failGraphics(noVideoMemoryReason());
        return;
    }
    // Set last, so that any early return above leaves a canvas that just clears its background.
    // The new buffers hold nothing yet, hence the full rebuild at the first frame.
    g.ready = true;
    fullRebuild_ = true;
}

// --- piece geometry -----------------------------------------------------------------------------

void CanvasWidget::rebuildGeometry()
{
    QElapsedTimer clock;
    clock.start();
    CanvasGl& g = *gl_;
    // Fills both vertex lists and the ranges in one pass. The ranges must describe exactly what is
    // in the buffers, since partial updates, highlights and animated pieces all find their
    // vertices through them.
    buildMarkerGeometry(*document_, g.lineData, g.fillData, g.ranges);
    g.upload(g.outlines, g.lineData);
    g.upload(g.fills, g.fillData);
    fullRebuild_ = false;
    ++stats_.fullUploads;
    stats_.fullUploadMs = elapsedMs(clock);
}

// Builds the vertices of one piece into scratch lists and writes them over its old range, leaving
// the other pieces' data alone. An index with no piece or no range is ignored.
void CanvasWidget::updatePieceGeometry(int index)
{
    CanvasGl& g = *gl_;
    const MarkerPiece* p = document_->piece(index);
    if (!p || !g.ranges.contains(index))
        return;
    g.scratchLines.clear();
    g.scratchFills.clear();
    appendPieceGeometry(*p, sizeColour(*document_, p->size), g.scratchLines, g.scratchFills);
    const auto i = static_cast<size_t>(index);
    const int lines = static_cast<int>(g.scratchLines.size()) / kColouredVertexFloats;
    const int fills = static_cast<int>(g.scratchFills.size()) / kColouredVertexFloats;
    // A range has no spare room. If a piece of 18 line vertices came back with 20, the last two
    // would overwrite the start of the next piece. Nothing is written in that case: the flag makes
    // paintGL rebuild everything before it draws.
    if (lines != g.ranges.lineCount[i] || fills != g.ranges.fillCount[i]) {
        fullRebuild_ = true;
        return;
    }
    const auto write = [&g](CanvasGl::VertexArray& va, int first, const std::vector<float>& data) {
        if (data.empty())
            return;
        g.glBindBuffer(GL_ARRAY_BUFFER, va.buffer);
        // The ranges count vertices while GL wants bytes, so the start is multiplied by the floats
        // per vertex and the size of a float.
        g.glBufferSubData(GL_ARRAY_BUFFER,
                          static_cast<GLintptr>(first) * kColouredVertexFloats * sizeof(float),
                          static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data());
        g.glBindBuffer(GL_ARRAY_BUFFER, 0);
    };
    write(g.outlines, g.ranges.lineFirst[i], g.scratchLines);
    write(g.fills, g.ranges.fillFirst[i], g.scratchFills);
    ++stats_.pieceUploads;
}

void CanvasWidget::rebuildFabricGeometry()
{
    CanvasGl& g = *gl_;
    // Besides the vertices, this sets the ranges for area, grid, border and stripes that paintGL
    // draws from, so it has to run before them in the same frame.
    buildFabricGeometry(drawnFabricLength(*document_, displayLength_), document_->fabricWidth(),
                        view_, document_->stripes(), g.fabricGeometry);
    g.upload(g.fabric, g.fabricGeometry.vertices);
}

// --- drawing ------------------------------------------------------------------------------------

void CanvasWidget::drawExceptAnimated(unsigned primitive, const std::vector<int>& starts,
                                      const std::vector<int>& counts, int total)
{
    CanvasGl& g = *gl_;
    g.program.setUniformValue(g.uOverride, 0.0f);
    g.program.setUniformValue(g.uAlpha, g.fillAlpha);
    const int n = static_cast<int>(starts.size());
    int at = 0;
    for (const AnimatedPiece& a : animated_) {
        if (a.index < 0 || a.index >= n)
            continue;
        const auto i = static_cast<size_t>(a.index);
        if (starts[i] > at)
            g.glDrawArrays(primitive, at, starts[i] - at);
        // The position does not move backwards, so a piece listed twice does not cause vertices to
        // be drawn again.
        at = std::max(at, starts[i] + counts[i]);
    }
    if (total > at)
        g.glDrawArrays(primitive, at, total - at);
}

// Redraws ranges of the bound array in one flat colour, so the caller must bind fills or outlines
// to match the argument. Conflicts go first and the selection after them, which leaves the
// selection outline on top. u_override is still 1 on return.
void CanvasWidget::drawHighlights(bool fills)
{
    CanvasGl& g = *gl_;
    const std::vector<int>& first = fills ? g.ranges.fillFirst : g.ranges.lineFirst;
    const std::vector<int>& count = fills ? g.ranges.fillCount : g.ranges.lineCount;
    const GLenum primitive = fills ? GL_TRIANGLES : GL_LINES;
    const auto draw = [&](int i, const Rgba& c, int vertices) {
        if (!g.ranges.contains(i) || vertices <= 0)
            return;
        g.program.setUniformValue(g.uColor, c.r, c.g, c.b, c.a);
        g.glDrawArrays(primitive, first[static_cast<size_t>(i)], vertices);
    };
    const auto all = [&](int i) {
        return g.ranges.contains(i) ? count[static_cast<size_t>(i)] : 0;
    };
    g.program.setUniformValue(g.uOverride, 1.0f);
    if (document_->conflictCount() > 0)
        for (int i = 0; i < g.ranges.size(); ++i)
            if (document_->hasConflict(i))
                draw(i, fills ? kConflictFill : kConflictLine, all(i));
    // The lower bound keeps a zero scale from dividing by zero.
    const double px = 1 / std::max(1e-9, view_.scale); // one pixel in mm
    for (const int i : document_->selection()) {
        const MarkerPiece* p = document_->piece(i);
        if (!p)
            continue;
        if (fills) {
            // The tint would turn a colliding piece grey-violet and hide the collision (the piece
            // just dragged is the one whose collision matters): a selected piece in conflict
            // keeps the conflict red, and its thick outline says it is selected.
            if (!document_->hasConflict(i))
                draw(i, kSelectedFill, all(i));
            continue;
        }
        draw(i, kSelectedLine, all(i));
        // The outline edges (the first vertices of the piece's line range) drawn again one pixel
        // out in each direction: a three-pixel line that reads over any fill.
        const int edges = std::min(all(i), 2 * static_cast<int>(p->outline.size()));
        for (const auto& [dx, dy] : {std::pair{px, 0.0}, {-px, 0.0}, {0.0, px}, {0.0, -px}}) {
            g.program.setUniformValue(g.uOffset, static_cast<float>(dx), static_cast<float>(dy));
            draw(i, kSelectedLine, edges);
        }
        // Without this the next selected piece would have its first outline drawn one pixel off.
        g.program.setUniformValue(g.uOffset, 0.0f, 0.0f);
    }
}

void CanvasWidget::drawAnimatedPieces()
{
    CanvasGl& g = *gl_;
    std::vector<const AnimatedPiece*> order;
    for (const AnimatedPiece& a : animated_)
        if (g.ranges.contains(a.index))
            order.push_back(&a);
    // Pieces with more lift are drawn later and so lie on top. The stable sort keeps equal lifts
    // in their given order, so they do not swap places between frames.
    std::stable_sort(
        order.begin(), order.end(),
        [](const AnimatedPiece* a, const AnimatedPiece* b) { return a->lift < b->lift; });
    const double px = 1 / std::max(1e-9, view_.scale);
    const auto offset = [&g](double dx, double dy) {
        g.program.setUniformValue(g.uOffset, static_cast<float>(dx), static_cast<float>(dy));
    };
    g.fillAlpha = 1.0f;
    for (const AnimatedPiece* a : order) {
        const auto i = static_cast<size_t>(a->index);
        const int fillFirst = g.ranges.fillFirst[i];
        const int fillCount = g.ranges.fillCount[i];
        const int lineFirst = g.ranges.lineFirst[i];
        const int lineCount = g.ranges.lineCount[i];
        // The shader takes cosine and sine, not the angle. As y points down, a positive angle
        // turns the piece clockwise on screen.
        g.program.setUniformValue(g.uRot, static_cast<float>(std::cos(a->angle)),
                                  static_cast<float>(std::sin(a->angle)));
        g.program.setUniformValue(g.uPivot, static_cast<float>(a->pivotX),
                                  static_cast<float>(a->pivotY));
        const double lift = a->lift;
        const double glow = a->glow;
        g.glBindVertexArray(g.fills.array);
        // Two black copies of the fill, the second twice as far away and fainter, make a stepped
        // shadow. Distances are in pixels, so the shadow looks the same at any zoom: at 2 px/mm
        // and full lift they are 2.5 x 3.5 mm and 5 x 7 mm. Where both cover white the result is
        // 255 * 0.78 * 0.86, about 171. They must precede the fill, which covers them.
        if (lift > 0.01) {
            g.program.setUniformValue(g.uOverride, 1.0f);
            offset(a->offsetX + 5 * px * lift, a->offsetY + 7 * px * lift);
            g.program.setUniformValue(g.uColor, 0.0f, 0.0f, 0.0f, static_cast<float>(0.22 * lift));
            g.glDrawArrays(GL_TRIANGLES, fillFirst, fillCount);
            offset(a->offsetX + 10 * px * lift, a->offsetY + 14 * px * lift);
            g.program.setUniformValue(g.uColor, 0.0f, 0.0f, 0.0f, static_cast<float>(0.14 * lift));
            g.glDrawArrays(GL_TRIANGLES, fillFirst, fillCount);
        }
        // Takes the shadow's offset and flat colour off again before the piece itself is drawn.
        offset(a->offsetX, a->offsetY);
        g.program.setUniformValue(g.uOverride, 0.0f);
        g.program.setUniformValue(g.uAlpha, g.fillAlpha);
        g.glDrawArrays(GL_TRIANGLES, fillFirst, fillCount);
        if (glow > 0.01) {
            g.program.setUniformValue(g.uOverride, 1.0f);
            g.program.setUniformValue(g.uColor, kSelectedFill.r, kSelectedFill.g, kSelectedFill.b,
                                      static_cast<float>(0.65 * glow));
            g.glDrawArrays(GL_TRIANGLES, fillFirst, fillCount);
        }
        g.glBindVertexArray(g.outlines.array);
        g.program.setUniformValue(g.uOverride, 0.0f);
        g.glDrawArrays(GL_LINES, lineFirst, lineCount);
        if (glow > 0.01) {
            g.program.setUniformValue(g.uOverride, 1.0f);
            g.program.setUniformValue(g.uColor, kSelectedLine.r, kSelectedLine.g, kSelectedLine.b,
                                      static_cast<float>(glow));
            g.glDrawArrays(GL_LINES, lineFirst, lineCount);
        }
    }
    offset(0, 0);
    g.program.setUniformValue(g.uRot, 1.0f, 0.0f);
    g.program.setUniformValue(g.uPivot, 0.0f, 0.0f);
}

void CanvasWidget::paintGL()
{
    QElapsedTimer frame;
    frame.start();
    const theme::Palette& palette = theme::palette();
    const Rgba background = opaque(palette[theme::MarkerBg]);
    QOpenGLFunctions* f = context()->functions();
    // Clears before the readiness check, so a canvas that cannot draw still shows the theme's
    // background and not stale contents.
    f->glClearColor(background.r, background.g, background.b, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    if (!isGlReady())
        return;
    CanvasGl& g = *gl_;
    if (f->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        failGraphics(noVideoMemoryReason()); // the widget's own framebuffer was not made
        return;
    }
    // Set again in each frame because this state belongs to the context, and other painting in it,
    // such as a QPainter's, may have changed it since initializeGL.
    g.glDisable(GL_DEPTH_TEST);
    g.glEnable(GL_BLEND);
    g.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    g.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // Runs before the buffers are brought up to date and before animated_ is read, so its changes
    // can show in this same frame.
    stepAnimation();

    // A full rebuild covers the changed pieces as well, so their list is simply dropped. The
    // second check is needed because updatePieceGeometry can ask for a rebuild itself, and the
    // ranges would otherwise be out of date for this frame.
    if (fullRebuild_) {
        rebuildGeometry();
        dirty_.clear();
    } else if (!dirty_.empty()) {
        for (const int i : dirty_)
            updatePieceGeometry(i);
        dirty_.clear();
        if (fullRebuild_)
            rebuildGeometry();
    }
    rebuildFabricGeometry();
    // One check after all of the frame's uploads. Drawing from a buffer whose allocation failed
    // would have undefined contents, so the frame ends here.
    if (outOfVideoMemory()) {
        failGraphics(noVideoMemoryReason());
        return;
    }

    g.program.bind();
    g.program.setUniformValue(g.uCenter, static_cast<float>(view_.centerX),
                              static_cast<float>(view_.centerY));
    // Clip space is 2 units wide. At 2 px/mm in a view 800 pixels wide, the factor is 0.005 per
    // mm, so a point 100 mm right of the centre lands at 0.5, halfway to the right edge.
    g.program.setUniformValue(g.uScale, static_cast<float>(view_.scale * 2 / view_.size.width()),
                              static_cast<float>(view_.scale * 2 / view_.size.height()));
    // The neutral transform for everything that is not animated: (1, 0) is the cosine and sine of
    // zero. A rotation of (0, 0) would collapse all vertices onto the pivot.
    g.program.setUniformValue(g.uOffset, 0.0f, 0.0f);
    g.program.setUniformValue(g.uRot, 1.0f, 0.0f);
    g.program.setUniformValue(g.uPivot, 0.0f, 0.0f);

    // Fabric: area, grid, border, each in one colour.
    const FabricGeometry& fabric = g.fabricGeometry;
    g.glBindVertexArray(g.fabric.array);
    g.program.setUniformValue(g.uOverride, 1.0f);
    const auto drawFabric = [&](const FabricGeometry::Range& r, GLenum primitive, const Rgba& c) {
        if (r.count <= 0)
            return;
        g.program.setUniformValue(g.uColor, c.r, c.g, c.b, c.a);
        g.glDrawArrays(primitive, r.first, r.count);
    };
    drawFabric(fabric.area, GL_TRIANGLES, opaque(palette[theme::MarkerSurface]));
    drawFabric(fabric.grid, GL_LINES, opaque(palette[theme::MarkerRaised]));
    drawFabric(fabric.border, GL_LINES, opaque(palette[theme::MarkerLine]));

    // Fills, then their highlights; the stripes over them; outlines, then theirs; animated
    // pieces on top.
    g.fillAlpha = 1.0f;
    g.glBindVertexArray(g.fills.array);
    // Animated pieces are left out here and drawn at the end; otherwise they would also appear at
    // their resting place. With none, a single call draws the whole buffer.
    if (!animated_.empty()) {
        drawExceptAnimated(GL_TRIANGLES, g.ranges.fillFirst, g.ranges.fillCount,
                           g.ranges.fillTotal);
    } else if (g.ranges.fillTotal > 0) {
        g.program.setUniformValue(g.uOverride, 0.0f);
        g.program.setUniformValue(g.uAlpha, 1.0f);
        g.glDrawArrays(GL_TRIANGLES, 0, g.ranges.fillTotal);
    }
    if (!liveMode_)
        drawHighlights(true);
    // Translucent stripe lines over the pieces, so that stripes and checks can be matched on
    // them (drawn with the fabric, the opaque pieces hid them).
    if (fabric.stripes.count > 0) {
        // The fills' array is still bound, and the stripe range counts vertices in the fabric
        // buffer.
        g.glBindVertexArray(g.fabric.array);
        g.program.setUniformValue(g.uOverride, 1.0f);
        drawFabric(fabric.stripes, GL_LINES, kStripe);
    }
    g.glBindVertexArray(g.outlines.array);
    if (!animated_.empty()) {
        drawExceptAnimated(GL_LINES, g.ranges.lineFirst, g.ranges.lineCount, g.ranges.lineTotal);
    } else if (g.ranges.lineTotal > 0) {
        g.program.setUniformValue(g.uOverride, 0.0f);
        g.glDrawArrays(GL_LINES, 0, g.ranges.lineTotal);
    }
    if (!liveMode_)
        drawHighlights(false);
    if (!animated_.empty())
        drawAnimatedPieces();
    g.glBindVertexArray(0);
    g.program.release();
    overlay_->update();

    // The time covers the work of issuing the frame on the CPU. The GPU may still be carrying it
    // out, as nothing here waits for it.
    updateStatistics(elapsedMs(frame));
    if (bench_.running)
        benchmarkStep();
}

// Adds up frames and publishes averages once at least 500 ms have passed, then starts a new
// window: 30 frames in 500 ms give 30 * 1000 / 500 = 60 fps. Time without painting counts too, so
// the rate drops when the canvas is idle.
void CanvasWidget::updateStatistics(double frameMs)
{
    statsPaintMs_ += frameMs;
    ++statsFrames_;
    const double elapsed = elapsedMs(statsClock_);
    if (elapsed < 500)
        return;
    stats_.fps = statsFrames_ * 1000.0 / elapsed;
    stats_.frameMs = statsPaintMs_ / statsFrames_;
    // Counts outline vertices alone, without fills or fabric.
    stats_.vertices = gl_->ranges.lineTotal;
    statsFrames_ = 0;
    statsPaintMs_ = 0;
    statsClock_.restart();
    emit statsChanged(stats_);
}
