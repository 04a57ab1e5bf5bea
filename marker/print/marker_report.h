// The consumption report of a marker: identification, client, fabric, utilisation, length and
// width, perimeter and area, spread and consumption per garment with their weights, and per
// model the size grade, the share of the used area, the net weight and the yield per bundle.
// Plain text lines in two columns padded with spaces, for a fixed-pitch font; the printed page
// shows them under the drawing and a plot's information block carries them.
//
// The figures count the pieces lying on the fabric (Document::usedLength, efficiency) and the
// garments those pieces make (Document::madeGrade), which are also the garments of the grade
// lines and bundles; while pieces lie off the fabric or overlap, the warning of
// marker_figures::fabricWarning comes before the figures.
//
// Numbers follow the default locale (formatFixed); lengths are shown in the fixed units the
// lines name (cm, m, m², kg). GUI thread (the locale's default and the clock are read).
#pragma once

#include <QString>
#include <QStringList>

class Document;
struct PrintJobInfo;
struct PrintOptions;

// The report lines the options ask for, in report order; never an empty line. Reads the
// document only.
QStringList buildMarkerReport(const Document& document, const PrintJobInfo& info,
                              const PrintOptions& options);

// left padded with spaces to max(width, its length + 3) and followed by right; left alone when
// right is empty. Two columns are so always at least three spaces apart.
QString joinColumns(const QString& left, const QString& right, int width);
