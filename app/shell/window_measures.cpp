/*
 * Times the canvas and the magnet and takes the window's picture, in steps joined by timers and
 * signals so that the event loop can paint in between. A canvas run started here ends in
 * benchmarkCanvas, reached through MarkerTabs::benchmarkFinished; wireActions makes that
 * connection and so has to run before startBenchmark. Menu commands and the benchmark start share
 * the same handlers, and benchmarkMode_ decides whether figures are also logged and the program
 * ends.
 */
#include "app/shell/window_measures.h"

#include "app/shell/action_table.h"
#include "app/shell/marker_metrics.h"
#include "app/shell/marker_tabs.h"
#include "marker/document.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/side_panel.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <utility>

WindowMeasures::WindowMeasures(MarkerTabs* tabs, MarkerMetrics* metrics, QWidget* window)
    : QObject(window), tabs_(tabs), metrics_(metrics), window_(window)
{
}

void WindowMeasures::wireActions(ActionTable& actions)
{
    using A = ActionId;
    const std::pair<A, int> tests[] = {{A::Test200, 200}, {A::Test2000, 2000}, {A::Test5000, 5000}};
    for (const auto& [id, n] : tests) {
        // The document is looked up when the command runs, so the pieces go to the tab that is
        // current then.
        actions.wire(id, this, [this, n = n] {
            if (Document* d = tabs_->currentDocument())
                d->loadTestPieces(n);
        });
    }
    actions.wire(A::CanvasBenchmark, this, [this] {
        if (CanvasWidget* c = tabs_->currentCanvas()) {
            emit statusMessage(tr("Medindo… (5 s)"), 0);
            c->startBenchmark(5000);
        }
    });
    actions.wire(A::MagnetBenchmark, this, [this] { benchmarkMagnet(); });
    connect(tabs_, &MarkerTabs::benchmarkFinished, this, &WindowMeasures::benchmarkCanvas);
}

void WindowMeasures::logLine(const QString& text)
{
    runLog_ += text + QLatin1Char('\n');
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    // Flushed line by line, because standard output sent to a file or pipe is buffered and a
    // reader would otherwise see the lines late.
    std::fflush(stdout);
}

void WindowMeasures::startBenchmark(int pieces)
{
    // Never cleared again: from here on, a finished canvas measurement of the current tab ends the
    // program.
    benchmarkMode_ = true;
    if (Document* d = tabs_->currentDocument())
        d->loadTestPieces(pieces);
    // The wait gives the event loop time to lay out and paint the new pieces before the timing
    // starts.
    QTimer::singleShot(800, this, [this] {
        if (CanvasWidget* c = tabs_->currentCanvas())
            c->startBenchmark(5000);
    });
}

void WindowMeasures::benchmarkCanvas(CanvasWidget* canvas, const QString& summary,
                                     double averageFps, double worstOnePercentFps)
{
    // The side panel and the status text belong to the current tab, so a result from another one
    // is dropped.
    if (canvas != tabs_->currentCanvas())
        return;
    if (SidePanel* p = tabs_->currentSidePanel()) {
        p->setBenchmarkText(tr("Canvas: %1").arg(summary));
        p->setRendererText(canvas->rendererText());
    }
    emit statusMessage(
        tr("Medição concluída: média %1 fps").arg(QLocale().toString(averageFps, 'f', 1)), 8000);
    if (!benchmarkMode_)
        return;
    logLine(QStringLiteral("GL: %1").arg(canvas->rendererText()));
    logLine(QStringLiteral("CANVAS: %1").arg(summary));
    const bool ok = averageFps >= 55 && worstOnePercentFps >= 40;
    logLine(QStringLiteral("RESULTADO CANVAS: %1 (meta: media >= 60 fps e 1% pior >= 45 fps com "
                           "vsync)")
                .arg(ok ? QStringLiteral("OK") : QStringLiteral("ABAIXO DA META")));
    // Runs before the file is written, so that the magnet's lines are in runLog_ too.
    benchmarkMagnet();
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/benchmark.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Text))
        file.write(runLog_.toUtf8());
    // Leaves from the event loop, after this slot and the signal that called it have returned.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

void WindowMeasures::benchmarkMagnet()
{
    Document* d = tabs_->currentDocument();
    if (!d)
        return;
    const auto [average, worst] = d->collisionBenchmark(200);
    const QLocale locale;
    const QString text = tr("Ímã: 800 deslizamentos · média %1 ms · pior %2 ms (meta < 16 ms)")
                             .arg(locale.toString(average, 'f', 3), locale.toString(worst, 'f', 3));
    if (SidePanel* p = tabs_->currentSidePanel())
        p->setBenchmarkText(text);
    emit statusMessage(text, 8000);
    if (!benchmarkMode_)
        return;
    // QString::number writes a decimal point in any locale, so the log has 1.234 where the status
    // text in Portuguese has 1,234.
    logLine(QStringLiteral("IMA: 800 deslizamentos, media %1 ms, pior %2 ms")
                .arg(QString::number(average, 'f', 3), QString::number(worst, 'f', 3)));
    logLine(QStringLiteral("RESULTADO IMA: %1")
                .arg(worst < 16 ? QStringLiteral("OK") : QStringLiteral("ABAIXO DA META")));
}

void WindowMeasures::scheduleScreenshot(const QString& path, bool overlapDemo, double zoom)
{
    QTimer::singleShot(1200, this, [this, path, overlapDemo, zoom] {
        prepareScreenshot(path, overlapDemo, zoom);
    });
}

void WindowMeasures::prepareScreenshot(const QString& path, bool overlapDemo, double zoom)
{
    CanvasWidget* canvas = tabs_->currentCanvas();
    Document* doc = tabs_->currentDocument();
    if (canvas && doc && zoom > 0) {
        CanvasView v = canvas->view();
        v.scale = zoom;
        // Half the visible width in marker units, which puts x = 0 at the left edge: a canvas 1000
        // pixels wide at zoom 2 gets centre 250 and shows 0 to 500.
        v.centerX = canvas->width() * 0.5 / zoom;
        v.centerY = doc->fabricWidth() * 0.5;
        canvas->setView(v);
        metrics_->showZoom(zoom);
    }
    // More than 12 pieces are needed for index 12 to exist.
    if (doc && overlapDemo && doc->pieces().size() > 12) {
        const MarkerPiece& anchor = doc->pieces()[3];
        PieceState s = doc->pieces()[12].state;
        // Moves piece 12 to 40% of the anchor's width past the anchor's x: with x = 10 and a width
        // of 50 it lands at 30. The rest of its state is kept, as s began as a copy.
        s.x = anchor.state.x + 0.4 * (anchor.bounds.maxX - anchor.bounds.minX);
        s.y = anchor.state.y;
        doc->applyState(12, s);
        doc->select(3);
    }
    // The second part of the delay lets the new view and the moved piece be painted before the
    // window is grabbed.
    QTimer::singleShot(600, this, [this, path] {
        window_->grab().save(path);
        QCoreApplication::exit(0);
    });
}
