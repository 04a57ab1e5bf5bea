// The one way a row of a command table becomes a QAction: its text, shortcut, drawn icon,
// checkable state and tooltip, the action owned by a widget and added to it, so that its
// shortcut works anywhere in that widget's window even when the action is in no menu or
// toolbar (a shortcut has Qt's window context).
//
// Each page keeps the tooltip wording its users know, named by the row:
// - HelpWithShortcut (the pattern page): the help text, or the text when there is none, then
//   " (shortcut)" in the platform's native key text when there is a shortcut;
// - TextShortcutHelp (the main window): the text without "&", then "  (shortcut)" (two blanks),
//   then a line break and the help text when there is one that differs from the text.
//
// GUI thread only.
#pragma once

#include <QKeySequence>
#include <QString>

#include <optional>

#include "ui/canvas/icon_ids.h"

class QAction;
class QWidget;

namespace commands {

enum class TooltipWording { HelpWithShortcut, TextShortcutHelp };

struct CommandRow
{
    QString text{};
    QKeySequence shortcut{}; // empty for none
    QString help{};          // empty for none
    TooltipWording tooltip = TooltipWording::TextShortcutHelp;
    std::optional<icons::Id> icon{}; // none: an action without an icon
    bool checkable = false;
};

// The tooltip of a command, worded as the header says.
QString tooltip(TooltipWording wording, const QString& text, const QKeySequence& shortcut,
                const QString& help);

// A new action of the row, a child of `owner` and added to it.
QAction* makeAction(QWidget* owner, const CommandRow& row);

} // namespace commands
