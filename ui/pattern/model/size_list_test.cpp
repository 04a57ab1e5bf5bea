/*
 * Table-driven checks of the size parser and the base-size choice, plus a look at the ready
 * grades. Each row is traced by its input text, and the grades are run through the parser to show
 * that their lists split as intended.
 */
#include "ui/pattern/model/size_list.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"

namespace {

using pattern_page::baseSizeChoice;
using pattern_page::parseSizeList;

TEST(SizeList, ParsesSeparatorsAndDropsLaterDuplicates)
{
    const struct
    {
        const char* text;
        QStringList sizes;
    } cases[] = {
        {"P;M,,G", {"P", "M", "G"}},
        {"P, M;G  GG", {"P", "M", "G", "GG"}},
        {"M M P", {"M", "P"}},
        {"P p", {"P", "p"}}, // case counts
        {"\t 38\n40 ;; ", {"38", "40"}},
        {"", {}},
        {" ,; ", {}},
    };
    // The input is named in a failure message, since the rows share one expectation.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseSizeList(QString::fromUtf8(c.text)), c.sizes);
    }
}

TEST(SizeList, BaseChoiceKeepsTheBaseElseTakesTheMiddle)
{
    // The rows without a match show the middle rule: seven sizes give 3, four give 2. An empty
    // list gives −1.
    const struct
    {
        QStringList sizes;
        const char* keep;
        int index;
    } cases[] = {
        {{"P", "M", "G", "GG", "XG"}, "M", 1},
        {{"34", "36", "38", "40", "42", "44", "46"}, "M", 3},
        {{"P", "M", "G", "GG"}, "", 2},
        {{"P", "M", "G", "GG"}, "m", 2}, // exact comparison
        {{}, "M", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep);
        EXPECT_EQ(baseSizeChoice(c.sizes, QString::fromUtf8(c.keep)), c.index);
    }
}

TEST(SizeList, ReadyGradesPutTheirListsInTheField)
{
    const auto& grades = pattern_page::readyGrades();
    // An assertion that stops the test, because the lines below index into the list.
    ASSERT_EQ(grades.size(), 8u);
    EXPECT_TRUE(grades[0].sizes.isEmpty());
    EXPECT_EQ(grades[4].display, QStringLiteral("34 a 46"));
    EXPECT_EQ(parseSizeList(grades[4].sizes).size(), 7);
    EXPECT_EQ(grades[6].sizes, QStringLiteral("1 2 3 4 6 8"));
}

} // namespace
