// Input of the self tests as a user gives it: key presses and typed text for the widget that
// has the focus, mouse events on the drafting canvas at model points, measures typed into a
// drafting tool, and the answer to the next modal dialog.
//
// Events are delivered synchronously (QCoreApplication::sendEvent) with the primary pointing
// device and no keyboard modifiers. Model points are millimetres of the draft, y upwards; the
// canvas maps them to widget pixels with its view (x = originX + scale·x, y = originY −
// scale·y). GUI thread only.
#pragma once

#include <QEvent>
#include <QString>
#include <QStringList>

#include <functional>

#include "core/geometry/vec2.h"
#include "ui/drafting/draft_canvas.h"

class QDialog;
class QObject;

namespace harness {

// One key press (no modifiers, not auto-repeated, count 1) sent to the receiver.
void sendKey(QObject* receiver, int key, const QString& text);
// For each character a key press whose key code is the character and whose text is the
// character, sent to the focus widget; stops at the first character without a focus widget.
void typeText(const QString& text);
// Key press and release with empty text to the focus widget; nothing without one.
void pressKey(int key);

// Right-button press and release on the canvas at the model point.
void rightClickAt(DraftCanvas* canvas, core::Vec2 point);
// One mouse event of that type at the model point, left being the acting button.
void mouseAt(DraftCanvas* canvas, QEvent::Type type, core::Vec2 point, Qt::MouseButtons buttons);

// Selects the tool and types each text with DraftCanvas::typeValue; a refused text counts a
// failure and prints "FALHA digitar <text>: <error>" (typing goes on). Ends with Return.
void typeValues(DraftCanvas* canvas, int& failures, DraftCanvas::Tool tool,
                const QStringList& texts);

// 600 ms from now, without a context object, calls `answer` with the active modal dialog; does
// nothing when no modal dialog is active then. The caller opens the dialog with exec() right
// after this call; the answer fills it and closes it.
void onNextModalDialog(std::function<void(QDialog*)> answer);

} // namespace harness
