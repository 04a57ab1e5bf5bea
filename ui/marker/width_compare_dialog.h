// The width comparison of a marker: the same pieces nested at one to twelve fabric widths, one
// width after the other on a worker thread, with the length, efficiency, area and consumption per
// garment of each, the width that uses the least fabric (m²) in bold green, and the choice of one
// width with its layout. The dialog never touches the marker: after Accepted the caller reads
// chosenWidth, chosenResult and chosenParams and applies them as one undo step.
//
// Widths are millimetres; the line edit and column 0 show them in the display unit, columns 1 to 4
// always in m, %, m² and m (consumption per garment in metres like the length beside it and the
// side panel's result card, so that one quantity reads the same on both screens). The
// consumption is the marker's own, spread margins and losses included (consumptionPerGarmentFor).
//
// Threads: the dialog lives on the GUI thread. Each width is nested by a workflow::NestJob on a
// thread of its own, on copies of the items and parameters, and the next width starts when the
// job hands its result back to the dialog. reject() and the destructor stop the running width and
// wait for it.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "core/nest/run_records.h"
#include "marker/document.h"
#include "workflow/nest_job.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace width_compare {

inline constexpr double kMinWidthMm = 100;
inline constexpr double kMaxWidthMm = 5000;
inline constexpr int kMaxWidths = 12;

// The widths typed in the display unit, in mm: parts split at runs of ";" and white space, each
// read in the default locale or else with "," taken as the decimal point, rounded to 0.1 mm (halves
// away from zero), kept within 100..5000 mm, sorted, equal ones once. Unreadable and out-of-range
// parts are dropped; the caller checks the count (1 to 12). A part that reads as the number one of
// the `shown` widths was written as (one decimal of the display unit) is that width, exactly:
// 1500 mm shown as "59,1" in inches stays 1500 mm.
std::vector<double> parseWidths(const QString& text, std::span<const double> shown = {});

// The widths joined by ";" in the shortest form with at most 6 significant digits, "." as the
// decimal point: 1400;1437.5.
QString storedWidthList(const std::vector<double>& widths);

// The rows markBest marks. Candidates are the rows with a usable result at which every piece fits;
// ties go to the earlier (narrower) row. -1 when there is no candidate.
struct BestRows
{
    int leastArea = -1;
    int shortest = -1;
};
BestRows bestRows(const std::vector<double>& widths, const std::vector<core::nest::Result>& results,
                  const std::vector<bool>& done);

} // namespace width_compare

class WidthCompareDialog : public QDialog
{
    Q_OBJECT

  public:
    WidthCompareDialog(std::vector<core::nest::Item>&& items, const core::nest::Params& params,
                       double currentWidthMm, int garments, QWidget* parent = nullptr);
    ~WidthCompareDialog() override;

    // The marker's spread margins and losses, which the consumption column counts as every
    // other place that shows a consumption does; none until set. Set before comparing.
    void setMargins(const MarkerMargins& margins);

    // Sets `stop` and shows "Parando…"; the running width ends with its best layout so far.
    void stop();
    // Stops a running comparison and waits for the running width, then closes the dialog.
    void reject() override;

    double chosenWidth = 0;
    core::nest::Result chosenResult;
    core::nest::Params chosenParams;

  private:
    void start();
    // Starts the width of row nextRow, or ends the comparison after the last or a stop.
    void startNextWidth();
    void widthFinished();
    void showResult(int row, const core::nest::Result& result);
    void markBest();
    void runFinished();
    void useSelectedWidth();
    void setRowState(int row, const QString& text);
    void updateUseButton();
    bool currentRowDone() const;

    std::vector<core::nest::Item> items;
    core::nest::Params params;
    int garments = 0;
    MarkerMargins margins;
    std::vector<double> widths;
    std::vector<double> shownWidths; // the widths the list was filled with, in mm
    std::vector<core::nest::Result> results;
    std::vector<bool> done;
    core::nest::Params runParams; // the template with the per-width budget
    size_t nextRow = 0;
    bool stopping = false;
    workflow::NestJob job;

    QLineEdit* widthEdit = nullptr;
    QSpinBox* secondsSpin = nullptr;
    QTableWidget* table = nullptr;
    QLabel* status = nullptr;
    QPushButton* compareButton = nullptr;
    QPushButton* useButton = nullptr;
};
