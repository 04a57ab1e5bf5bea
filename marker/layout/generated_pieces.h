// Reproducible test pieces for markers: long strips with a bulged side and rounded random
// blobs, laid out in columns beside the fabric. The marker's test loader, the benchmark and
// the self tests use them (seed 42, the fabric width as the height).
//
// Deterministic: one std::mt19937 seeded with the seed, every real drawn with
// core::geom::uniform01 in a fixed order, so a seed gives the same pieces on every run and
// with every standard library. Millimetres.
#pragma once

#include <random>
#include <vector>

#include "core/geometry/vec2.h"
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

// A w x h rectangle centred on the origin whose top side bulges up (its middle 0.75 * bulge
// above the rectangle), counter-clockwise, 19 points.
std::vector<Vec2> makeTestStrip(double w, double h, double bulge);

// A smoothed blob of 5 to 9 jittered corners within radii rx and ry: 40 to 72 points.
std::vector<Vec2> makeTestShape(std::mt19937& engine, double rx, double ry);

} // namespace core
