/*
 * Hands the focus on through an event filter, which sees a key press before the field does, queues
 * the focus change on the event loop and lets the key through.
 */
#include "ui/foundation/focus_return.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace focus_return {
namespace {

class Watch : public QObject
{
  public:
    // The field is the parent, so the filter is deleted along with it.
    Watch(QWidget* field, QWidget* target) : QObject(field), target_(target) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !target_)
            return false;
        // Later, so that the field first takes its text (and its owner acts on it) as usual.
        QTimer::singleShot(0, target_, [target = target_] {
            // Tested when the timer fires, since the field's owner may have hidden or disabled the
            // target meanwhile.
            if (target && target->isVisible() && target->isEnabled())
                target->setFocus(Qt::OtherFocusReason);
        });
        return false;
    }

  private:
    QPointer<QWidget> target_;
};

} // namespace

void onEnter(QWidget* field, QWidget* target)
{
    if (field && target)
        field->installEventFilter(new Watch(field, target));
}

void onEnterInFields(QWidget* panel, QWidget* target)
{
    for (QAbstractSpinBox* box : panel->findChildren<QAbstractSpinBox*>())
        onEnter(box, target);
    for (QLineEdit* edit : panel->findChildren<QLineEdit*>()) {
        // The search is recursive and also finds the edit inside a spin box, which would then be
        // watched twice.
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            onEnter(edit, target);
    }
}

} // namespace focus_return
