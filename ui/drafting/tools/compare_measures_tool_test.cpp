// The CompareMeasures tool on a stand-in host: clicks pick sides into two groups, the keys switch
// the group being picked, and the piece box describes the groups' lengths.
#include "ui/drafting/tools/compare_measures_tool.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"
#include "ui/drafting/model/testing/unit_sandbox.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/drafting/testing/stand_in_host.h"

namespace drafting {
namespace {

using testing_support::box;
using testing_support::namedPiece;

// A neckline of two pieces (120 + 80 mm along their tops) and a collar 150 mm long.
pattern::Draft neckline()
{
    pattern::Draft d;
    d.addPiece(namedPiece("Frente", box(0, 0, 120, 200)));
    d.addPiece(namedPiece("Costas", box(200, 0, 80, 200)));
    d.addPiece(namedPiece("Gola", box(0, 300, 150, 40)));
    return d;
}

TEST(CompareMeasuresTool, SidesArePickedIntoTwoGroupsAndCompared)
{
    testing_support::useUnit(units::Unit::Mm);
    CompareMeasuresTool compare;
    testing_support::StandInHost host(compare, neckline());
    auto box = [&] { return compare.pieceBox(host).value_or(PieceBoxView{}); };
    host.clickAt({60, 200});
    host.clickAt({240, 200});
    host.clickAt({240, 200}); // again: out
    host.clickAt({240, 200});
    EXPECT_EQ(compare.comparePick().groups[0].size(), 2u);
    host.key(Qt::Key_Space);
    EXPECT_EQ(compare.comparePick().active, 1);
    host.key(Qt::Key_Return);
    EXPECT_EQ(compare.comparePick().active, 0) << "Enter switches the group too";
    host.key(Qt::Key_Return);
    host.clickAt({75, 300});
    EXPECT_DOUBLE_EQ(compare.linkGroupLength(0, {}), 200);
    EXPECT_DOUBLE_EQ(compare.linkGroupLength(1, {}), 150);
    EXPECT_TRUE(box().info.contains(QStringLiteral("Diferen")));
    EXPECT_TRUE(box().info.contains(QStringLiteral("-50,0 mm"))) << box().info.toStdString();
    EXPECT_TRUE(box().linkEnabled);
    host.clickAt({60, 200}); // a side of group 1 picked in group 2 moves there
    EXPECT_EQ(compare.comparePick().groups[0].size(), 1u);
    EXPECT_EQ(compare.comparePick().groups[1].size(), 2u);
    host.clickAt({500, 500});
    EXPECT_EQ(host.messages.last(), QString::fromUtf8("Clique num lado de um molde."));
    compare.clearLinkGroups();
    EXPECT_TRUE(compare.comparePick().groups[1].empty());
    EXPECT_EQ(compare.comparePick().active, 0);
    EXPECT_FALSE(box().linkEnabled);
    EXPECT_EQ(host.undoCount(), 0u) << "picking records nothing";
}

} // namespace
} // namespace drafting
