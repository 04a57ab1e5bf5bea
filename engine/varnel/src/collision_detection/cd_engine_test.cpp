/*
 * Checks the engine through its public methods, using unit squares at chosen x positions inside
 * rectangular exteriors. The cases cover construction, the index following each registration and
 * removal, and restore bringing a changed clone back to a saved list. The last test expects broken
 * preconditions to end the process with their messages.
 */
#include "engine/varnel/src/collision_detection/cd_engine.h"

#include <gtest/gtest.h>

#include "engine/varnel/src/collision_detection/testing/shapes.h"

namespace varnel {
namespace {

using testing::rect;
using testing::shared;

Hazard exterior_of(SimplePolygon p)
{
    return Hazard::make(HazardEntity::exterior(), shared(std::move(p)));
}

// The entity carries x in its transformation, so the same id and slot at another x give a
// different entity. The slot belongs to the placed item's key and is independent of the slot the
// engine assigns.
Hazard item_at(std::uint64_t id, std::uint32_t slot, float x)
{
    const DTransformation dt(0.0f, Point{x, 0}, false);
    return Hazard::make(HazardEntity::placed_item(id, PlacedItemKey{slot, 1}, dt),
                        shared(rect(x, 0, x + 1, 1)));
}

// Walks the map in the same order as dynamic_hazards, so entry i of both lists refers to the same
// hazard.
std::vector<HazardKey> dynamic_keys(const CDEngine& e)
{
    std::vector<HazardKey> out;
    for (auto h : e.hazards()) {
        if (!e.is_static(h.key))
            out.push_back(h.key);
    }
    return out;
}

TEST(CDEngine, ExteriorAloneIsStaticAndUnindexed)
{
    const CDEngine e({exterior_of(rect(0, 0, 10, 4))});
    EXPECT_EQ(e.hazards().size(), 1u);
    EXPECT_EQ(e.index().size(), 0u);
    EXPECT_TRUE(e.is_static(e.exterior_key()));
    EXPECT_TRUE(e.dynamic_hazards().empty());
    EXPECT_TRUE(e.exterior().entity.is_exterior());
}

TEST(CDEngine, EngineBoxIsTheExteriorBoxGrownToASquare)
{
    struct Case
    {
        Rect exterior;
        Rect expected;
    };
    // The first box is 10 by 4, so 6 are missing in height and y gains 3 at each end: -3 to 7. The
    // second is the same case turned on its side, and the square stays as it is.
    const Case cases[] = {
        {{0, 0, 10, 4}, {0, -3, 10, 7}},
        {{0, 0, 4, 10}, {-3, 0, 7, 10}},
        {{1, 1, 5, 5}, {1, 1, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exterior.x_max);
        const CDEngine e({exterior_of(
            rect(c.exterior.x_min, c.exterior.y_min, c.exterior.x_max, c.exterior.y_max))});
        EXPECT_EQ(e.bbox(), c.expected);
    }
}

TEST(CDEngine, StaticHazardsGivenAtConstructionAreIndexed)
{
    // The exterior comes second on purpose: the constructor must find it at any position, and its
    // key then has slot 1.
    const CDEngine e({item_at(0, 0, 3), exterior_of(rect(0, 0, 10, 4))});
    EXPECT_EQ(e.index().size(), 1u);
    EXPECT_TRUE(e.dynamic_hazards().empty());
    EXPECT_EQ(e.exterior_key(), (HazardKey{1, 1}));
}

TEST(CDEngine, RegisterAndDeregisterKeepIndexInStep)
{
    CDEngine e({exterior_of(rect(0, 0, 100, 4))});
    const HazardKey a = e.register_hazard(item_at(0, 0, 5));
    const HazardKey b = e.register_hazard(item_at(1, 1, 2));
    // The order follows x_min, not registration: b at 2 comes before a at 5.
    EXPECT_EQ(e.index().keys(), (std::vector<HazardKey>{b, a}));
    // A freshly built entity with equal values is enough to find the hazard.
    e.deregister_hazard_by_entity(item_at(0, 0, 5).entity);
    EXPECT_EQ(e.index().keys(), (std::vector<HazardKey>{b}));
    const HazardKey c = e.register_hazard(item_at(2, 2, 7));
    EXPECT_EQ(c.index, a.index); // freed slot reused with a new version
    EXPECT_NE(c, a);
    e.deregister_hazard_by_key(b);
    EXPECT_EQ(e.dynamic_hazards().size(), 1u);
    // Overlapping hazards are allowed.
    e.register_hazard(item_at(3, 3, 7));
    EXPECT_EQ(e.index().size(), 2u);
}

TEST(CDEngine, RestoreKeepsUnchangedHazardsAndTheirKeys)
{
    const CDEngine base({exterior_of(rect(0, 0, 100, 4))});
    CDEngine e = base.clone();
    // The items stand at x = 0, 10, 20, 30 and 40.
    for (std::uint32_t i = 0; i < 5; ++i)
        e.register_hazard(item_at(i, i, static_cast<float>(10 * i)));
    const std::vector<Hazard> saved = e.dynamic_hazards();
    const std::vector<HazardKey> saved_keys = dynamic_keys(e);

    {
        SCOPED_TRACE("same list changes nothing");
        e.restore(saved);
        EXPECT_EQ(dynamic_keys(e), saved_keys);
    }
    {
        SCOPED_TRACE("one moved item: only its hazard changes");
        CDEngine moved = e.clone();
        moved.deregister_hazard_by_entity(item_at(2, 2, 20).entity);
        // Item 2 returns at x = 55 under placed-item slot 7. In restore, saved slot 2 then finds
        // no entry and is added, while the entry for slot 7 is left over and removed.
        const HazardKey k = moved.register_hazard(item_at(2, 7, 55));
        moved.restore(saved);
        std::vector<HazardKey> keys = dynamic_keys(moved);
        EXPECT_EQ(keys.size(), 5u);
        // Index 2 is left out because that hazard was registered anew, so its saved key is stale.
        for (std::size_t i : {0u, 1u, 3u, 4u}) {
            EXPECT_EQ(moved.hazard(saved_keys[i]).entity, saved[i].entity);
        }
        // get answers a stale key with null, whereas hazard() would end the process.
        EXPECT_EQ(moved.hazards().get(k), nullptr);
        EXPECT_EQ(moved.index().size(), 5u);
        // Shapes are shared, never rebuilt.
        EXPECT_EQ(moved.hazard(keys[2]).shape.get(), saved[2].shape.get());
    }
    {
        SCOPED_TRACE("empty list removes every dynamic hazard");
        CDEngine emptied = e.clone();
        // With nothing to match, every dynamic hazard is left over and removed; the static
        // exterior is never a candidate.
        emptied.restore({});
        EXPECT_TRUE(emptied.dynamic_hazards().empty());
        EXPECT_EQ(emptied.index().size(), 0u);
        EXPECT_TRUE(emptied.hazards().contains(emptied.exterior_key()));
        // Now the reverse: no current entries, so all five saved hazards are added.
        emptied.restore(saved);
        EXPECT_EQ(emptied.dynamic_hazards().size(), 5u);
    }
}

TEST(CDEngineDeathTest, BrokenInvariantsEndTheProcess)
{
    EXPECT_DEATH(CDEngine({exterior_of(rect(0, 0, 1, 1)), exterior_of(rect(0, 0, 2, 2))}),
                 "More than one exterior hazard registered in the CDE");
    EXPECT_DEATH(CDEngine({item_at(0, 0, 0)}), "No exterior hazard registered in the CDE");
    CDEngine e({exterior_of(rect(0, 0, 100, 4))});
    const HazardKey k = e.register_hazard(item_at(0, 0, 5));
    // The item stands at 5, so an entity at 5.5 matches nothing. The death test runs its statement
    // in a child process, so k is still registered here afterwards.
    EXPECT_DEATH(e.deregister_hazard_by_entity(item_at(0, 0, 5.5f).entity),
                 "Cannot deregister hazard that is not registered");
    e.deregister_hazard_by_key(k);
    EXPECT_DEATH(e.deregister_hazard_by_key(k), "Cannot deregister hazard that is not registered");
}

} // namespace
} // namespace varnel
