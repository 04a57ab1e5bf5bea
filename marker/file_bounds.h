// The bounds of what a marker file keeps: one set for every door a marker goes through. The
// reader clamps a stored value into them (and says which values it had to change), the save
// check refuses a marker that holds a value beyond them (so that a saved marker reopens as it
// was), the autosave copies only what that check lets through, and the document's own layouts
// that can keep within them (the parking rows) do.
//
// Millimetres, degrees, percent and counts, as the file stores them. Constants only, any
// thread.
#pragma once

#include "core/nest/run_records.h"

namespace marker_bounds {

// A closed interval; NaN lies in none.
struct Range
{
    double lo;
    double hi;
    constexpr bool holds(double v) const { return v >= lo && v <= hi; }
    constexpr double clamp(double v) const { return v < lo ? lo : (v > hi ? hi : v); }
};

inline constexpr Range kFabricWidth{100, 5000}; // "larguraTecido"
inline constexpr double kDefaultFabricWidth = 1500;
inline constexpr Range kShrink{0, 5};          // "reducaoEncaixe", and "meta": "reducao"
inline constexpr Range kSpreadMargin{0, 2000}; // "margens": "inicio", "fim"
inline constexpr Range kSelvage{0, 500};       // "margens": "ourelaSuperior", "ourelaInferior"
inline constexpr Range kLossPercent{0, 50};    // "margens": "perdasPct"
inline constexpr Range kStripe{0, 2000};       // every value of "listra"
// Positions of pieces and points of outlines, both axes; the external engine's placements
// are held to the same bound.
inline constexpr Range kCoordinate{-core::nest::kMaxPlacementCoordinate,
                                   core::nest::kMaxPlacementCoordinate};
inline constexpr Range kAngle{-360, 360};      // "angulo"
inline constexpr Range kCopyNumber{0, 100000}; // "copia", "copias"
inline constexpr Range kGarments{0, 999};      // "grade": "roupas"
inline constexpr Range kPerGarment{0, 99};     // "porRoupa"
inline constexpr Range kSpacing{-1, 50};       // "propriedades": "espacamento" (-1: the marker's)
inline constexpr Range kFabricNumber{0, 9};    // "propriedades": "tecido"
inline constexpr int kMaxPieces = 50000;       // "pecas" and "suprimidas" together

// The nesting settings of a page's "meta" (marker/nest_settings.h), which the side panel's
// boxes hold to as well; the shrink is kShrink.
inline constexpr Range kNestGap{0, 30};  // "meta": "espacamento", mm: the panel's "Espaçamento"
inline constexpr Range kNestTilt{0, 10}; // "meta": "toleranciaGiro", degrees: "Tolerância de giro"
inline constexpr Range kNestSense{0, 3}; // "meta": "sentido" (marker_nest::Sense)

} // namespace marker_bounds
