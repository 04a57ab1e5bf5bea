/*
 * Checks the edge data built for hazards and the equality of hazard entities. The placed item here
 * gets edge bounds, while shapes built as the exterior get edges grouped into chains that do not
 * mix rising and falling edges. The tests make small polygons whose edges can be worked out by
 * hand and compare the stored values, the chain borders and the rectangle flag with them.
 */
#include "engine/varnel/src/collision_detection/hazard.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/varnel/src/collision_detection/testing/shapes.h"

namespace varnel {
namespace {

using testing::polygon;
using testing::rect;

TEST(HazardEdges, EdgeBoundsListsEachCoordinateRunInEdgeOrder)
{
    const SimplePolygon tri = polygon({{0, 0}, {4, 1}, {1, 3}});
    const Hazard h = Hazard::make(HazardEntity::placed_item(0, {}, {}), testing::shared(tri));
    ASSERT_NE(h.edge_bounds(), nullptr);
    EXPECT_EQ(h.edge_chains(), nullptr);
    // Three edges give four runs of three: x_min 0, 1, 0; y_min 0, 1, 0; x_max 4, 4, 1; y_max 1,
    // 3, 3. The narrow phase finds each run by stepping the vertex count.
    const std::vector<float> expected{0, 1, 0, 0, 1, 0, 4, 4, 1, 1, 3, 3};
    EXPECT_EQ(h.edge_bounds()->values, expected);
}

TEST(HazardEdges, RectangleFlagOnlyForAxisParallelFourVertexShapes)
{
    struct Case
    {
        const char* name;
        SimplePolygon shape;
        bool rectangle;
    };
    // The rotated square has four equal sides but none parallel to an axis, and the trapezoid has
    // only two that are, so counting vertices is not enough.
    const Case cases[] = {
        {"axis rectangle", rect(0, 0, 10, 4), true},
        {"rotated square", polygon({{1, 0}, {2, 1}, {1, 2}, {0, 1}}), false},
        {"trapezoid", polygon({{0, 0}, {4, 0}, {3, 2}, {1, 2}}), false},
        {"five vertices", polygon({{0, 0}, {2, 0}, {4, 0.5f}, {4, 2}, {0, 2}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto edges = build_hazard_edges(c.shape, HazardEntity::Kind::Exterior);
        // std::get throws if the variant holds the other form, so this also checks which form was
        // built. The reference stays valid because `edges` keeps the owning pointer.
        const auto& ch = *std::get<std::shared_ptr<const EdgeChains>>(edges);
        EXPECT_EQ(ch.is_rectangle, c.rectangle);
        EXPECT_EQ(ch.edges.size(), c.shape.vertex_count());
    }
}

// A polygon whose first `rising` edges all go up (a staircase on the right), closed by one
// long falling edge back to the start.
SimplePolygon staircase(int rising)
{
    std::vector<Point> pts;
    for (int i = 0; i <= rising; ++i)
        pts.push_back({10.0f + 0.1f * i, static_cast<float>(i)});
    // This vertex lies on the left at half height, so the way back down takes two edges. With
    // rising = 17 there are 19 vertices and 19 edges.
    pts.push_back({0.0f, static_cast<float>(rising) * 0.5f});
    return polygon(pts);
}

TEST(HazardEdges, ChainsHoldAtMostSixteenEdges)
{
    const SimplePolygon s = staircase(17); // edges 0..16 rise, 17 and 18 fall
    const auto ch = std::get<std::shared_ptr<const EdgeChains>>(
        build_hazard_edges(s, HazardEntity::Kind::Exterior));
    // The 17 rising edges exceed the limit of 16, so they split into edges 0 to 15 and edge 16
    // alone; the two falling edges form the third chain.
    ASSERT_EQ(ch->chains.size(), 3u);
    EXPECT_EQ(ch->chains[0].first, 0u);
    EXPECT_EQ(ch->chains[0].end, 16u);
    EXPECT_EQ(ch->chains[1].first, 16u);
    EXPECT_EQ(ch->chains[1].end, 17u);
    EXPECT_EQ(ch->chains[2].first, 17u);
    EXPECT_EQ(ch->chains[2].end, 19u);
    EXPECT_EQ(ch->chains[0].first_y, 0.0f);
    // Edge 15 ends at vertex 16, whose y is 16.
    EXPECT_EQ(ch->chains[0].last_y, 16.0f);
    EXPECT_EQ(ch->chains[2].box.y_min, 0.0f);
    EXPECT_EQ(ch->chains[2].box.y_max, 17.0f);
}

TEST(HazardEdges, HorizontalEdgesJoinTheirChainAndDirectionChangesSplit)
{
    // Edges: 0 up, 1 horizontal, 2 up, 3 horizontal, 4 down, 5 horizontal, 6 down (closing).
    const SimplePolygon s = polygon({{0, 0}, {0, 1}, {-1, 1}, {-1, 2}, {-3, 2}, {-3, 1}, {-2, 1}});
    // Vertex order must be CCW for the polygon; SimplePolygon reorders if needed, so read the
    // chains from the stored order.
    const auto ch = std::get<std::shared_ptr<const EdgeChains>>(
        build_hazard_edges(s, HazardEntity::Kind::Exterior));
    std::uint64_t covered = 0;
    for (const EdgeChain& c : ch->chains) {
        // Each chain must start where the previous one ended, so no edge is left out or held
        // twice.
        EXPECT_EQ(c.first, covered);
        covered = c.end;
        // The direction stays 0 until the first edge that is not horizontal, so a chain may begin
        // with a horizontal one.
        int dir = 0;
        for (std::uint64_t i = c.first; i < c.end; ++i) {
            const Edge& e = ch->edges[i];
            const int d = e.end.y > e.start.y ? 1 : (e.end.y < e.start.y ? -1 : 0);
            if (d != 0 && dir != 0) {
                EXPECT_EQ(d, dir);
            }
            if (d != 0)
                dir = d;
        }
    }
    EXPECT_EQ(covered, s.vertex_count());
    EXPECT_EQ(ch->chains.size(), 2u); // one rising run, one falling run
}

TEST(HazardEntity, EqualityComparesEveryField)
{
    const PlacedItemKey k{3, 1};
    const DTransformation t(0.5f, Point{1, 2}, false);
    const HazardEntity a = HazardEntity::placed_item(7, k, t);
    EXPECT_EQ(a, a);
    EXPECT_EQ(HazardEntity::exterior(), HazardEntity::exterior());
    EXPECT_FALSE(a == HazardEntity::exterior());
    // From here each case changes a single argument of `a`, so a field left out of the comparison
    // would make one of them fail.
    EXPECT_FALSE(a == HazardEntity::placed_item(8, k, t));
    EXPECT_FALSE(a == HazardEntity::placed_item(7, PlacedItemKey{3, 3}, t));
    EXPECT_FALSE(a == HazardEntity::placed_item(7, k, DTransformation(0.5f, Point{1, 2}, true)));
    EXPECT_FALSE(a ==
                 HazardEntity::placed_item(7, k, DTransformation(0.5f, Point{1, 2.5f}, false)));
    // The two differ only in the sign of zeros, which compare equal as floats; comparing bytes
    // would tell them apart.
    EXPECT_EQ(HazardEntity::placed_item(7, k, DTransformation(0.0f, Point{0, 1}, false)),
              HazardEntity::placed_item(7, k, DTransformation(-0.0f, Point{-0.0f, 1}, false)));
}

} // namespace
} // namespace varnel
