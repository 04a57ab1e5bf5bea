/*
 * Drives a DraftCanvas with mouse, wheel and key events and with direct calls, then checks the
 * view, the selection, the draft and the undo count that result. View and Input are two names for
 * one fixture, so GoogleTest reports two suites that share their setup. Where pixel distances
 * matter, a test first fixes the zoom, then turns model points into widget positions with at() and
 * sends the events. The order inside a test matters, since later checks start from the state that
 * earlier events left.
 */
#include "ui/drafting/testing/canvas_fixture.h"

#include <QLabel>
#include <QSignalSpy>
#include <QWheelEvent>

#include "pattern/ops/piece_spread.h"
#include "pattern/ops/testing/piece_fixture.h"

namespace {

using testing_support::CanvasTest;
using View = CanvasTest;

TEST_F(View, AnEmptyDraftFitsTheDefaultBox)
{
    // The box is 1020 by 660 around (490, 310) and may take 88% of the tighter direction. The
    // height would allow a scale of 0.933 and the width only 0.863, so the width decides.
    EXPECT_NEAR(canvas->scale(), std::min(0.88 * 700 / 660, 0.88 * 1000 / 1020), 1e-12);
    const core::Vec2 centre = canvas->toModel(QPointF(500, 350));
    EXPECT_NEAR(centre.x, 490, 1e-9);
    EXPECT_NEAR(centre.y, 310, 1e-9);
    EXPECT_TRUE(canvas->viewSet());
    // y grows upwards: a point above the centre is drawn higher on the widget.
    EXPECT_LT(canvas->toScreen({490, 400}).y(), 350);
}

TEST_F(View, TheWheelZoomsAboutTheMouseUpToTheLargestScale)
{
    const QPointF mouse(300, 200);
    // Taken before any zoom: the origin has to shift along with the scale so that this same model
    // point stays under the mouse.
    const core::Vec2 under = canvas->toModel(mouse);
    auto wheel = [&](int notches) {
        // Qt reports one common wheel step as an angle delta of 120. A call with 200 sends a
        // single event with a delta of 24000, not 200 events.
        QWheelEvent e(mouse, canvas->mapToGlobal(mouse), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas.get(), &e);
    };
    const double before = canvas->scale();
    wheel(1);
    EXPECT_NEAR(canvas->scale(), before * 1.15, 1e-12);
    EXPECT_NEAR(canvas->toModel(mouse).x, under.x, 1e-9);
    EXPECT_NEAR(canvas->toModel(mouse).y, under.y, 1e-9);
    // 1.15 to the power of 200 is far beyond the limit, so the scale has to stop at exactly 400.
    wheel(200);
    EXPECT_DOUBLE_EQ(canvas->scale(), 400);
    // At the limit a further notch must leave the origin alone too, or the drawing would creep
    // sideways while its scale stays the same.
    const QPointF origin(canvas->originX(), canvas->originY());
    wheel(1);
    EXPECT_DOUBLE_EQ(canvas->scale(), 400);
    EXPECT_EQ(QPointF(canvas->originX(), canvas->originY()), origin);
}

TEST_F(View, AResizeKeepsTheUsersZoomButFitsANewCanvas)
{
    canvas->setZoom(3, {0, 0});
    const double ox = canvas->originX(), oy = canvas->originY();
    canvas->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(canvas->scale(), 3);
    EXPECT_DOUBLE_EQ(canvas->originX(), ox);
    EXPECT_DOUBLE_EQ(canvas->originY(), oy);
    // No zoom was ever set on this canvas, so showing it fits the default box. At 1020 by 660 both
    // directions give the same scale, 0.88.
    DraftCanvas fresh;
    fresh.resize(1020, 660);
    fresh.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fresh.viewSet());
    EXPECT_NEAR(fresh.scale(), 0.88, 1e-12);
}

