/*
 * Drives the split, join, fan and walk tools through clicks on a real canvas and checks the
 * resulting draft, the messages and the undo label. Each scene is built by one helper that fills
 * the draft, picks the tool, fixes the view and empties the message list, so the last message
 * always stems from the test's own clicks. The walking fixture builds on that helper and brings
 * the walk to its running state before the test begins. Clicks are given in drawing coordinates,
 * with y growing towards the top side of a piece.
 */
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include <QDoubleSpinBox>
#include <QLabel>

#include <cmath>
#include <numbers>

#include "core/geometry/geom.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/tools/fan_tool.h"
#include "ui/drafting/tools/walk_piece_tool.h"

namespace {

using testing_support::box;
using testing_support::CanvasTest;
using testing_support::namedPiece;
using testing_support::outlineArea;
using Tool = DraftCanvas::Tool;

class PieceTools : public CanvasTest
{
  protected:
    // The list is taken by value because its pieces are moved into the draft. Calling this again
    // within a test starts a fresh scene, which the loops over cases depend on.
    void pieces(std::vector<pattern::PatternPiece> list, Tool tool)
    {
        begin(
            [&](pattern::Draft& d) {
                for (pattern::PatternPiece& p : list)
                    d.addPiece(std::move(p));
            },
            tool, {});
        // A fixed view keeps the picks independent of how the canvas would fit each scene by
        // itself.
        canvas->setZoom(1, {300, 200});
        messages.clear();
    }
};

TEST_F(PieceTools, SplitIntoTwoNewPiecesInOneStep)
{
    pieces({namedPiece("Frente", box(0, 0, 200, 300)), namedPiece("Outra", box(400, 0, 100, 100))},
           Tool::SplitPiece);
    // Kept to show that the split makes pieces with new ids and that undo brings back the very
    // piece that was replaced.
    const std::string old = draft().pieces[0].id;
    canvas->clickAt({0, 150});
    canvas->clickAt({450, 0}); // the other piece: the pick keeps to the first
    EXPECT_EQ(messages.last(), QString::fromUtf8("Clique no contorno do mesmo molde."));
    canvas->clickAt({200, 150});
    // The untouched piece moves to index 0 and the two halves follow it, so three pieces remain
    // from two.
    ASSERT_EQ(draft().pieces.size(), 3u);
    EXPECT_EQ(draft().pieces[1].nome, "Frente");
    EXPECT_EQ(draft().pieces[2].nome, "Frente (2)");
    EXPECT_NE(draft().pieces[1].id, old);
    EXPECT_EQ(lastLabel(), "Dividir molde");
    // Replacing one piece by two must be a single undo step; the undo below then restores both the
    // count and the order.
    EXPECT_EQ(undoCount(), 1u);
    canvas->undo();
    ASSERT_EQ(draft().pieces.size(), 2u);
    EXPECT_EQ(draft().pieces[0].id, old);
}

TEST_F(PieceTools, JoinReportsTheLengthDifference)
{
    struct Case
    {
        double otherHeight;
        const char* message;
    };
    // B's left side is as long as B is high, against 300 mm for A's right side. A difference of
    // 0.04 mm is reported as a plain join, while 302 mm gives 2.0 mm and the warning.
    const Case cases[] = {
        {300.04, "Moldes unidos."},
        {302, "Moldes unidos. Atenção: os dois lados tinham 2,0 mm de diferença (ficou "
              "um degrau reto)."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.otherHeight);
        pieces({namedPiece("A", box(0, 0, 200, 300)),
                namedPiece("B", box(400, 0, 100, c.otherHeight))},
               Tool::JoinPieces);
        canvas->clickAt({200, 150}); // A's right side
        canvas->clickAt({100, 300}); // A again, its top side
        EXPECT_EQ(messages.last(), QString::fromUtf8("Clique num lado do OUTRO molde."));
        // The refused click on A's top side must not replace the side chosen first, which is side
        // 1, the right one.
        EXPECT_EQ(canvas->selectedSide(), 1);
        canvas->clickAt({400, 150}); // B's left side
        ASSERT_EQ(draft().pieces.size(), 1u);
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message));
        EXPECT_EQ(lastLabel(), "Unir moldes");
    }
}

