// The lines of a piece: its internal lines (the candidates nested in it, its AAMA block's
// lines, or outside blocks the loose notches and lines that lie in it), the closed lines of a
// plot that no piece took, and the mirror lines an AAMA half piece is opened about.
//
// Millimetres. Not thread-safe where a lookup is passed (see drawing_index.h).
#pragma once

#include "core/geometry/line_kind.h"
#include "io/import/internal/build_candidates.h"
#include "io/import/internal/build_summary.h"
#include "io/import/internal/drawing_index.h"

#include <map>
#include <string>
#include <vector>

namespace core::importer {

// The internal lines of a piece in millimetres with their kinds, and how many ASTM copies of
// its drawn lines were left out.
struct PieceLines
{
    std::vector<std::vector<Vec2>> lines;
    std::vector<LineKind> kinds;
    int copies = 0;
};

// The internal lines of a piece in millimetres: the nested candidates inside it
// (closed, first point repeated), then its block's internal lines, or for a piece outside
// blocks the loose notches and lines lying in it. Only block lines have a known kind.
PieceLines
internalLines(DrawingLookups& lookups, const std::vector<PieceCandidate>& candidates,
              BoxIndex& candidateIndex, const PieceCandidate& cand,
              const std::map<std::string, std::vector<const dxf::Contour*>>& blockInternals,
              Scale scale, bool plotter);

// The closed lines of a plot (drawn dashed) that no piece took: those too small for a line of
// a piece (lettering), and the others, which lie in no piece.
void countUnusedRings(const DrawingLookups& lookups, BuildTally& tally);

// The mirror lines (layer 6) of the candidate's AAMA block in millimetres; none outside blocks.
std::vector<std::vector<Vec2>>
blockMirrorLines(const PieceCandidate& cand,
                 const std::map<std::string, std::vector<const dxf::Contour*>>& mirrorLines,
                 Scale scale);

// Opens a piece of an AAMA block about the mirror lines of its block (blockMirrorLines) that lie
// on its boundary (outline and lines still in the file's frame, in mm), and counts what its
// lines did.
void openHalves(ImportedPiece& piece, const std::vector<std::vector<Vec2>>& mirrorLines,
                BuildTally& tally);

} // namespace core::importer