TEST_F(View, ShowPieceZoomsOrPansOnlyWhenHidden)
{
    pattern::Draft d;
    pattern::PatternPiece p =
        pattern::testing::polygonPiece({{0, 0}, {200, 0}, {200, 100}, {0, 100}}, 0);
    p.id = "m1";
    d.addPiece(p);
    canvas->setDraft(d);
    canvas->showPiece("m1", true);
    // The piece may fill 70% of the canvas. Its height of 100 would allow 4.9 and its width of 200
    // allows 3.5, so the scale is 3.5.
    EXPECT_NEAR(canvas->scale(), std::min(700 * 0.7 / 100, 1000 * 0.7 / 200), 1e-9);
    const double ox = canvas->originX();
    canvas->showPiece("m1", false);
    EXPECT_DOUBLE_EQ(canvas->originX(), ox) << "fully visible: the view stays";
    // Moves the piece out of sight at an unchanged scale, so the next call has to pan. It centres
    // the piece: x = 100 is the middle of its span from 0 to 200.
    canvas->setZoom(canvas->scale(), {5000, 5000});
    canvas->showPiece("m1", false);
    EXPECT_NEAR(canvas->toModel(QPointF(500, 350)).x, 100, 1e-9);
    canvas->showPiece("nada", true); // nothing to show: no change, no crash
}

using Input = CanvasTest;

// A draft with a horizontal line from (0, 0) to (100, 0) and a loose point at (50, 40).
pattern::Draft lineAndPoint()
{
    pattern::Draft d;
    d.addLine(d.addPoint({0, 0}), d.addPoint({100, 0}));
    d.addPoint({50, 40});
    return d;
}

TEST_F(Input, APointDragPassesTheDeadZoneSnapsAndIsOneStep)
{
    canvas->setDraft(lineAndPoint());
    // At scale 2 one model unit is 2 px, which makes the pixel distances of the dead zone and of
    // the snap below easy to work out.
    canvas->setZoom(2, {50, 20});
    const int loose = draft().nearestPoint({50, 40}, 0.1);
    const QPointF start = at({50, 40});
    press(start);
    EXPECT_EQ(canvas->selectedPoint(), loose);
    moveTo(start + QPointF(2, 0));
    release(start + QPointF(2, 0));
    EXPECT_EQ(draft().pointPos(loose), (core::Vec2{50, 40}));
    EXPECT_EQ(undoCount(), 0u) << "inside the dead zone nothing changes";
    const int end = draft().nearestPoint({100, 0}, 0.1);
    // The release is about 0.72 units, or 1.4 px, from the line's end. The loose point takes the
    // exact place of that end, and the end itself must not move.
    drag(start, at({100.6, 0.4}));
    EXPECT_EQ(draft().pointPos(loose), (core::Vec2{100, 0})) << "snapped onto the end point";
    EXPECT_EQ(draft().pointPos(end), (core::Vec2{100, 0}));
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(lastLabel(), "Mover ponto");
    canvas->undo();
    EXPECT_EQ(draft().pointPos(loose), (core::Vec2{50, 40}));
}

TEST_F(Input, BoxesSelectByWindowOrByCrossing)
{
    canvas->setDraft(lineAndPoint());
    canvas->setTool(DraftCanvas::Tool::Select);
    canvas->setZoom(2, {50, 20});
    // The box covers x from -10 to 50 while the line runs from 0 to 100. A box drawn to the right
    // takes only what lies wholly inside it, so the line is left out.
    drag(at({-10, 10}), at({50, -10})); // left to right over half the line
    EXPECT_TRUE(canvas->lineSelection().empty());
    drag(at({50, -10}), at({-10, 10})); // right to left: what it touches
    EXPECT_EQ(canvas->lineSelection(), std::vector<int>{draft().lines[0].id});
    EXPECT_TRUE(messages.back().startsWith(QString::fromUtf8("1 linha(s) selecionada(s) e 0")));
    key(Qt::Key_Escape);
    EXPECT_TRUE(canvas->lineSelection().empty());
}

