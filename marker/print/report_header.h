// The header band at the top of a printed page: the program's report logo on the right, the
// company logo on the left, the company name between them and a grey rule under the band. The
// marker page and the technical sheet paint it the same way.
//
// GUI thread (fonts and the application's default font).
#pragma once

#include <QRectF>

class QPainter;
struct PrintOptions;

// Paints the band at the top of rect and returns the y (painter coordinates) where the page's
// content may begin: rect.top() + 17 units, or rect.top() when there is nothing to show (no
// program logo, no company logo image, a blank name), in which case nothing is painted. `unit`
// is one millimetre of paper in painter coordinates. Reads only ourLogo, companyName and
// companyLogo; a logo file that cannot be read shows nothing. The painter's state is restored.
double drawReportHeader(QPainter& painter, const QRectF& rect, double unit,
                        const PrintOptions& options);
