// The right-hand column of a marker page. It shows the current piece with an editable
// position, holds every setting of an automatic nest and the button that asks for one, shows
// the run's live progress and the result of the last nest, holds the height of the piece
// labels, and summarises the marker: sizes, suppressed pieces, state, last import and three
// performance lines.
//
// The main window makes one panel per fabric page with that page's Document (which outlives
// the panel) and wires its signals. The panel starts nothing itself: it asks (nestRequested,
// which carries the run as the controls set it, and stopRequested) and shows what it is told
// (setRunning, showProgress) and what the Document reports.
//
// The nesting settings are read from the settings store ("nest/...", "label/heightMm") once, at
// construction, and every change is written at once; with several panels the last change wins.
// Cards are rich text built from fixed templates in the dark theme's colours, passed through
// theme::recolor. Lengths are millimetres, shown in the display unit. GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "core/nest/run_records.h"
#include "ui/marker/nest_request.h"

class Document;
struct LastNestInfo;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
namespace units {
class LengthSpin;
}

// The texts of the panel's cards and lists, apart from any widget.
namespace side_panel {

// One entry of "Processador".
struct CoreEntry
{
    QString text;
    int threads = 1;
};

// The entries for a machine with `processors` logical processors (at least 1 counted): 1, 2, 4,
// 6, 8, 10, 12, 16, 24, 32, 64 below that number, then all of them.
std::vector<CoreEntry> coreEntries(int processors);

// The entry a stored thread count selects: the last one not above it, else the first.
int coreEntryIndex(const std::vector<CoreEntry>& entries, int stored);

// Accent of an efficiency (fraction): green from 0.85, amber from 0.75, red below.
QString efficiencyAccent(double efficiency);

// Remaining time rounded up to whole seconds (negative: 0): "mm:ss" below an hour, else
// "h:mm:ss".
QString remainingTimeText(double seconds);

// The card rule for the label with the given object name and accent colour (dark-theme text).
QString cardStyleSheet(const QString& objectName, const QString& accent);

// The result card of the last nest, in dark-theme colours. `garments`, `consumptionMm` and
// `spreadMm` are the marker's current figures, and `warning` its warning of pieces off the
// fabric or overlapping (marker_figures::fabricWarning), shown under them when not empty. The
// card gives the width the layout was made at (as the marker file stores it); when the
// marker's fabric is another (`fabricWidthMm` above 0 and more than 0.005 mm off, as when the
// width was typed after the nest or a file's width could not be used), a line says both.
QString resultCardText(const LastNestInfo& nest, int garments, double consumptionMm,
                       double spreadMm, const QString& warning = QString(),
                       double fabricWidthMm = 0);

// Accent of the live card: amber for 10 seconds or less left, else blue.
QString remainingAccent(double remainingSeconds);

// The live card of a running nest, in dark-theme colours; `stopping` once the user asked the
// run to stop (heading "PARANDO…").
QString liveCardText(int bestPermille, int combinations, double remainingSeconds, int threads,
                     bool stopping = false);

// The sizes table of the marker, in dark-theme colours ("Nenhuma peça." without pieces).
QString sizesTableText(const Document& document);

} // namespace side_panel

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
    bool stopping() const { return stopping_; }

  signals:
    // The nest button: the run as the controls set it (nestRequest).
    void nestRequested(const NestRequest& request);
    void labelHeightChanged(double mm);
    void stopRequested();
    void piecesDialogRequested();

  private:
    enum class Axis { X, Y };

    static QLabel* makeSectionLabel(const QString& title, QWidget* parent);
    static QLabel* makeValueLabel(const QString& text, QWidget* parent);
    units::LengthSpin* makeCoordinateSpin();
    void buildSelectionSection(QVBoxLayout* box);
    void buildNestSection(QVBoxLayout* box);
    void buildSummarySections(QVBoxLayout* box);
    void connectControls();
    void saveSettings() const;
    void followFabricWidth();
    void applyTypedPosition(Axis edited);
    void setResultAccent(const QString& accent);

    Document* document_;
    bool updating_ = false;
    bool stopping_ = false;
    // The last tick's figures, kept for the stopping card.
    int lastBest_ = 0;
    int lastCombinations_ = 0;
    double lastRemaining_ = 0;
    int lastThreads_ = 1;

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

    units::LengthSpin* widthSpin_ = nullptr;
    units::LengthSpin* gapSpin_ = nullptr;
    QComboBox* timeCombo_ = nullptr;
    QComboBox* coresCombo_ = nullptr;
    QDoubleSpinBox* targetSpin_ = nullptr;
    QComboBox* senseCombo_ = nullptr;
    QDoubleSpinBox* tiltSpin_ = nullptr;
    QComboBox* pinnedCombo_ = nullptr;
    units::LengthSpin* shrinkSpin_ = nullptr;
    QCheckBox* compactCheck_ = nullptr;
    QCheckBox* compressCheck_ = nullptr;
    QCheckBox* liveCheck_ = nullptr;

    QPushButton* nestButton_ = nullptr;
    QLabel* liveCard_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QLabel* resultCard_ = nullptr;

    units::LengthSpin* labelHeightSpin_ = nullptr;
    QLabel* sizesLabel_ = nullptr;
    QLabel* suppressedLabel_ = nullptr;
    QPushButton* piecesButton_ = nullptr;
    QLabel* stateLabels_[3] = {};
    QLabel* importLabel_ = nullptr;
    QLabel* timingLabel_ = nullptr;
    QLabel* benchmarkLabel_ = nullptr;
    QLabel* rendererLabel_ = nullptr;
};
