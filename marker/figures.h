// The marker's two figures, its efficiency and its used length (Document::efficiency and
// Document::usedLength), as every screen, message and report writes them.
//
// Each figure is rounded once, to the finest step any place shows (0.01 % of efficiency,
// 0.1 mm of length), and a place that shows fewer decimals rounds that value again, half away
// from zero. So "65,77%" in the status bar and "65,8%" on the result card, or "249,95 cm" and
// "2,500 m", are always the same figure: a figure rounded straight from the raw value could read
// "65,7%" beside "65,75%".
//
// Numbers follow the default locale (decimal comma for Brazilian Portuguese) in fixed
// notation. Any thread.
#pragma once

#include <QString>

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

} // namespace marker_figures
