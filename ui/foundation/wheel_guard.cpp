#include "ui/foundation/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {

bool isValueBox(const QObject* o)
{
    return qobject_cast<const QAbstractSpinBox*>(o) || qobject_cast<const QComboBox*>(o);
}

// Whether a scroll area up the parent chain of w, within its window, can take the wheel.
bool insideScrollArea(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
        if (p->isWindow())
            break;
    }
    return false;
}

} // namespace

void WheelGuard::calm(QWidget* w)
{
    if (isValueBox(w) && w->focusPolicy() == Qt::WheelFocus)
        w->setFocusPolicy(Qt::StrongFocus);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        if (auto* w = qobject_cast<QWidget*>(watched))
            calm(w);
        return false;
    }
    if (event->type() != QEvent::Wheel || !isValueBox(watched))
        return false;
    auto* box = static_cast<QWidget*>(watched);
    if (box->hasFocus())
        return false;
    // Not for this box: ignored, the wheel goes on to its parents (Qt stops passing it up only
    // when a receiver accepts it); accepted, it ends here.
    event->setAccepted(!insideScrollArea(box));
    return true;
}
