/*
 * Checks a window's QActions by walking the object tree under a root widget. One path gathers
 * shortcuts: liveShortcuts keeps the actions that pass takesPart and groups their texts by key,
 * and auditShortcuts turns each group of two or more into a logged failure. The other path looks
 * for commands that do nothing: actionsWithoutFunction drops the kinds that need no handler and
 * asks hasHandler about the rest. That answer compares an action's receiver count with the
 * connections its menus and buttons make themselves, measured once and kept for the whole run.
 */
#include "app/harness/shortcut_audit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QDebug>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcessEnvironment>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>
#include <QWidgetAction>

#include <cstdio>

namespace harness {

namespace {

QString plainText(const QAction* action)
{
    QString text = action->text();
    text.remove(QLatin1Char('&'));
    return text;
}

// One visible widget in the window is enough. The root must itself be a top-level window, since
// window() is compared with it; a popup menu is a window of its own, so being listed in an open
// one does not count.
bool takesPart(const QAction* action, const QWidget* root)
{
    if (!action->isEnabled())
        return false;
    for (const QObject* o : action->associatedObjects()) {
        const auto* w = qobject_cast<const QWidget*>(o);
        if (w && w->isVisible() && w->window() == root)
            return true;
    }
    return false;
}

// QObject::receivers is protected; naming it through a derived class gives a member pointer of
// QObject that may be called on any object.
struct ReceiverCount : QObject
{
    static int of(const QObject* object, const char* signal)
    {
        const auto receivers = &ReceiverCount::receivers;
        return (object->*receivers)(signal);
    }
};

// The connections that showing an action in a widget makes by itself: menus, menu bars and
// tool buttons (also those of a toolbar) connect every action they show to a slot of their
// own. Measured once on scratch widgets, per signal, so that they are not taken for a handler.
struct InternalConnections
{
    int menu[2] = {};
    int button[2] = {};
    int menuBar[2] = {};
};

// QObject::receivers takes the SIGNAL() text form, yet also counts connections made with function
// pointers or lambdas. The order here is the index into the arrays of InternalConnections.
constexpr const char* kSignals[2] = {SIGNAL(triggered(bool)), SIGNAL(toggled(bool))};

const InternalConnections& internalConnections()
{
    // The first call creates widgets, so a QApplication must already exist by then.
    static const InternalConnections measured = [] {
        InternalConnections c;
        QAction probe;
        probe.setCheckable(true);
        const auto delta = [&probe](int (&out)[2], QWidget& shows) {
            int before[2];
            for (int s = 0; s < 2; ++s)
                before[s] = ReceiverCount::of(&probe, kSignals[s]);
            shows.addAction(&probe);
            for (int s = 0; s < 2; ++s)
                out[s] = ReceiverCount::of(&probe, kSignals[s]) - before[s];
            // Taken off again so that the next kind of widget is measured alone.
            shows.removeAction(&probe);
        };
        QMenu menu;
        QToolButton button;
        QMenuBar bar;
        delta(c.menu, menu);
        delta(c.button, button);
        delta(c.menuBar, bar);
        return c;
    }();
    return measured;
}

} // namespace

std::map<QString, QStringList> liveShortcuts(QWidget* root)
{
    std::map<QString, QStringList> byKey;
    // The search covers all descendants, but by ownership: an action shown in the window and owned
    // by an object outside the root's tree is not found.
    for (const QAction* action : root->findChildren<QAction*>()) {
        if (!takesPart(action, root))
            continue;
        // An action with several shortcuts is entered under each of them, so an alternative key
        // can conflict too.
        for (const QKeySequence& key : action->shortcuts()) {
            if (!key.isEmpty())
                byKey[key.toString(QKeySequence::PortableText)].append(plainText(action));
        }
    }
    return byKey;
}

int auditShortcuts(QWidget* root, int& failures, const QString& context)
{
    if (qEnvironmentVariable("ZQ_TEST_ATALHOS") == QLatin1String("lista")) {
        for (const QAction* action : root->findChildren<QAction*>()) {
            if (!takesPart(action, root))
                continue;
            // Only the first shortcut is printed, and an action without one gets an empty field.
            // The three values go in by a single arg call, so a "%1" inside an action text stays
            // as it is.
            std::fputs(QStringLiteral("LISTA\t%1\t%2\t%3\n")
                           .arg(context, action->shortcut().toString(QKeySequence::PortableText),
                                plainText(action))
                           .toLocal8Bit()
                           .constData(),
                       stdout);
        }
    }
    int conflicts = 0;
    for (const auto& [key, texts] : liveShortcuts(root)) {
        if (texts.size() < 2)
            continue;
        ++conflicts;
        // Added to the caller's running total, never reset; three actions on one key still add
        // just 1.
        ++failures;
        qInfo().noquote() << "FALHA" << context << "atalho" << key << "em"
                          << texts.join(QStringLiteral(" | "));
    }
    qInfo().noquote() << "OK  " << context << "auditado";
    return conflicts;
}

bool hasHandler(const QAction* action)
{
    // Each signal is judged by itself. For an action in one menu and on one tool button, the
    // allowance is menu[s] + button[s]; a single receiver beyond that means a handler.
    const InternalConnections& internal = internalConnections();
    for (int s = 0; s < 2; ++s) {
        int shown = 0;
        for (const QObject* o : action->associatedObjects()) {
            if (qobject_cast<const QMenu*>(o))
                shown += internal.menu[s];
            else if (qobject_cast<const QToolButton*>(o))
                shown += internal.button[s];
            else if (qobject_cast<const QMenuBar*>(o))
                shown += internal.menuBar[s];
        }
        if (ReceiverCount::of(action, kSignals[s]) > shown)
            return true;
    }
    return false;
}

QList<QAction*> actionsWithoutFunction(QWidget* root)
{
    QList<QAction*> idle;
    for (QAction* action : root->findChildren<QAction*>()) {
        if (action->isSeparator() || action->menu<QMenu*>() || action->text().isEmpty() ||
            action->actionGroup() || action->text().startsWith(QLatin1String("OneDrive:")) ||
            qobject_cast<QWidgetAction*>(action) || hasHandler(action))
            continue;
        // Only the direct parent is looked at.
        QObject* parent = action->parent();
        if (!qobject_cast<QWidget*>(parent) || qobject_cast<QLineEdit*>(parent) ||
            qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QTextEdit*>(parent))
            continue;
        idle.append(action);
    }
    return idle;
}

} // namespace harness
