/*
 * Pins down what ActionTable offers the main window: tooltip text, creation order, mode switching,
 * enabling by mode, and the refusal of commands while a nesting run is busy. The tests share a
 * fixture holding a real window, an undo group and the table built on both, and they look commands
 * up by ActionId or by position. Expected texts are the Portuguese ones written in the source, so
 * a reworded label or a command inserted in the list has to be matched here.
 */
#include "app/shell/action_table.h"

#include "core/units/testing/qt_printers.h"
#include "ui/marker/testing/gl_app.h"

#include <QAction>
#include <QUndoGroup>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Members are built in the order written, and that order matters: the application must exist
// before the window, and the window and undo group before the table that takes their addresses.
// Destruction runs in reverse, so the table goes before the objects it points to.
class Actions : public ::testing::Test
{
  protected:
    static QApplication& app() { return testing_support::glApp(); }
    QApplication& application = app(); // before any widget
    QWidget window;
    QUndoGroup undo;
    ActionTable table{&window, &undo};
};

// Covers the tooltip shapes: shortcut plus help line, shortcut alone, and help line alone.
TEST_F(Actions, TooltipsNameTheShortcutAndTheHelpLine)
{
    struct Row
    {
        ActionId id;
        QString tooltip;
    };
    const Row rows[] = {
        {ActionId::SaveAs, "Salvar como…  (Ctrl+Shift+S)\nSalvar o encaixe com outro nome"},
        {ActionId::Test200, "Gerar teste: 200 peças  (Ctrl+1)"},
        {ActionId::Merge, "Unir encaixe…\nTraz um encaixe salvo para o fim deste (os dois ficam "
                          "no mesmo risco)"},
        // No key of its own: Ctrl+K is the command search's.
        {ActionId::SplitFabric, "Separar por tecido\nUm encaixe (aba) para cada tecido: tecido 1, "
                                "forro (tecido 2), entretela (tecido 3)…"},
        // The key's name in the platform's words (Qt's Portuguese: "Shift+Esquerda").
        {ActionId::PushLeft, "Encostar ←  (" +
                                 QKeySequence("Shift+Left").toString(QKeySequence::NativeText) +
                                 ")\nEncostar à esquerda"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tooltip.toStdString());
        EXPECT_EQ(table.action(r.id)->toolTip(), r.tooltip);
    }
    // The text without its mnemonic mark equals the help, so "Abrir" appears once; "Gi&rar" with
    // key R and a different help gives "Girar  (R)" and then "Gira".
    EXPECT_EQ(ActionTable::tooltipFor("&Abrir", QKeySequence(), "Abrir"), "Abrir");
    EXPECT_EQ(ActionTable::tooltipFor("Gi&rar", QKeySequence("R"), "Gira"), "Girar  (R)\nGira");
}

TEST_F(Actions, TheTableInCreationOrder)
{
    // 39 commands of makeAction with undo and redo between the manual and quitting; the three
    // cloud commands after "Restaurar peças apagadas".
    const QList<QAction*>& all = table.all();
    // An assertion that ends the test, because the fixed indexes below, up to 39, would run past a
    // shorter list. The sum is 39 + 2 = 41, with positions 38 and 39 for undo and redo and 40 for
    // quitting.
    ASSERT_EQ(all.size(), 41);
    EXPECT_EQ(all.front()->text(), "Abrir encaixe…");
    EXPECT_EQ(all[7]->text(), "Restaurar peças apagadas");
    EXPECT_EQ(all[8]->text(), "Abrir da nuvem (OneDrive)…");
    EXPECT_EQ(all[9]->text(), "Salvar na nuvem (OneDrive)…");
    EXPECT_EQ(all[10]->text(), "Conectar OneDrive…");
    EXPECT_EQ(all[37]->text(), "Manual passo a passo");
    EXPECT_EQ(all[38], table.action(ActionId::Undo));
    EXPECT_EQ(all[39], table.action(ActionId::Redo));
    EXPECT_EQ(all.back()->text(), "Sair");
    EXPECT_EQ(table.action(ActionId::Undo)->shortcut(), QKeySequence(QKeySequence::Undo));
    // The list comparison checks order too: Ctrl+Y has to be the first, primary shortcut.
    EXPECT_EQ(table.action(ActionId::Redo)->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
    EXPECT_TRUE(table.action(ActionId::Magnet)->isCheckable());
    EXPECT_TRUE(table.action(ActionId::Magnet)->isChecked());
    for (QAction* a : all)
        EXPECT_EQ(a->parent(), &window) << a->text().toStdString();
    EXPECT_TRUE(window.actions().contains(table.action(ActionId::Quit)));
}

TEST_F(Actions, ModeActions)
{
    const QList<QAction*>& modes = table.modeActions();
    ASSERT_EQ(modes.size(), 4);
    const QString texts[] = {"Modo Modelagem", "Gradação (seção da Modelagem)", "Modo Encaixe",
                             "Modo Ficha técnica"};
    QList<int> requested;
    // Records the mode number each trigger sends, so the order of the signals is checked as well
    // as their count.
    QObject::connect(&table, &ActionTable::modeRequested, [&](int m) { requested << m; });
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(modes[i]->text(), texts[i]);
        // Modes count from 0 and keys from 1: index 2, "Modo Encaixe", answers to Alt+3 and
        // requests mode 2.
        EXPECT_EQ(modes[i]->shortcut(), QKeySequence(QStringLiteral("Alt+%1").arg(i + 1)));
        modes[i]->trigger();
    }
    EXPECT_EQ(requested, (QList<int>{0, 1, 2, 3}));
}

