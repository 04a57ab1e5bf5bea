#include <QLoggingCategory>
#include <QSurfaceFormat>
#include <QTest>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "marker/size_colors.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/foundation/theme.h"
#include "ui/marker/internal/canvas_gl.h"
#include "ui/marker/testing/canvas_fixture.h"

namespace {

using marker_testing::square;
using testing_support::CanvasTest;

// c drawn over `under` with alpha a, per channel in 0..255.
QColor blended(QColor top, double a, QColor under)
{
    const auto mix = [a](double t, double u) {
        return static_cast<int>(std::lround(t * a + u * (1 - a)));
    };
    return QColor(mix(top.redF() * 255, under.red()), mix(top.greenF() * 255, under.green()),
                  mix(top.blueF() * 255, under.blue()));
}

// Channels within 2 of each other (rounding of the blend and of the float colours).
::testing::AssertionResult near(QColor actual, QColor expected)
{
    if (std::abs(actual.red() - expected.red()) <= 2 &&
        std::abs(actual.green() - expected.green()) <= 2 &&
        std::abs(actual.blue() - expected.blue()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "drawn " << actual.red() << "," << actual.green() << "," << actual.blue()
           << ", expected " << expected.red() << "," << expected.green() << "," << expected.blue();
}

// Two 100 mm squares on the fabric: one of size M (the first size colour), one without a size.
// The view fits them at about 1.65 px/mm, so the fabric beyond x = 450 and above y = 0 shows
// the canvas background, and the grid step is 10 mm.
class CanvasRenderTest : public CanvasTest
{
  protected:
    void showTwoSquares()
    {
        show({square(100, 150, 150, "A", "M", "M"), square(100, 400, 150, "B", "M", "")});
    }
    // A point of each square away from its outline and grain arrow.
    static constexpr core::Vec2 inA{175, 175};
    static constexpr core::Vec2 inB{425, 175};
};

TEST_F(CanvasRenderTest, DrawsFabricAndPiecesInThemeAndSizeColours)
{
    showTwoSquares();
    ASSERT_TRUE(canvas->isGlReady());
    EXPECT_TRUE(canvas->rendererText().startsWith(QStringLiteral("OpenGL ")));
    const QImage image = frame();
    canvas->grab().save(testing_support::picturePath(QStringLiteral("canvas_two_squares.png")));

    const theme::Palette& light = theme::palette();
    EXPECT_TRUE(near(colourAt(image, inA), QColor(255, 209, 77)));
    EXPECT_TRUE(near(colourAt(image, inB), QColor(219, 227, 235)));
    EXPECT_TRUE(near(colourAt(image, {255, 245}), light[theme::MarkerSurface])); // fabric
    EXPECT_TRUE(near(colourAt(image, {480, 150}), light[theme::MarkerBg]));      // beyond it
    EXPECT_TRUE(near(colourAt(image, {275, -20}), light[theme::MarkerBg]));
    EXPECT_EQ(light[theme::MarkerSurface], QColor(255, 255, 255));
}

TEST_F(CanvasRenderTest, ThemeSwitchShowsAtTheNextFrame)
{
    showTwoSquares();
    theme::apply(&testing_support::glApp(), theme::Kind::Dark);
    const QImage dark = frame();
    theme::apply(&testing_support::glApp(), theme::Kind::Light);
    EXPECT_TRUE(near(colourAt(dark, {255, 245}), QColor::fromRgbF(0.122f, 0.137f, 0.157f)));
    EXPECT_TRUE(near(colourAt(dark, {480, 150}), QColor::fromRgbF(0.043f, 0.047f, 0.055f)));
    EXPECT_TRUE(near(colourAt(dark, inA), QColor(255, 209, 77))); // sizes keep their colours
}

TEST_F(CanvasRenderTest, HighlightsSelectionAndConflictsExceptInLiveMode)
{
    showTwoSquares();
    const QColor yellow(255, 209, 77);
    const QColor grey(219, 227, 235);
    doc->select(0);
    const PieceState startB = doc->pieces()[1].state;
    PieceState onA = startB;
    onA.x = 230; // B now overlaps A
    doc->applyState(1, onA);
    ASSERT_TRUE(doc->hasConflict(0));
    ASSERT_TRUE(doc->hasConflict(1));

    QImage image = frame();
    canvas->grab().save(testing_support::picturePath(QStringLiteral("canvas_highlights.png")));
    // A is selected and in conflict: it keeps the conflict fill, no selection tint over it, and
    // its outline is the selection's, thick enough to read on the red (one pixel inside too).
    const QColor cyan = QColor::fromRgbF(0.22f, 0.78f, 1);
    const QColor conflictA = blended(QColor::fromRgbF(1, 0.36f, 0.36f), 0.85, yellow);
    EXPECT_TRUE(near(colourAt(image, {160, 175}), conflictA));
    const QPointF leftEdge = canvas->toScreen({100, 175});
    int cyanPixels = 0;
    for (int dx = -2; dx <= 2; ++dx)
        cyanPixels += near(image.pixelColor(static_cast<int>(leftEdge.x()) + dx,
                                            static_cast<int>(leftEdge.y())),
                           cyan)
                          ? 1
                          : 0;
    EXPECT_GE(cyanPixels, 2);
    // B is drawn after A and lies on top where they overlap; it is only in conflict.
    EXPECT_TRUE(
        near(colourAt(image, {250, 175}), blended(QColor::fromRgbF(1, 0.36f, 0.36f), 0.85, grey)));

    // Without its conflict the selected piece takes the selection tint.
    doc->applyState(1, startB);
    ASSERT_FALSE(doc->hasConflict(0));
    image = frame();
    EXPECT_TRUE(near(colourAt(image, {160, 175}), blended(cyan, 0.55, yellow)));

    canvas->setLiveMode(true);
    image = frame();
    EXPECT_TRUE(near(colourAt(image, {160, 175}), yellow));
}

TEST_F(CanvasRenderTest, StripesShowOverThePieces)
{
    doc->setStripeRepeat({0, 20, 0, 0}); // a line across the fabric every 20 mm of its width
    showTwoSquares();
    const QImage image = frame();
    const QColor yellow(255, 209, 77);
    const QColor stripe = QColor::fromRgbF(0.95f, 0.55f, 0.25f);
    // On piece A, on the line at y = 160 and between two lines.
    EXPECT_TRUE(near(colourAt(image, {175, 160}), blended(stripe, 0.35, yellow)));
    EXPECT_TRUE(near(colourAt(image, {175, 170}), yellow));
}

TEST_F(CanvasRenderTest, MovingOnePieceRewritesOnlyItsRange)
{
    showTwoSquares();
    const RenderStats start = canvas->renderStats();
    EXPECT_EQ(start.fullUploads, 1);
    EXPECT_EQ(start.vertices, 2 * (4 * 2 + 10)); // outline edges and grain arrow, both squares

    PieceState s = doc->pieces()[1].state;
    s.y += 40;
    doc->applyState(1, s);
    QImage image = frame();
    RenderStats now = canvas->renderStats();
    EXPECT_EQ(now.fullUploads, 1);
    EXPECT_EQ(now.pieceUploads, start.pieceUploads + 1);
    EXPECT_TRUE(near(colourAt(image, {425, 215}), QColor(219, 227, 235))); // drawn where it went
    EXPECT_TRUE(near(colourAt(image, {425, 105}), theme::palette()[theme::MarkerSurface]));

    doc->resetPieces(); // the piece list was rebuilt: everything goes up again
    frame();
    now = canvas->renderStats();
    EXPECT_EQ(now.fullUploads, 2);
}

TEST_F(CanvasRenderTest, EmptyMarkerShowsOnlyTheBackground)
{
    show({});
    const QImage image = frame();
    const QColor bg = theme::palette()[theme::MarkerBg];
    for (const QPoint p : {QPoint(5, 5), QPoint(400, 300), QPoint(795, 595), QPoint(200, 450)})
        EXPECT_TRUE(near(image.pixelColor(p), bg)) << p.x() << "," << p.y();
}

TEST_F(CanvasRenderTest, AnimatedPieceIsDrawnWhereItsTransformPutsIt)
{
    showTwoSquares();
    AnimatedPiece a;
    a.index = 1;
    a.offsetX = 0;
    a.offsetY = 120; // B drawn 120 mm lower, its own place left empty
    a.glow = 0;
    canvas->setAnimatedPieces({a});
    const QImage image = frame();
    EXPECT_TRUE(near(colourAt(image, {425, 295}), QColor(219, 227, 235)));
    EXPECT_TRUE(near(colourAt(image, inB), theme::palette()[theme::MarkerSurface]));
    EXPECT_TRUE(near(colourAt(image, inA), QColor(255, 209, 77)));
}

TEST_F(CanvasRenderTest, LiftedPieceCastsTwoShadowsDownRight)
{
    showTwoSquares();
    CanvasView v = canvas->view();
    v.scale = 2; // the shadows lie 2.5 x 3.5 mm and 5 x 7 mm down-right of A (x 100..200)
    v.centerX = 200;
    v.centerY = 150;
    canvas->setView(v);
    const double white = 255;
    const double both = white * (1 - 0.22) * (1 - 0.14);
    const double outer = white * (1 - 0.14);
    struct Case
    {
        float lift;
        double x; // mm, at y = 155, between grid lines
        double grey;
    };
    const Case cases[] = {
        {1, 201.5, both}, {1, 204, outer}, {1, 207, white}, {0, 201.5, white}, {0, 204, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lift " << c.lift << " at x " << c.x);
        AnimatedPiece a;
        a.index = 0;
        a.lift = c.lift;
        canvas->setAnimatedPieces({a});
        const int g = static_cast<int>(std::lround(c.grey));
        EXPECT_TRUE(near(colourAt(frame(), {c.x, 155}), QColor(g, g, g)));
        if (c.lift == 1 && c.x == 201.5)
            canvas->grab().save(testing_support::picturePath(QStringLiteral("canvas_lifted.png")));
    }
}

TEST_F(CanvasRenderTest, ShaderThatFailsToCompileLeavesAClearedCanvas)
{
    static int warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg &&
                text.startsWith(QStringLiteral("Falha ao compilar shaders: ")))
                ++warnings;
        });
    CanvasShaderSources& sources = canvasShaderSources();
    const CanvasShaderSources kept = sources;
    sources.fragment = QStringLiteral("#version 330 core\nthis is not GLSL\n");
    showTwoSquares();
    sources = kept;
    const QImage image = frame();
    frame();
    qInstallMessageHandler(previous);

    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(canvas->isGlReady());
    EXPECT_TRUE(near(colourAt(image, inA), theme::palette()[theme::MarkerBg]));
}

// A canvas that cannot draw (its shader programs do not compile, here broken or given a context
// of a kind they are not written for) says why once, whatever paints and resizes follow, so that
// its page can go; it only clears.
TEST_F(CanvasRenderTest, ACanvasThatCannotDrawSaysWhyOnce)
{
    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    CanvasShaderSources& sources = canvasShaderSources();
    const CanvasShaderSources kept = sources;
    const QSurfaceFormat usual = QSurfaceFormat::defaultFormat();
    const Case cases[] = {
        {"shaders that do not compile",
         [&] { sources.fragment = QStringLiteral("#version 330 core\nnot GLSL\n"); },
         [&] { sources = kept; }},
        {"a context of another kind",
         [&] {
             QSurfaceFormat other = usual;
             other.setRenderableType(QSurfaceFormat::OpenGLES);
             other.setVersion(9, 0);
             QSurfaceFormat::setDefaultFormat(other);
         },
         [&] { QSurfaceFormat::setDefaultFormat(usual); }},
    };
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString&) {}); // the shader log
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.reset();
        c.spoil();
        QStringList reasons;
        canvas = std::make_unique<CanvasWidget>(doc.get());
        QObject::connect(canvas.get(), &CanvasWidget::graphicsFailed,
                         [&reasons](const QString& reason) { reasons << reason; });
        canvas->resize(800, 600);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
        c.mend();
        const QImage image = frame();
        canvas->resize(900, 600);
        frame();
        EXPECT_EQ(reasons, QStringList{"os programas de desenho do OpenGL não compilaram"});
        EXPECT_EQ(canvas->graphicsFailure(), reasons.value(0));
        EXPECT_FALSE(canvas->isGlReady());
        EXPECT_TRUE(near(colourAt(image, inA), theme::palette()[theme::MarkerBg]));
    }
    qInstallMessageHandler(previous);
}

} // namespace
