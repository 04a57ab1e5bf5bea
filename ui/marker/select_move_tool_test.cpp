/*
 * Drives the tool with synthetic mouse, wheel and key events on a shown canvas and checks the
 * outcome in the document: piece states, selection, undo texts and status messages. Gestures that
 * finish at once share one table, whose rows each start from reset. Wheel gestures have tests of
 * their own because their undo step arrives later, so those tests either wait for the timer or
 * force the commit with a press, a key or a change of tool. Expected numbers follow from the
 * fixture's one-to-one view, where a pixel is a millimetre.
 */
#include "ui/marker/select_move_tool.h"

#include <QSignalSpy>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/marker/testing/canvas_fixture.h"

namespace {

using marker_testing::square;
using testing_support::CanvasTest;

// Three 100 mm squares: A at x 100..200, y 100..200; B 150 mm to its right (x 350..450); C
// 150 mm below A (y 350..450). The view maps widget pixels to marker millimetres one to one
// (scale 1, centre 400, 300 in an 800 x 600 canvas), so a screen point names a marker point.
class SelectMoveToolTest : public CanvasTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes first, since the lines below already use the canvas.
        CanvasTest::SetUp();
        show({});
        canvas->setTool(std::make_unique<SelectMoveTool>());
        status = std::make_unique<QSignalSpy>(canvas.get(), &CanvasWidget::statusMessage);
    }
    void TearDown() override
    {
        // The spy listens to the canvas, so it is dropped before the base fixture is torn down.
        status.reset();
        CanvasTest::TearDown();
    }

    // Puts the three squares back in place with a clean undo history, the selection given and
    // the magnet as given.
    void reset(std::vector<int> selection = {}, bool magnet = true)
    {
        marker_testing::place(*doc, {square(100, 150, 150, "A"), square(100, 400, 150, "B"),
                                     square(100, 150, 400, "C")});
        CanvasView v;
        v.centerX = 400;
        v.centerY = 300;
        v.scale = 1;
        canvas->setView(v);
        // The last index given becomes the current piece, so {0, 1} starts with piece 1 current.
        // The status spy is cleared at the end so that messages from the setup do not count.
        doc->setSelection(selection, selection.empty() ? -1 : selection.back());
        doc->setMagnet(magnet);
        status->clear();
    }

    std::vector<std::string> undoTexts() const
    {
        std::vector<std::string> texts;
        // Texts come oldest first, so a gesture that wrongly made two steps shows up as an extra
        // entry.
        for (int k = 0; k < doc->undoStack()->count(); ++k)
            texts.push_back(doc->undoStack()->text(k).toStdString());
        return texts;
    }
    const PieceState& state(int i) const { return doc->pieces()[static_cast<size_t>(i)].state; }
    const core::geom::Bounds& box(int i) const
    {
        return doc->pieces()[static_cast<size_t>(i)].bounds;
    }
    QString lastStatus() const
    {
        // A null string stands for no message since reset; otherwise this is the first argument of
        // the newest signal.
        return status->isEmpty() ? QString() : status->last().at(0).toString();
    }

    std::unique_ptr<QSignalSpy> status;
};

