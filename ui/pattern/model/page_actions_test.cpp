/*
 * Checks the action table, its shortcuts and its layouts against the drafting tool list, without
 * creating a window or any action. The tests walk the rows and the tool list in both directions,
 * so a tool missing from either side shows up. Expected sizes are derived from kDraftToolCount
 * where the tool list can grow, and written as plain numbers for the fixed layouts.
 */
#include "ui/pattern/model/page_actions.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"

#include <algorithm>
#include <set>

namespace {

using namespace pattern_page;

// Guards the numbering that actionRow() depends on, along with unique texts and full coverage of
// the tools.
TEST(PageActions, OneRowPerActionInListOrder)
{
    const auto& rows = actionRows();
    // The table's rows, then one for each tool they do not choose.
    ASSERT_GE(static_cast<int>(rows.size()), kTableRowCount);
    // The assertion above must come first: the range ends at begin() + kTableRowCount, which would
    // run past a shorter vector.
    const int placed = static_cast<int>(std::count_if(
        rows.begin(), rows.begin() + kTableRowCount, [](const ActionRow& r) { return r.tool >= 0; }));
    // If the list had 30 tools and the table placed 29 of them, this would expect 62 + 30 - 29 =
    // 63 rows.
    ASSERT_EQ(static_cast<int>(rows.size()), kTableRowCount + drafting::kDraftToolCount - placed);
    std::set<int> tools;
    std::set<QString> texts;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ActionRow& row = rows[i];
        SCOPED_TRACE(row.text);
        EXPECT_EQ(static_cast<int>(row.id), static_cast<int>(i) + 1);
        EXPECT_TRUE(row.help && *row.help);
        // insert() reports false in second for a text already seen, so two rows with the same text
        // fail here.
        EXPECT_TRUE(texts.insert(QString::fromUtf8(row.text)).second);
        if (row.tool >= 0) {
            EXPECT_TRUE(row.checkable);
            EXPECT_TRUE(tools.insert(row.tool).second);
            // The way back from tool to row must end at the same row, which also shows that no
            // earlier row claims the tool.
            EXPECT_EQ(actionOfTool(row.tool), row.id);
        }
    }
    // As the set holds distinct numbers, a size of n with 0 as the smallest and n - 1 as the
    // largest means that no tool number is left out.
    EXPECT_EQ(static_cast<int>(tools.size()), drafting::kDraftToolCount);
    EXPECT_EQ(*tools.begin(), 0);
    EXPECT_EQ(*tools.rbegin(), drafting::kDraftToolCount - 1);
    // The constructor's rows hold the tools 0 to 25, the line tool rows 26 to 28.
    for (const ActionRow& row : rows) {
        if (row.tool >= static_cast<int>(drafting::DraftTool::Pleat)) {
            EXPECT_GT(static_cast<int>(row.id), kConstructorActions);
        }
    }
}

