/*
 * Checks ViewNavigator by feeding it hand-made Qt events and comparing its answers, the view it
 * changes and the order of the cursors it sets. No window or event loop is involved: the fixture
 * calls the navigator's methods directly, with a CanvasView whose defaults (centre 750, 750 and
 * scale 0.5) the expected numbers rest on. The tests cover the middle-button pan under both rule
 * sets, the Space pan with and without the option, Space released during a pan, and the wheel.
 */
#include "ui/canvas/view_navigator.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <vector>

#include <gtest/gtest.h>

namespace {

QGuiApplication& app()
{
    // Made once, at the first call, and never deleted, so no Qt teardown runs among the static
    // destructors. The platform has to be set before the constructor, which loads the platform
    // plugin, so that the tests need no display. argc and argv are static because QGuiApplication
    // keeps referring to them for as long as it lives.
    static QGuiApplication* const a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "talvora-tests";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    return *a;
}

// A navigator over a view of its own, fed events as a canvas would; every cursor it sets is
// logged.
class Navigation : public ::testing::Test
{
  protected:
    void SetUp() override { app(); }

    ViewNavigator make(bool spacePan)
    {
        // The resting cursor is the cross and not the arrow that the navigator falls back on
        // without a hook, so a logged cross proves that the hook was asked. The first lambda
        // writes into the fixture, which must therefore outlive the navigator.
        return ViewNavigator(
            {spacePan}, [this](Qt::CursorShape s) { cursors.push_back(s); },
            [] { return Qt::CrossCursor; });
    }
    static QMouseEvent mouse(QEvent::Type type, QPointF at, Qt::MouseButton button,
                             Qt::MouseButtons held)
    {
        return QMouseEvent(type, at, at, button, held, Qt::NoModifier);
    }
    static QMouseEvent press(QPointF at, Qt::MouseButton b)
    {
        return mouse(QEvent::MouseButtonPress, at, b, b);
    }
    static QMouseEvent moveTo(QPointF at, Qt::MouseButtons held)
    {
        // Qt reports no button as the cause of a move, only those held down, so the navigator has
        // to know from its own state that a pan is running.
        return mouse(QEvent::MouseMove, at, Qt::NoButton, held);
    }
    static QMouseEvent release(QPointF at, Qt::MouseButton b)
    {
        return mouse(QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    }
    static QKeyEvent space(QEvent::Type type, bool autoRepeat = false)
    {
        return QKeyEvent(type, Qt::Key_Space, Qt::NoModifier, QString(), autoRepeat);
    }

    CanvasView view;
    std::vector<Qt::CursorShape> cursors;
};

TEST_F(Navigation, MiddleButtonPansOnEveryCanvas)
{
    for (const ViewRules& rules : {kMarkerViewRules, kDraftViewRules}) {
        for (bool spacePan : {true, false}) {
            SCOPED_TRACE(testing::Message() << "y up " << rules.yUp << ", space " << spacePan);
            view = CanvasView{};
            view.rules = rules;
            cursors.clear();
            ViewNavigator nav = make(spacePan);
            const core::Vec2 grabbed = view.toModel({300, 300});
            EXPECT_TRUE(nav.press(press({300, 300}, Qt::MiddleButton)));
            EXPECT_TRUE(nav.panning());
            EXPECT_TRUE(nav.move(moveTo({290, 305}, Qt::MiddleButton), view));
            EXPECT_TRUE(nav.move(moveTo({280, 310}, Qt::MiddleButton), view));
            EXPECT_TRUE(nav.release(release({280, 310}, Qt::MiddleButton)));
            EXPECT_FALSE(nav.panning());
            // The grabbed model point has to stay under the pointer: two steps of (-10, +5) take
            // it from (300, 300) to (280, 310). If last_ stood still after the first move, that
            // step would count twice and the point would land at (270, 315).
            const QPointF now = view.toScreen(grabbed);
            EXPECT_NEAR(now.x(), 280, 1e-9);
            EXPECT_NEAR(now.y(), 310, 1e-9);
            EXPECT_DOUBLE_EQ(view.scale, 0.5);
            EXPECT_EQ(cursors, (std::vector{Qt::ClosedHandCursor, Qt::CrossCursor}));
            // Idle again: moves and other buttons are the tools'.
            EXPECT_FALSE(nav.move(moveTo({0, 0}, Qt::NoButton), view));
            EXPECT_FALSE(nav.press(press({0, 0}, Qt::LeftButton)));
            EXPECT_FALSE(nav.press(press({0, 0}, Qt::RightButton)));
            EXPECT_FALSE(nav.release(release({0, 0}, Qt::LeftButton)));
        }
    }
}

TEST_F(Navigation, SpaceTurnsALeftDragIntoAPanWhereAllowed)
{
    ViewNavigator nav = make(true);
    EXPECT_TRUE(nav.keyPress(space(QEvent::KeyPress)));
    EXPECT_TRUE(nav.press(press({100, 100}, Qt::LeftButton)));
    EXPECT_FALSE(nav.keyPress(space(QEvent::KeyPress, true))); // auto-repeat: the tool's
    EXPECT_TRUE(nav.move(moveTo({160, 80}, Qt::LeftButton), view));
    // The pointer went 60 px right and 20 px up, so at 0.5 px per unit the centre moves the other
    // way by 120 and 40, to (630, 790).
    EXPECT_DOUBLE_EQ(view.centerX, 750 - 60 / 0.5);
    EXPECT_DOUBLE_EQ(view.centerY, 750 + 20 / 0.5);
    EXPECT_TRUE(nav.release(release({160, 80}, Qt::LeftButton)));
    EXPECT_TRUE(nav.spaceArmed());
    EXPECT_FALSE(nav.keyRelease(space(QEvent::KeyRelease, true)));
    EXPECT_TRUE(nav.keyRelease(space(QEvent::KeyRelease)));
    EXPECT_FALSE(nav.spaceArmed());
    EXPECT_EQ(cursors, (std::vector{Qt::OpenHandCursor, Qt::ClosedHandCursor, Qt::OpenHandCursor,
                                    Qt::CrossCursor}));
}

TEST_F(Navigation, WithoutSpacePanSpaceAndTheLeftButtonStayTheTools)
{
    ViewNavigator nav = make(false);
    EXPECT_FALSE(nav.keyPress(space(QEvent::KeyPress)));
    EXPECT_FALSE(nav.press(press({100, 100}, Qt::LeftButton)));
    // A left release during a middle pan goes to the tool and the pan goes on.
    EXPECT_TRUE(nav.press(press({100, 100}, Qt::MiddleButton)));
    EXPECT_FALSE(nav.release(release({100, 100}, Qt::LeftButton)));
    EXPECT_TRUE(nav.panning());
    EXPECT_FALSE(nav.keyRelease(space(QEvent::KeyRelease)));
    EXPECT_EQ(cursors, std::vector{Qt::ClosedHandCursor});
}

TEST_F(Navigation, ReleasingSpaceDuringAPanKeepsTheHand)
{
    ViewNavigator nav = make(true);
    nav.keyPress(space(QEvent::KeyPress));
    nav.press(press({0, 0}, Qt::MiddleButton));
    // Drops the open and closed hands logged so far, so that the next checks see only what
    // releasing Space and then the button set.
    cursors.clear();
    EXPECT_TRUE(nav.keyRelease(space(QEvent::KeyRelease)));
    EXPECT_TRUE(nav.panning());
    EXPECT_TRUE(cursors.empty());
    nav.release(release({0, 0}, Qt::MiddleButton));
    EXPECT_EQ(cursors, std::vector{Qt::CrossCursor});
}

TEST_F(Navigation, WheelZoomsAboutTheCursorByTheRules)
{
    ViewNavigator nav = make(false);
    view.rules = kDraftViewRules;
    view.scale = 2;
    const QPointF at(123, 456);
    const core::Vec2 under = view.toModel(at);
    nav.wheel(QWheelEvent(at, at, QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false),
              view);
    // An angle delta of 240 is two wheel notches of 120, each a factor of 1.15: 2 · 1.3225 =
    // 2.645.
    EXPECT_NEAR(view.scale, 2 * 1.15 * 1.15, 1e-12);
    EXPECT_NEAR(view.toModel(at).x, under.x, 1e-9);
    EXPECT_NEAR(view.toModel(at).y, under.y, 1e-9);
    EXPECT_TRUE(cursors.empty());
}

} // namespace
