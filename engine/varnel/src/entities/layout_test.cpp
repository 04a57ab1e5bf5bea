/*
 * Exercises a layout through placing, removal, save and restore, a container swap and density, and
 * compares its placed items with the hazards its collision engine holds. The tests start from the
 * fixture's empty 100 by 20 container, with a square and a triangle to place. After changes,
 * expect_invariants cross-checks items against hazards, while placements takes a plain copy of
 * keys, item ids and transformations so that states before and after can be compared exactly.
 */
#include "engine/varnel/src/entities/layout.h"

#include <gtest/gtest.h>

#include "engine/varnel/src/entities/testing/items.h"

namespace varnel {
namespace {

using testing::make_item;
using testing::plain_container;
using testing::rect;

DTransformation at(float x, float y, float rot = 0.0f, bool refl = false)
{
    return DTransformation(rot, Point{x, y}, refl);
}

// Every placed item has exactly one hazard, standing for it and sharing its shape object; the
// engine holds no other dynamic hazard.
void expect_invariants(const Layout& l)
{
    const std::vector<Hazard> dyn = l.cde().dynamic_hazards();
    // Equal counts, together with one match per item below, rule out a leftover hazard that
    // belongs to no item.
    EXPECT_EQ(dyn.size(), l.placed_items().size());
    for (auto e : l.placed_items()) {
        const HazardEntity want =
            HazardEntity::placed_item(e.value.item->id, e.key, e.value.d_transf);
        int found = 0;
        for (const Hazard& h : dyn) {
            if (h.entity == want) {
                ++found;
                EXPECT_EQ(h.shape.get(), e.value.shape.get());
            }
        }
        EXPECT_EQ(found, 1);
    }
    // The exterior is compared by pointer too, so a container swap that updated only the layout or
    // only the engine fails here.
    EXPECT_EQ(l.cde().exterior().shape.get(), l.container().outer_cd.get());
}

struct Placement
{
    PlacedItemKey key;
    std::uint64_t item_id;
    DTransformation dt;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// Entries keep the iteration order of placed_items, so comparing two results also checks that
// order.
std::vector<Placement> placements(const Layout& l)
{
    std::vector<Placement> out;
    for (auto e : l.placed_items())
        out.push_back({e.key, e.value.item->id, e.value.d_transf});
    return out;
}

class LayoutTest : public ::testing::Test
{
  protected:
    // The square has area 4 and is centred on the origin, so at(x, y) covers x - 1 to x + 1; the
    // triangle is asymmetric, which makes a reflection visible.
    SharedItem square = make_item(0, rect(-1, -1, 1, 1));
    SharedItem tri = make_item(1, testing::polygon({{0, 0}, {3, 0}, {0, 2}}));
    Layout layout{plain_container(100, 20)};
};

TEST_F(LayoutTest, PlaceThenRemoveGivesBackTheItemAndFreesTheKey)
{
    const PlacedItemKey k = layout.place_item(square, at(10, 10));
    expect_invariants(layout);
    EXPECT_EQ(layout.placed_item(k).shape->bbox, (Rect{9, 9, 11, 11}));
    const PlacedItem pi = layout.remove_item(k);
    EXPECT_EQ(pi.item.get(), square.get());
    EXPECT_EQ(pi.d_transf, at(10, 10));
    EXPECT_TRUE(layout.cde().dynamic_hazards().empty());
    EXPECT_FALSE(layout.placed_items().contains(k));
    const PlacedItemKey k2 = layout.place_item(tri, at(20, 5));
    // The freed slot is used again, yet the new key differs from the old one, so a stale key
    // cannot reach the new item.
    EXPECT_EQ(k2.index, k.index);
    EXPECT_NE(k2, k);
    expect_invariants(layout);
}

TEST_F(LayoutTest, RemovingAStaleKeyEndsProcess)
{
    const PlacedItemKey k = layout.place_item(square, at(10, 10));
    (void)layout.remove_item(k);
    // The statement runs in a child process, and the text is matched against what that process
    // writes to stderr.
    EXPECT_DEATH((void)layout.remove_item(k), "key is not valid anymore");
}

TEST_F(LayoutTest, RestoreGivesBackSavedKeysAndKeepsUnchangedHazards)
{
    const PlacedItemKey a = layout.place_item(square, at(10, 10));
    const PlacedItemKey b = layout.place_item(tri, at(20, 5));
    layout.place_item(square, at(30, 10));
    const LayoutSnapshot snap = layout.save();
    const std::vector<Placement> saved = placements(layout);
    // Looks up the engine's key for the hazard of one placed item; the exterior is skipped before
    // pk is compared, and a default key means no match.
    auto hazard_key_of = [&](const Layout& l, PlacedItemKey pk) {
        for (auto h : l.cde().hazards()) {
            if (!h.value.entity.is_exterior() && h.value.entity.pk == pk)
                return h.key;
        }
        return HazardKey{};
    };
    const HazardKey hz_a = hazard_key_of(layout, a);

    // Two additions and one removal make the restore work both ways: it must drop the new items
    // and bring b back under its old key.
    layout.place_item(tri, at(50, 5));
    layout.place_item(tri, at(60, 5));
    (void)layout.remove_item(b);
    ASSERT_EQ(layout.restore(snap), RestoreOutcome::Restored);
    EXPECT_EQ(placements(layout), saved);
    // The same hazard key as before shows that a's hazard survived the restore.
    EXPECT_EQ(hazard_key_of(layout, a), hz_a);
    expect_invariants(layout);
    // Later insertions give the keys the saved layout would have given.
    Layout from = Layout::from_snapshot(snap);
    EXPECT_EQ(layout.place_item(square, at(70, 10)), from.place_item(square, at(70, 10)));
    // A snapshot can be restored again.
    ASSERT_EQ(layout.restore(snap), RestoreOutcome::Restored);
    // The insertion at (70, 10) changed the layout after the first restore, so this one has
    // something to undo.
    EXPECT_EQ(placements(layout), saved);
}

TEST_F(LayoutTest, SwapContainerKeepsItemsAndMismatchesOldSnapshots)
{
    // The square spans x from 94 to 96: inside the 100 wide container, but beyond the edge of the
    // 90 wide one that replaces it.
    const PlacedItemKey a = layout.place_item(square, at(95, 10));
    const LayoutSnapshot before = layout.save();
    layout.swap_container(plain_container(90, 20));
    EXPECT_EQ(placements(layout), (std::vector<Placement>{{a, 0, at(95, 10)}}));
    expect_invariants(layout);
    // Queries see the new exterior: the item now sticks out.
    HazardCollector c;
    layout.cde().collect_poly_collisions(*layout.placed_item(a).shape, c);
    EXPECT_TRUE(c.contains(layout.cde().exterior_key()));

    const std::vector<Placement> now = placements(layout);
    // A refused restore must leave the current items and container as they were, which the next
    // checks confirm.
    EXPECT_EQ(layout.restore(before), RestoreOutcome::ContainerMismatch);
    EXPECT_EQ(placements(layout), now);
    EXPECT_EQ(layout.container().outer_cd->bbox.x_max, 90.0f);
    // The snapshot carries its own container, so a layout built from it is 100 wide again despite
    // the swap.
    const Layout old = Layout::from_snapshot(before);
    EXPECT_EQ(old.container().outer_cd->bbox.x_max, 100.0f);
    expect_invariants(old);
}

TEST_F(LayoutTest, ReflectedPlacementReversesVertexOrderOfItsHazard)
{
    const PlacedItemKey k = layout.place_item(tri, at(10, 10, 0.0f, true));
    const SimplePolygon& s = *layout.placed_item(k).shape;
    // Mirrored in x then moved: (0,0),(3,0),(0,2) -> (10,10),(13,10),(10,8), kept CCW.
    ASSERT_EQ(s.vertex_count(), 3u);
    const Transformation m = Transformation::from_dtransformation(at(10, 10, 0.0f, true));
    std::vector<Point> images;
    for (const Point& p : tri->shape_cd->vertices)
        images.push_back(m.apply(p));
    // Mirroring flips the orientation, so the images are expected in reverse: (10,8), (13,10),
    // (10,10).
    EXPECT_EQ(s.vertices, std::vector<Point>(images.rbegin(), images.rend()));
    const std::vector<Hazard> dyn = layout.cde().dynamic_hazards();
    ASSERT_EQ(dyn.size(), 1u);
    const EdgeBounds* eb = dyn[0].edge_bounds();
    ASSERT_NE(eb, nullptr);
    // Bounds are looked up by edge index, so entry i must describe edge i of the reversed outline
    // and not of the item's original one.
    for (std::size_t i = 0; i < 3; ++i) {
        const Edge e = s.edge(i);
        EXPECT_EQ(eb->x_min()[i], std::min(e.start.x, e.end.x));
        EXPECT_EQ(eb->y_max()[i], std::max(e.start.y, e.end.y));
    }
    EXPECT_GT(s.area, 0.0f);
    EXPECT_EQ(s.bbox, (Rect{10, 8, 13, 10}));
}

TEST_F(LayoutTest, DensityIsPlacedOutlineAreaOverStripArea)
{
    EXPECT_EQ(layout.density(), 0.0f);
    // Squares at x = 5, 15, 25, 35 and 45 do not overlap; five areas of 4 give 20 over 100 * 20 =
    // 2000, a density of 0.01.
    for (int i = 0; i < 5; ++i)
        layout.place_item(square, at(10.0f * i + 5, 10));
    EXPECT_FLOAT_EQ(layout.density(), 20.0f / 2000.0f);
    EXPECT_FLOAT_EQ(snapshot_density(layout.save()), 20.0f / 2000.0f);
}

} // namespace
} // namespace varnel
