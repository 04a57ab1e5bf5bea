/*
 * Drives the widgets by building Qt events and handing them straight to their receiver, so each
 * call returns after the event has been handled. Keys go to an explicit receiver or to the current
 * focus widget, canvas points are turned into widget and global positions by one shared routine,
 * and the answer to a modal dialog waits on a timer.
 */
#include "app/harness/input.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTimer>

#include <cstdio>

namespace harness {

void sendKey(QObject* receiver, int key, const QString& text)
{
    if (!receiver)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, false, 1);
    QCoreApplication::sendEvent(receiver, &press);
}

void typeText(const QString& text)
{
    for (const QChar c : text) {
        // Looked up again for each character, since handling one may move the focus.
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return;
        // For 'a' the key code is 97, not Qt::Key_A (65), so the receiver has to go by the text.
        sendKey(focus, c.unicode(), QString(c));
    }
}

void pressKey(int key)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(focus, &press);
    // Goes to the widget that got the press, even if the press moved the focus.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(focus, &release);
}

namespace {

void sendMouse(DraftCanvas* canvas, QEvent::Type type, core::Vec2 point, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    const QPointF local = canvas->toScreen(point);
    const QPointF global = canvas->mapToGlobal(local);
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(canvas, &event);
}

} // namespace

void rightClickAt(DraftCanvas* canvas, core::Vec2 point)
{
    if (!canvas)
        return;
    sendMouse(canvas, QEvent::MouseButtonPress, point, Qt::RightButton, Qt::RightButton);
    // The last argument is the buttons still held after the event, so none on release.
    sendMouse(canvas, QEvent::MouseButtonRelease, point, Qt::RightButton, Qt::NoButton);
}

void mouseAt(DraftCanvas* canvas, QEvent::Type type, core::Vec2 point, Qt::MouseButtons buttons)
{
    if (!canvas)
        return;
    sendMouse(canvas, type, point, Qt::LeftButton, buttons);
}

void typeValues(DraftCanvas* canvas, int& failures, DraftCanvas::Tool tool,
                const QStringList& texts)
{
    canvas->setTool(tool);
    for (const QString& text : texts) {
        QString error;
        if (!canvas->typeValue(text, &error)) {
            ++failures;
            std::fputs(QStringLiteral("FALHA digitar %1: %2\n")
                           .arg(text, error)
                           .toLocal8Bit()
                           .constData(),
                       stdout);
            std::fflush(stdout);
        }
    }
    sendKey(canvas, Qt::Key_Return, QString());
}

void onNextModalDialog(std::function<void(QDialog*)> answer)
{
    // The caller is blocked in exec() by then; the dialog's own event loop fires this timer.
    QTimer::singleShot(600, [answer = std::move(answer)] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            answer(dialog);
    });
}

} // namespace harness
