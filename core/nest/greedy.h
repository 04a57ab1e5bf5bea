// The greedy side of the internal nesting engine: items prepared as their allowed shapes, the
// working layout of one decode (placed shapes over a spatial grid), slides until contact, the
// row-by-row bottom-left placement of one item and the decoding of one item order.
//
// Millimetres and degrees; x runs along the fabric from 0 (unbounded), y across it from 0 to
// Params::width. Prepared items are built once per run and then only read, so any number of
// threads decode concurrently, each with its own Layout.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/geometry/spatial_grid.h"
#include "core/nest/run_records.h"
#include "core/nest/shape.h"

namespace core::nest {

using Clock = std::chrono::steady_clock;

// One item as the engine sees it.
struct PreparedItem
{
    std::vector<Shape> shapes; // allowed orientations in a fixed order; one for a fixed item
    double area = 0;           // |area| of Item::polygon
    int32_t group = -1;
    bool fixed = false;
    core::Vec2 fixedPosition; // (Item::x, Item::y) of a fixed item
    bool matchStripe = false; // Item::matchStripe and a stripe repeat is active
    double stripeX = 0;
    double stripeY = 0;
};

// Whether a stripe repeat is active along the length or across the width.
bool stripesActive(const Params& params);

// The item's shapes: a fixed item one (its own turn and tilt); any other unturned, then turned
// 180 degrees when allowed, each at the angles 0, +t, -t with t the tilt clamped to 0..10 when
// above 0.05 and the item is not stripe-matched, else at 0 alone.
PreparedItem prepareItem(const Item& item, const Params& params);
std::vector<PreparedItem> prepareItems(const std::vector<Item>& items, const Params& params);

// Slide step sizes (x, y): a third of the smallest true-box extent over every shape of every
// item, each clamped to 1..10 mm.
core::Vec2 slideSteps(const std::vector<PreparedItem>& items);

// Index of the item's first shape with this rot180 and an angle within 1e-9; 0 when none.
int findShape(const PreparedItem& item, bool rot180, double angle);

// The stripe grid rule: when repeat > 0.5, v moved so that v + offset lands on the nearest
// line start + k repeat, by whole repeats inside [low, high] when possible; else v.
double snapToRepeat(double v, double low, double high, double offset, double repeat, double start);

// Working state of one greedy decode, owned by the thread that decodes.
class Layout
{
  public:
    Layout(const Params& params, core::Vec2 steps);

    double width;
    const Params* params;
    core::geom::SpatialGrid grid{150};
    core::Vec2 steps; // slide steps (x, y)
    std::optional<Clock::time_point> deadline;
    const std::atomic<bool>* stop = nullptr;
    std::vector<Shape> placed; // translated copies, in placement order
    std::vector<int> scratch;

    // Appends the shape moved by position and registers its box under its list position.
    void add(const Shape& shape, core::Vec2 position);
    // Whether the shape at position stays inside the strip (no bound on the right) and
    // collides with no placed shape.
    bool fits(const Shape& shape, core::Vec2 position);
    // Whether the shape at position overlaps a placed shape.
    bool collides(const Shape& shape, core::Vec2 position);
    // Where the shape stops sliding from start along an axis direction ((+-1, 0) or (0, +-1))
    // within distance, at the strip edges or at contact (refined to 0.05 mm).
    core::Vec2 slide(const Shape& shape, core::Vec2 start, core::Vec2 direction, double distance);
    // The settled position of the shape entering the row y from the left end; none when the
    // row has no room.
    std::optional<core::Vec2> slideIn(const Shape& shape, double y, double rowStep);
    // The same on the stripe grid: x on stripe columns when repeatLength is active, settling
    // only along the axes without a stripe. offsets: the item's stripe point as turned.
    std::optional<core::Vec2> slideInStriped(const Shape& shape, core::Vec2 offsets, double y,
                                             double rowStep);
    // Whether the stop request is set or the deadline has passed.
    bool interrupted() const;

  private:
    bool outsideStrip(const Shape& shape, core::Vec2 position) const;
    // Smallest box.maxX of the placed shapes that collide with the shape at position, or none.
    std::optional<double> leftmostBlockerEnd(const Shape& shape, core::Vec2 position);
    std::vector<int> sweep_; // candidates of the slide in progress
};

// The orientation of each group: -1 unset, else the rot180 (0 or 1) of its first placed item.
using GroupTable = std::vector<signed char>;
GroupTable makeGroupTable(const std::vector<PreparedItem>& items);

struct PlaceResult
{
    bool found = false;
    core::Vec2 position;
    int shape = 0;
    double rightEnd = 0; // x + trueBox.maxX of the chosen shape
};

// The best bottom-left position of the item in the layout: every allowed shape tried on rows
// across the fabric, scored by right end, then left end, then height, with 400 per degree of
// tilt. allRows takes rows from every placed shape (else the 40 most recent); requiredRot180
// 0 or 1 limits the shapes to that turn (-1: any). Once the layout is interrupted no further
// row is tried: the result is then the best of the rows tried (a position that fits), or none.
PlaceResult placeItem(Layout& layout, const PreparedItem& item, const Params& params,
                      const GroupTable& groups, bool allRows, int requiredRot180);

// Callback of a decode after each placed item: the layout so far and the item's position.
using OnPlaced = std::function<void(const RunOut&, int)>;

// Asked before each item of an order with the number of items done so far: false ends the
// decode, incomplete.
using Proceed = std::function<bool(int)>;

// Lays the fixed items at their places, then the items of `order` (positions of non-fixed
// items) one by one at their placeItem position. Stops, incomplete, on a stop request or past
// the deadline (both seen between items and between the rows tried for one), or when `proceed`
// says so. progress (with a positive scale) receives trunc(done x scale / order size).
RunOut decodeOrder(const std::vector<PreparedItem>& items, const std::vector<int>& order,
                   const Params& params, std::atomic<int>* progress = nullptr,
                   int progressScale = 0, const OnPlaced& onPlaced = {},
                   std::optional<Clock::time_point> deadline = std::nullopt,
                   const Proceed& proceed = {});

} // namespace core::nest
