/*
 * Tests the shortcut audit on a small real window with one visible and one hidden tool button.
 * Each test fills it with actions that differ in one condition, then compares the complete result,
 * so an action wrongly let in fails the test just as a missing one does.
 */
#include "app/harness/shortcut_audit.h"

#include "ui/testing/gui_app.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct Window
{
    QWidget root;
    QToolButton* shown = new QToolButton(&root);
    QToolButton* hidden = new QToolButton(&root);

    Window()
    {
        auto* column = new QVBoxLayout(&root);
        column->addWidget(shown);
        column->addWidget(hidden);
        root.show();
        hidden->hide();
    }

    // The action always belongs to root, whichever widget shows it, so the audit's search finds it
    // even when `on` is in another window. The empty lambda counts as a handler.
    QAction* action(const QString& text, const char* key, QWidget* on)
    {
        auto* a = new QAction(text, &root);
        a->setShortcut(QKeySequence(QString::fromLatin1(key)));
        on->addAction(a);
        QObject::connect(a, &QAction::triggered, [] {});
        return a;
    }
};

TEST(ShortcutAudit, OnlyLiveActionsOfTheWindowConflict)
{
    testing_support::guiApp();
    Window w;
    w.action("&Abrir", "Ctrl+O", w.shown);
    w.action("Outro", "Ctrl+O", w.shown);
    w.action("Salvar", "Ctrl+S", w.shown);
    w.action("Salvar como", "Ctrl+S", w.hidden); // its only widget is hidden
    QWidget other;
    other.show();
    w.action("Fora", "Ctrl+O", &other); // shown by another window
    w.action("Desligada", "Ctrl+S", w.shown)->setEnabled(false);

    // Ctrl+S is given to three actions, but the hidden and the disabled one drop out and leave
    // "Salvar" alone. Ctrl+O keeps two of its three, hence the single conflict below.
    EXPECT_EQ(harness::liveShortcuts(&w.root),
              (std::map<QString, QStringList>{{"Ctrl+O", {"Abrir", "Outro"}},
                                              {"Ctrl+S", {"Salvar"}}}));
    int failures = 0;
    EXPECT_EQ(harness::auditShortcuts(&w.root, failures, "teste"), 1);
    EXPECT_EQ(failures, 1);
}

TEST(ShortcutAudit, CommandsWithoutAHandler)
{
    testing_support::guiApp();
    Window w;
    auto* idle = new QAction("Sem função", w.shown);
    w.shown->addAction(idle);
    // Shown in a menu and in a toolbar, which connect it to themselves: still no function.
    auto* shownIdle = new QAction("Só no menu", w.shown);
    QMenu shownIn;
    shownIn.addAction(shownIdle);
    QToolBar bar;
    bar.addAction(shownIdle);
    auto* handled = w.action("Com função", "", w.shown);
    shownIn.addAction(handled);
    bar.addAction(handled);
    // Has no handler and a plain widget as parent, so only the prefix of its text keeps it out.
    new QAction("OneDrive: conta", w.shown);
    auto* edit = new QLineEdit(&w.root);
    new QAction("Desfazer", edit);
    new QAction("Fora da árvore", &w.root); // parent widget: counts
    QObject plain;
    // Its parent is outside root's tree, so the search does not reach it.
    new QAction("Sem janela", &plain);
    auto* menu = new QMenu("Menu", &w.root);
    // A submenu is represented by an action with the text "Sub", left out because it carries a
    // menu.
    auto* submenu = menu->addMenu("Sub");
    (void)submenu;
    menu->addSeparator();

    QStringList texts;
    for (const QAction* a : harness::actionsWithoutFunction(&w.root))
        texts << a->text();
    // Sorted so that the expected list does not depend on the order of the object tree.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Fora da árvore", "Sem função", "Só no menu"}));
}

} // namespace
