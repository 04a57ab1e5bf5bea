/*
 * Builds the edge data that a hazard carries beside its shape and compares hazard entities.
 * Hazard::make picks the form by kind: the exterior gets its edges grouped into runs that keep one
 * direction in y, a placed item gets a flat array of edge boxes. Both are built once and then
 * shared as const data.
 */
#include "engine/varnel/src/collision_detection/hazard.h"

#include <bit>
#include <cmath>

namespace varnel {

namespace {

// min and max that ignore a NaN operand.
float nan_min(float a, float b)
{
    return std::fmin(a, b);
}
float nan_max(float a, float b)
{
    return std::fmax(a, b);
}

// Total order of 32-bit floats (-0 below +0): map bit patterns to ordered integers.
std::int32_t total_order_key(float f)
{
    // Read as integers, negative floats run backwards, so their lower 31 bits are flipped: -0
    // becomes -1 and sorts just below +0, which stays 0.
    const auto bits = std::bit_cast<std::int32_t>(f);
    return bits < 0 ? static_cast<std::int32_t>(bits ^ 0x7fffffff) : bits;
}

// Returns 1 for up, -1 for down and 0 for equal bit patterns; an edge from -0 to +0 counts as up.
int y_direction(const Edge& e)
{
    const std::int32_t s = total_order_key(e.start.y);
    const std::int32_t t = total_order_key(e.end.y);
    return t > s ? 1 : (t < s ? -1 : 0);
}

// Exact comparison with the shape's own box: each of the four vertices must sit on a box corner,
// so a rotated rectangle fails.
bool is_axis_rectangle(const SimplePolygon& shape)
{
    if (shape.vertex_count() != 4)
        return false;
    const Rect& b = shape.bbox;
    for (const Point& p : shape.vertices) {
        if (!(p.x == b.x_min || p.x == b.x_max))
            return false;
        if (!(p.y == b.y_min || p.y == b.y_max))
            return false;
    }
    return true;
}

// Walks the edges once and cuts a new chain when the current one is full or the direction in y
// turns. A counter-clockwise rectangle from its lower left corner goes flat, up, flat, down and
// gives two chains, edges 0 to 2 and edge 3.
std::shared_ptr<const EdgeChains> build_chains(const SimplePolygon& shape)
{
    auto out = std::make_shared<EdgeChains>();
    const std::size_t n = shape.vertex_count();
    out->edges.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out->edges.push_back(shape.edge(i));
    // Direction of the open chain; 0 while it holds only horizontal edges.
    int dir = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Edge& e = out->edges[i];
        const int d = y_direction(e);
        // A horizontal edge never forces a cut. The length test comes before the edge is added, so
        // 40 rising edges split into 16, 16 and 8.
        const bool start_new =
            out->chains.empty() ||
            out->chains.back().end - out->chains.back().first >= kMaxChainEdges ||
            (d != 0 && dir != 0 && d != dir);
        if (start_new) {
            EdgeChain c;
            c.first = i;
            c.end = i + 1;
            c.box = Rect{nan_min(e.start.x, e.end.x), nan_min(e.start.y, e.end.y),
                         nan_max(e.start.x, e.end.x), nan_max(e.start.y, e.end.y)};
            c.first_y = e.start.y;
            c.last_y = e.end.y;
            out->chains.push_back(c);
            dir = d;
        } else {
            EdgeChain& c = out->chains.back();
            c.end = i + 1;
            for (const Point& p : {e.start, e.end}) {
                c.box.x_min = nan_min(c.box.x_min, p.x);
                c.box.y_min = nan_min(c.box.y_min, p.y);
                c.box.x_max = nan_max(c.box.x_max, p.x);
                c.box.y_max = nan_max(c.box.y_max, p.y);
            }
            c.last_y = e.end.y;
            // The first edge that is not horizontal fixes the direction for the rest of the chain.
            if (dir == 0)
                dir = d;
        }
    }
    out->is_rectangle = is_axis_rectangle(shape);
    return out;
}

std::shared_ptr<const EdgeBounds> build_bounds(const SimplePolygon& shape)
{
    auto out = std::make_shared<EdgeBounds>();
    const std::size_t n = shape.vertex_count();
    // Four blocks of n floats: with n = 4, edge 1 fills slots 1, 5, 9 and 13.
    out->values.resize(4 * n);
    float* v = out->values.data();
    for (std::size_t i = 0; i < n; ++i) {
        const Edge e = shape.edge(i);
        v[i] = nan_min(e.start.x, e.end.x);
        v[n + i] = nan_min(e.start.y, e.end.y);
        v[2 * n + i] = nan_max(e.start.x, e.end.x);
        v[3 * n + i] = nan_max(e.start.y, e.end.y);
    }
    return out;
}

} // namespace

bool operator==(const HazardEntity& a, const HazardEntity& b)
{
    if (a.kind != b.kind)
        return false;
    // Exteriors are equal whatever their item fields hold.
    if (a.kind == HazardEntity::Kind::Exterior)
        return true;
    return a.item_id == b.item_id && a.pk == b.pk && a.dt.rotation.get() == b.dt.rotation.get() &&
           a.dt.translation[0].get() == b.dt.translation[0].get() &&
           a.dt.translation[1].get() == b.dt.translation[1].get() &&
           a.dt.reflected == b.dt.reflected;
}

HazardEdges build_hazard_edges(const SimplePolygon& shape, HazardEntity::Kind kind)
{
    if (kind == HazardEntity::Kind::Exterior)
        return build_chains(shape);
    return build_bounds(shape);
}

Hazard Hazard::make(HazardEntity entity, SharedPolygon shape)
{
    // Must come before the move below, which leaves shape null.
    HazardEdges edges = build_hazard_edges(*shape, entity.kind);
    return Hazard{entity, std::move(shape), std::move(edges)};
}

} // namespace varnel
