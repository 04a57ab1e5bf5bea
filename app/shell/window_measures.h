// The window's measurements and its picture: the test markers of 200, 2,000 and 5,000
// generated pieces, the canvas's frame-rate flight and the magnet's collision timing (their
// commands and the --benchmark start, which logs the figures, writes benchmark.txt beside the
// program and quits), and the picture of the window that --screenshot saves before it quits.
//
// Figures go to the current side panel and the status bar; the log also to standard output.
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

class ActionTable;
class CanvasWidget;
class MarkerMetrics;
class MarkerTabs;
class QWidget;

class WindowMeasures : public QObject
{
    Q_OBJECT

  public:
    // metrics: the marker page's figures (the picture's zoom); window: the window whose picture
    // is taken.
    WindowMeasures(MarkerTabs* tabs, MarkerMetrics* metrics, QWidget* window);

    // Gives the table's test-marker and measuring commands, and the canvases' finished
    // measurements, their handlers here.
    void wireActions(ActionTable& actions);

    // Replaces the current marker by `pieces` generated test pieces and measures the canvas,
    // which must be shown; the run logs its figures and ends the program.
    void startBenchmark(int pieces);
    bool benchmarkMode() const { return benchmarkMode_; }
    // Times the magnet's collision search on the current marker.
    void benchmarkMagnet();
    // A picture of the window saved at `path` 1.8 s from now, then the program ends.
    void scheduleScreenshot(const QString& path, bool overlapDemo, double zoom);
    // Appends the line to runLog and prints it on standard output.
    void logLine(const QString& text);
    const QString& runLog() const { return runLog_; }

  signals:
    void statusMessage(const QString& text, int ms);

  private:
    void benchmarkCanvas(CanvasWidget* canvas, const QString& summary, double averageFps,
                         double worstOnePercentFps);
    void prepareScreenshot(const QString& path, bool overlapDemo, double zoom);

    MarkerTabs* tabs_;
    MarkerMetrics* metrics_;
    QWidget* window_;
    bool benchmarkMode_ = false;
    QString runLog_;
};
