// The grain of a piece: the turn that brings it along X (the fabric's length), from the first
// grain line of the file that belongs to the piece or else from the grain rule, and the turn
// itself.
//
// Radians, millimetres. Not thread-safe where a lookup is passed (see drawing_index.h).
#pragma once

#include "io/import/internal/build_candidates.h"
#include "io/import/internal/drawing_index.h"
#include "io/import/raw_drawing.h"

namespace core::importer {

// The turn that brings a piece's grain along X, and whether a grain line of the file
// gave it (else the grain rule: -90 degrees for GrainVertical, none otherwise). Radians.
struct GrainTurn
{
    double angle = 0.0;
    bool fromFile = false;
};

GrainTurn grainTurn(const dxf::File& drawing, DrawingLookups& lookups, const PieceCandidate& cand,
                    Scale scale, int grainRule);

// Turns the outline and the internal lines about the origin by `angle` radians.
void turnPiece(ImportedPiece& piece, double angle);

} // namespace core::importer