TEST_F(Input, ABoxOverAPieceTakesThePieceUnlessShiftIsHeld)
{
    pattern::Draft d = lineAndPoint();
    pattern::PatternPiece p = pattern::testing::polygonPiece({{300, 0}, {340, 0}, {340, 30}}, 5);
    p.id = "m1";
    d.addPiece(p);
    // This line lies inside the piece, so the same box encloses both and only the Shift key
    // decides which of them is selected. The line from lineAndPoint is far outside the box.
    d.addLine(d.addPoint({310, 5}), d.addPoint({320, 5}));
    canvas->setDraft(d);
    canvas->setZoom(2, {320, 20});
    drag(at({280, 60}), at({360, -20}));
    EXPECT_EQ(canvas->selectedPieces(), QStringList{"m1"});
    drag(at({280, 60}), at({360, -20}), Qt::ShiftModifier);
    EXPECT_TRUE(canvas->selectedPieces().isEmpty());
    EXPECT_EQ(canvas->lineSelection().size(), 1u);
}

TEST_F(Input, PiecesAreDraggedAsOneStepAndCtrlTogglesThem)
{
    pattern::Draft d;
    for (const char* id : {"a", "b"}) {
        pattern::PatternPiece p =
            pattern::testing::polygonPiece({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 0);
        p.id = id;
        if (p.id == "b")
            pattern::pieceops::translate(p, {200, 0});
        d.addPiece(p);
    }
    canvas->setDraft(d);
    press(at({50, 50}));
    release(at({50, 50}));
    press(at({250, 50}), Qt::LeftButton, Qt::ControlModifier);
    release(at({250, 50}), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(canvas->selectedPieces(), (QStringList{"a", "b"}));
    // The move is (30, -40). It starts on piece a but carries b as well, because both are
    // selected: a's first corner goes from x = 0 to 30 and b's from y = 0 to -40, in one undo
    // step.
    drag(at({50, 50}), at({80, 10}));
    EXPECT_NEAR(draft().findPiece("a")->vertices[0].pos.x, 30, 1e-6);
    EXPECT_NEAR(draft().findPiece("b")->vertices[0].pos.y, -40, 1e-6);
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(lastLabel(), "Mover molde");
    // After the move b spans x from 230 to 330 and y from -40 to 60, so the old position still
    // hits it and Ctrl takes it out of the selection.
    press(at({250, 50}), Qt::LeftButton, Qt::ControlModifier);
    release(at({250, 50}), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(canvas->selectedPieces(), QStringList{"a"});
}

TEST_F(Input, TheRightButtonEndsALineChainThenLeavesTheTool)
{
    canvas->setTool(DraftCanvas::Tool::Line);
    clicks({{0, 0}, {100, 0}});
    EXPECT_EQ(canvas->step(), 1);
    // Created after the Line tool was set, so that the spy counts only the change back to Select.
    QSignalSpy tools(canvas.get(), &DraftCanvas::toolChanged);
    press(at({50, 50}), Qt::RightButton);
    EXPECT_EQ(canvas->step(), 0);
    EXPECT_EQ(canvas->tool(), DraftCanvas::Tool::Line);
    press(at({50, 50}), Qt::RightButton);
    EXPECT_EQ(canvas->tool(), DraftCanvas::Tool::Select);
    EXPECT_EQ(tools.count(), 1);
}

// A typed length moves the mouse position 10 mm on past its point, so that the next length keeps
// the direction; the hovered line still follows the pointer, and a pointer off the canvas hovers
// nothing.
TEST_F(Input, TheHoverFollowsThePointerNotATypedLength)
{
    // The continuation at x = 110 is 10 mm, or 5 px, past the line's end. A hover worked out from
    // mousePos() would therefore find the new line, and the checks for -1 would fail.
    canvas->setZoom(0.5, {50, 50}); // 8 px = 16 mm: the typed continuation is within reach
    // The asserts leave only this lambda when they fail, not the test. Going back to Select ends
    // the line chain, so each call draws a separate line.
    auto typeLine = [&](const QString& from, const QString& to) {
        canvas->setTool(DraftCanvas::Tool::Line);
        ASSERT_TRUE(type(from));
        ASSERT_TRUE(type(to));
        canvas->setTool(DraftCanvas::Tool::Select);
    };
    typeLine("0;0", "100;0");
    EXPECT_NEAR(canvas->mousePos().x, 110, 1e-9);
    EXPECT_EQ(canvas->hoverLine(), -1) << "the pointer never was over the canvas";

    canvas->hoverAt({300, 300});
    typeLine("0;100", "100;100");
    EXPECT_NEAR(canvas->mousePos().x, 110, 1e-9);
    EXPECT_NEAR(canvas->mousePos().y, 100, 1e-9);
    EXPECT_EQ(canvas->hoverLine(), -1) << "the pointer rests far from every line";

    ASSERT_EQ(draft().lines.size(), 2u);
    const int upper = draft().lines.back().id;
    // 2 mm above the upper line is 1 px at this scale, well within reach.
    moveTo(at({50, 102}), Qt::NoButton);
    EXPECT_EQ(canvas->hoverLine(), upper);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas.get(), &leave);
    EXPECT_EQ(canvas->hoverLine(), -1);
}

TEST_F(Input, ArrowsMoveTheSelectedPointOneStepEach)
{
    canvas->setDraft(lineAndPoint());
    const int loose = draft().nearestPoint({50, 40}, 0.1);
    canvas->select(-1, loose);
    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        core::Vec2 by;
    };
    // Plain arrows move by 1, Shift by 10 and Ctrl by 0.1; with both held, Shift wins. The point
    // goes from (50, 40) to (51, 40), (51, 50), (50.9, 50) and (50.9, 40).
    const Case cases[] = {{Qt::Key_Right, Qt::NoModifier, {1, 0}},
                          {Qt::Key_Up, Qt::ShiftModifier, {0, 10}},
                          {Qt::Key_Left, Qt::ControlModifier, {-0.1, 0}},
                          {Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier, {0, -10}}};
    core::Vec2 expected{50, 40};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        key(c.key, c.mods);
        expected = expected + c.by;
        EXPECT_NEAR(draft().pointPos(loose).x, expected.x, 1e-12);
        EXPECT_NEAR(draft().pointPos(loose).y, expected.y, 1e-12);
    }
    // Each key press is its own undo step; presses in a row are not merged.
    EXPECT_EQ(undoCount(), 4u);
}

