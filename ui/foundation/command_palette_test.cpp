/*
 * Drives the palette through real key events on its filter field and compares the rows shown, the
 * current row and the actions triggered. The fixture builds five actions, one of them disabled,
 * and records each trigger in the order it comes. Because run defers the trigger to the event
 * loop, the tests check the state before and after processEvents. The folding of text is tested
 * apart, without a palette.
 */
#include "ui/foundation/command_palette.h"

#include "core/units/testing/qt_printers.h"
#include "ui/foundation/theme.h"
#include "ui/testing/gui_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Members are destroyed in reverse order, so palette goes before window. It is a member as well as
// a child of window, and in the other order window would try to delete it.
class CommandPaletteTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        window.setGeometry(100, 80, 900, 600);
        window.show();
        // Tests rely on this order: Importação is index 2, the disabled Produção 3 and Abrir 4.
        add(QStringLiteral("&Salvar"), QStringLiteral("Ctrl+S"));
        add(QStringLiteral("Salvar como…"));
        add(QStringLiteral("Importação"));
        add(QStringLiteral("Produção"))->setEnabled(false);
        add(QStringLiteral("&Abrir"), QStringLiteral("Ctrl+O"));
    }

    QAction* add(const QString& text, const QString& shortcut = QString())
    {
        owned.push_back(std::make_unique<QAction>(text));
        owned.back()->setShortcut(QKeySequence(shortcut));
        QAction* a = owned.back().get();
        QObject::connect(a, &QAction::triggered, [this, a] { triggered.push_back(a); });
        actions << a;
        return a;
    }

    // The row texts as listed, which include six blanks and the shortcut where the action has one.
    QStringList shown() const
    {
        QStringList texts;
        for (int i = 0; i < palette.list()->count(); ++i)
            texts << palette.list()->item(i)->text();
        return texts;
    }

    void type(const QString& text) { QTest::keyClicks(palette.filterField(), text); }

    // What the list shows for each text typed into an empty filter.
    struct Typed
    {
        const char* typed;
        QStringList names;
    };
    void expectShown(const std::vector<Typed>& cases)
    {
        palette.popup(actions);
        for (const Typed& c : cases) {
            SCOPED_TRACE(c.typed);
            // Each typed text starts from an empty field, since keyClicks appends. The list is
            // rebuilt after each character, but only the final state is compared.
            palette.filterField()->clear();
            type(QString::fromUtf8(c.typed));
            EXPECT_EQ(shown(), c.names);
        }
    }
    void press(Qt::Key key) { QTest::keyClick(palette.filterField(), key); }

    QApplication& app = testing_support::guiApp(); // before any widget
    QWidget window;
    CommandPalette palette{&window};
    std::vector<std::unique_ptr<QAction>> owned;
    QList<QAction*> actions;
    std::vector<QAction*> triggered;
};

// Covers accents on small and capital letters. The "…" has no combining mark to lose and stays in
// the key.
TEST(CommandPaletteKeys, FoldKeyDropsAccentsAndCase)
{
    struct Case
    {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"Produção", "producao"},
        {"IMPORTAÇÃO", "importacao"},
        {"Salvar como…", "salvar como…"},
        {"Ângulo Médio", "angulo medio"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandPalette::foldKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key))
            << c.text;
    // Composed and decomposed forms give one key.
    EXPECT_EQ(CommandPalette::foldKey(QStringLiteral("c\u0327a\u0303o")),
              CommandPalette::foldKey(QStringLiteral("ção")));
}

TEST_F(CommandPaletteTest, OpensEmptyBelowTheTopOfTheWindowWithEveryCommand)
{
    // Leftover text shows that popup empties the filter rather than merely finding it empty.
    palette.filterField()->setText(QStringLiteral("old"));
    palette.popup(actions);
    EXPECT_TRUE(palette.isVisible());
    EXPECT_EQ(palette.objectName(), QStringLiteral("CommandPalette"));
    EXPECT_EQ(palette.filterField()->text(), QString());
    EXPECT_EQ(palette.filterField()->placeholderText(), QStringLiteral("Digite um comando…"));
    EXPECT_EQ(palette.size(), QSize(560, 380));
    const QPoint top = window.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(palette.y(), top.y() + 70);
    // Both sides are centres: the palette's x plus 280 must equal the window's left edge plus 450.
    EXPECT_EQ(palette.x() + palette.width() / 2, top.x() + window.width() / 2);
    EXPECT_EQ(QApplication::focusWidget(), palette.filterField());

    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("Salvar      Ctrl+S"), QStringLiteral("Salvar como…"),
                           QStringLiteral("Importação"), QStringLiteral("Produção"),
                           QStringLiteral("Abrir      Ctrl+O")}));
    EXPECT_FALSE(palette.list()->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_EQ(palette.list()->currentRow(), 0);
}

TEST_F(CommandPaletteTest, FirstCurrentRowSkipsDisabledCommands)
{
    actions.prepend(actions.takeAt(3)); // Produção, disabled, first
    palette.popup(actions);
    EXPECT_EQ(palette.list()->currentRow(), 1);
}

