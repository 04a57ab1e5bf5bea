/*
 * Checks the narrow phase in two ways: fixed tables of contact cases with known answers, and
 * seeded random scenes whose answers must equal those of slow references built from every edge
 * pair plus a containment test. The random tests draw outlines from a small pool, move a clone
 * into place, skip pairs whose boxes don't meet where the call requires it, and then compare.
 * Counters of hits at the end of these tests make sure that the scenes really exercised the
 * answers. The four-lane edge code is held to the scalar code in the same manner.
 */
#include "engine/varnel/src/collision_detection/narrow_phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/collision_detection/testing/shapes.h"
#include "engine/varnel/src/geometry/testing/polygons.h"
#include "engine/varnel/src/util/testing/fp_trap.h"

namespace varnel {
namespace {

using testing::polygon;
using testing::rect;
using testing::shared;

// Every hazard made here carries the same entity (item 0, key {0, 1}). That is enough because the
// tests pass these hazards straight to the collision functions and never register two of them in
// one engine.
Hazard item_hazard(SimplePolygon p)
{
    return Hazard::make(HazardEntity::placed_item(0, PlacedItemKey{0, 1}, {}),
                        shared(std::move(p)));
}

// The engine holds the exterior hazard alone; tests read the container outline back through
// exterior().shape, so that the reference and the tested code see the same polygon.
CDEngine engine_on(SimplePolygon container)
{
    return CDEngine({Hazard::make(HazardEntity::exterior(), shared(std::move(container)))});
}

// ---- brute-force references: every edge pair, then containment ----

using testing::any_edge_pair;

// Once no edges touch, each polygon lies wholly inside or wholly outside the other, so a single
// vertex decides for the whole outline. Both directions are needed: a hazard inside p leaves
// p.vertices[0] outside the hazard.
bool ref_poly_poly(const SimplePolygon& p, const SimplePolygon& h)
{
    return any_edge_pair(p, h) || h.contains_point(p.vertices[0]) ||
           p.contains_point(h.vertices[0]);
}

// One direction is enough here. A shape that encloses the container without touching it has its
// first vertex outside, which already counts as a collision.
bool ref_poly_exterior(const SimplePolygon& p, const SimplePolygon& container)
{
    return any_edge_pair(p, container) || !container.contains_point(p.vertices[0]);
}

// The comparison includes equality, so a circle that just touches an edge counts as a contact.
bool any_edge_within(const SimplePolygon& h, const Circle& c)
{
    for (std::size_t i = 0; i < h.vertex_count(); ++i) {
        if (h.edge(i).distance_to(c.center) <= c.radius)
            return true;
    }
    return false;
}

// The centre test matters only for a circle deep inside the hazard, too far from the sides to
// reach one. A circle around the whole hazard is found by the edge test, as the edges then lie
// within the radius.
bool ref_pole_hazard(const Circle& c, const SimplePolygon& h)
{
    return any_edge_within(h, c) || h.contains_point(c.center);
}

bool ref_pole_exterior(const Circle& c, const SimplePolygon& container)
{
    return any_edge_within(container, c) || !container.contains_point(c.center);
}

// ---- fixtures ----

TEST(PolyPolyCollision, ContactCases)
{
    struct Case
    {
        const char* name;
        SimplePolygon shape;
        SimplePolygon hazard;
        bool collides;
    };
    // Two rows guard against answering from boxes alone. In "boxes meet, shapes apart" the first
    // triangle ends at the line x + y = 2, while the second one's vertices have sums of 3.2 and 4.
    // In the concave row the square from 6 to 7 sits in the empty part of an L whose arms are 2
    // wide.
    const Case cases[] = {
        {"shared full side", rect(0, 0, 1, 1), rect(1, 0, 2, 1), true},
        {"corner touch", rect(0, 0, 1, 1), rect(1, 1, 2, 2), true},
        {"collinear partial side", rect(0, 0, 2, 1), rect(1, 1, 3, 2), true},
        {"vertex on edge", polygon({{0, 0}, {2, 0}, {1, 1}}), polygon({{1, 1}, {2, 2}, {0, 2}}),
         true},
        {"crossing", rect(0, 0, 2, 2), rect(1, 1, 3, 3), true},
        {"boxes meet, shapes apart", polygon({{0, 0}, {2, 0}, {0, 2}}),
         polygon({{2, 2}, {1.2f, 2}, {2, 1.2f}}), false},
        {"shape inside hazard", rect(4, 4, 5, 5), rect(0, 0, 10, 10), true},
        {"hazard inside shape", rect(0, 0, 10, 10), rect(4, 4, 5, 5), true},
        {"inside a concave hazard's box but outside it", rect(6, 6, 7, 7),
         polygon({{0, 0}, {10, 0}, {10, 2}, {2, 2}, {2, 10}, {0, 10}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // c.hazard is copied into the hazard, not moved, because the reference below still reads
        // it.
        const Hazard h = item_hazard(c.hazard);
        EXPECT_EQ(poly_poly_collision(c.shape, h), c.collides);
        EXPECT_EQ(ref_poly_poly(c.shape, c.hazard), c.collides); // the reference agrees
    }
}

// The boxes lie 4 apart on both axes. The call has to end the process, so it runs as a death test,
// which also matches the message.
TEST(PolyPolyCollisionDeathTest, DisjointBoxesAreAnIndexFault)
{
    const Hazard h = item_hazard(rect(5, 5, 6, 6));
    EXPECT_DEATH(poly_poly_collision(rect(0, 0, 1, 1), h),
                 "the index reports overlapping bounding boxes");
}

TEST(PolyExteriorCollision, BoundaryAndOutsideCases)
{
    const CDEngine rect_engine = engine_on(rect(0, 0, 100, 50));
    // The notch is cut from the top, between x = 40 and x = 60, down to y = 20. A shape at (45,
    // 25)-(55, 45) is therefore inside the container's box but outside its outline, which a box
    // test alone would miss.
    const CDEngine notch_engine = engine_on(
        polygon({{0, 0}, {100, 0}, {100, 50}, {60, 50}, {60, 20}, {40, 20}, {40, 50}, {0, 50}}));
    struct Case
    {
        const char* name;
        const CDEngine* engine;
        SimplePolygon shape;
        bool collides;
    };
    const Case cases[] = {
        {"left side on container side", &rect_engine, rect(0, 10, 10, 20), true},
        {"strictly inside", &rect_engine, rect(0.5f, 10, 10, 20), false},
        {"corner on container corner", &rect_engine, rect(90, 40, 100, 50), true},
        {"partly outside", &rect_engine, rect(95, 10, 105, 20), true},
        {"entirely outside the box", &rect_engine, rect(200, 10, 210, 20), true},
        {"larger than the container", &rect_engine, rect(-10, -10, 110, 60), true},
        {"inside a notched container", &notch_engine, rect(5, 5, 30, 45), false},
        {"in the notch", &notch_engine, rect(45, 25, 55, 45), true},
        {"touching the notch floor", &notch_engine, rect(45, 10, 55, 20), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(poly_exterior_collision(*c.engine, c.shape), c.collides);
        EXPECT_EQ(ref_poly_exterior(c.shape, *c.engine->exterior().shape), c.collides);
    }
}

TEST(PoleCollision, RadiusAndContainmentCases)
{
    const SimplePolygon sq = rect(0, 0, 4, 4);
    const Hazard h = item_hazard(sq);
    const CDEngine engine = engine_on(rect(0, 0, 100, 50));
    struct Case
    {
        const char* name;
        Circle pole;
        bool with_hazard;
        bool with_exterior;
    };
    // The equality rows use distances that floats hold exactly: (7, 8) is 3 and 4 away from the
    // corner (4, 4), so its distance is 5, the radius. The circle enclosing the square also hits
    // the exterior, since its centre is only 2 from the container's left side and its radius is
    // 10.
    const Case cases[] = {
        {"exactly on its radius above the square", {{2, 5}, 1}, true, false},
        {"exactly on its radius at a corner", {{7, 8}, 5}, true, false},
        {"just beyond the radius", {{2, 5.001f}, 1}, false, false},
        {"centre inside, no edge within", {{2, 2}, 1}, true, false},
        {"circle enclosing the square", {{2, 2}, 10}, true, true},
        {"outside the container, no edge near", {{200, 20}, 1}, false, true},
        {"touching the container side", {{99, 25}, 1}, false, true},
        {"left side exactly on its radius", {{1, 25}, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pole_hazard_collision(c.pole, h), c.with_hazard);
        EXPECT_EQ(pole_exterior_collision(engine, c.pole), c.with_exterior);
    }
}

TEST(RayContainment, VertexAtRayHeightCountsByTheEdgeBelow)
{
    // A diamond: the ray through its right vertex (boundary passes through) counts once.
    const Hazard diamond = item_hazard(polygon({{0, -1}, {1, 0}, {0, 1}, {-1, 0}}));
    EXPECT_TRUE(narrow::ray_contained(diamond, Point{-0.5f, 0}));
    // A triangle with apex at y = 1: the ray through the apex (boundary only touches) counts
    // 0 or 2 times, so a point left of the apex is outside.
    const Hazard tri = item_hazard(polygon({{-1, 0}, {1, 0}, {0, 1}}));
    EXPECT_FALSE(narrow::ray_contained(tri, Point{-0.5f, 1}));
    // At y = 0.5 the right side is crossed once, at x = 0.5, so the count is odd and the point is
    // inside.
    EXPECT_TRUE(narrow::ray_contained(tri, Point{0, 0.5f}));
    // A V-shaped bottom vertex: the ray through it touches and counts 2 (or 0).
    const Hazard v = item_hazard(polygon({{0, 0}, {1, 1}, {1, 2}, {-1, 2}, {-1, 1}}));
    EXPECT_FALSE(narrow::ray_contained(v, Point{-0.5f, 0}));
    // At y = 1.5 the point lies between the upright sides x = -1 and x = 1, clear of all vertices:
    // the plain case beside the touching one above.
    EXPECT_TRUE(narrow::ray_contained(v, Point{-0.5f, 1.5f}));
}

TEST(EdgePhase, BufferFlushesEverySixtyFourEdges)
{
    std::mt19937 rng(7);
    // The sizes sit on both sides of the multiples of 64. The expected count rounds up: 63 and 64
    // edges give 1 flush, 65 and 128 give 2, 129 gives 3. A full last buffer must not cause an
    // extra, empty flush.
    for (int n : {3, 63, 64, 65, 128, 129}) {
        SCOPED_TRACE(n);
        std::vector<Point> pts;
        for (int i = 0; i < n; ++i) {
            const double t = 2.0 * M_PI * i / n;
            pts.push_back(
                {static_cast<float>(10.0 * std::cos(t)), static_cast<float>(10.0 * std::sin(t))});
        }
        const SimplePolygon p = polygon(pts);
        // Passing the polygon's own box keeps all its edges in play; a smaller box could screen
        // some out and lower the count.
        EXPECT_EQ(narrow::edge_phase_flushes(p, p.bbox), static_cast<std::uint64_t>((n + 63) / 64));
    }
}

// ---- seeded random scenes against the references ----

// A pool of random outlines about the origin, moved into place per trial (building a polygon
// measures its pole, which costs far more than a move).
std::vector<SimplePolygon> star_pool(std::mt19937& rng, int count, float r_min, float r_max)
{
    // Up to 140 vertices, so that some outlines need more than one filling of the 64-edge buffer.
    std::uniform_int_distribution<int> verts(3, 140);
    std::vector<SimplePolygon> out;
    for (int i = 0; i < count; ++i)
        out.push_back(testing::random_star(rng, 0, 0, r_min, r_max, verts(rng)));
    return out;
}

SimplePolygon moved(const SimplePolygon& p, float rot, float x, float y)
{
    // Works on a clone, so the pool outline stays about the origin and can be moved afresh in the
    // next trial.
    SimplePolygon q = p.clone();
    q.transform(Transformation::from_dtransformation(DTransformation(rot, Point{x, y}, false)));
    return q;
}

// Entry i is built from a copy of shapes[i]. Callers rely on equal indices to give the tested code
// and the reference the same outline.
std::vector<Hazard> item_hazards(const std::vector<SimplePolygon>& shapes)
{
    std::vector<Hazard> out;
    for (const SimplePolygon& s : shapes)
        out.push_back(item_hazard(s));
    return out;
}

TEST(NarrowPhase, RandomPairsAgreeWithBruteForce)
{
    std::mt19937 rng(20261219);
    const std::vector<SimplePolygon> hazards = star_pool(rng, 24, 3, 10);
    const std::vector<SimplePolygon> shapes = star_pool(rng, 24, 0.3f, 8);
    const std::vector<Hazard> hz = item_hazards(hazards);
    std::uniform_real_distribution<float> pos(-18.0f, 18.0f);
    std::uniform_real_distribution<float> rot(0.0f, 6.2831853f);
    // The upper bound is the pool size less one and has to change with the 24 above.
    std::uniform_int_distribution<std::size_t> pick(0, 23);
    int tested = 0, colliding = 0;
    for (int trial = 0; trial < 6000; ++trial) {
        const std::size_t hi = pick(rng);
        const SimplePolygon ps = moved(shapes[pick(rng)], rot(rng), pos(rng), pos(rng));
        // poly_poly_collision ends the process when the boxes don't meet, so such pairs have to be
        // dropped before the call.
        if (!Rect::closed_overlap(ps.bbox, hazards[hi].bbox))
            continue;
        ++tested;
        const bool got = poly_poly_collision(ps, hz[hi]);
        colliding += got;
        ASSERT_EQ(got, ref_poly_poly(ps, hazards[hi])) << "trial " << trial;
        // Centres stay within 12.6 of the origin on each axis and radii within 3.6, against
        // hazards reaching up to 10. Poles thus fall inside, across and outside the outlines.
        const Circle c{Point{pos(rng) * 0.7f, pos(rng) * 0.7f}, std::abs(pos(rng)) * 0.2f};
        ASSERT_EQ(pole_hazard_collision(c, hz[hi]), ref_pole_hazard(c, hazards[hi]))
            << "pole trial " << trial;
    }
    // Agreement alone would also hold if nearly no pair were tested or all gave one answer. These
    // bounds demand over 2000 tested pairs, more than a tenth of them colliding, and at least one
    // apart.
    EXPECT_GT(tested, 2000);
    EXPECT_GT(colliding, tested / 10);
    EXPECT_LT(colliding, tested);
}

// Rectangles and right triangles of small integer sides: with integer moves, shared sides,
// corner touches and vertices on edges are common and exact.
std::vector<SimplePolygon> grid_shapes()
{
    // Sixteen sizes with three shapes each give 48 outlines. The two triangles have their right
    // angle at (0, 0) and at (0, h), so their slanted sides run in different directions.
    std::vector<SimplePolygon> base;
    for (int w = 1; w <= 4; ++w) {
        for (int h = 1; h <= 4; ++h) {
            const float fw = static_cast<float>(w), fh = static_cast<float>(h);
            base.push_back(rect(0, 0, fw, fh));
            base.push_back(polygon({{0, 0}, {fw, 0}, {0, fh}}));
            base.push_back(polygon({{0, 0}, {fw, fh}, {0, fh}}));
        }
    }
    return base;
}

TEST(NarrowPhase, GridShapesWithExactContactsAgreeWithBruteForce)
{
    const std::vector<SimplePolygon> base = grid_shapes();
    std::mt19937 rng(99);
    // Moves of 0 to 6 against sides of at most 4 make contact frequent yet leave some pairs apart.
    // The rotation stays 0 to keep coordinates whole.
    std::uniform_int_distribution<int> c(0, 6);
    std::uniform_int_distribution<std::size_t> pick(0, base.size() - 1);
    int touching = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const SimplePolygon a =
            moved(base[pick(rng)], 0, static_cast<float>(c(rng)), static_cast<float>(c(rng)));
        const SimplePolygon b =
            moved(base[pick(rng)], 0, static_cast<float>(c(rng)), static_cast<float>(c(rng)));
        if (!Rect::closed_overlap(a.bbox, b.bbox))
            continue;
        const bool want = ref_poly_poly(a, b);
        touching += want;
        ASSERT_EQ(poly_poly_collision(a, item_hazard(b)), want) << "trial " << trial;
    }
    EXPECT_GT(touching, 500);
}

TEST(NarrowPhase, RandomExteriorScenesAgreeWithBruteForce)
{
    std::mt19937 rng(4242);
    const SimplePolygon strip = rect(0, 0, 60, 30);
    const SimplePolygon star_container = testing::random_star(rng, 30, 15, 10, 25, 90);
    const CDEngine engines[] = {engine_on(strip), engine_on(star_container)};
    const std::vector<SimplePolygon> shapes = star_pool(rng, 24, 0.5f, 6);
    // The ranges reach 10 beyond the strip on each side, which yields shapes inside, across and
    // fully outside it. No box check is needed in the loop, as the exterior test accepts shapes
    // beyond the container's box.
    std::uniform_real_distribution<float> px(-10, 70), py(-10, 40);
    std::uniform_real_distribution<float> rot(0.0f, 6.2831853f);
    std::uniform_int_distribution<std::size_t> pick(0, 23);
    int outside = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        // Even trials use the strip and odd ones the star, so each container gets 2000 trials.
        const CDEngine& e = engines[trial % 2];
        const SimplePolygon& cont = *e.exterior().shape;
        const SimplePolygon p = moved(shapes[pick(rng)], rot(rng), px(rng), py(rng));
        const bool want = ref_poly_exterior(p, cont);
        outside += want;
        ASSERT_EQ(poly_exterior_collision(e, p), want) << "trial " << trial;
        const Circle c{{px(rng), py(rng)}, std::abs(px(rng)) * 0.05f};
        ASSERT_EQ(pole_exterior_collision(e, c), ref_pole_exterior(c, cont)) << "pole " << trial;
    }
    // Both answers must occur in at least about a tenth of the 4000 trials, so a constant answer
    // could not pass.
    EXPECT_GT(outside, 400);
    EXPECT_LT(outside, 3600);
}

// ---- the four-lane edge test against the scalar one ----

// Edges of the scenes above: random stars moved and turned (crossings in general position) and
// grid shapes moved by whole units (shared sides, collinear overlaps, touching ends).
std::vector<Edge> scene_edges(std::mt19937& rng)
{
    std::vector<Edge> out;
    std::uniform_real_distribution<float> pos(-6.0f, 6.0f);
    std::uniform_real_distribution<float> rot(0.0f, 6.2831853f);
    for (const SimplePolygon& p : star_pool(rng, 12, 0.5f, 6)) {
        const SimplePolygon q = moved(p, rot(rng), pos(rng), pos(rng));
        for (std::size_t i = 0; i < q.vertex_count(); ++i)
            out.push_back(q.edge(i));
    }
    std::uniform_int_distribution<int> c(0, 4);
    for (const SimplePolygon& p : grid_shapes()) {
        // Four copies of each shape land on whole offsets from 0 to 4, so edges of different
        // copies often share a line or an end point.
        for (int copy = 0; copy < 4; ++copy) {
            const SimplePolygon q =
                moved(p, 0, static_cast<float>(c(rng)), static_cast<float>(c(rng)));
            for (std::size_t i = 0; i < q.vertex_count(); ++i)
                out.push_back(q.edge(i));
        }
    }
    return out;
}

TEST(FourLaneEdges, EveryLaneAnswersAsTheScalarTest)
{
    std::mt19937 rng(5150);
    const std::vector<Edge> edges = scene_edges(rng);
    std::uniform_int_distribution<std::size_t> pick(0, edges.size() - 1);
    int hits = 0;
    // On odd trials b is lane trial / 2 % 4 of the group: trial 1 takes a[0], trial 3 a[1], and
    // trial 9 a[0] again. Each lane thus meets the case of an edge lying exactly on itself.
    for (int trial = 0; trial < 40000; ++trial) {
        const std::array<Edge, 4> a{edges[pick(rng)], edges[pick(rng)], edges[pick(rng)],
                                    edges[pick(rng)]};
        // Half the trials test an edge of the group itself or one touching it.
        const Edge b = trial % 2 == 0 ? edges[pick(rng)] : a[trial / 2 % 4];
        // Builds the mask that the four-lane test should return; hits on a[0] and a[2] give 1 | 4
        // = 5. Comparing whole masks also exposes answers placed in the wrong lane.
        unsigned want = 0;
        for (unsigned k = 0; k < 4; ++k)
            want |= a[k].collides_with(b) ? 1u << k : 0u;
        hits += want != 0;
        ASSERT_EQ(narrow::four_lane_hits(a, b), want) << "trial " << trial;
    }
    EXPECT_GT(hits, 2000);
}

TEST(FourLaneEdges, EdgePhaseAgreesWithTheScalarOneOnRandomScenes)
{
    std::mt19937 rng(8086);
    const std::vector<SimplePolygon> hazards = star_pool(rng, 16, 3, 10);
    const std::vector<SimplePolygon> shapes = star_pool(rng, 16, 0.3f, 8);
    const std::vector<Hazard> hz = item_hazards(hazards);
    const CDEngine container = engine_on(testing::random_star(rng, 0, 0, 8, 14, 90));
    std::uniform_real_distribution<float> pos(-14.0f, 14.0f);
    std::uniform_real_distribution<float> rot(0.0f, 6.2831853f);
    std::uniform_int_distribution<std::size_t> pick(0, 15);
    int met = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const SimplePolygon ps = moved(shapes[pick(rng)], rot(rng), pos(rng), pos(rng));
        // The container goes through the same edge phase as an item hazard. Only edge contact is
        // compared here, so a shape wholly inside the container gives false in both modes.
        const std::array<const Hazard*, 2> pair{&hz[pick(rng)], &container.exterior()};
        for (const Hazard* h : pair) {
            // The edge phase requires boxes that meet, for the exterior as well.
            if (!Rect::closed_overlap(ps.bbox, h->shape->bbox))
                continue;
            const bool scalar = narrow::edge_phase_with(ps, *h, narrow::EdgeLanes::Scalar);
            met += scalar;
            ASSERT_EQ(narrow::edge_phase_with(ps, *h, narrow::EdgeLanes::Four), scalar)
                << "trial " << trial;
        }
    }
    EXPECT_GT(met, 1000);
}

TEST(ApproxCmp, OrdersWithTolerance)
{
    // A named object, so it lives until the end of the test. Ordered comparisons with a NaN raise
    // the floating-point invalid flag.
    const varnel::testing::AllowInvalid nan_on_purpose; // NaN and infinities are fed here
    EXPECT_EQ(approx_cmp(1.0f, 1.0f), ApproxOrdering::Equal);
    // The next float above 1 is the smallest possible step and must count as equal, while 1.001 in
    // the next check must not.
    EXPECT_EQ(approx_cmp(1.0f, std::nextafter(1.0f, 2.0f)), ApproxOrdering::Equal);
    EXPECT_EQ(approx_cmp(1.0f, 1.001f), ApproxOrdering::Less);
    EXPECT_EQ(approx_cmp(2.0f, 1.0f), ApproxOrdering::Greater);
    EXPECT_EQ(approx_cmp(NAN, 1.0f), ApproxOrdering::Unordered);
}

} // namespace
} // namespace varnel
