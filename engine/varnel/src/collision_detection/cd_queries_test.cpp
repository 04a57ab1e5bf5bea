/*
 * Checks the collision queries of CDEngine and the bookkeeping of HazardCollector. The random
 * tests build a Scene of overlapping items, place a pool shape at a random spot and compare the
 * engine's answer with a brute-force scan over every hazard. The hand-built tests use small
 * rectangles whose overlaps can be worked out on paper, to pin down scores, bounds and early
 * rejection. Random generators have fixed seeds, and one generator feeds both the scene and its
 * queries, so adding or removing a draw changes every case after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/varnel/src/collision_detection/cd_engine.h"
#include "engine/varnel/src/collision_detection/narrow_phase.h"
#include "engine/varnel/src/collision_detection/testing/shapes.h"
#include "engine/varnel/src/geometry/testing/polygons.h"

namespace varnel {
namespace {

using testing::rect;
using testing::shared;

// ---- brute-force reference: every edge pair, then containment ----

using testing::any_edge_pair;

// Decides by definition whether p hits h. If no edges touch, neither boundary crosses the other,
// so a single vertex tells where the whole polygon lies. An item hazard needs this test both ways,
// since either shape may enclose the other; for the exterior, p collides as soon as that vertex is
// outside the container.
bool ref_collides(const SimplePolygon& p, const Hazard& h)
{
    // For the exterior this is the container's own outline, so being inside it means no collision.
    const SimplePolygon& s = *h.shape;
    // Shapes whose closed boxes are apart cannot touch (a plain filter, not the index).
    if (!Rect::closed_overlap(p.bbox, s.bbox))
        return h.entity.is_exterior();
    // Boxes that are apart give opposite answers: p is clear of an item, but lies wholly outside
    // the container and so hits the exterior.
    if (h.entity.is_exterior())
        return any_edge_pair(p, s) || !s.contains_point(p.vertices[0]);
    return any_edge_pair(p, s) || s.contains_point(p.vertices[0]) ||
           p.contains_point(s.vertices[0]);
}

// Scans all hazards of the engine and returns the keys p hits, leaving out skip, which callers set
// to the moving item's own hazard.
std::vector<HazardKey> ref_colliding(const CDEngine& e, const SimplePolygon& p,
                                     std::optional<HazardKey> skip = std::nullopt)
{
    std::vector<HazardKey> out;
    for (auto h : e.hazards()) {
        if (skip && h.key == *skip)
            continue;
        if (ref_collides(p, h.value))
            out.push_back(h.key);
    }
    // Slot-index order is the order in which HazardCollector::for_each visits its entries, so the
    // result can be compared with keys_of element by element.
    std::sort(out.begin(), out.end(), [](HazardKey a, HazardKey b) { return a.index < b.index; });
    return out;
}

std::vector<HazardKey> keys_of(const HazardCollector& c)
{
    std::vector<HazardKey> out;
    c.for_each([&](HazardKey k, const HazardEntity&) { out.push_back(k); });
    return out;
}

// Works on a clone because transform changes the polygon in place and the pool shapes must stay
// about the origin for later queries.
SimplePolygon moved(const SimplePolygon& p, const DTransformation& dt)
{
    SimplePolygon q = p.clone();
    q.transform(Transformation::from_dtransformation(dt));
    return q;
}

// A strip of 200 x 60 with `count` random items (with surrogates) at random places; placed items
// may overlap each other and stick out of the strip.
struct Scene
{
    // The exterior is registered before any item, so a scene with count 0 still has one hazard to
    // hit.
    CDEngine engine{{Hazard::make(HazardEntity::exterior(), shared(rect(0, 0, 200, 60)))}};
    std::vector<SimplePolygon> pool; // item shapes about the origin, with surrogates
    std::vector<std::pair<HazardKey, SharedPolygon>> placed;

    Scene(std::mt19937& rng, int count)
    {
        // Vertex counts from 5 to 60 give both short and long edge lists.
        std::uniform_int_distribution<int> verts(5, 60);
        for (int i = 0; i < 12; ++i) {
            pool.push_back(
                testing::with_surrogate(testing::random_star(rng, 0, 0, 2, 8, verts(rng))));
        }
        for (int i = 0; i < count; ++i) {
            const DTransformation dt = random_dt(rng);
            // Shapes are reused in turn, so item 14 gets pool[2]. The index is also stored as the
            // item id, which lets a test find the shape of a placed item again.
            const std::size_t which = static_cast<std::size_t>(i) % pool.size();
            auto shape = shared(moved(pool[which], dt));
            const HazardKey k = engine.register_hazard(
                Hazard::make(HazardEntity::placed_item(
                                 which, PlacedItemKey{static_cast<std::uint32_t>(i), 1}, dt),
                             shape));
            placed.emplace_back(k, shape);
        }
    }

    // The ranges reach 5 beyond the 200 x 60 strip on each side, so some placements cross its
    // border or lie outside it. About one in four is reflected.
    static DTransformation random_dt(std::mt19937& rng)
    {
        std::uniform_real_distribution<float> x(-5, 205), y(-5, 65), r(0, 6.2831853f);
        return DTransformation(r(rng), Point{x(rng), y(rng)}, rng() % 4 == 0);
    }
};

// Charges every hazard with a fixed amount and records the entities charged.
class FixedChargeCollector : public LossCollectorBase
{
  public:
    explicit FixedChargeCollector(float amount) : amount_(amount) {}
    // The query resets total and bound but knows nothing of charged, so a test that reuses the
    // collector must clear that list itself. The comparison is strict: a loss equal to the bound
    // does not stop the query.
    bool insert(const SimplePolygon&, const Hazard& h) override
    {
        charged.push_back(h.entity);
        total = total + amount_;
        return total > bound;
    }
    std::vector<HazardEntity> charged;

  private:
    float amount_;
};

// Compares the collected keys with the reference for several hazard counts. The exterior adds one,
// so 64 items make 65 hazards, the first size here at which two of them must share a bit of the
// collector's 64-bit mask.
TEST(CollectPolyCollisions, AgreesWithBruteForceAcrossIndexSizes)
{
    std::mt19937 rng(1219);
    for (int n : {0, 10, 64, 65, 130}) {
        SCOPED_TRACE(n);
        Scene scene(rng, n);
        // The capacity is only a reservation; insert grows the storage when a slot index lies
        // beyond it.
        HazardCollector collector(8);
        for (int q = 0; q < 150; ++q) {
            const SimplePolygon p =
                moved(scene.pool[static_cast<std::size_t>(q) % 12], Scene::random_dt(rng));
            // Without this, keys from the previous query would still be held and would show up in
            // the comparison.
            collector.clear();
            scene.engine.collect_poly_collisions(p, collector);
            ASSERT_EQ(keys_of(collector), ref_colliding(scene.engine, p)) << "query " << q;
        }
    }
}

// A placed shape queried at its own position must report its own hazard, while a key inserted
// beforehand must not add a second entry.
TEST(CollectPolyCollisions, OwnShapeFindsOwnHazardAndHeldKeysAreSkipped)
{
    std::mt19937 rng(3);
    Scene scene(rng, 20);
    const auto& [key, shape] = scene.placed[4];
    HazardCollector c;
    scene.engine.collect_poly_collisions(*shape, c);
    EXPECT_TRUE(c.contains(key));
    const HazardEntity own = scene.engine.hazard(key).entity;
    // Takes out only the item's own entry: each placed item has a different key inside its entity,
    // so no other entry compares equal.
    c.remove_by_entity(own);
    EXPECT_FALSE(c.contains(key));
    // A key held beforehand is never tested again, so it is not counted twice.
    HazardCollector pre;
    pre.insert(key, own);
    scene.engine.collect_poly_collisions(*shape, pre);
    // c now holds the other hazards hit, and pre holds the same ones plus the key inserted by
    // hand.
    EXPECT_EQ(pre.len(), c.len() + 1);
}

// The shape lies wholly above the strip, which ends at y = 50, so no edges meet and the hit must
// come from being outside alone.
TEST(CollectPolyCollisions, ShapeOutsideEngineBoxCollidesWithExterior)
{
    const CDEngine e({Hazard::make(HazardEntity::exterior(), shared(rect(0, 0, 100, 50)))});
    HazardCollector c;
    e.collect_poly_collisions(rect(40, 70, 50, 80), c); // above the engine box (y up to 75)
    EXPECT_EQ(keys_of(c), std::vector<HazardKey>{e.exterior_key()});
}

// Walks one collector through a shared mask bit, version changes within a slot, and clear.
TEST(HazardCollector, ContainsFollowsVersionsAndClearKeepsNothing)
{
    HazardCollector c(4);
    const HazardKey a{3, 1}, a_newer{3, 3}, b{67, 1}; // 3 and 67 share a mask bit
    c.insert(a, HazardEntity::exterior());
    EXPECT_TRUE(c.contains(a));
    // 67 mod 64 is 3, so b passes the mask test and is turned down by the slot lookup.
    EXPECT_FALSE(c.contains(b));
    // Same slot, but the version held is 1 and not 3.
    EXPECT_FALSE(c.contains(a_newer));
    c.insert(a_newer, HazardEntity::exterior());
    EXPECT_TRUE(c.contains(a_newer));
    c.insert(a, HazardEntity::exterior()); // older version leaves the newer entry alone
    EXPECT_TRUE(c.contains(a_newer));
    // Overwriting a held slot does not raise the count; only filling a vacant one does.
    EXPECT_EQ(c.len(), 1u);
    c.insert(b, HazardEntity::exterior());
    EXPECT_EQ(c.len(), 2u);
    c.clear();
    EXPECT_EQ(c.len(), 0u);
    EXPECT_EQ(c.mask(), 0u);
    EXPECT_FALSE(c.contains(a_newer));
}

// The held exterior differs in kind from the entity asked for, so the search runs through all
// entries and ends the process.
TEST(HazardCollectorDeathTest, RemovingAnAbsentEntityEndsProcess)
{
    HazardCollector c;
    c.insert({0, 1}, HazardEntity::exterior());
    EXPECT_DEATH(c.remove_by_entity(HazardEntity::placed_item(1, {}, {})),
                 "entity not found in collector");
}

// Compares the yes-or-no answer with the reference: Free must come back exactly when the
// brute-force list is empty, and any hit must give Rejected, not Colliding.
TEST(DetectPlacementCollision, FreeExactlyWhenNothingCollides)
{
    std::mt19937 rng(77);
    for (int n : {30, 130}) {
        SCOPED_TRACE(n);
        Scene scene(rng, n);
        int free_count = 0;
        for (int q = 0; q < 400; ++q) {
            const SimplePolygon& item = scene.pool[static_cast<std::size_t>(q) % 12];
            SimplePolygon buffer = item.clone();
            const DTransformation dt = Scene::random_dt(rng);
            const PlacementScore s = scene.engine.detect_placement_collision(item, buffer, dt);
            const bool free = ref_colliding(scene.engine, moved(item, dt)).empty();
            ASSERT_EQ(s.kind == PlacementScore::Kind::Free, free) << "query " << q;
            ASSERT_NE(s.kind, PlacementScore::Kind::Colliding);
            free_count += free;
        }
        // Guards against a scene so crowded that the free branch is never exercised.
        EXPECT_GT(free_count, 0);
    }
}

// Checks the free score against its formula, then checks the weight of x by moving the item.
TEST(DetectPlacementCollision, FreeScoreWeighsXTenTimesY)
{
    const CDEngine e({Hazard::make(HazardEntity::exterior(), shared(rect(0, 0, 100, 50)))});
    const SimplePolygon item = testing::with_surrogate(rect(-2, -1, 2, 1));
    SimplePolygon buffer = item.clone();
    const PlacementScore a =
        e.detect_placement_collision(item, buffer, DTransformation(0, Point{10, 10}, false));
    // After a Free answer buffer holds the placed shape. It is read here, before the second query
    // places it anew.
    const float expected = 10.0f * (buffer.bbox.x_max + buffer.pole.center.x) +
                           (buffer.bbox.y_max + buffer.pole.center.y);
    ASSERT_EQ(a.kind, PlacementScore::Kind::Free);
    EXPECT_EQ(a.loss, expected);
    const PlacementScore b =
        e.detect_placement_collision(item, buffer, DTransformation(0, Point{9.5f, 10}, false));
    ASSERT_EQ(b.kind, PlacementScore::Kind::Free);
    // Moving left by 0.5 lowers both the box's right side and the pole centre by 0.5, so their sum
    // drops by 1 and the score by 10.
    EXPECT_FLOAT_EQ(a.loss - b.loss, 10.0f);
}

// The item covers 25 to 35 on both axes, well inside the square from 20 to 40, so no edges cross.
// The unchanged vertices show that the answer came before buffer was transformed.
TEST(DetectPlacementCollision, PoleRejectionLeavesBufferUntouched)
{
    CDEngine e({Hazard::make(HazardEntity::exterior(), shared(rect(0, 0, 100, 50)))});
    e.register_hazard(
        Hazard::make(HazardEntity::placed_item(0, {0, 1}, {}), shared(rect(20, 20, 40, 40))));
    const SimplePolygon item = testing::with_surrogate(rect(-5, -5, 5, 5));
    // Without at least one fail-fast pole the early rejection could not happen and the test would
    // prove nothing.
    ASSERT_GT(item.surrogate->ff_pole_count, 0u);
    SimplePolygon buffer = item.clone();
    const PlacementScore s =
        e.detect_placement_collision(item, buffer, DTransformation(0, Point{30, 30}, false));
    EXPECT_EQ(s.kind, PlacementScore::Kind::Rejected);
    EXPECT_EQ(buffer.vertices, item.vertices);
}

// A plain rect has no surrogate, which the query requires of the item.
TEST(DetectPlacementCollisionDeathTest, MissingSurrogateEndsProcess)
{
    const CDEngine e({Hazard::make(HazardEntity::exterior(), shared(rect(0, 0, 100, 50)))});
    const SimplePolygon item = rect(-1, -1, 1, 1);
    SimplePolygon buffer = item.clone();
    EXPECT_DEATH(
        e.detect_placement_collision(item, buffer, DTransformation(0, Point{10, 10}, false)),
        "surrogate not generated");
}

// Runs the same comparison with and without fail-fast poles, since both routes must find the same
// hazards and charge none twice.
TEST(CollectPlacementCollisions, DetectsTheSameHazardsAsBruteForceAndChargesEachOnce)
{
    std::mt19937 rng(515);
    for (bool poles : {true, false}) {
        SCOPED_TRACE(poles ? "fail-fast poles" : "no fail-fast poles");
        Scene scene(rng, 100);
        if (!poles) {
            for (SimplePolygon& p : scene.pool)
                p.surrogate->ff_pole_count = 0;
        }
        // The moving item is placed: its own hazard is in the engine.
        const HazardKey own = scene.placed[7].first;
        // One collector serves all 300 queries, which also checks that each query resets the
        // detected set and the running loss.
        FixedChargeCollector lc(1.0f);
        lc.own_key = own;
        lc.own_entity = scene.engine.hazard(own).entity;
        const std::size_t which = lc.own_entity.item_id;
        for (int q = 0; q < 300; ++q) {
            SimplePolygon buffer = scene.pool[which].clone();
            const DTransformation dt = Scene::random_dt(rng);
            lc.charged.clear();
            // With no bound the query cannot stop early, so the detected set is complete and
            // comparable.
            const PlacementScore s = scene.engine.collect_placement_collisions(
                scene.pool[which], buffer, lc, dt, std::nullopt);
            std::vector<HazardKey> want =
                ref_colliding(scene.engine, moved(scene.pool[which], dt), own);
            std::vector<HazardKey> got = keys_of(lc.detected);
            // The item's own key may be held in detected without having been charged, so it is
            // dropped before comparing. The size check on charged below would fail if it had been
            // charged.
            got.erase(std::remove(got.begin(), got.end(), own), got.end());
            ASSERT_EQ(got, want) << "query " << q;
            ASSERT_EQ(lc.charged.size(), want.size());
            if (want.empty()) {
                EXPECT_EQ(s.kind, PlacementScore::Kind::Free);
                EXPECT_EQ(s.loss, 0.0f);
            } else {
                EXPECT_EQ(s.kind, PlacementScore::Kind::Colliding);
                // Each hazard costs 1, so the loss equals the number of hazards hit.
                EXPECT_EQ(s.loss, static_cast<float>(want.size()));
            }
        }
    }
}

// Runs one placement with a known loss of 3 under different bounds, then the item at its own
// place.
TEST(CollectPlacementCollisions, BoundDecidesRejection)
{
    // Item at the strip's left side, overlapping two placed squares.
    CDEngine e({Hazard::make(HazardEntity::exterior(), shared(rect(0, 0, 100, 50)))});
    const SimplePolygon item = testing::with_surrogate(rect(-5, -5, 5, 5));
    const DTransformation own_dt(0, Point{80, 40}, false);
    const HazardKey own = e.register_hazard(
        Hazard::make(HazardEntity::placed_item(9, {0, 1}, own_dt), shared(moved(item, own_dt))));
    e.register_hazard(
        Hazard::make(HazardEntity::placed_item(1, {1, 1}, {}), shared(rect(6, 10, 12, 20))));
    e.register_hazard(
        Hazard::make(HazardEntity::placed_item(2, {2, 1}, {}), shared(rect(6, 21, 12, 30))));
    // The item spans x from -1 to 9 and y from 15 to 25. It passes the left border by 1 and
    // overlaps the squares at y 15 to 20 and 21 to 25, so exterior plus two items cost 3.
    const DTransformation at(0, Point{4, 20}, false); // sticks out left, touches both squares
    struct Case
    {
        const char* name;
        std::optional<PlacementScore> bound;
        PlacementScore::Kind kind;
    };
    // With a bound of 3.5 the full loss of 3 still fits; with 2.5 the third charge passes it. A
    // free bound rejects any collision, while a rejected bound limits nothing.
    const Case cases[] = {
        {"no bound", std::nullopt, PlacementScore::Kind::Colliding},
        {"rejected bound", PlacementScore::rejected(), PlacementScore::Kind::Colliding},
        {"free bound", PlacementScore::free(0.0f), PlacementScore::Kind::Rejected},
        {"colliding bound above the loss", PlacementScore::colliding(3.5f),
         PlacementScore::Kind::Colliding},
        {"colliding bound below the loss", PlacementScore::colliding(2.5f),
         PlacementScore::Kind::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedChargeCollector lc(1.0f);
        lc.own_key = own;
        lc.own_entity = e.hazard(own).entity;
        SimplePolygon buffer = item.clone();
        const PlacementScore s = e.collect_placement_collisions(item, buffer, lc, at, c.bound);
        EXPECT_EQ(s.kind, c.kind);
        if (s.kind == PlacementScore::Kind::Colliding) {
            EXPECT_EQ(s.loss, 3.0f);
        }
        // A rejected query may stop before it reaches the exterior, so the count can be 0 but must
        // not exceed 1.
        const auto n_ext =
            std::count(lc.charged.begin(), lc.charged.end(), HazardEntity::exterior());
        EXPECT_LE(n_ext, 1);
    }
    // At its own place the item collides with nothing but itself.
    FixedChargeCollector lc(1.0f);
    lc.own_key = own;
    lc.own_entity = e.hazard(own).entity;
    SimplePolygon buffer = item.clone();
    const PlacementScore s =
        e.collect_placement_collisions(item, buffer, lc, own_dt, PlacementScore::free(0));
    // Under the strictest bound the item's own hazard must neither be charged nor cause a
    // rejection.
    EXPECT_EQ(s.kind, PlacementScore::Kind::Free);
    EXPECT_EQ(s.loss, 0.0f);
    EXPECT_TRUE(lc.charged.empty());
}

} // namespace
} // namespace varnel