TEST_F(CommandPaletteTest, FiltersIgnoringAccentsAndCase)
{
    // The blanks around "  abrir " yield no words of their own, because empty parts are skipped
    // when the filter is split. "S" folds to "s", which among these names occurs only in the two
    // that begin with Salvar.
    expectShown({
        {"producao", {QStringLiteral("Produção")}},
        {"importacao", {QStringLiteral("Importação")}},
        {"salvar como", {QStringLiteral("Salvar como…")}},
        {"S", {QStringLiteral("Salvar      Ctrl+S"), QStringLiteral("Salvar como…")}},
        {"  abrir ", {QStringLiteral("Abrir      Ctrl+O")}},
        {"xyz", {}},
    });
    palette.filterField()->setText(QStringLiteral("producao"));
    EXPECT_EQ(palette.list()->currentRow(), -1); // the one match is disabled
}

// A word finds a command by its tooltip too, after the commands it finds by name; an entry of
// a menu is listed under the name it carries for the palette.
TEST_F(CommandPaletteTest, FindsWordsOfTooltipsAfterNames)
{
    add(QStringLiteral("Imprimir / relatório…"), QStringLiteral("Ctrl+P"))
        ->setToolTip(QStringLiteral("Imprimir / relatório…  (Ctrl+P)\nImprimir o risco reduzido e "
                                    "o relatório de consumo, ou salvar em PDF"));
    // The word "tema" is in neither this action's text nor its tooltip, so finding it proves that
    // the search uses the name from the property.
    QAction* dark = add(QStringLiteral("Escuro"));
    dark->setProperty(CommandPalette::kPaletteName, QStringLiteral("Tema: Escuro"));
    dark->setToolTip(QStringLiteral("Aparência do programa"));
    const QString print = QStringLiteral("Imprimir / relatório…      Ctrl+P");
    // For "salvar" the print command comes last, since only its tooltip has the word. For "salvar
    // pdf" it is the only match, because both words must be found in the same command.
    expectShown({
        {"pdf", {print}},
        {"PDF", {print}},
        {"tema", {QStringLiteral("Tema: Escuro")}},
        {"escuro", {QStringLiteral("Tema: Escuro")}},
        {"aparencia", {QStringLiteral("Tema: Escuro")}},
        // Every word, anywhere in the name or the tooltip.
        {"salvar pdf", {print}},
        {"pdf salvar", {print}},
        {"salvar", {QStringLiteral("Salvar      Ctrl+S"), QStringLiteral("Salvar como…"), print}},
        {"relat consumo", {print}},
        {"pdf xyz", {}},
    });
}

TEST_F(CommandPaletteTest, UpAndDownStayInsideTheList)
{
    // The palette opens with row 0 current, so Up has nowhere to go and must not leave the list
    // without a current row.
    palette.popup(actions);
    press(Qt::Key_Up);
    EXPECT_EQ(palette.list()->currentRow(), 0);
    // Ten presses are more than the five rows, so the later ones test the stop at row 4.
    for (int i = 0; i < 10; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(palette.list()->currentRow(), 4);
    press(Qt::Key_Up);
    EXPECT_EQ(palette.list()->currentRow(), 3);
}

TEST_F(CommandPaletteTest, ReturnHidesFirstAndTriggersAfterwards)
{
    palette.popup(actions);
    type(QStringLiteral("abrir"));
    press(Qt::Key_Return);
    EXPECT_FALSE(palette.isVisible());
    EXPECT_TRUE(triggered.empty()); // not yet: from the event loop
    QApplication::processEvents();
    ASSERT_EQ(triggered.size(), 1u);
    // The palette showed Abrir alone in row 0, yet the fifth action was triggered: the item's
    // stored index counts, not its row.
    EXPECT_EQ(triggered[0], actions[4]);
}

// Two ways to have nothing to run: no current entry at all, and a current entry that is disabled.
// In both the palette stays open.
TEST_F(CommandPaletteTest, NothingToRun)
{
    palette.popup(actions);
    type(QStringLiteral("xyz"));
    press(Qt::Key_Return);
    EXPECT_TRUE(palette.isVisible());

    palette.filterField()->setText(QStringLiteral("producao")); // only a disabled match
    // refill leaves no current row here, so the disabled entry is made current by hand to reach
    // the check of its enabled flag in run.
    palette.list()->setCurrentRow(0);
    palette.run();
    EXPECT_TRUE(palette.isVisible());
    // A trigger queued by mistake would arrive in this pass, so the list is checked only
    // afterwards.
    QApplication::processEvents();
    EXPECT_TRUE(triggered.empty());
}

TEST_F(CommandPaletteTest, ActionDeletedBeforeItsTurnIsNotTriggered)
{
    palette.popup(actions);
    type(QStringLiteral("importacao"));
    palette.run();
    EXPECT_FALSE(palette.isVisible());
    // Deletes Importação between run and the event pass. The timer still fires, finds its QPointer
    // null and triggers nothing.
    owned[2].reset();
    QApplication::processEvents();
    EXPECT_TRUE(triggered.empty());
}

TEST_F(CommandPaletteTest, EscapeHides)
{
    palette.popup(actions);
    press(Qt::Key_Escape);
    EXPECT_FALSE(palette.isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(triggered.empty());
}

} // namespace