TEST_F(Actions, EnablingFollowsTheMode)
{
    // Made after the table's own commands, to show that a command added later with window scope
    // stays enabled in mode 0.
    QAction* registered = table.makeAction("Salvamento automático…", {}, {}, ActionScope::Window);
    table.enableForMode(0);
    EXPECT_FALSE(table.action(ActionId::Save)->isEnabled());
    EXPECT_FALSE(table.action(ActionId::Rotate)->isEnabled());
    for (ActionId id : {ActionId::Palette, ActionId::Quit, ActionId::OpenFromCloud,
                        ActionId::SaveToCloud, ActionId::CloudConnect})
        EXPECT_TRUE(table.action(id)->isEnabled());
    EXPECT_TRUE(registered->isEnabled());
    for (QAction* m : table.modeActions())
        EXPECT_TRUE(m->isEnabled());
    // The second call shows that disabling is reversible: Save, off in mode 0, comes back in mode
    // 2.
    table.enableForMode(2);
    EXPECT_TRUE(table.action(ActionId::Save)->isEnabled());
}

TEST_F(Actions, ARunInProgressRefusesTheCommandsThatChangeTheMarker)
{
    bool busy = false;
    // The lambda holds busy by reference, so flipping the variable below changes the table's
    // answer without setting the test again.
    table.setBusyTest([&busy] { return busy; });
    struct Case
    {
        ActionId id;
        bool runsWhileNesting;
    };
    const Case cases[] = {
        {ActionId::Save, false},     {ActionId::Nest, false},       {ActionId::Rotate, false},
        {ActionId::CloseTab, false}, {ActionId::Test200, false},    {ActionId::BatchQueue, true},
        {ActionId::Fit, true},       {ActionId::TogglePanel, true}, {ActionId::Palette, true},
        {ActionId::Quit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(table.action(c.id)->text().toStdString());
        EXPECT_EQ(table.whileNesting(c.id),
                  c.runsWhileNesting ? WhileNesting::Runs : WhileNesting::Refused);
        // A new receiver and counter for each case keep one command's runs out of the next one's
        // count.
        QObject receiver;
        int runs = 0;
        table.wire(c.id, &receiver, [&runs] { ++runs; });
        busy = true;
        table.action(c.id)->trigger();
        // The second trigger, with busy off, proves the wiring works and that the zero came from
        // the refusal. Save counts 0 and then 1; Fit counts 1 and then 2.
        EXPECT_EQ(runs, c.runsWhileNesting ? 1 : 0);
        busy = false;
        table.action(c.id)->trigger();
        EXPECT_EQ(runs, c.runsWhileNesting ? 2 : 1);
    }
    // The magnet's check mark follows the document during a run too.
    QList<bool> states;
    table.wireToggled(ActionId::Magnet, &table, [&states](bool on) { states << on; });
    busy = true;
    // The magnet starts checked, so this is a real change, and QAction emits toggled just on a
    // change; hence a single false in the list.
    table.action(ActionId::Magnet)->setChecked(false);
    EXPECT_EQ(states, QList<bool>{false});
}

} // namespace
