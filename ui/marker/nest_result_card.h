// The outcome of the automatic nest in the marker page's side panel: the result card of the
// last nest and, while a nest runs, the live card with its progress bar and the stop button in
// its place. Its rows stand in the side panel's own column (a layout level more would take the
// column one more pass of the event loop to follow a card that grows), its widgets children of
// the panel. It shows what its owner tells it (showResult, setRunning, showProgress,
// setStopping) and asks to stop (stopRequested); it starts and stops nothing itself. Cards are
// the rich texts of side_panel_texts.h passed through theme::recolor. GUI thread only.
#pragma once

#include <QObject>

class Document;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

class NestResultCard : public QObject
{
    Q_OBJECT

  public:
    // The live card, progress bar, stop button and result card, added to `column`; the widgets
    // are children of `parent`, which owns the card.
    NestResultCard(QVBoxLayout* column, QWidget* parent);

    // The result card from the document's last nest and its current figures.
    void showResult(const Document& document);
    // Running: the live card, progress bar and stop button shown, starting at the full time
    // budget `seconds` on `threads`; idle: the result card.
    void setRunning(bool running, double seconds, int threads);
    // One progress tick of a run: per mille done, best efficiency per mille (0 while no full
    // layout exists), combinations so far, seconds left (0 when none) and threads. Once the
    // run is stopping the countdown and the progress bar stay where they were.
    void showProgress(int progressPermille, int bestPermille, int combinations,
                      double remainingSeconds, int threads);
    // The user asked the running nest to stop: at once the stop button reads "Parando…" and
    // is disabled, and the live card says so, until setRunning.
    void setStopping();
    bool stopping() const { return stopping_; }

  signals:
    void stopRequested();

  private:
    void setResultAccent(const QString& accent);

    bool stopping_ = false;
    // The last tick's figures, kept for the stopping card.
    int lastBest_ = 0;
    int lastCombinations_ = 0;
    double lastRemaining_ = 0;
    int lastThreads_ = 1;

    QLabel* liveCard_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QLabel* resultCard_ = nullptr;
};
