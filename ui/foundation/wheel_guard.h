// Keeps the mouse wheel from changing a spin box or a combo box that the user has not clicked
// into: turning the wheel over a panel scrolls the panel, and only a field with the keyboard
// focus takes the wheel as a change of its value. Installed once on the application by
// theme::apply, so that every page, panel and dialog behaves alike.
//
// Qt gives the keyboard focus to a widget whose focus policy holds the wheel bit before the
// wheel reaches it, so the guard drops that bit from spin and combo boxes when they are
// polished (a box that wants no focus keeps its own policy). A wheel over such a box without
// focus goes on to the widgets under it when a scroll area holds the box, and is swallowed
// otherwise (a floating box over a canvas does not zoom the canvas). GUI thread only.
#pragma once

#include <QObject>

class QWidget;

class WheelGuard : public QObject
{
    Q_OBJECT

  public:
    using QObject::QObject;

    // Drops the wheel bit from the focus policy of w when it is a spin or combo box.
    static void calm(QWidget* w);

    bool eventFilter(QObject* watched, QEvent* event) override;
};
