/*
 * Works the seam-link manager from outside: it finds the widgets by object name or button text,
 * acts on them while the modal dialog runs, and compares cells, message, draft and undo history
 * after each action. The tests start from an empty draft, from a collar already in step with its
 * necklines, or from offTarget(), whose inactive link leaves the collar too short. From that last
 * state an adjustment shows as a changed outline.
 */
#include "ui/pattern/dialogs/seam_link_manager.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QTableWidget>

#include "pattern/ops/seam_link.h"
#include "pattern/piece_geometry.h"
#include "ui/pattern/dialogs/testing/dialog_test.h"
#include "ui/pattern/testing/collar_draft.h"

namespace {

using testing_support::withText;

class SeamLinkManager : public testing_support::DialogTest
{
  protected:
    // The tests use the result unchecked, so the table's object name has to stay as it is in the
    // dialog.
    static QTableWidget* table(QDialog* d) { return d->findChild<QTableWidget*>("tabelaVinculos"); }
    static QPushButton* button(QDialog* d, const char* text)
    {
        return withText<QPushButton>(d, QString::fromUtf8(text));
    }
    // Relies on the order of creation: the introduction is made first and the message after it. A
    // label added later to the dialog would be picked up instead.
    static QString message(QDialog* d)
    {
        // The label under the table: the last label of the dialog.
        return d->findChildren<QLabel*>().back()->text();
    }
    // Runs the manager; `drive` works it and closes it.
    void manage(const std::function<void(QDialog*)>& drive, std::function<void()> startNew = {})
    {
        // Must come before showLinks(), which blocks until the dialog closes; the checks in
        // `drive` run inside that call.
        onNextDialog(drive);
        seamlinks::showLinks(canvas.get(), std::move(startNew));
    }
    // Two of these compared tell whether the piece changed shape. The draft must hold the piece
    // "gola", as the pointer is used unchecked.
    std::vector<core::Vec2> collarOutline() const
    {
        return pattern::pieceOutline(*draft().findPiece("gola"), 0.05);
    }
    // The collar draft with its link stored but not applied: the collar 18 cm long against
    // necklines of 20,47 cm. Inactive, so the canvas leaves it so.
    void offTarget()
    {
        pattern::Draft d = testing_support::collarDraft();
        pattern::SeamLink link = testing_support::collarLink();
        link.nome = "Gola";
        link.ativo = false;
        d.addLink(link);
        canvas->setDraft(d);
    }
};

// With no row to select, the three buttons that need a link are off, while a new link can still be
// asked for.
TEST_F(SeamLinkManager, DraftWithoutLinks)
{
    bool started = false;
    manage(
        [](QDialog* d) {
            EXPECT_EQ(d->objectName(), QStringLiteral("janelaVinculos"));
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Vínculos de costura"));
            EXPECT_EQ(table(d)->rowCount(), 0);
            EXPECT_EQ(table(d)->columnCount(), 5);
            for (const char* b : {"Editar…", "Ajustar agora", "Apagar"})
                EXPECT_FALSE(button(d, b)->isEnabled()) << b;
            EXPECT_TRUE(button(d, "Fechar")->isEnabled());
            button(d, "Novo vínculo…")->click();
        },
        [&] { started = true; });
    // The callback has run by the time showLinks() returns.
    EXPECT_TRUE(started);
}

TEST_F(SeamLinkManager, CollarInStepShowsItsSidesAndSituation)
{
    canvas->setDraft(testing_support::seamLinkedCollar());
    manage([this](QDialog* d) {
        QTableWidget* t = table(d);
        // Leaves the handler when the row is missing, since item() would then return null below.
        ASSERT_EQ(t->rowCount(), 1);
        const pattern::SeamLink& link = draft().links.front();
        EXPECT_EQ(t->item(0, 0)->checkState(), Qt::Checked);
        // The active column shows its box alone, without a text.
        EXPECT_EQ(t->item(0, 0)->text(), QString());
        EXPECT_EQ(t->item(0, 1)->text(), QStringLiteral("Gola"));
        // The manager's handlers find the link again through this id.
        EXPECT_EQ(t->item(0, 1)->data(Qt::UserRole).toString(), QString::fromStdString(link.id));
        EXPECT_TRUE(t->item(0, 2)->text().startsWith(QStringLiteral("Frente (lado 4, ")));
        EXPECT_EQ(t->item(0, 3)->text(), QStringLiteral("Gola (lado 1, 20,47 cm)"));
        EXPECT_EQ(t->item(0, 4)->text(), QString::fromUtf8("ok · 20,47 cm"));
        EXPECT_EQ(t->item(0, 4)->foreground().color(), QColor(60, 192, 122));
        EXPECT_FALSE(t->item(0, 1)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(button(d, "Editar…")->isEnabled());
        picture(d, "vinculos.png");
        button(d, "Fechar")->click();
    });
}

TEST_F(SeamLinkManager, ActiveCheckIsOneStepAndReadjustsWhenSwitchedOn)
{
    offTarget();
    const std::vector<core::Vec2> before = collarOutline();
    const std::size_t steps = undoCount();
    manage([&](QDialog* d) {
        QTableWidget* t = table(d);
        // The collar's 18 cm less the necklines' 20,47 cm gives -2,47 cm, so a negative difference
        // means the collar is too short.
        EXPECT_TRUE(t->item(0, 4)->text().startsWith(QString::fromUtf8("diferença -2,47 cm")));
        // Emits itemChanged just as a click does, and the manager handles it before this call
        // returns, so the draft can be checked at once.
        t->item(0, 0)->setCheckState(Qt::Checked);
        // Storing the flag and lengthening the collar are one step together, not two.
        EXPECT_EQ(undoCount(), steps + 1);
        EXPECT_EQ(lastLabel(), "Mudar vínculo de costura");
        EXPECT_TRUE(draft().links.front().ativo);
        EXPECT_EQ(t->item(0, 4)->text(), QString::fromUtf8("ok · 20,47 cm"));
        const std::vector<core::Vec2> adjusted = collarOutline();
        EXPECT_NE(adjusted, before);
        t->item(0, 0)->setCheckState(Qt::Unchecked); // off: the piece keeps its shape
        EXPECT_EQ(undoCount(), steps + 2);
        EXPECT_FALSE(draft().links.front().ativo);
        EXPECT_EQ(collarOutline(), adjusted);
        button(d, "Fechar")->click();
    });
}

TEST_F(SeamLinkManager, AdjustAndDeleteAreUndoSteps)
{
    offTarget();
    pattern::Draft d2 = draft();
    pattern::SeamLink second = testing_support::collarLink();
    second.nome = "Só a frente";
    // One origin side fewer, so the second link really differs from the first.
    second.origem.pop_back();
    second.ativo = false;
    d2.addLink(second);
    // addLink() changed a copy of the draft, which has to be handed back to the canvas.
    canvas->setDraft(d2);
    manage([this](QDialog* d) {
        QTableWidget* t = table(d);
        ASSERT_EQ(t->rowCount(), 2);
        t->selectRow(0);
        button(d, "Ajustar agora")->click();
        EXPECT_EQ(message(d), QStringLiteral("Ajustado."));
        EXPECT_EQ(lastLabel(), "Ajustar vínculo de costura");
        EXPECT_EQ(t->item(0, 4)->text(), QString::fromUtf8("ok · 20,47 cm"));
        t->selectRow(1);
        button(d, "Apagar")->click();
        EXPECT_EQ(message(d),
                  QString::fromUtf8("Vínculo apagado (o molde fica como está). Ctrl+Z desfaz."));
        EXPECT_EQ(lastLabel(), "Apagar vínculo de costura");
        ASSERT_EQ(t->rowCount(), 1);
        // The deleted row was the last one; the selection falls back to the first link.
        EXPECT_EQ(t->selectedItems().front()->row(), 0);
        button(d, "Fechar")->click();
    });
    EXPECT_EQ(draft().links.size(), 1u);
    // The deletion is the later of the two steps, so one undo brings the link back.
    canvas->undo();
    EXPECT_EQ(draft().links.size(), 2u);
}

TEST_F(SeamLinkManager, EditOpensTheEditorFromAnyColumnButActive)
{
    canvas->setDraft(testing_support::seamLinkedCollar());
    const std::size_t steps = undoCount();
    manage([&](QDialog* d) {
        QTableWidget* t = table(d);
        bool editorOpened = false;
        // This answer stays waiting through the double click on column 0 and is used by the one on
        // column 2.
        testing_support::answerNext<QDialog>([&](QDialog* editor) {
            editorOpened = true;
            editor->reject();
        });
        // The signal is emitted directly, which tests the choice by column without needing mouse
        // positions.
        emit t->cellDoubleClicked(0, 0); // the check column opens nothing
        QCoreApplication::processEvents();
        // Gives an editor opened by mistake the time to appear before the check.
        QTest::qWait(50);
        EXPECT_FALSE(editorOpened);
        emit t->cellDoubleClicked(0, 2); // cancelled: nothing changes
        // The editor is modal, so the emit above returns after it has closed and no waiting is
        // needed here.
        EXPECT_TRUE(editorOpened);
        EXPECT_EQ(undoCount(), steps);
        testing_support::answerNext<QDialog>([](QDialog* editor) {
            EXPECT_EQ(editor->windowTitle(), QString::fromUtf8("Vínculo de costura"));
            editor->findChild<QDoubleSpinBox*>("vinculoFator")->setValue(1.1);
            okOf(editor)->click();
        });
        button(d, "Editar…")->click();
        EXPECT_EQ(undoCount(), steps + 1);
        EXPECT_EQ(lastLabel(), "Mudar vínculo de costura");
        // 20,47 cm times the factor 1,1 is 22,517 cm, shown as 22,52. The text still begins with
        // "ok" because the active link has lengthened the collar with it.
        EXPECT_TRUE(t->item(0, 4)->text().startsWith(QString::fromUtf8("ok · 22,52 cm")));
        button(d, "Fechar")->click();
    });
    EXPECT_DOUBLE_EQ(draft().links.front().fator, 1.1);
}

} // namespace
