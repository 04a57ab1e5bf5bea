/*
 * Turns one row of a command table into a QAction and words its tooltip. makeAction creates the
 * action, fills it from the row and hands the row's wording, text, shortcut and help to tooltip,
 * which only builds a string.
 */
#include "ui/foundation/command_action.h"

#include "ui/foundation/icons.h"

#include <QAction>
#include <QWidget>

namespace commands {

QString tooltip(TooltipWording wording, const QString& text, const QKeySequence& shortcut,
                const QString& help)
{
    const QString keys = shortcut.toString(QKeySequence::NativeText);
    if (wording == TooltipWording::HelpWithShortcut) {
        const QString tip = help.isEmpty() ? text : help;
        return shortcut.isEmpty() ? tip : QStringLiteral("%1 (%2)").arg(tip, keys);
    }
    // remove() edits in place, so it works on a copy. With "&Abrir" and the help "Abrir", the
    // stripped text equals the help and the tip stays one line.
    const QString plain = QString(text).remove(QLatin1Char('&'));
    QString tip = shortcut.isEmpty() ? plain : QStringLiteral("%1  (%2)").arg(plain, keys);
    if (!help.isEmpty() && help != plain)
        tip += QLatin1Char('\n') + help;
    return tip;
}

QAction* makeAction(QWidget* owner, const CommandRow& row)
{
    auto* a = new QAction(row.text, owner);
    if (row.icon)
        a->setIcon(icons::make(*row.icon));
    if (!row.shortcut.isEmpty()) {
        a->setShortcut(row.shortcut);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    a->setToolTip(tooltip(row.tooltip, row.text, row.shortcut, row.help));
    a->setCheckable(row.checkable);
    owner->addAction(a);
    return a;
}

} // namespace commands
