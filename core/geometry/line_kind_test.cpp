/*
 * Checks that lines and kinds stay paired when either vector is the shorter one, and that each
 * kind survives the trip to its file name and back.
 */
#include "core/geometry/line_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using core::LineKind;
using core::Vec2;

TEST(LineKind, LinesWithoutEntryAreUnknownAndAddingKeepsKindsBesideLines)
{
    std::vector<std::vector<Vec2>> lines{{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}};
    std::vector<LineKind> kinds; // filled by code that knows no kinds
    EXPECT_EQ(core::lineKindAt(kinds, 1), LineKind::Unknown);
    core::addLine(lines, kinds, {{0, 2}, {1, 2}}, LineKind::Fold);
    EXPECT_EQ(kinds, (std::vector<LineKind>{LineKind::Unknown, LineKind::Unknown, LineKind::Fold}));
    EXPECT_EQ(core::lineKindAt(kinds, 2), LineKind::Fold);
    // Index 3 is one past the last entry, so the bounds check answers here, not the vector.
    EXPECT_EQ(core::lineKindAt(kinds, 3), LineKind::Unknown);

    // Kinds left over from lines taken away do not shift onto the next line added.
    lines.resize(1);
    // One line faces three kinds at this point; the last two, Fold included, are dropped before
    // Drawn lands at index 1.
    core::addLine(lines, kinds, {{0, 3}, {1, 3}}, LineKind::Drawn);
    EXPECT_EQ(kinds, (std::vector<LineKind>{LineKind::Unknown, LineKind::Drawn}));
}

TEST(LineKind, FileNamesReadBack)
{
    for (const LineKind k : {LineKind::Unknown, LineKind::Drawn, LineKind::Notch, LineKind::CutOut,
                             LineKind::Fold, LineKind::Seam}) {
        // Names the kind in a failure message, since all kinds share one expectation.
        SCOPED_TRACE(core::lineKindKey(k));
        EXPECT_EQ(core::lineKindFromKey(core::lineKindKey(k)), k);
    }
    EXPECT_EQ(std::string(core::lineKindKey(LineKind::Unknown)), "");
    EXPECT_EQ(core::lineKindFromKey("bainha"), LineKind::Unknown);
    EXPECT_EQ(core::lineKindFromKey("DOBRA"), LineKind::Unknown); // names are exact
}

} // namespace
