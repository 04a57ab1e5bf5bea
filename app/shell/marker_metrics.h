// The status-bar figures of the marker page: efficiency, pieces placed, used length, fabric
// width, piece area and consumption per garment of the current fabric page, the cursor
// position, the zoom and the canvas's frame time, following the current page of the marker
// tabs.
//
// Numbers follow the default locale (Brazilian Portuguese: decimal comma) in fixed notation;
// the six metric labels never shrink once they grew, so the bar does not jump while numbers
// change. GUI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class Document;
class MarkerTabs;
class QLabel;
class QWidget;
struct RenderStats;

// The six metric texts of a marker.
struct MarkerMetricTexts
{
    QString efficiency;  // "Aproveitamento 81,25%"
    QString placed;      // "Encaixadas 30/32", then " · " and the fabric warning, if any
    QString length;      // "Comprimento 234,56 cm"
    QString width;       // "Largura 150 cm"
    QString area;        // "Área 2,75 m²"
    // "Consumo 78,19 cm/roupa": Document::consumptionPerGarment, margins and losses included;
    // empty without garments or length.
    QString consumption;
    QString consumptionTip; // what it is made of: spread, length, margins, losses, garments
    bool warned = false; // pieces lie off the fabric or overlap: `placed` says how many
};
// The texts for the document. The figures count the pieces lying on the fabric and the
// garments they make; the warning of pieces off the fabric or overlapping
// (marker_figures::fabricWarning) follows the placed count only when `liveShown` is false (a
// live view of a nesting run overlaps and parks pieces on purpose).
MarkerMetricTexts markerMetricTexts(const Document& document, bool liveShown);

class MarkerMetrics : public QObject
{
    Q_OBJECT

  public:
    explicit MarkerMetrics(QObject* parent);

    // The nine labels in status-bar order (they get a parent when added to the bar).
    QList<QWidget*> widgets() const;

    // Follows the tabs' current page: the six figures when a page becomes current and, once
    // per pass of the event loop, after its document's figures changed; the cursor, zoom and
    // frame time of its canvas. liveShown tells whether a nesting run's live view is shown.
    void follow(MarkerTabs* tabs, std::function<bool()> liveShown);
    // The six figures of the followed tabs' current document, now.
    void refresh();
    // refresh once the current event is handled: a burst of document signals (a nesting run's
    // live view moves every piece) refreshes the figures once.
    void requestRefresh();

    void update(const Document& document, bool liveShown);
    // "X 12,50  Y 3,00 cm": x without and y with the display unit.
    void showCursor(double xMm, double yMm);
    // "Zoom 0,500 px/mm".
    void showZoom(double pxPerMm);
    // "Quadro 1,25 ms": the average paint time per frame.
    void showFrameTime(const RenderStats& stats);

    QLabel* efficiencyLabel = nullptr;
    QLabel* placedLabel = nullptr;
    QLabel* lengthLabel = nullptr;
    QLabel* widthLabel = nullptr;
    QLabel* areaLabel = nullptr;
    QLabel* consumptionLabel = nullptr;
    QLabel* cursorLabel = nullptr;
    QLabel* zoomLabel = nullptr;
    QLabel* frameLabel = nullptr;

  private:
    MarkerTabs* tabs_ = nullptr;
    std::function<bool()> liveShown_;
    bool refreshPending_ = false;
};
