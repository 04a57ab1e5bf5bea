// The texts of the marker page's side panel, apart from any widget: the entries of
// "Processador", the accents and rules of the cards, the result card of the last nest, the live
// card of a running one and the sizes table. Cards are rich text built from fixed templates in
// the dark theme's colours, for theme::recolor. Lengths are millimetres, shown in the display
// unit.
#pragma once

#include <QString>

#include <vector>

class Document;
struct LastNestInfo;

namespace side_panel {

// The number in the locale's notation with `decimals` decimals.
QString fixed(double value, int decimals);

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
