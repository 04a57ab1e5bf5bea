// The printed marker: one A4 page with the header band, the whole marker drawn to scale inside
// a frame that stands for the fabric, a short rule, and the consumption report in a fixed-pitch
// font. The marker is never split over sheets: it is scaled down until it fits.
//
// Page setup of printers and PDF files alike: A4, landscape or portrait, margins of 10 mm on
// every side; painting fills the printable area (277 x 190 mm landscape, 190 x 277 portrait).
// GUI thread.
#pragma once

#include <QPageLayout>
#include <QRectF>
#include <QString>

class Document;
class QPaintDevice;
class QPainter;
struct PrintJobInfo;
struct PrintOptions;

// A4 in the given orientation, 10 mm margins in millimetres, minimum margins 0.
QPageLayout reportPageLayout(bool landscape);

// Paints the page into rect (device units); the painter's state is restored afterwards.
void paintMarkerReport(QPainter& painter, const QRectF& rect, const Document& document,
                       const PrintJobInfo& info, const PrintOptions& options);

// Paints the page over the whole device (0, 0, width, height). False when painting on the
// device could not begin or did not finish.
bool paintMarkerReportPage(QPaintDevice* device, const Document& document, const PrintJobInfo& info,
                           const PrintOptions& options);

// Writes the page as a one-page PDF at 300 dots per inch, titled markerName, creator "Talvora".
// The file is written beside path and replaces it only when the whole page was painted and
// written, so a failure keeps an earlier file as it was. False when the file cannot be
// created, painting fails or the result cannot be stored.
[[nodiscard]] bool writeMarkerReportPdf(const QString& path, const Document& document,
                                        const PrintJobInfo& info, const PrintOptions& options);
