// Small rules of the pattern-making page that need no widget: the panel proportions for a screen
// width, the status line, the grain, hem and allowance rules of the piece panel, the notch style
// kept in the settings, and the piece list's texts and signature.
//
// Lengths are millimetres, shown in the display unit (units::current). Pure functions; GUI
// thread, as the display unit is.
#pragma once

#include "pattern/draft.h"
#include "pattern/records.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace pattern_page {

// --- the page ---

// Widths of the piece list, the canvas and the side panel for an available width w > 0: left =
// w × 0.13 within 190 … 230, right = w × 0.2 within 240 … 320, centre = max(300, w − left −
// right); narrow below 1500 px, with smaller minimum widths and piece icons.
struct PanelSizes
{
    int left = 0;
    int centre = 0;
    int right = 0;
    bool narrow = false;
    int sidePanelMinimum = 0; // 240 narrow, else 270
    int pieceListMinimum = 0; // 130 narrow, else 150
    int iconSize = 0;         // 36 narrow, else 52
};
PanelSizes panelSizes(int width);

// The stored section as shown at start: negative → 0, 5 or more → 4.
int clampStoredSection(int stored);

// "X 12,50  Y 4,00 cm", then "  ·  ímã: <snap>" when the cursor snapped.
QString cursorStatusText(double xMm, double yMm, const QString& snap);
// The cursor text, then "  ·  " and the live measure when there is one.
QString statusLine(const QString& cursor, const QString& live);

// The side panel's help on typed measures (rich text), its examples in the display unit: "50",
// "30<90" and "@20;-5" in centimetres.
QString typedMeasureHelp();

// --- the piece panel ---

// The "Fio" list index of a grain mode: 1 bias, 2 free ("Atravessado"), 0 otherwise.
int grainChoiceOf(pattern::GrainMode mode);
// The grain line after choosing list index k: about its midpoint, at least 20 mm long, at 45°
// (k 1, mode bias), 0° (k 2, mode free) or 90° (otherwise, mode straight).
void applyGrainChoice(pattern::GrainLine& grain, int k);

// n hem folds on an edge: with n ≥ 1 the edge is sewn, and an edge that uses the piece's
// allowance gets its own 30 mm when the piece's is below 20 mm; n = 0 changes only the folds.
void applyHemChoice(pattern::PieceEdge& edge, double pieceAllowance, int folds);

// "Sem margem" shows checked: the piece allowance is 0 and no sewn edge has an allowance of its
// own above 0.
bool showsNoAllowance(const pattern::PatternPiece& piece);

// The "Molde novo" allowance when "Sem margem" is switched off: the one kept before, at least
// 0.5 mm.
double restoredNewPieceAllowance(double keptBefore);

// The notch style kept under modelagem/pique*: the index of the type list "I", "T", "V", "X",
// "Botão" (not the notch kind: drafting::notchKindOfShape gives it), width, depth, double flag
// and the distance of a double notch.
struct NotchSettings
{
    int typeIndex = 0;
    double width = 3;
    double depth = 5;
    bool doubled = false;
    double distance = 5;
};
// Index within 0 … 4, width 0.5 … 20, depth 0.5 … 50, distance 1 … 30 mm.
NotchSettings clampedNotchSettings(NotchSettings stored);
// --- the piece list ---

// The item text: the name, then "<n>× por roupa" (" (par)" for a pair, n = max(1, quantity),
// doubled for a pair), "margem <allowance>" or "sem margem", "desligado do desenho" for a linked
// piece lost in the drawing, "lado oposto de <name>" while its source exists; one per line.
QString pieceListText(const pattern::Draft& draft, const pattern::PatternPiece& piece);

// A 64-bit value of everything the items show: the piece count, the display unit and, per piece,
// its geometry content hash, name, id, quantity and pair and detached flags (modulo 2^64). The
// list is rebuilt only when it changes.
std::uint64_t
pieceListSignature(const pattern::Draft& draft, int unit,
                   const std::function<std::uint64_t(const pattern::PatternPiece&)>& contentHash);

} // namespace pattern_page