// Each row gives the setup, the gesture and the expected undo texts and selection, plus a check
// for what only that row needs. An empty undo list means the gesture must leave no step at all.
TEST_F(SelectMoveToolTest, GesturesMakeOneNamedUndoStep)
{
    using Check = std::function<void()>;
    struct Case
    {
        const char* what;
        std::vector<int> selected; // before the gesture
        bool magnet;
        std::function<void()> gesture;
        std::vector<std::string> undo;
        std::vector<int> selection; // after the gesture
        Check check;
    };
    // The centres of A and B, and a point that lies in none of the squares.
    const QPointF a(150, 150), b(400, 150), empty(300, 300);
    const Case cases[] = {
        {"a click selects one piece",
         {1},
         true,
         [&] { drag(a, a, {}, 0); },
         {},
         {0},
         [&] { EXPECT_EQ(doc->currentPiece(), 0); }},
        {"a click on a selected piece makes it current",
         {0, 1},
         true,
         [&] { drag(a, a, {}, 0); },
         {},
         {0, 1},
         [&] { EXPECT_EQ(doc->currentPiece(), 0); }},
        {"Ctrl+click adds and never drags",
         {0},
         true,
         [&] { drag(b, b + QPointF(50, 0), Qt::ControlModifier); },
         {},
         {0, 1},
         [&] {
             // Piece 1 has become current, yet it stays at 400 although the mouse travelled 50
             // pixels, because a Ctrl press leaves the tool idle.
             EXPECT_EQ(doc->currentPiece(), 1);
             EXPECT_EQ(state(1).x, 400);
         }},
        {"Ctrl+click on a selected piece removes it",
         {0, 1},
         true,
         [&] { drag(b, b, Qt::ControlModifier, 0); },
         {},
         {0},
         [] {}},
        {"Shift+click adds and drags the whole selection",
         {0},
         true,
         [&] { drag(b, b + QPointF(0, 500), Qt::ShiftModifier); },
         {"Mover 2 peças"},
         {0, 1},
         [&] {
             // Only B was pressed, but A goes along: both move from 150 to 150 + 500.
             EXPECT_EQ(state(0).y, 650);
             EXPECT_EQ(state(1).y, 650);
         }},
        {"a click on empty fabric clears the selection",
         {0, 1},
         true,
         [&] { drag(empty, empty, {}, 0); },
         {},
         {},
         [] {}},
        {"a 2 x 2 box selects nothing more",
         {0},
         true,
         [&] { drag(empty, empty + QPointF(2, 2)); },
         {},
         {},
         [] {}},
        {"Shift keeps the selection a box adds to",
         {2},
         true,
         [&] { drag(QPointF(90, 90), QPointF(210, 210), Qt::ShiftModifier); },
         {},
         {0, 2},
         [] {}},
        {"a box dragged rightwards takes the pieces wholly inside",
         {},
         true,
         [&] { drag(QPointF(90, 90), QPointF(460, 210)); },
         {},
         {0, 1},
         [&] {
             // The box spans 90..460 by 90..210, which encloses A and B but not C. The message
             // appears only for more than one piece.
             EXPECT_EQ(lastStatus(), QStringLiteral("2 peças selecionadas · arraste para mover, "
                                                    "roda gira, Delete suprime, Ctrl+clique tira "
                                                    "ou põe uma peça"));
             // The rubber band must be gone once the button is up.
             EXPECT_TRUE(canvas->rubberBand().isEmpty());
         }},
        {"rightwards, a piece the box only cuts is left out",
         {},
         true,
         [&] { drag(QPointF(300, 90), QPointF(420, 420)); },
         {},
         {},
         [] {}},
        {"leftwards, the same box takes the piece it cuts",
         {},
         true,
         [&] { drag(QPointF(420, 420), QPointF(300, 90)); },
         {},
         {1},
         [] {}},
        {"leftwards, every piece it touches",
         {},
         true,
         [&] { drag(QPointF(460, 380), QPointF(190, 180)); },
         {},
         {0, 1, 2},
         [] {}},
        {"one piece dragged with the magnet off",
         {},
         false,
         [&] { drag(a, a + QPointF(20, 500)); },
         {"Mover"},
         {0},
         [&] {
             // With the magnet off the drop is exact: 150 + 20 and 150 + 500.
             EXPECT_EQ(state(0).x, 170);
             EXPECT_EQ(state(0).y, 650);
         }},
        {"the magnet slides a piece dropped 30 px short into contact",
         {},
         true,
         [&] { drag(a, a + QPointF(120, 0)); },
         {"Mover com ímã"},
         {0},
         [&] {
             // In contact by the document's rule (0.02 mm), not overlapping.
             EXPECT_NEAR(box(0).maxX, 350, 0.02);
             // The drop puts A's right edge at 320, 30 short of B and within the reach of 40. The
             // drag was purely horizontal, so the slide must leave y alone.
             EXPECT_FALSE(doc->hasConflict(0));
             EXPECT_EQ(state(0).y, 150);
         }},
        {"the magnet leaves a piece with nothing within reach",
         {},
         true,
         [&] { drag(a, a + QPointF(0, 100)); },
         {"Mover com ímã"},
         {0},
         [&] {
             // A's lower edge stops at 300 and C begins at 350. The undo text still names the
             // magnet, since it depends on the setting and not on whether a slide took place.
             EXPECT_EQ(state(0).y, 250); // 50 mm above C, beyond 40 pixels
         }},
        {"Alt holds the piece where it was dropped",
         {},
         true,
         [&] { drag(a, a + QPointF(120, 0), Qt::AltModifier); },
         {"Mover"},
         {0},
         [&] { EXPECT_EQ(box(0).maxX, 320); }},
        {"a piece dropped into an overlap does not slide",
         {},
         true,
         [&] { drag(a, a + QPointF(170, 0)); },
         {"Mover com ímã"},
         {0},
         [&] {
             // The right edge lands at 200 + 170 = 370, past B's left edge at 350. A piece already
             // in conflict is left where it was dropped.
             EXPECT_EQ(box(0).maxX, 370);
             EXPECT_TRUE(doc->hasConflict(0));
         }},
        {"a wheel notch during a drag mirrors it too",
         {},
         true,
         [&] {
             // The notch arrives between move and release, so it joins the drag and both changes
             // end up in one undo step.
             press(a);
             moveTo(a + QPointF(0, 500));
             wheel(a + QPointF(0, 500), -120);
             release(a + QPointF(0, 500));
         },
         {"Girar/espelhar e mover"},
         {0},
         [&] {
             // Mirroring flips the piece where it lies, so the dragged distance of 500 is intact.
             EXPECT_TRUE(state(0).mirrored);
             EXPECT_EQ(state(0).y, 650);
         }},
        {"Right moves the selection 1 mm",
         {0, 2},
         true,
         [&] { EXPECT_TRUE(key(Qt::Key_Right)); },
         {"Mover"},
         {0, 2},
         [&] {
             // Both selected pieces move by the same millimetre.
             EXPECT_EQ(state(0).x, 151);
             EXPECT_EQ(state(2).x, 151);
         }},
        {"Ctrl+Up moves it 10 mm",
         {0},
         true,
         [&] { EXPECT_TRUE(key(Qt::Key_Up, Qt::ControlModifier)); },
         {"Mover"},
         {0},
         [&] { EXPECT_EQ(state(0).y, 140); }},
        {"Shift+Right pushes a single piece to contact",
         {0},
         true,
         [&] { EXPECT_TRUE(key(Qt::Key_Right, Qt::ShiftModifier)); },
         {"Encostar"},
         {0},
         [&] {
             // The push covers the full gap of 150 mm from A to B, well beyond the 40 a dropped
             // piece may slide at this scale.
             EXPECT_NEAR(box(0).maxX, 350, 0.02);
             EXPECT_FALSE(doc->hasConflict(0));
         }},
        {"Shift is ignored with two pieces selected",
         {0, 2},
         true,
         [&] { EXPECT_TRUE(key(Qt::Key_Right, Qt::ShiftModifier)); },
         {"Mover"},
         {0, 2},
         [&] { EXPECT_EQ(state(0).x, 151); }},
        {"Escape clears the selection",
         {0},
         true,
         [&] { EXPECT_TRUE(key(Qt::Key_Escape)); },
         {},
         {},
         [] {}},
        {"Escape with nothing selected is left to the window",
         {},
         true,
         [&] { EXPECT_FALSE(key(Qt::Key_Escape)); },
         {},
         {},
         [] {}},
        {"arrows with nothing selected are left to the window",
         {},
         true,
         [&] { EXPECT_FALSE(key(Qt::Key_Right)); },
         {},
         {},
         [] {}},
        {"Ctrl+A selects every piece",
         {},
         true,
         [&] { EXPECT_TRUE(key(Qt::Key_A, Qt::ControlModifier)); },
         {},
         {0, 1, 2},
         [&] { EXPECT_EQ(lastStatus(), QStringLiteral("3 peças selecionadas")); }},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as all rows share the same checks.
        SCOPED_TRACE(c.what);
        reset(c.selected, c.magnet);
        c.gesture();
        EXPECT_EQ(undoTexts(), c.undo);
        EXPECT_EQ(doc->selection(), c.selection);
        c.check();
        // Runs last because undo changes the states that check() reads. It would fail if the
        // command had recorded a preview as its before-state.
        if (!c.undo.empty()) {
            // Undo brings every piece back to where the gesture found it.
            doc->undoStack()->undo();
            EXPECT_EQ(state(0).x, 150);
            EXPECT_EQ(state(0).y, 150);
            EXPECT_FALSE(state(0).mirrored);
            EXPECT_EQ(state(1).x, 400);
            EXPECT_EQ(state(2).x, 150);
        }
    }
}

