// The pieces of a draft as the pattern-making page hands them on, always as values: to a marker
// (and the plotter export of a draft) as MarkerPieceSpec records in one size, turned so that the
// grain runs along +x and centred on the origin; to the technical sheet as TechSheetMould records
// in draft coordinates with their measures in every size.
//
// Geometry. Every outline is the piece's derived geometry at 0.05 mm: seam line, cut outline
// and the mark polylines (notch strokes, hem marks, then the texts' strokes), the drafting
// canvas's PieceGeometry. For a piece in the base size the caller hands its cached geometry
// (`baseGeometry`); a graded copy is computed afresh on every call.
//
// Marker frame. With d the grain line's b − a, φ = atan2(−d.y, d.x) (0 when |d| ≤ 1e-9 mm);
// a point (x, y) maps to (c·x − s·y, −(s·x + c·y)) with c = cos φ, s = sin φ: y is negated and
// the piece turned so that its grain runs along +x. Then the centre of the mapped cut outline's
// bounding box is subtracted from every point. A vertical grain (0, 0)-(0, 100) maps (x, y) to
// (y, x).
//
// Pure functions of their arguments; no message, no failure: an empty list means nothing to
// hand over. Any thread, one draft at a time.
#pragma once

#include "pattern/draft.h"
#include "pattern/marker_piece_spec.h"
#include "pattern/tech_sheet_mould.h"
#include "ui/drafting/model/piece_geometry_cache.h"

#include <functional>
#include <string>
#include <vector>

namespace pattern_page {

// What a piece cut on the fold (a straight fold edge, "O lado vira dobra") becomes. A marker cuts
// open fabric, so the piece is opened into the whole piece with its centre line (centreLine); a
// pattern plot keeps the half and draws the fold mark on the fold edge (pattern::foldMarks). A
// piece that does not open (a fold the piece crosses) keeps its half and the mark either way.
enum class FoldPieces { Open, KeepOnFold };

// The geometry of a piece of the draft in its base size (normally the canvas's cache).
using BaseGeometry = std::function<const drafting::PieceGeometry&(const pattern::PatternPiece&)>;

// The pieces in `size` (empty, or the draft's base size: the base size), in draft order; with
// `selectedIds` only the pieces whose id is among them (exact comparison). A piece whose cut
// outline has fewer than 3 points is left out. count = max(1, quantity) × (2 for a pair). The
// inner lines are the closed seam line of a piece with seam allowance (kind Seam), the marks,
// the drawing's lines inside the piece and the fold marks; the fold axis of a piece opened on
// its fold is the spec's centreLine.
std::vector<MarkerPieceSpec> markerPiecesOfSize(const pattern::Draft& draft,
                                                const std::string& size,
                                                const std::vector<std::string>* selectedIds,
                                                const BaseGeometry& baseGeometry,
                                                FoldPieces folds = FoldPieces::Open);

// Every piece with a cut outline of at least 3 points, in draft order, in draft coordinates,
// measured on its seam line in every size of the draft (one entry keyed by the base size when
// the draft has no size list): its length along its grain line (pattern::lengthAxis of the
// base size; along its own axes at 45° to a bias grain) and its width across it, however it
// lies in the draft. A piece cut on the fold is
// kept as the half, with naDobra set and the fold mark among its lines. Its margens are the
// allowances its sewn edges carry (an edge's own, else the piece's; a hem counted as such).
std::vector<TechSheetMould> sheetPieces(const pattern::Draft& draft,
                                        const BaseGeometry& baseGeometry);

// Whether a piece has a seam allowance: the absolute areas of its cut outline and seam line
// differ by more than 0.01 mm².
bool hasSeamAllowance(const std::vector<core::Vec2>& cut, const std::vector<core::Vec2>& seam);

} // namespace pattern_page
