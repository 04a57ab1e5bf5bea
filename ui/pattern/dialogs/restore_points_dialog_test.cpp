/*
 * Drives the restore-points dialog by clicking its buttons against the fixture's canvas and checks
 * its return value, list rows, the draft and the undo history. Each test sets up its handler
 * before the modal call, because that call returns only once the dialog has closed. Inside a
 * handler, take() sets up a second one for the name prompt, so the two dialogs nest. The
 * document's clock stands still, which makes the time in the row texts predictable.
 */
#include "ui/pattern/dialogs/restore_points_dialog.h"

#include <QInputDialog>
#include <QListWidget>

#include "ui/drafting/testing/piece_scenes.h"
#include "ui/pattern/dialogs/testing/dialog_test.h"

namespace {

using testing_support::withText;

class RestorePointsDialog : public testing_support::DialogTest
{
  protected:
    void SetUp() override
    {
        // The base set-up applies the light theme and centimetres before the canvas gets its
        // draft.
        DialogTest::SetUp();
        canvas->document()->setClock([] { return qint64(1767258000000); }); // 2026-01-01 09:00 UTC
        canvas->setDraft(testing_support::rectangleOfLines());
    }
    static QListWidget* list(QDialog* d) { return d->findChild<QListWidget*>(); }
    static void press(QDialog* d, const char* text)
    {
        withText<QPushButton>(d, QString::fromUtf8(text))->click();
    }
    // "Guardar agora…" answered with `name` typed over the proposed one, which goes to *proposed.
    static void take(QDialog* d, const QString& name, QString* proposed = nullptr)
    {
        // Set up before the click, as the prompt opens during it. The name and the pointer are
        // captured by value, so the handler does not refer back to this function's parameters.
        testing_support::answerNext<QInputDialog>([name, proposed](QInputDialog* input) {
            EXPECT_EQ(input->windowTitle(), QString::fromUtf8("Ponto de restauração"));
            if (proposed)
                *proposed = input->textValue();
            // A null name leaves the proposal standing; an empty but non-null one would be typed
            // over it.
            if (!name.isNull())
                input->setTextValue(name);
            input->accept();
        });
        press(d, "Guardar agora…");
    }
};

TEST_F(RestorePointsDialog, WithoutPointsGoingBackDoesNothing)
{
    onNextDialog([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Pontos de restauração"));
        EXPECT_EQ(list(d)->count(), 0);
        press(d, "Voltar para este");
        // With no row to go back to, the click leaves the dialog open, so it still has to be
        // closed.
        EXPECT_TRUE(d->isVisible());
        press(d, "Fechar");
    });
    EXPECT_FALSE(pattern_page::showRestorePoints(nullptr, *canvas));
}

TEST_F(RestorePointsDialog, TakeListAndGoBackInOneUndoStep)
{
    // Formatted in local time from the instant the fixture's clock gives, so both numbers must
    // change together.
    const QString time = QDateTime::fromMSecsSinceEpoch(1767258000000).toString(QStringLiteral("HH:mm"));
    QString first, second;
    onNextDialog([&](QDialog* d) {
        take(d, QString(), &first);
        // Makes the second point's draft differ from the first's, so that going back to row 0 has
        // a visible effect.
        canvas->runEdit("Reta", [](pattern::Draft& dr, std::string&) {
            dr.addLine(dr.addPoint({0, 500}), dr.addPoint({100, 500}));
            return true;
        });
        take(d, QString(), &second);
        take(d, QStringLiteral("   ")); // blank: the next default name
        // Stops the handler on a shorter list, where item(0) or item(2) would be null.
        ASSERT_EQ(list(d)->count(), 3);
        EXPECT_EQ(list(d)->currentRow(), 2);
        EXPECT_EQ(list(d)->item(0)->text(),
                  QString::fromUtf8("%1  ·  Ponto 1  ·  0 molde(s)").arg(time));
        EXPECT_TRUE(list(d)->item(2)->text().contains(QString::fromUtf8("·  Ponto 3  ·")));
        picture(d, "pontos_restauracao.png");
        press(d, "Fechar");
    });
    EXPECT_FALSE(pattern_page::showRestorePoints(nullptr, *canvas));
    EXPECT_EQ(first, QStringLiteral("Ponto 1"));
    EXPECT_EQ(second, QStringLiteral("Ponto 2"));

    const pattern::Draft now = draft();
    const std::size_t steps = undoCount();
    onNextDialog([](QDialog* d) {
        list(d)->setCurrentRow(0);
        press(d, "Voltar para este");
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_TRUE(pattern_page::showRestorePoints(nullptr, *canvas));
    EXPECT_EQ(draft().lines.size(), 4u);
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(lastLabel(), "Voltar ao ponto de restauração");
    EXPECT_EQ(canvas->document()->restorePoints().size(), 3u); // the point stays
    canvas->undo();
    // A single undo brings back the added line too, so the whole return was one step.
    EXPECT_EQ(draft().fingerprint(), now.fingerprint());
}

} // namespace