// Covers the delay between preview and undo step, and the mirror cycle running on across two
// gestures.
TEST_F(SelectMoveToolTest, PlainNotchMirrorsAtOnceAndCommitsLater)
{
    reset({0});
    const PieceState start = state(0);
    wheel({150, 150}, -120); // one notch towards the user
    EXPECT_TRUE(state(0).mirrored);
    EXPECT_TRUE(undoTexts().empty());
    EXPECT_EQ(lastStatus(), QStringLiteral("Roda: espelho horizontal · próximo toque: espelho "
                                           "vertical · Ctrl+roda gira 90°, Shift+roda 1°"));
    // The wait ends as soon as the step appears; 3000 ms only leaves room for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->undoStack()->count() == 1; }, 3000));
    EXPECT_EQ(undoTexts(), std::vector<std::string>{"Espelhar na horizontal"});

    // Two more notches in a new gesture continue from the same base: back to the start.
    wheel({150, 150}, -120);
    // The count goes from 1 to 2 because the pieces still match the committed states. Starting
    // from a new base would have unmirrored the piece here.
    EXPECT_TRUE(state(0).mirrored && state(0).rot180); // the vertical mirror
    // The third step is 3 modulo 3, so the start state returns exactly and the undo text says so.
    wheel({150, 150}, -120);
    EXPECT_EQ(state(0), start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->undoStack()->count() == 2; }, 3000));
    EXPECT_EQ(undoTexts(),
              (std::vector<std::string>{"Espelhar na horizontal", "Voltar ao normal"}));
}