TEST_F(PieceTools, FanByAngleOrByItsOpening)
{
    // The cut is 300 mm long, so opening it by 10° adds a triangle with two sides of 300: ½ · 300²
    // · sin 10° = 45000 · sin 10°, about 7814 mm². The same opening measured across the gap is the
    // chord 2 · 300 · sin 5°, about 52.3 mm.
    struct Case
    {
        const char* what;
        bool byOpening;
        double value; // degrees, or the opening in mm
        double added; // mm²
        const char* message;
    };
    // A 200 × 300 piece cut from the top side's middle to the bottom's: each half turns.
    const Case cases[] = {
        {"10 degrees", false, 10, std::sin(10 * std::numbers::pi / 180) * 45000,
         "Aberto 10,0° no corte."},
        {"the same by its opening", true, 2 * 300 * std::sin(5 * std::numbers::pi / 180),
         std::sin(10 * std::numbers::pi / 180) * 45000, "Aberto 10,0° no corte."},
        {"no opening", true, 0, 0, "Abertura zero."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pieces({namedPiece("Saia", box(0, 0, 200, 300))}, Tool::Fan);
        // In the cases by opening the angle is set to 0, so a result of 10° can only come from the
        // measure.
        canvas->tool<drafting::FanTool>()->setAngle(c.byOpening ? 0 : c.value);
        canvas->tool<drafting::FanTool>()->setByMeasure(c.byOpening);
        // The value is set in the box's own field, found by its object name, so the path from the
        // field to the tool is tested too.
        if (c.byOpening)
            canvas->findChild<QDoubleSpinBox*>(QStringLiteral("lequeAbertura"))->setValue(c.value);
        const double before = outlineArea(draft().pieces[0]);
        canvas->clickAt({100, 300});
        canvas->clickAt({100, 0});
        // Only the start is compared, because the success message goes on with advice about
        // opening further.
        EXPECT_TRUE(messages.last().startsWith(QString::fromUtf8(c.message)))
            << messages.last().toStdString();
        EXPECT_NEAR(outlineArea(draft().pieces[0]) - before, c.added, 1);
    }
}

TEST_F(PieceTools, AFanOpeningWiderThanTheCutOpensHalfATurn)
{
    pieces({namedPiece("Saia", box(0, 0, 200, 300))}, Tool::Fan);
    canvas->tool<drafting::FanTool>()->setByMeasure(true);
    // Two edges of 300 mm can be at most 600 mm apart, when they form a straight line, so no angle
    // gives 700. The expected result is that limit of 180°, not a refusal.
    canvas->findChild<QDoubleSpinBox*>(QStringLiteral("lequeAbertura"))->setValue(700);
    canvas->clickAt({100, 300});
    canvas->clickAt({100, 0});
    EXPECT_TRUE(messages.last().startsWith(QString::fromUtf8("Aberto 180,0° no corte.")))
        << messages.last().toStdString();
}

class Walking : public PieceTools
{
  protected:
    // Two 250 mm squares (perimeter 1000), the second beside the first; the walk starts 10 mm
    // along the first's bottom side and at the second's bottom left corner.
    void start()
    {
        // With the squares 150 mm apart, a click on one contour cannot be taken for the other.
        pieces(
            {namedPiece("Parado", box(0, 0, 250, 250)), namedPiece("Anda", box(400, 0, 250, 250))},
            Tool::WalkPiece);
        canvas->clickAt({10, 0});
        EXPECT_EQ(canvas->step(), 1);
        // The refusal must leave the tool at its second step, as the next click completes the
        // start without choosing the first piece again.
        canvas->clickAt({250, 0}); // the same piece: refused
        EXPECT_EQ(messages.last(), QString::fromUtf8("Clique no contorno do OUTRO molde."));
        canvas->clickAt({400, 0});
        ASSERT_TRUE(walk().walking());
    }
    QString info() const { return canvas->findChild<QLabel*>(QStringLiteral("caixaInfo"))->text(); }
    drafting::WalkPieceTool& walk() const { return *canvas->tool<drafting::WalkPieceTool>(); }
};

// The walk itself is the tool's (tools/walk_piece_tool_test.cpp): on the canvas the piece box
// shows the walk, and another tool ends it.
TEST_F(Walking, TheBoxShowsTheWalkAndAnotherToolEndsIt)
{
    start();
    // One press with Shift advances the walk by 10 mm, which the tool's distance and the label in
    // the box both have to reflect.
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_NEAR(walk().walk().distance, 10, 1e-9);
    EXPECT_TRUE(info().contains(QStringLiteral("Caminhou")));
    canvas->setTool(Tool::Line);
    EXPECT_FALSE(walk().walking());
    EXPECT_FALSE(walk().markNotches()) << "the walk ended with its tool";
}

} // namespace
