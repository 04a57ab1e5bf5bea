// Gives every combo box a plain QStyledItemDelegate when it is polished, so that the style
// sheet's item rules (height, padding, hover and selection colours) reach combo lists; Qt's own
// combo delegate ignores them. Installed once on the application by theme::apply.
#pragma once

#include <QObject>

class ComboDelegateFixer : public QObject
{
    Q_OBJECT

  public:
    using QObject::QObject;

    // Never consumes the event.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