// Four turns of -90° add up to -360°, so the pieces end where they began while the gesture still
// leaves an undo step.
TEST_F(SelectMoveToolTest, FourCtrlNotchesTurnAFullTurn)
{
    reset({0, 1});
    for (int k = 0; k < 4; ++k) // each over A, wherever the turn took it
        wheel(QPointF(state(0).x, state(0).y), 120, Qt::ControlModifier);
    // The pair turned about the middle of both boxes and came back round.
    EXPECT_NEAR(state(0).x, 150, 1e-9);
    // Positions pass through sine and cosine and need a tolerance. The angle is exact: two whole
    // half turns are taken off -360, which leaves 0.
    EXPECT_NEAR(state(1).x, 400, 1e-9);
    EXPECT_EQ(state(0).angle, 0);
    EXPECT_FALSE(state(0).rot180);
    press({300, 300}); // a press commits at once
    release({300, 300});
    // The net angle is 0 and no mirror steps were made, which selects the text for a full turn.
    EXPECT_EQ(undoTexts(), std::vector<std::string>{"Girar (volta completa)"});
}

// Checks the shared centre, the split of the angle into flag and remainder, and the texts shown
// for it.
TEST_F(SelectMoveToolTest, OneCtrlNotchTurnsTheGroupAboutItsCentre)
{
    reset({0, 1});
    wheel({400, 150}, -120, Qt::ControlModifier); // towards the user: +90°
    // Centre of both boxes: (275, 150). A's centre (150, 150) turns to (275, 25).
    EXPECT_NEAR(state(0).x, 275, 1e-9);
    EXPECT_NEAR(state(0).y, 25, 1e-9);
    // B's centre lies 125 to the right of the middle, so the quarter turn puts it 125 below: 150 +
    // 125 = 275.
    EXPECT_NEAR(state(1).y, 275, 1e-9);
    // A quarter turn is kept as a half turn less a quarter: within ±180° plus the flag.
    EXPECT_TRUE(state(0).rot180);
    EXPECT_EQ(state(0).angle, -90);
    // The status joins the stored -90 and the half-turn flag into the 90° the user sees.
    EXPECT_EQ(lastStatus(),
              QStringLiteral("Peça a 90° (fora do fio) · Ctrl+roda: 90°, Shift+roda: 1°"));
    // The commit has to come before the selection is cleared, and the undo step must hold the turn
    // although nothing is selected afterwards.
    EXPECT_TRUE(key(Qt::Key_Escape)); // a handled key commits at once
    EXPECT_EQ(undoTexts(), std::vector<std::string>{"Girar 90°"});
    EXPECT_TRUE(doc->selection().empty());
}

