// The Grade tool on a stand-in host: a click chooses the numbered contour point whose grading the
// box edits, once the draft has its sizes.
#include "ui/drafting/tools/grade_tool.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"
#include "ui/drafting/model/testing/unit_sandbox.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/drafting/testing/stand_in_host.h"

namespace drafting {
namespace {

using testing_support::box;
using testing_support::namedPiece;

TEST(GradeTool, GradeNeedsSizesAndANumberedPoint)
{
    testing_support::useUnit(units::Unit::Mm);
    GradeTool grade;
    pattern::Draft d;
    d.addPiece(namedPiece("A", box(0, 0, 200, 100)));
    testing_support::StandInHost host(grade, d);
    host.setScale(4);
    int asked = 0;
    grade.onSizesNeeded = [&] { ++asked; };
    host.clickAt({200, 100});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(host.selectedPiece.isEmpty());
    host.runInPlace("Tamanhos", [](pattern::Draft& draft) {
        draft.setSizes({"P", "M", "G"}, "M");
    });
    host.clickAt({100, 0}); // a side point, not a vertex
    EXPECT_EQ(host.messages.last(),
              QString::fromUtf8("Clique num ponto numerado do contorno de um molde."));
    EXPECT_EQ(grade.gradingVertex(), -1);
    host.clickAt({201, 99});
    EXPECT_EQ(grade.gradingVertex(), 2);
    EXPECT_EQ(grade.gradingPiece(), QString::fromStdString(host.draft().pieces[0].id));
    EXPECT_EQ(host.selectedPiece, grade.gradingPiece());
    EXPECT_EQ(host.selectedSide, -1);
}

} // namespace
} // namespace drafting
