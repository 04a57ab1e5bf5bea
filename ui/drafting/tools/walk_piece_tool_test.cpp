// The WalkPiece tool on a stand-in host: two clicks pick the pieces, the pointer and the keys
// walk the second along the first, and the walk's commands mark notches on both or leave the
// piece where it walked.
#include "ui/drafting/tools/walk_piece_tool.h"

#include <gtest/gtest.h>

#include "core/geometry/geom.h"
#include "core/units/testing/qt_printers.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/model/testing/unit_sandbox.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/drafting/testing/stand_in_host.h"

namespace drafting {
namespace {

using testing_support::box;
using testing_support::namedPiece;

class WalkTool : public ::testing::Test
{
  protected:
    // Two 250 mm squares (perimeter 1000), the second beside the first; the walk starts 10 mm
    // along the first's bottom side and at the second's bottom left corner.
    void start()
    {
        host.clickAt({10, 0});
        EXPECT_EQ(walk.step(), 1);
        host.clickAt({250, 0}); // the same piece: refused
        EXPECT_EQ(host.messages.last(), QString::fromUtf8("Clique no contorno do OUTRO molde."));
        host.clickAt({400, 0});
        ASSERT_TRUE(walk.walking());
    }
    static pattern::Draft twoSquares()
    {
        pattern::Draft d;
        d.addPiece(namedPiece("Parado", box(0, 0, 250, 250)));
        d.addPiece(namedPiece("Anda", box(400, 0, 250, 250)));
        return d;
    }
    // The text of the piece box's information label.
    QString info() const { return walk.pieceBox(host).value_or(PieceBoxView{}).info; }
    const pattern::Draft& draft() const { return host.draft(); }

    WalkPieceTool walk;
    testing_support::StandInHost host{walk, twoSquares()};
};

TEST_F(WalkTool, TheMouseWalksTheShorterWayAndTheKeysByMillimetres)
{
    testing_support::useUnit(units::Unit::Mm);
    start();
    EXPECT_EQ(walk.walk().distance, 0);
    EXPECT_EQ(walk.walk().direction, -1);
    host.hoverAt({0, 10}); // 990 round the contour: 20 back
    EXPECT_NEAR(walk.walk().distance, -20, 1e-9);
    host.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(walk.walk().distance, -10, 1e-9);
    host.key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_NEAR(walk.walk().distance, -10.1, 1e-9);
    host.key(Qt::Key_Up);
    EXPECT_NEAR(walk.walk().distance, -9.1, 1e-9);
    EXPECT_TRUE(info().contains(QStringLiteral("Caminhou")));
    host.key(Qt::Key_Space);
    host.key(Qt::Key_Space);
    EXPECT_EQ(host.messages.last(), QString::fromUtf8("O outro molde anda do lado de fora."));
    EXPECT_EQ(walk.walk().direction, -1);
    host.clickAt({100, 100}); // any click ends the walk
    EXPECT_EQ(walk.step(), 0);
    EXPECT_EQ(host.undoCount(), 0u);
}

// Only the pointer walks the piece: the cursor evaluated afresh keeps the distance the keys
// gave. Insert and Enter work the walk as the box's buttons do.
TEST_F(WalkTool, TheKeysWorkTheWalkAndOnlyThePointerMovesIt)
{
    start();
    host.key(Qt::Key_Right, Qt::ShiftModifier);
    host.refreshCursor();
    EXPECT_NEAR(walk.walk().distance, 10, 1e-9);
    host.key(Qt::Key_Insert);
    EXPECT_EQ(host.lastLabel(), "Pique nos dois");
    host.key(Qt::Key_Return);
    EXPECT_EQ(host.lastLabel(), "Encostar molde");
    EXPECT_FALSE(walk.walking());
    EXPECT_EQ(walk.step(), 0);
}

TEST_F(WalkTool, NotchesOnBothAndThePieceLeftWhereItWalked)
{
    testing_support::useUnit(units::Unit::Mm);
    start();
    walk.setDistance(-20);
    ASSERT_TRUE(walk.markNotches());
    EXPECT_EQ(host.lastLabel(), "Pique nos dois");
    EXPECT_EQ(host.messages.last(),
              QString::fromUtf8("Pique marcado nos dois moldes, a 20,0 mm do começo da costura."));
    ASSERT_EQ(draft().pieces[0].piques.size(), 1u);
    EXPECT_EQ(draft().pieces[0].piques[0].aresta, "a4"); // backwards onto the last side
    EXPECT_NEAR(draft().pieces[0].piques[0].pos, 240, 1e-6);
    ASSERT_EQ(draft().pieces[1].piques.size(), 1u);
    EXPECT_EQ(draft().pieces[1].piques[0].aresta, "a1"); // outside: the other one forwards
    EXPECT_NEAR(draft().pieces[1].piques[0].pos, 20, 1e-6);
    EXPECT_TRUE(info().contains(QStringLiteral("bate"))) << info().toStdString();

    const std::string moving = draft().pieces[1].id;
    ASSERT_TRUE(walk.attach());
    EXPECT_EQ(host.lastLabel(), "Encostar molde");
    EXPECT_EQ(walk.step(), 0);
    const pattern::PatternPiece& moved = *draft().findPiece(moving);
    EXPECT_FALSE(moved.ligado);
    // Its walked point, where its new notch is, lies on the fixed contour's walked point (0, 10).
    ASSERT_EQ(moved.piques.size(), 1u);
    const pattern::pieceops::ContourPath path = pattern::pieceops::contourPath(moved);
    const core::Vec2 notch = path.pointAt(path.positionOf(moved, moved.piques[0]));
    EXPECT_NEAR((notch - core::Vec2{0, 10}).length(), 0, 1e-6);
    host.undo();
    EXPECT_NEAR(core::geom::bbox(pattern::pieceOutline(*draft().findPiece(moving), 0.05)).minX, 400,
                1e-6);
    EXPECT_FALSE(walk.attach()) << "not walking";
}

} // namespace
} // namespace drafting
