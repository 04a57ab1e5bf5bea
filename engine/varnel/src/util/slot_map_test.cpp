/*
 * Exercises a slot map, whose keys pair a slot index with a version, and a secondary map that
 * attaches further values to the same keys. Each test builds its own maps, so none depends on
 * another's order. Most insert, remove and insert again, then check that an old key stays dead
 * though its index is back in use. Exact indices and value order are checked too, so a change to
 * slot reuse or iteration order fails here.
 */
#include "engine/varnel/src/util/slot_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

struct Tag
{
};
using Key = SlotKey<Tag>;
using Map = SlotMap<Key, std::string>;

std::vector<std::string> values_in_order(const Map& m)
{
    std::vector<std::string> out;
    for (auto e : m)
        out.push_back(e.value);
    return out;
}

TEST(SlotMap, KeysStayValidUntilRemoved)
{
    Map m;
    const Key a = m.insert("a");
    const Key b = m.insert("b");
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m[a], "a");
    EXPECT_EQ(m[b], "b");
    EXPECT_EQ(m.remove(a), std::optional<std::string>("a"));
    EXPECT_FALSE(m.contains(a));
    EXPECT_EQ(m.get(a), nullptr);
    EXPECT_EQ(m.remove(a), std::nullopt);
    EXPECT_TRUE(m.contains(b));
    // A default-constructed key must match no entry, even while b is still live.
    EXPECT_FALSE(m.contains(Key{}));
}

TEST(SlotMap, ReusesMostRecentlyFreedSlotWithNewVersion)
{
    Map m;
    const Key a = m.insert("a");
    const Key b = m.insert("b");
    const Key c = m.insert("c");
    ASSERT_TRUE(m.remove(a));
    ASSERT_TRUE(m.remove(c));
    const Key d = m.insert("d"); // c's slot: freed last
    const Key e = m.insert("e"); // then a's slot
    const Key f = m.insert("f"); // then a new slot
    EXPECT_EQ(d.index, c.index);
    EXPECT_NE(d.version, c.version);
    EXPECT_FALSE(m.contains(c));
    EXPECT_EQ(e.index, a.index);
    EXPECT_EQ(f.index, 3u);
    // Iteration follows slot index, not insertion: e took slot 0, b kept 1, d took 2 and f opened
    // 3.
    EXPECT_EQ(values_in_order(m), (std::vector<std::string>{"e", "b", "d", "f"}));
    EXPECT_TRUE(m.contains(b));
}

TEST(SlotMap, CopyReproducesKeysAndFutureKeys)
{
    Map m;
    const Key a = m.insert("a");
    m.insert("b");
    const Key c = m.insert("c");
    ASSERT_TRUE(m.remove(c));
    // Freed last, so a's slot is reused first; the copy must carry over this order to hand out
    // equal keys.
    ASSERT_TRUE(m.remove(a));
    Map copy = m;
    EXPECT_EQ(copy.keys(), m.keys());
    const Key next_m = m.insert("x");
    const Key next_copy = copy.insert("y");
    EXPECT_EQ(next_m, next_copy);
    EXPECT_EQ(m.insert("x2"), copy.insert("y2"));
}

TEST(SlotMap, ClearInvalidatesKeys)
{
    Map m;
    const Key a = m.insert("a");
    m.clear();
    EXPECT_TRUE(m.empty());
    EXPECT_FALSE(m.contains(a));
    const Key b = m.insert("b");
    EXPECT_EQ(b.index, a.index);
    EXPECT_NE(b.version, a.version);
}

// The DeathTest suffix makes GoogleTest run this suite before the others.
TEST(SlotMapDeathTest, StaleKeyEndsProcess)
{
    Map m;
    const Key a = m.insert("a");
    ASSERT_TRUE(m.remove(a));
    EXPECT_DEATH((void)m[a], "invalid SlotMap key used");
}

TEST(SecondaryMap, FollowsVersionsOfPrimaryKeys)
{
    Map m;
    SecondaryMap<Key, int> s;
    const Key a = m.insert("a");
    const Key b = m.insert("b");
    EXPECT_TRUE(s.insert(b, 2));
    EXPECT_TRUE(s.insert(a, 1));
    EXPECT_EQ(s.size(), 2u);
    ASSERT_TRUE(m.remove(a));
    const Key a2 = m.insert("a2");
    // Slot 0 of s still holds a's value 1, which must not show up under a2.
    EXPECT_FALSE(s.contains(a2));
    EXPECT_TRUE(s.insert(a2, 3)); // newer version replaces
    EXPECT_FALSE(s.contains(a));
    EXPECT_FALSE(s.insert(a, 9)); // older version leaves the newer entry alone
    EXPECT_EQ(s[a2], 3);
    std::vector<int> order;
    s.for_each([&](Key, int v) { order.push_back(v); });
    // Slot order again: b was inserted first, yet a2's 3 in slot 0 precedes b's 2 in slot 1.
    EXPECT_EQ(order, (std::vector<int>{3, 2}));
    EXPECT_EQ(s.remove(b), std::optional<int>(2));
    EXPECT_EQ(s.size(), 1u);
    s.clear();
    EXPECT_EQ(s.size(), 0u);
    EXPECT_FALSE(s.contains(a2));
}

} // namespace
} // namespace varnel
