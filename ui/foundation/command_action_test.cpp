/*
 * Checks the two tooltip wordings against a table of cases, then the actions built from a full row
 * and from a row with only a text. Expected shortcut texts go through native, the same conversion
 * that the tooltip code uses, so the table does not depend on how a platform writes its keys.
 */
#include "ui/foundation/command_action.h"

#include "core/units/testing/qt_printers.h"
#include "ui/testing/gui_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QWidget>

namespace {

using commands::TooltipWording;

// The key text as the running platform writes it. macOS, for one, shows Ctrl+T with its Command
// symbol, so a literal in the table would fail there.
QString native(const char* keys)
{
    return QKeySequence(QString::fromLatin1(keys)).toString(QKeySequence::NativeText);
}

// The pattern page leads with the help text, the main window with the command's name.
TEST(CommandTooltip, EachPageKeepsItsWording)
{
    // The "&" cases differ by wording: HelpWithShortcut leaves "Re&ta" as it is, while
    // TextShortcutHelp strips "&Abrir" to "Abrir", finds it equal to the help and adds no second
    // line.
    const struct
    {
        TooltipWording wording;
        const char* text;
        const char* keys;
        const char* help;
        QString tooltip;
    } cases[] = {
        {TooltipWording::HelpWithShortcut, "Tamanhos…", "Ctrl+T",
         "Tamanhos da gradação e o tamanho base",
         "Tamanhos da gradação e o tamanho base (" + native("Ctrl+T") + ")"},
        {TooltipWording::HelpWithShortcut, "Mostrar…", "", "Escolha o que aparece nos moldes",
         "Escolha o que aparece nos moldes"},
        {TooltipWording::HelpWithShortcut, "Reta", "L", "", "Reta (L)"},
        {TooltipWording::HelpWithShortcut, "Re&ta", "", "", "Re&ta"},
        {TooltipWording::TextShortcutHelp, "Salvar como…", "Ctrl+Shift+S",
         "Salvar o encaixe com outro nome",
         "Salvar como…  (" + native("Ctrl+Shift+S") + ")\nSalvar o encaixe com outro nome"},
        {TooltipWording::TextShortcutHelp, "Gerar teste: 200 peças", "Ctrl+1", "",
         "Gerar teste: 200 peças  (" + native("Ctrl+1") + ")"},
        {TooltipWording::TextShortcutHelp, "Unir encaixe…", "", "Traz um encaixe salvo",
         "Unir encaixe…\nTraz um encaixe salvo"},
        {TooltipWording::TextShortcutHelp, "&Abrir", "", "Abrir", "Abrir"},
        {TooltipWording::TextShortcutHelp, "Gi&rar", "R", "Gira", "Girar  (R)\nGira"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An empty keys string gives an empty QKeySequence, for which the tooltip has no
        // parentheses.
        EXPECT_EQ(commands::tooltip(c.wording, QString::fromUtf8(c.text),
                                    QKeySequence(QString::fromLatin1(c.keys)),
                                    QString::fromUtf8(c.help)),
                  c.tooltip);
    }
}

TEST(CommandAction, MadeFromItsRowAndAddedToItsOwner)
{
    // Qt needs the application object to exist before the first widget.
    testing_support::guiApp();
    QWidget owner;
    QAction* tool =
        commands::makeAction(&owner, {QStringLiteral("Reta"), QKeySequence(QStringLiteral("L")),
                                      QStringLiteral("Reta com medida digitada"),
                                      TooltipWording::HelpWithShortcut, icons::Id::Line, true});
    EXPECT_EQ(tool->parent(), &owner);
    // Being a child and being in actions() are separate things: the parent deletes the action, the
    // list makes its shortcut work in the window.
    EXPECT_EQ(owner.actions(), QList<QAction*>{tool});
    EXPECT_EQ(tool->text(), QStringLiteral("Reta"));
    EXPECT_EQ(tool->shortcut(), QKeySequence(Qt::Key_L));
    EXPECT_EQ(tool->shortcutContext(), Qt::WindowShortcut);
    EXPECT_EQ(tool->toolTip(), QStringLiteral("Reta com medida digitada (L)"));
    EXPECT_FALSE(tool->icon().isNull());
    EXPECT_TRUE(tool->isCheckable());

    // The fields left out take the row's defaults, so the tooltip uses TextShortcutHelp with
    // neither shortcut nor help, which leaves the bare text.
    QAction* command = commands::makeAction(&owner, {.text = QStringLiteral("Unir encaixe…")});
    EXPECT_EQ(owner.actions().size(), 2);
    EXPECT_TRUE(command->shortcut().isEmpty());
    EXPECT_TRUE(command->icon().isNull());
    EXPECT_FALSE(command->isCheckable());
    EXPECT_EQ(command->toolTip(), QStringLiteral("Unir encaixe…"));
}

} // namespace