TEST_F(Input, TypingOpensTheBoxOnlyWhereAValueMeansSomething)
{
    units::setCurrent(units::Unit::Cm);
    auto* box = canvas->findChild<QLineEdit*>("DraftInput");
    auto* caption = canvas->findChild<QLabel*>("DraftInputCap");
    ASSERT_TRUE(box && caption);
    canvas->setTool(DraftCanvas::Tool::Line);
    // The key that opens the box must also become its first character, or the user would lose the
    // first digit.
    key(Qt::Key_5, Qt::NoModifier, "5");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QString("5"));
    EXPECT_EQ(caption->text(), QString("Primeiro ponto X;Y  (0;0 = origem)"));
    // The box keeps 4 px from the left and right edges of the canvas, and its caption may not go
    // above the top edge.
    EXPECT_GE(box->x(), 4);
    EXPECT_LE(box->x() + box->width(), canvas->width() - 4);
    EXPECT_GE(caption->y(), 0);
    // Closes the box before the tool changes, so that the next check depends on the new key press
    // alone.
    canvas->cancelStep();
    EXPECT_FALSE(box->isVisible());
    canvas->setTool(DraftCanvas::Tool::Parallel);
    key(Qt::Key_5, Qt::NoModifier, "5");
    EXPECT_FALSE(box->isVisible()) << "no line chosen yet";
    key(Qt::Key_5, Qt::ControlModifier, "5");
    EXPECT_FALSE(box->isVisible());
}

} // namespace