// The standard sequences (New, Undo, Paste, …) come from the platform theme and are checked
// on the page's actions, where an application exists.
TEST(PageActions, FixedShortcuts)
{
    // Covers both sources of key text: Line and Arc take theirs from the tool list, Sizes and Redo
    // from the table. ShowMenu and ConvertToSeam have none and must give an empty sequence.
    const struct
    {
        PageActionId id;
        QKeySequence key;
    } cases[] = {
        {PageActionId::Line, QKeySequence(Qt::Key_L)},
        {PageActionId::Arc, QKeySequence(Qt::SHIFT | Qt::Key_C)},
        {PageActionId::Sizes, QKeySequence(Qt::CTRL | Qt::Key_T)},
        {PageActionId::Redo, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {PageActionId::ShowMenu, QKeySequence()},
        {PageActionId::ConvertToSeam, QKeySequence()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortcutOf(actionRow(c.id)), c.key) << actionRow(c.id).text;
    // No tool has the number 99, so this checks the fallback.
    EXPECT_EQ(actionOfTool(99), PageActionId::Select);
    // Compares the stored role only, not the keys the platform gives it.
    EXPECT_EQ(actionRow(PageActionId::Undo).standardKey, QKeySequence::Undo);
}

// Pins the layouts by size and position, then counts where each tool appears.
TEST(PageActions, SectionsAndGroups)
{
    const Entries grading = sectionEntries(3);
    const std::vector<PageActionId> expected = {PageActionId::Select, PageActionId::Grade,
                                                PageActionId::Sizes, PageActionId::ShowSizes};
    // Four actions, a separator and two more actions. It is an assertion because the lines below
    // index up to 6. A tool of this section that the table did not place would raise the number.
    ASSERT_EQ(grading.size(), 7u);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(grading[i].id, expected[i]);
    EXPECT_TRUE(grading[4].separator);
    EXPECT_EQ(grading[6].id, PageActionId::SeparateSizes);
    // 5 is the number of ToolSection::Every, which is not a section that can be shown.
    EXPECT_TRUE(sectionEntries(5).empty());
    EXPECT_TRUE(sectionEntries(-1).empty());
    EXPECT_EQ(fileGroup().size(), 11u);
    EXPECT_TRUE(fileGroup().back().separator);
    EXPECT_EQ(editGroup().size(), 8u);

    // "Selecionar / mover ponto" is in every section, every other tool in exactly one.
    for (const ActionRow& row : actionRows()) {
        if (row.tool < 0)
            continue;
        // Adds one per matching entry rather than per section, so a tool listed twice in the same
        // section fails as well.
        int sections = 0;
        for (int s = 0; s < kSectionCount; ++s)
            for (const Entry& e : sectionEntries(s))
                sections += !e.separator && e.id == row.id;
        EXPECT_EQ(sections, row.id == PageActionId::Select ? kSectionCount : 1) << row.text;
    }
    EXPECT_EQ(sectionOf(PageActionId::SeamAllowance), 2);
    EXPECT_EQ(sectionOf(PageActionId::WalkPiece), 4);
    // SeamLinks stands in sections 1 and 4; the lower one must win.
    EXPECT_EQ(sectionOf(PageActionId::SeamLinks), 1);
    EXPECT_EQ(sectionOf(PageActionId::SaveAs), -1);
}

// A tool's action shows what its line of the tool list says, and stands in the section the
// line names (the select tool in all of them).
TEST(PageActions, ToolRowsAreTheirLinesOfTheToolList)
{
    for (const drafting::DraftToolInfo& t : drafting::kDraftTools) {
        SCOPED_TRACE(t.label);
        // A tool without a row would come back as Select, and the comparison of tool numbers on
        // the next line would catch it.
        const ActionRow& row = actionRow(actionOfTool(static_cast<int>(t.id)));
        EXPECT_EQ(row.tool, static_cast<int>(t.id));
        EXPECT_STREQ(row.text, t.label);
        EXPECT_EQ(shortcutOf(row), QKeySequence(QString::fromUtf8(t.shortcut)));
        EXPECT_EQ(row.icon, static_cast<int>(t.icon));
        EXPECT_STREQ(row.help, t.help);
        EXPECT_TRUE(row.checkable);
        for (int s = 0; s < kSectionCount; ++s) {
            const Entries entries = sectionEntries(s);
            const bool shown = std::any_of(entries.begin(), entries.end(), [&row](const Entry& e) {
                return !e.separator && e.id == row.id;
            });
            // Compares both ways: the tool must be present in its own section and absent from the
            // others.
            EXPECT_EQ(shown,
                      t.section == drafting::ToolSection::Every || static_cast<int>(t.section) == s)
                << sectionName(s).toStdString();
        }
    }
}

// A tool of the list that no row chooses gets a row of its own after the others.
TEST(PageActions, ToolsTheTableDoesNotPlaceComeLast)
{
    // A copy, since the shared rows are const and the test removes one.
    std::vector<ActionRow> rows = actionRows();
    // Completing a complete list must add nothing.
    EXPECT_EQ(withEveryTool(rows).size(), rows.size());
    const auto dimension = static_cast<int>(drafting::DraftTool::Dimension);
    // Removing the row makes its tool look like one the table does not place. The ids of the
    // remaining rows stay as they were.
    std::erase_if(rows, [dimension](const ActionRow& r) { return r.tool == dimension; });
    const std::vector<ActionRow> completed = withEveryTool(rows);
    ASSERT_EQ(completed.size(), rows.size() + 1);
    const ActionRow& added = completed.back();
    // The id follows from the number of rows, not from the id the tool had before.
    EXPECT_EQ(static_cast<int>(added.id), static_cast<int>(completed.size()));
    EXPECT_EQ(added.tool, dimension);
    EXPECT_STREQ(added.text, "Cota");
    EXPECT_EQ(shortcutOf(added), QKeySequence(Qt::SHIFT | Qt::Key_T));
    EXPECT_TRUE(added.checkable);
}

} // namespace
