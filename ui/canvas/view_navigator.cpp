/*
 * Carries navigation between events in two independent flags: the key methods set spaceArmed_,
 * press and release set panning_, while move and wheel write the new view through the reference
 * they are given. last_ has a meaning only during a pan. An event answered with false has changed
 * neither state, view nor cursor.
 */
#include "ui/canvas/view_navigator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <utility>

ViewNavigator::ViewNavigator(Options options, SetCursor setCursor, RestCursor rest)
    : options_(options), setCursor_(std::move(setCursor)), rest_(std::move(rest))
{
}

bool ViewNavigator::isPanButton(Qt::MouseButton b) const
{
    // The left button counts by the option and not by spaceArmed_, so that a left drag still ends
    // when Space was let go before the button.
    return b == Qt::MiddleButton || (options_.spacePan && b == Qt::LeftButton);
}

Qt::CursorShape ViewNavigator::restCursor() const
{
    return rest_ ? rest_() : Qt::ArrowCursor;
}

bool ViewNavigator::press(const QMouseEvent& e)
{
    if (e.button() != Qt::MiddleButton && !(e.button() == Qt::LeftButton && spaceArmed_))
        return false;
    panning_ = true;
    last_ = e.position();
    setCursor_(Qt::ClosedHandCursor);
    return true;
}

bool ViewNavigator::release(const QMouseEvent& e)
{
    if (!panning_ || !isPanButton(e.button()))
        return false;
    panning_ = false;
    setCursor_(spaceArmed_ ? Qt::OpenHandCursor : restCursor());
    return true;
}

bool ViewNavigator::move(const QMouseEvent& e, CanvasView& view)
{
    if (!panning_)
        return false;
    // The shift is only the step since the last event, so last_ has to advance with each move.
    view = panned(view, e.position() - last_);
    last_ = e.position();
    return true;
}

bool ViewNavigator::keyPress(const QKeyEvent& e)
{
    if (!options_.spacePan || e.key() != Qt::Key_Space || e.isAutoRepeat())
        return false;
    spaceArmed_ = true;
    setCursor_(Qt::OpenHandCursor);
    return true;
}

bool ViewNavigator::keyRelease(const QKeyEvent& e)
{
    if (!options_.spacePan || e.key() != Qt::Key_Space || e.isAutoRepeat())
        return false;
    spaceArmed_ = false;
    if (!panning_)
        setCursor_(restCursor());
    return true;
}

void ViewNavigator::wheel(const QWheelEvent& e, CanvasView& view) const
{
    view = zoomedAbout(view, e.position(), e.angleDelta().y());
}
