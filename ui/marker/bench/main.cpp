// talvora-canvas-bench: how fast the marker canvas draws a large marker.
//
//   talvora-canvas-bench [PIECES [MS [FRAMES]]]   default 2000 generated pieces, a 5000 ms
//                                                 flight, 15 frames per frame-time figure
//
// Fills a marker with generated test pieces (seed 42, fabric 1500 mm), shows the canvas in a
// 1280 x 800 window and prints: frame times with nothing changed, after one piece moved (one
// range rewritten) and after a reset of the piece list (a whole rebuild), the time of a whole
// upload of the piece buffers, and the report of the canvas's own benchmark flight. Vertical sync
// is off, so the frames are as fast as the renderer allows. It needs an X display (xvfb-run -a
// under `make bench`); the settings store is a temporary folder.
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "marker/document.h"
#include "marker/layout/generated_pieces.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: talvora-canvas-bench [PIECES [MS [FRAMES]]]\n");
    return 2;
}

// Median of the paint times of `frames` frames, each after `before` ran, ms.
template <typename Before> double medianFrameMs(CanvasWidget& canvas, int frames, Before before)
{
    std::vector<double> times;
    for (int k = 0; k < frames; ++k) {
        before(k);
        QElapsedTimer t;
        t.start();
        canvas.grabFramebuffer(); // renders one frame and waits for it
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure shows as soon as it is measured
    if (argc > 4)
        return usage();
    const int pieces = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int ms = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 15;
    if (pieces < 1 || ms < 1 || frames < 1)
        return usage();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
                     "talvora-canvas-bench needs an X display (run it under xvfb-run -a)\n");
        return 1;
    }

    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", settingsDir.path().toLocal8Bit()); // private to the user (0700)
    qputenv("QT_QPA_PLATFORM", "xcb");
    QSurfaceFormat::setDefaultFormat(CanvasWidget::surfaceFormat(false));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    theme::apply(&app, theme::Kind::Light);

    Document document;
    document.addPieces(core::makeTestPieces(pieces, document.fabricWidth(), 42).pieces, false);
    CanvasWidget canvas(&document);
    canvas.resize(1280, 800);
    canvas.show();
    QElapsedTimer wait;
    wait.start();
    while (!(canvas.windowHandle() && canvas.windowHandle()->isExposed()) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    canvas.grabFramebuffer();
    if (!canvas.isGlReady()) {
        std::fprintf(stderr, "the canvas could not set up GL\n");
        return 1;
    }
    std::printf("%s\n", qPrintable(canvas.rendererText()));
    std::printf("marker: %d pieces, %d outline vertices, window 1280 x 800\n", pieces,
                canvas.renderStats().vertices);

    // Frames rendered and read back (the read-back is the same in all three), with nothing
    // changed, after one piece moved (one range rewritten) and after a reset of the piece list
    // (every buffer rebuilt and uploaded).
    const double still = medianFrameMs(canvas, frames, [](int) {});
    const RenderStats beforeMoves = canvas.renderStats();
    const double moved = medianFrameMs(canvas, frames, [&](int k) {
        PieceState s = document.pieces()[0].state;
        s.x += (k % 2 == 0) ? 1 : -1;
        document.applyState(0, s);
    });
    const RenderStats afterMoves = canvas.renderStats();
    std::vector<double> uploads;
    const double rebuilt = medianFrameMs(canvas, frames, [&](int k) {
        if (k > 0)
            uploads.push_back(canvas.renderStats().fullUploadMs);
        document.resetPieces();
    });
    uploads.push_back(canvas.renderStats().fullUploadMs);
    std::sort(uploads.begin(), uploads.end());
    std::printf("frame, rendered and read back: %.2f ms unchanged, %.2f ms after one piece moved "
                "(%d range rewrites, %d whole uploads for %d moves), %.2f ms after a reset\n",
                still, moved, afterMoves.pieceUploads - beforeMoves.pieceUploads,
                afterMoves.fullUploads - beforeMoves.fullUploads, frames, rebuilt);
    std::printf("whole upload of the marker (vertex arrays built and handed to GL): %.2f ms "
                "(median of %zu)\n",
                uploads[uploads.size() / 2], uploads.size());

    int exitCode = 0;
    QObject::connect(&canvas, &CanvasWidget::benchmarkFinished,
                     [&](const QString& report, double avgFps, double low1Fps) {
                         std::printf("flight of %d ms: %s\n", ms, qPrintable(report));
                         std::printf("average %.1f fps, 1%% low %.1f fps\n", avgFps, low1Fps);
                         app.quit();
                     });
    QTimer::singleShot(0, &canvas, [&] { canvas.startBenchmark(ms); });
    QTimer::singleShot(ms + 60000, &app, [&] {
        std::fprintf(stderr, "the benchmark flight did not finish\n");
        exitCode = 1;
        app.quit();
    });
    app.exec();
    return exitCode;
}
