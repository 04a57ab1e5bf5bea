// Reproducible test pieces for markers: the generated outlines of core/geometry/generated_shapes.h
// (long strips with a bulged side and rounded random blobs, the same for a seed on every run),
// named and laid out in columns beside the fabric. The marker's test loader, the benchmark and
// the self tests use them (seed 42, the fabric width as the height). Millimetres.
#pragma once

#include <vector>

#include "marker/piece/marker_piece.h"

namespace core {

struct TestPieceSet
{
    std::vector<MarkerPiece> pieces; // in generation order, index = position
    double rightEdge = 0;            // largest maxX of the placed boxes, 0 when none
};

// `count` pieces (none when below 1), about one in five a strip, laid in columns of `height`
// 6 mm apart starting 6 mm from the origin.
TestPieceSet makeTestPieces(int count, double height, int seed);

} // namespace core
