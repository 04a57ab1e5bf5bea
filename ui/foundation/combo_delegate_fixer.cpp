/*
 * On a polish event, gives the combo box a new delegate, which the combo owns, unless it already
 * has a plain one.
 */
#include "ui/foundation/combo_delegate_fixer.h"

#include <QComboBox>
#include <QEvent>
#include <QStyledItemDelegate>

bool ComboDelegateFixer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        if (auto* combo = qobject_cast<QComboBox*>(watched)) {
            QAbstractItemDelegate* delegate = combo->itemDelegate();
            // The cast alone would also accept subclasses, so the exact class name is compared
            // too.
            const bool plain =
                qobject_cast<QStyledItemDelegate*>(delegate) &&
                qstrcmp(delegate->metaObject()->className(), "QStyledItemDelegate") == 0;
            if (!plain)
                combo->setItemDelegate(new QStyledItemDelegate(combo));
        }
    }
    return false;
}
