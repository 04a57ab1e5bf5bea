// The notches of AAMA/ASTM files: each a POINT on layer 4 where the notch meets the piece's
// outline (the file says where, not how deep or at what angle). A piece takes the points lying
// on its outline as notch marks like those of pattern making: from the outline into the piece,
// square to it, as deep as the default notch of a pattern piece.
//
// Millimetres, in the file's frame (scaled, y negated when flipY), before a half piece is
// opened, so that its notches are mirrored with it. Not thread-safe: one per build.
#pragma once

#include "core/geometry/vec2.h"
#include "io/import/import_records.h"
#include "io/import/internal/build_candidates.h"
#include "io/import/raw_drawing.h"

#include <map>
#include <string>
#include <vector>

namespace core::importer {

// How far (mm) a notch point may lie from a piece's outline and still be one of its notches.
inline constexpr double kNotchPointToleranceMm = 0.6;

// The notch mark of a point at the outline: from the outline point nearest p into the piece,
// `depth` mm long. Square to the outline's side there; at a vertex along the bisector of the
// two sides' inward normals (square to the curve the vertices trace); where p lies on one of
// the mirror lines, along that line, from its end at p towards its other end (the whole piece's
// outline crosses its mirror line square). Outline closed implicitly, either orientation.
std::vector<Vec2> notchMarkAt(const std::vector<Vec2>& outline, Vec2 p, double depth,
                              const std::vector<std::vector<Vec2>>& mirrorLines);

// The notch points of a drawing, given to the pieces that lie under them.
class NotchPoints
{
  public:
    NotchPoints(const dxf::File& drawing, Scale scale);

    // Appends a notch mark (LineKind::Notch) to `piece` for each point within the tolerance of
    // the candidate's outline that belongs to it: a point of the same block instance, or for a
    // piece outside blocks a point outside blocks. Points lying where another point of their
    // block lies (within 0.01 mm) give one notch there. mirrorLines: those of the piece's block
    // (mm).
    void addTo(ImportedPiece& piece, const PieceCandidate& cand,
               const std::vector<std::vector<Vec2>>& mirrorLines);

    // What became of the points once every piece had its turn.
    struct Tally
    {
        int read = 0;   // points at the place of a notch some piece took
        int places = 0; // notches they gave: one per place
        int left = 0;   // points away from every outline of their block
    };
    Tally tally() const;

  private:
    struct Spot
    {
        Vec2 at;             // mm
        std::size_t place{}; // the first point of its block at the same place (itself)
        bool taken = false;  // a piece took the notch at its place
    };
    std::map<std::string, std::vector<Spot>> byBlock_;
};

} // namespace core::importer
