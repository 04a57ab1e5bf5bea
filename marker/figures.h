// The marker's two figures, its efficiency and its used length (Document::efficiency and
// Document::usedLength), as every screen, message and report writes them.
//
// Each figure is rounded once, to the finest step any place shows (0.01 % of efficiency,
// 0.1 mm of length), and a place that shows fewer decimals rounds that value again, half away
// from zero. So "65,77%" in the status bar and "65,8%" on the result card, or "249,95 cm" and
// "2,500 m", are always the same figure: a figure rounded straight from the raw value could read
// "65,7%" beside "65,75%".
//
// The figures count only the pieces that lie on the fabric; while some do not, or overlap, every
// place that shows the figures says so beside them in the words of fabricWarning.
//
// Numbers follow the default locale (decimal comma for Brazilian Portuguese) in fixed
// notation. Any thread for the texts; fabricProblems on the document's thread.
#pragma once

#include <QString>

class Document;

namespace marker_figures {

// The efficiency (a fraction) in percent with 0 to 2 decimals: 0.657749 with 1 gives "65,8".
QString efficiencyPercent(double fraction, int decimals);
// What the marker loses, 100 % less the efficiency as shown, with 0 to 2 decimals.
QString wastePercent(double fraction, int decimals);
// A length in a fixed unit of mmPerUnit millimetres (1000 for m, 10 for cm, 1 for mm) with the
// given decimals: 2499.46 mm in m with 3 gives "2,500" (from 2499.5 mm).
QString length(double mm, double mmPerUnit, int decimals);
// The length rounded to the 0.1 mm step, for the places that write it in the display unit.
double shownLengthMm(double mm);

// The pieces that keep a marker from being cut as it lies: those not lying on the fabric
// (Document::liesOnFabric) and those on it that overlap another piece.
struct FabricProblems
{
    int offFabric = 0;
    int overlapping = 0;
};
FabricProblems fabricProblems(const Document& document);
// "Atenção: 49 peças fora do tecido e 2 sobrepostas", "Atenção: 1 peça sobreposta", ...; empty
// when there is no problem.
QString fabricWarning(const FabricProblems& problems);
QString fabricWarning(const Document& document);

} // namespace marker_figures
