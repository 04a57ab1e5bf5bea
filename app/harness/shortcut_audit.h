// The keyboard checks of a window: shortcuts that two live commands share, and commands that
// do nothing when triggered.
//
// Reports go to Qt's information channel (unquoted, space-separated), as the program's other
// diagnostics do. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <map>

class QAction;
class QWidget;

namespace harness {

// The shortcuts of the enabled actions that are shown by a visible widget of `root`'s own
// window, by key text (QKeySequence::PortableText) with the action texts without "&".
std::map<QString, QStringList> liveShortcuts(QWidget* root);

// One conflict audit of the window's present state: each key text held by two or more live
// actions counts one failure and is logged "FALHA <context> atalho <key> em <a | b>"; then
// "OK   <context> auditado" is logged in any case. With ZQ_TEST_ATALHOS=lista every live
// action is also printed on standard output, "LISTA\t<context>\t<key>\t<text>". Returns the
// number of conflicts.
int auditShortcuts(QWidget* root, int& failures, const QString& context);

// Whether the action's triggered or toggled signal has a receiver besides the menus, menu bars
// and tool buttons that show it (each of them connects the actions it shows to itself).
bool hasHandler(const QAction* action);

// The actions of the window that would do nothing when triggered: not separators, menus, empty
// texts, grouped, "OneDrive:" lines, widget actions, actions with a handler, nor actions whose
// parent is no widget or is a line edit, spin box or text edit (their standard edit menus).
QList<QAction*> actionsWithoutFunction(QWidget* root);

} // namespace harness
