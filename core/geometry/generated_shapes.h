// Reproducible piece outlines for generated markers: long strips with a bulged side and rounded
// random blobs. The marker's test loader lays them in columns (marker/layout/generated_pieces.h);
// the nesting engine's tests, its benchmarks and the comparison of the two engines nest them.
//
// Deterministic: one std::mt19937 seeded with the seed, every real drawn with
// core::geom::uniform01 in a fixed order, so a seed gives the same outlines on every run and
// with every standard library. Millimetres, counter-clockwise.
#pragma once

#include <random>
#include <vector>

#include "core/geometry/vec2.h"

namespace core {

struct GeneratedShape
{
    std::vector<Vec2> contour; // centred on its bounding box
    bool strip = false;        // a strip, else a blob
    double width = 0;          // of the bounding box
    double height = 0;
};

// `count` outlines (none when below 1), about one in five a strip, in generation order.
std::vector<GeneratedShape> generateShapes(int count, int seed);

// A w x h rectangle centred on the origin whose top side bulges up (its middle 0.75 * bulge
// above the rectangle), counter-clockwise, 19 points.
std::vector<Vec2> makeTestStrip(double w, double h, double bulge);

// A smoothed blob of 5 to 9 jittered corners within radii rx and ry: 40 to 72 points.
std::vector<Vec2> makeTestShape(std::mt19937& engine, double rx, double ry);

} // namespace core