// Shows that each notch restarts the delay, so the commit is timed from the last one.
TEST_F(SelectMoveToolTest, ShiftNotchesCommitSevenHundredMsAfterTheLast)
{
    reset({0});
    for (int k = 0; k < 4; ++k)
        wheel({150, 150}, 120, Qt::ShiftModifier); // away from the user: -1° each
    QTest::qWait(450);
    // The fifth notch falls inside the 700 ms of the first four, so it joins their gesture and
    // makes their timers stale.
    wheel({150, 150}, 120, Qt::ShiftModifier);
    EXPECT_EQ(lastStatus(),
              QStringLiteral("Peça a 355° (fora do fio) · Ctrl+roda: 90°, Shift+roda: 1°"));
    // The earlier timers run out during this wait. A commit here would mean they had not been
    // ignored.
    QTest::qWait(450); // 900 ms after the first notch, 450 after the last
    EXPECT_TRUE(undoTexts().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->undoStack()->count() == 1; }, 3000));
    // The undo text gives the size of the turn without its direction, while the state keeps the
    // sign.
    EXPECT_EQ(undoTexts(), std::vector<std::string>{"Girar 5°"});
    EXPECT_EQ(state(0).angle, -5);
}

// Two deltas of 60 make one notch of 120: the first leaves 0.5 in the remainder and changes
// nothing, the second brings it to 1.
TEST_F(SelectMoveToolTest, HalfNotchesAddUp)
{
    reset({0});
    wheel({150, 150}, 60);
    EXPECT_FALSE(state(0).mirrored);
    wheel({150, 150}, 60);
    EXPECT_TRUE(state(0).mirrored);
}

// Removing the tool must save the open preview as a step at once, without waiting for the delay.
TEST_F(SelectMoveToolTest, ReplacingTheToolCommitsItsOpenGesture)
{
    reset({0});
    wheel({150, 150}, -120);
    canvas->setTool(std::make_unique<SelectMoveTool>());
    EXPECT_EQ(undoTexts(), std::vector<std::string>{"Espelhar na horizontal"});
    QTest::qWait(SelectMoveTool::kWheelCommitMs + 200); // the old tool's timer finds it gone
    // Still one step: the late timer must not commit the same gesture again.
    EXPECT_EQ(doc->undoStack()->count(), 1);
}

} // namespace
