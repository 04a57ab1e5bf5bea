/*
 * Tests the benchmark in two stages: its arithmetic on numbers worked out by hand, then a real
 * flight of the canvas. The arithmetic tests pass frame times, figures and flight times straight
 * to the functions, so no measured time enters their results. The flight test fills a marker with
 * generated pieces, flies for 400 ms and waits for the finished signal. As real frame times differ
 * from run to run, it checks the form of the report, relations between the figures and the
 * restored view, not exact rates.
 */
#include "ui/marker/canvas_benchmark.h"

#include <QRegularExpression>
#include <QSignalSpy>

#include <cmath>

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"
#include "marker/layout/generated_pieces.h"
#include "ui/marker/testing/canvas_fixture.h"

namespace {

using testing_support::CanvasTest;

TEST(CanvasBenchmarkFigures, AverageOnePercentLowAndWorstFrame)
{
    struct Case
    {
        const char* what;
        std::vector<double> frames;
        int count;
        double average, low1, worst;
    };
    // 300 frames at 16 ms but three of 50 ms: the slowest 1 % is those three.
    std::vector<double> steady(297, 16.0);
    steady.insert(steady.end(), {50, 50, 50});
    // 50 frames: fewer than 100, so the slowest 1 % is the single worst frame.
    std::vector<double> few(49, 10.0);
    few.push_back(40);
    // The steady case sums to 297 x 16 + 150 = 4902 ms, about 61.2 fps, and its three slowest
    // average 50 ms, which is 20 fps. The short case sums to 530 ms, and its one slowest frame of
    // 40 ms gives 25 fps.
    const Case cases[] = {
        {"none", {}, 0, 0, 0, 0},
        {"steady with three slow", steady, 300, 300 * 1000.0 / (297 * 16 + 150), 20, 50},
        {"few frames", few, 50, 50 * 1000.0 / 530, 25, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BenchmarkFigures f = benchmarkFigures(c.frames);
        EXPECT_EQ(f.frames, c.count);
        EXPECT_DOUBLE_EQ(f.averageFps, c.average);
        EXPECT_DOUBLE_EQ(f.low1Fps, c.low1);
        EXPECT_DOUBLE_EQ(f.worstMs, c.worst);
    }
}

TEST(CanvasBenchmarkFigures, ReportLine)
{
    testing_support::glApp(); // the default locale
    BenchmarkFigures f;
    f.frames = 1234;
    f.averageFps = 59.96;
    f.low1Fps = 44.44;
    f.worstMs = 31.25;
    // The expected text has a dot for thousands and a comma for decimals, so it depends on the
    // default locale. 59.96 rounds up to 60,0 and the tie 31.25 prints as 31,3.
    EXPECT_EQ(benchmarkReport(2000, 123456, f),
              QStringLiteral("2.000 peças, 123.456 vértices · média 60,0 fps · 1% pior 44,4 fps · "
                             "pior quadro 31,3 ms · 1.234 quadros"));
}

TEST(CanvasBenchmarkFigures, CameraFliesOutAndBackZoomingTwice)
{
    CanvasView v;
    v.size = QSizeF(800, 600);
    // The smaller of 0.4 and 0.08 px/mm, so here the length of the path limits the fit.
    const double fit = std::min(600.0 / 1500, 800.0 / 10000); // the whole path
    struct Case
    {
        double at; // share of the flight
        double x, y, scale;
    };
    // At 0.125 of the flight the zoom angle 4 x pi / 8 is a quarter turn, the exponent is 1 and
    // the scale 40 x 0.08 = 3.2. At 0.375 it is three quarters of a turn, the exponent is 0 and
    // the scale is the plain fit. The start and the middle lie halfway, at sqrt(40).
    const Case cases[] = {
        {0, 0, 750, std::sqrt(40.0) * fit},
        {0.125, 5000 * (1 - std::cos(3.14159265 / 4)), 750 + 375 * std::sin(3 * 3.14159265 / 4),
         40 * fit},
        {0.5, 10000, 750, std::sqrt(40.0) * fit},
        {0.375, 5000 * (1 - std::cos(3 * 3.14159265 / 4)), 750 + 375 * std::sin(9 * 3.14159265 / 4),
         fit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        const CanvasView cam = benchmarkCamera(v, c.at * 5000, 5000, 10000, 1500);
        EXPECT_NEAR(cam.centerX, c.x, 1e-3);
        EXPECT_NEAR(cam.centerY, c.y, 1e-3);
        // The tolerance is relative because the scale varies by a factor of 40 along the path.
        EXPECT_NEAR(cam.scale, c.scale, 1e-6 * c.scale);
        EXPECT_EQ(cam.size, v.size);
    }
}

class CanvasBenchmarkTest : public CanvasTest
{
};

TEST_F(CanvasBenchmarkTest, GeneratedMarkerReportsAndRestoresTheView)
{
    show({});
    doc->addPieces(core::makeTestPieces(300, doc->fabricWidth(), 42).pieces, false);
    frame();
    canvas->grab().save(testing_support::picturePath(QStringLiteral("canvas_generated_300.png")));
    CanvasView close = canvas->view();
    close.scale = 0.45;
    close.centerX = 900;
    close.centerY = 750;
    canvas->setView(close);
    canvas->grab().save(
        testing_support::picturePath(QStringLiteral("canvas_generated_300_close.png")));
    CanvasView before = canvas->view();
    before.centerX += 123.25; // anything but the fit
    canvas->setView(before);
    // The spies are created after the setView calls above, so they count only what the flight
    // itself sends.
    QSignalSpy zooms(canvas.get(), &CanvasWidget::zoomChanged);
    QSignalSpy finished(canvas.get(), &CanvasWidget::benchmarkFinished);
    canvas->startBenchmark(400);
    EXPECT_TRUE(canvas->benchmarkRunning());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(canvas->benchmarkRunning());

    const QString report = finished[0][0].toString();
    // The first group is the vertex count and the second the frame count. Both may hold thousands
    // separators, so they are read back through QLocale.
    const QRegularExpression line(QStringLiteral(
        "^300 peças, ([0-9.]+) vértices · média [0-9.]+,[0-9] fps · 1% pior [0-9.]+,[0-9] fps · "
        "pior quadro [0-9.]+,[0-9] ms · ([0-9.]+) quadros$"));
    const QRegularExpressionMatch m = line.match(report);
    ASSERT_TRUE(m.hasMatch()) << report.toStdString();
    EXPECT_EQ(QLocale().toInt(m.captured(1)), canvas->renderStats().vertices);
    EXPECT_GT(QLocale().toInt(m.captured(2)), 1);
    EXPECT_GT(finished[0][1].toDouble(), 0);
    // The slowest frames take at least as long on average as all frames together, so their rate
    // cannot be the higher one.
    EXPECT_GE(finished[0][1].toDouble(), finished[0][2].toDouble()); // the average beats the 1 %
    EXPECT_EQ(canvas->view(), before);
    EXPECT_EQ(zooms.count(), 0); // the benchmark camera does not report zooms
}

} // namespace
