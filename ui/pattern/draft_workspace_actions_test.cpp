// The page's commands: the list, tooltips with shortcuts, the exclusive tool group and what
// the commands run.
#include "ui/pattern/testing/workspace_fixture.h"

#include <QAction>
#include <QActionGroup>
#include <QDialog>
#include <QListWidget>
#include <QSignalSpy>

#include "core/settings/settings_store.h"

namespace {

using pattern_page::PageActionId;
using testing_support::WorkspaceTest;

// Drives the page through its actions and canvas keys, then reads back the checked states, the
// canvas tool and step, the draft and the measure label. The fixture supplies the workspace and
// the helpers the tests share. Most expectations depend on the steps before them, such as a line
// under way or a copied selection, so the order inside a test matters.
class Actions : public WorkspaceTest
{
};

TEST_F(Actions, EveryActionHasItsTextShortcutAndTooltip)
{
    const QList<QAction*> all = ws->actions();
    // Asserted, because the loop pairs action i with row i: a shorter table would be read past its
    // end, and a different order of creation would fail the comparisons.
    ASSERT_EQ(all.size(), pattern_page::actionCount()); // one per row, the tools' included
    for (int i = 0; i < all.size(); ++i) {
        const pattern_page::ActionRow& row = pattern_page::actionRows()[static_cast<size_t>(i)];
        QAction* a = all[i];
        SCOPED_TRACE(row.text);
        EXPECT_EQ(a->text(), QString::fromUtf8(row.text));
        EXPECT_EQ(a->shortcut(), pattern_page::shortcutOf(row));
        EXPECT_FALSE(a->icon().isNull());
        EXPECT_TRUE(a->toolTip().startsWith(QString::fromUtf8(row.help)));
        // An action without a shortcut must not be searched for empty parentheses.
        if (!a->shortcut().isEmpty()) {
            EXPECT_TRUE(a->toolTip().contains(
                QStringLiteral(" (%1)").arg(a->shortcut().toString(QKeySequence::NativeText))));
        }
    }
    // Only the first line of the tooltip is compared, so further lines may follow the help and
    // shortcut.
    EXPECT_EQ(action(PageActionId::Sizes)->toolTip().section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Tamanhos da gradação e o tamanho base (Ctrl+T)"));
    // Compared whole: without a shortcut the tooltip is the help alone.
    EXPECT_EQ(action(PageActionId::ShowMenu)->toolTip(),
              QStringLiteral("Escolha o que aparece nos moldes"));
    EXPECT_EQ(action(PageActionId::Undo)->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(action(PageActionId::PasteLines)->shortcut(), QKeySequence(QKeySequence::Paste));
}

TEST_F(Actions, ToolsAreOneExclusiveGroup)
{
    int tools = 0;
    // The comparison adds 1 for an action in a group and 0 for the rest.
    for (QAction* a : ws->actions())
        tools += a->actionGroup() != nullptr;
    EXPECT_EQ(tools, drafting::kDraftToolCount);
    EXPECT_TRUE(action(PageActionId::Select)->isChecked());
    QTest::keyClick(&canvas(), Qt::Key_C);
    // The second key must replace the tool chosen by the first, which shows the group unchecking
    // the old action.
    QTest::keyClick(&canvas(), Qt::Key_L);
    EXPECT_TRUE(action(PageActionId::Line)->isChecked());
    EXPECT_FALSE(action(PageActionId::Curve)->isChecked());
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::Line);
    // Choosing the checked tool again restarts it: the line under way is dropped.
    canvas().clickAt({0, 0});
    ASSERT_EQ(canvas().step(), 1);
    action(PageActionId::Line)->trigger();
    // In an exclusive group, triggering the checked action leaves it checked, so only the canvas
    // step shows the restart.
    EXPECT_TRUE(action(PageActionId::Line)->isChecked());
    EXPECT_EQ(canvas().step(), 0);
}

TEST_F(Actions, PasteAndInvertLeaveTheToolFirst)
{
    canvas().setDraft(testing_support::rectangleOfLines());
    canvas().selectAll();
    action(PageActionId::CopyLines)->trigger();
    action(PageActionId::Line)->trigger();
    canvas().clickAt({500, 500});
    // Makes sure a line is really under way before the paste has to leave it.
    ASSERT_EQ(canvas().step(), 1);
    action(PageActionId::PasteLines)->trigger();
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::Select);
    // Four copied lines pasted beside the original four; the line left after one click adds none.
    EXPECT_EQ(draft().lines.size(), 8u);
    EXPECT_EQ(canvas().document()->history().undoEntries.back().label, "Colar linhas");
}

TEST_F(Actions, CommandsRunTheirCanvasOperations)
{
    QSignalSpy send(ws.get(), &DraftWorkspace::sendToMarkerRequested);
    putPieces({testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300))});
    action(PageActionId::SendToMarker)->trigger();
    // Asserted because the next line reads the first recorded signal.
    ASSERT_EQ(send.count(), 1);
    EXPECT_FALSE(send.at(0).at(0).toBool()); // always every piece

    action(PageActionId::Opposite)->trigger();
    EXPECT_EQ(draft().pieces.size(), 2u);
    // The list is checked as well as the draft, since the command refreshes it separately.
    EXPECT_EQ(named<QListWidget>("listaMoldes")->count(), 2);
    action(PageActionId::Undo)->trigger();
    EXPECT_EQ(draft().pieces.size(), 1u);
    action(PageActionId::Redo)->trigger();
    EXPECT_EQ(draft().pieces.size(), 2u);

    // Without a selected piece "Converter em costura…" only says so, and asks nothing.
    canvas().selectPiece(QString(), -1);
    // A disabled action would ignore a trigger, so the method is called directly to reach its own
    // refusal.
    EXPECT_FALSE(action(PageActionId::ConvertToSeam)->isEnabled());
    EXPECT_TRUE(modalsDuring([this] { ws->convertSelectedToSeam(); }).isEmpty());
    EXPECT_EQ(measureText(), QStringLiteral("Selecione o molde primeiro."));

    // Cancelled, it changes nothing, not even the kept allowance.
    canvas().selectPiece(QString::fromStdString(draft().pieces[0].id), -1);
    // Taken after the undo and redo above, so only the cancelled dialog could change the count.
    const std::size_t steps = undoCount();
    EXPECT_EQ(modalsDuring([this] { action(PageActionId::ConvertToSeam)->trigger(); }).size(), 1);
    EXPECT_EQ(undoCount(), steps);
    EXPECT_FALSE(settings::contains(QStringLiteral("modelagem/converterCostura")));
}

TEST_F(Actions, LinkPickingStartsTheComparison)
{
    ws->startLinkPicking();
    EXPECT_TRUE(action(PageActionId::CompareMeasures)->isChecked());
    // The checked action alone would not prove the canvas followed; the tool is set through the
    // action's connection.
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::CompareMeasures);
    EXPECT_TRUE(measureText().startsWith(QStringLiteral("Vincular costura:")));
    EXPECT_FALSE(action(PageActionId::SeamLinks)->icon().isNull());
}

} // namespace
