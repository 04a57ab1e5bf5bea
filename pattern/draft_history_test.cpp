/*
 * Drives push, undo, redo and clear on small drafts, then reads the public lists as well as the
 * draft handed back. A push takes the draft as it stood before an edit, so after pushes of one and
 * two points the current draft is the one with three. The tests rely on that numbering to tell
 * which state came back.
 */
#include "pattern/draft_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pattern::Draft;

// A draft recognisable by its number of points.
Draft withPoints(int n)
{
    Draft d;
    for (int i = 0; i < n; ++i)
        d.addPoint({double(i), 0});
    return d;
}

std::vector<std::string> labels(const std::vector<DraftSnapshot>& entries)
{
    std::vector<std::string> out;
    for (const DraftSnapshot& s : entries)
        out.push_back(s.label);
    return out;
}

TEST(DraftHistory, LabelsTravelWithTheirEdit)
{
    DraftHistory h;
    h.push(withPoints(1), "Mover molde"); // A
    h.push(withPoints(2), "Girar molde"); // B
    Draft current = withPoints(3);
    ASSERT_TRUE(h.undo(current));
    EXPECT_EQ(current.points.size(), 2u); // B's snapshot
    ASSERT_EQ(h.redoEntries.size(), 1u);
    EXPECT_EQ(h.redoEntries[0].label, "Girar molde");
    // The state after B is filed under B's label, which is what lets redo bring it back.
    EXPECT_EQ(h.redoEntries[0].draft.points.size(), 3u);
    EXPECT_EQ(labels(h.undoEntries), (std::vector<std::string>{"Mover molde"}));

    ASSERT_TRUE(h.redo(current));
    EXPECT_EQ(current.points.size(), 3u);
    EXPECT_TRUE(h.redoEntries.empty());
    EXPECT_EQ(labels(h.undoEntries), (std::vector<std::string>{"Mover molde", "Girar molde"}));
    EXPECT_EQ(h.undoEntries.back().draft.points.size(), 2u);
}

TEST(DraftHistory, CapDropsTheOldest)
{
    DraftHistory h;
    h.cap = 3;
    for (int i = 1; i <= 4; ++i)
        h.push(withPoints(i), "e" + std::to_string(i));
    // Four pushes against a cap of 3: the fourth makes the list too long, and e1 goes.
    EXPECT_EQ(labels(h.undoEntries), (std::vector<std::string>{"e2", "e3", "e4"}));
    EXPECT_EQ(h.undoEntries.front().draft.points.size(), 2u);

    // Redo appends without the cap.
    Draft current = withPoints(9);
    ASSERT_TRUE(h.undo(current));
    // Undo left e2 and e3, so this entry fills the list to the cap of 3 and the redo below takes
    // it to 4.
    h.undoEntries.push_back({withPoints(1), "extra"});
    ASSERT_TRUE(h.redo(current));
    EXPECT_EQ(h.undoEntries.size(), 4u);
    EXPECT_EQ(DraftHistory().cap, 300u);
}

TEST(DraftHistory, PushAfterUndoDropsRedo)
{
    DraftHistory h;
    h.push(withPoints(1), "a");
    h.push(withPoints(2), "b");
    Draft current = withPoints(3);
    ASSERT_TRUE(h.undo(current));
    ASSERT_TRUE(h.undo(current));
    EXPECT_EQ(h.redoEntries.size(), 2u);
    h.push(current, "c");
    EXPECT_TRUE(h.redoEntries.empty());
    EXPECT_FALSE(h.redo(current));
}

TEST(DraftHistory, EmptyListsChangeNothing)
{
    DraftHistory h;
    Draft current = withPoints(2);
    const std::uint64_t before = current.fingerprint();
    EXPECT_FALSE(h.undo(current));
    EXPECT_FALSE(h.redo(current));
    EXPECT_EQ(current.fingerprint(), before);

    h.push(withPoints(1), "a");
    ASSERT_TRUE(h.undo(current));
    // A cap other than the default, so that a clear which reset it would show.
    h.cap = 7;
    h.clear();
    EXPECT_TRUE(h.undoEntries.empty());
    EXPECT_TRUE(h.redoEntries.empty());
    EXPECT_EQ(h.cap, 7u);
    EXPECT_FALSE(h.undo(current));
    EXPECT_EQ(current.points.size(), 1u);
}

} // namespace
