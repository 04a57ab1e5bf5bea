// The right-hand column of a marker page. It shows the current piece with an editable
// position, holds every setting of an automatic nest and the button that asks for one, shows
// the run's live progress and the result of the last nest, holds the height of the piece
// labels, and summarises the marker: sizes, suppressed pieces, state, last import and three
// performance lines.
//
// Its column holds, in this order, the selected-piece card, the nesting settings
// (NestSettingsBox), the result and live cards (NestResultCard), the label height and the
// marker's summary with the last import (MarkerSummary). The panel builds the card and the label
// height itself; the other three are parts of their own that place their rows in the column. It
// gives the window one face for them all and shows the Document in them.
//
// The main window makes one panel per fabric page with that page's Document (which outlives
// the panel) and wires its signals. The panel starts nothing itself: it asks (nestRequested,
// which carries the run as the controls set it, and stopRequested) and shows what it is told
// (setRunning, showProgress) and what the Document reports.
//
// The nesting settings are read from the settings store ("nest/...", "label/heightMm") once, at
// construction, and every change is written at once; with several panels the last change wins.
// Lengths are millimetres, shown in the display unit. GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

#include "core/nest/run_records.h"
#include "ui/marker/nest_request.h"

class Document;
class MarkerSummary;
class NestResultCard;
class NestSettingsBox;
class QLabel;
class QVBoxLayout;
namespace units {
class LengthSpin;
}

class SidePanel : public QWidget
{
    Q_OBJECT

  public:
    SidePanel(Document* document, QWidget* parent = nullptr);

    // The settings of a run: width, gap, time budget, threads, target, tilt, compact, shrink
    // and compress from the controls, seed 1, every channel null.
    core::nest::Params params() const;
    // 0 both directions, 1 one direction, 2 per size, 3 per bundle.
    int sense() const;
    // "Sentido duplo", "Sentido único", "Sentido por tamanho", "Sentido por pacote".
    QString senseText() const;
    double labelHeight() const; // mm
    bool liveView() const;
    // 0 every piece nested again, 1 fixed pieces stay, 2 only those on the fabric.
    int pinnedMode() const;
    // The run the controls set: params, sense, pinnedMode and liveView, asking about deleted
    // pieces.
    NestRequest nestRequest() const;

    // Select the entry carrying the value (stored like a user change); no match, no change.
    void setSense(int value);
    void setPinnedMode(int value);
    // "Espaçamento", "Tolerância de giro", "Compactar no fim", each stored like a user change.
    void setNestOptions(double gapMm, double tiltDegrees, bool compact);
    // "Reduzir peças no encaixe" (not stored).
    void setShrink(double mm);
    void setImportInfo(const QString& text);
    void setBenchmarkText(const QString& text);
    void setRendererText(const QString& text);

    // The selected-piece card from the Document's current piece.
    void refreshSelection();
    // Suppressed-pieces line, state lines, sizes table, timing line, then refreshResult.
    void refreshSummary();
    // The result card from the Document's last nest.
    void refreshResult();
    // Running: settings disabled, live card, progress bar and stop button shown; idle: the
    // result card. The live card starts at the full time budget.
    void setRunning(bool running);
    // One progress tick of a run: per mille done, best efficiency per mille (0 while no full
    // layout exists), combinations so far, seconds left (0 when none) and threads. Once the
    // run is stopping the countdown and the progress bar stay where they were.
    void showProgress(int progressPermille, int bestPermille, int combinations,
                      double remainingSeconds, int threads);
    // The user asked the running nest to stop: at once the stop button reads "Parando…" and
    // is disabled, and the live card says so, until setRunning.
    void setStopping();
    bool stopping() const;

  signals:
    // The nest button: the run as the controls set it (nestRequest).
    void nestRequested(const NestRequest& request);
    void labelHeightChanged(double mm);
    void stopRequested();
    void piecesDialogRequested();

  private:
    enum class Axis { X, Y };

    units::LengthSpin* makeCoordinateSpin();
    void buildSelectionSection(QVBoxLayout* box);
    void buildLabelSection(QVBoxLayout* box);
    void connectControls();
    void applyTypedPosition(Axis edited);

    Document* document_;
    bool updating_ = false;

    QLabel* noSelectionLabel_ = nullptr;
    QWidget* selectionCard_ = nullptr;
    QLabel* nameValue_ = nullptr;
    units::LengthSpin* xSpin_ = nullptr;
    units::LengthSpin* ySpin_ = nullptr;
    QLabel* sizeValue_ = nullptr;
    QLabel* measuresValue_ = nullptr;
    QLabel* areaValue_ = nullptr;
    QLabel* pointsValue_ = nullptr;
    QLabel* stateValue_ = nullptr;

    NestSettingsBox* settings_ = nullptr;
    NestResultCard* result_ = nullptr;
    units::LengthSpin* labelHeightSpin_ = nullptr;
    MarkerSummary* summary_ = nullptr;
};
