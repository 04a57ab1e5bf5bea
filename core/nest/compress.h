// Compression of the internal engine: shortening a complete layout by asking for a slightly
// shorter marker, pushing the pieces that stick out back inside and removing the overlaps
// this makes, one piece move at a time, with pair weights that grow while two pieces keep
// overlapping (a guided local search).
//
// Millimetres. Each compression worker owns one Compressor; the prepared items, the circle
// covers and the parameters are shared read-only. The environment tunables (ZQ_NEST_*) are read
// with getenv at every use; integers are read leniently (no leading digits reads as 0).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "core/nest/greedy.h"

namespace core::nest {

struct Circle
{
    core::Vec2 centre; // shape coordinates
    double radius = 0;
};

// Up to 40 circles inside the shape's outline, largest first, for a smooth measure of how deep
// two shapes overlap. A shape with no grid point inside gets one circle at its box centre.
std::vector<Circle> circleCover(const Shape& shape);

// Circle covers of every shape of every item: covers[item][shape].
using Covers = std::vector<std::vector<std::vector<Circle>>>;
Covers buildCovers(const std::vector<PreparedItem>& items);

// The integer value of the environment variable, or `fallback` when it is not set.
long long nestTunable(const char* name, long long fallback);

// Every item move of every run in the process (never reset).
std::atomic<int64_t>& moveCounter();

class Compressor
{
  public:
    using Improve = std::function<void(const RunOut&)>;
    using Share = std::function<bool(double, RunOut&)>;

    Compressor(const std::vector<PreparedItem>& items, const Covers& covers, const Params& params,
               std::mt19937& engine, Clock::time_point deadline);

    // How much item i with shape a at position p overlaps item j at its current place; 0 when
    // they do not overlap, else 0.05 + 2 x the deepest vertex + the overlap of their circles.
    double overlapMeasure(int i, int a, core::Vec2 p, int j) const;
    // Sum over the other items, in item order, of weight x overlapMeasure; returned as soon as
    // it reaches `cap`.
    double weightedOverlap(int i, int a, core::Vec2 p, double cap) const;
    // The position moved into the allowed area (fabric band, x within the length limit) and
    // onto the stripe grid for a stripe-matched item.
    core::Vec2 clampToStrip(int i, int a, core::Vec2 p) const;
    bool inBounds(int i, int a, core::Vec2 p) const;
    // One move of item i: random tries, then a pattern search around the best.
    void moveItem(int i);
    // Removes every overlap at the current length limit; false when it gives up, or at the
    // deadline or a stop request.
    bool separate();
    // The shrink loop on `layout`, updated in place with every shorter layout found.
    void compress(RunOut& layout, Clock::time_point deadline, const Improve& improve,
                  const Share& share);

    // Loads a complete layout; false when an item is not placed.
    bool load(const RunOut& layout);
    // Moves item i to shape a at position p and rebuilds its placed shape.
    void setItem(int i, int a, core::Vec2 p);

    double L = 0; // length being tried: x + trueBox.maxX <= L + 1e-6
    std::vector<int> shapeChoice;
    std::vector<core::Vec2> positions;
    std::vector<Shape> placedShapes;
    std::vector<float> weights; // n x n, symmetric
    int iteration = 0;          // last overlap-removal iteration (trace)
    double overlapLeft = 0;     // total overlap of that iteration (trace)

  private:
    struct Snapshot
    {
        std::vector<int> shapeChoice;
        std::vector<core::Vec2> positions;
        std::vector<Shape> placedShapes;
    };
    Snapshot save() const;
    void restore(const Snapshot& s);
    float& weight(int i, int j) { return weights[static_cast<size_t>(i) * n_ + j]; }
    float weight(int i, int j) const { return weights[static_cast<size_t>(i) * n_ + j]; }
    const Shape& shapeOf(int i, int a) const;
    // Largest placed true-box x, at least 0.
    double placedLength() const;
    bool interrupted() const;

    const std::vector<PreparedItem>& items_;
    const Covers& covers_;
    const Params& params_;
    std::mt19937& engine_;
    Clock::time_point deadline_;
    size_t n_ = 0;
};

} // namespace core::nest
