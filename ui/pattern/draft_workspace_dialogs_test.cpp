// The page's commands that run its dialogs: each opens its own dialog and a cancelled one leaves
// the draft alone; the notch series, the seam-link manager's new link, the restore points and
// the pieces digitized from a photo reach the draft and the page.
#include "ui/pattern/testing/workspace_fixture.h"

#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>

#include "digitize/testing/photos.h"
#include "digitize/window/digitize_dialog.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_lookup.h"

namespace {

using pattern_page::PageActionId;
using testing_support::answerNext;
using testing_support::namedPiece;
using testing_support::withText;

// Opens the page's dialogs for real and answers each one from a callback. The answer is registered
// with answerNext before the command runs, because a modal dialog holds the command until it
// closes. The tests then look at what came back to the page: the draft, the undo count, the piece
// list, the title and the measure label. Most start from putTwoPieces, which leaves a piece and a
// side selected for the commands that need them.
class PageDialogs : public testing_support::WorkspaceTest
{
  protected:
    // The page with the digitize dialog the window hands it.
    void SetUp() override
    {
        // The base set-up comes first because the next line uses the workspace.
        WorkspaceTest::SetUp();
        // Without this function digitizePhoto returns at once and no dialog would open.
        ws->setPhotoPieces(&DigitizeDialog::askPieces);
    }
    // Two pieces, the first one selected with its side 2.
    void putTwoPieces()
    {
        putPieces({namedPiece("Frente", testing_support::box(0, 0, 200, 300)),
                   namedPiece("Costas", testing_support::box(300, 0, 200, 300))},
                  false);
        // Edge indexes start at 0, so index 1 is the side shown as 2.
        canvas().selectPiece(QString::fromStdString(draft().pieces.front().id), 1);
        // Lets work queued by the selection finish before a test reads the page.
        QCoreApplication::processEvents();
    }
    // Triggers the action and returns the title of the modal dialog it opened ("" when none),
    // which is cancelled.
    QString dialogOf(PageActionId id)
    {
        QString title;
        // Registered before the trigger, which does not return while the dialog is open. The title
        // is read before the dialog is rejected.
        answerNext<QDialog>([&title](QDialog* d) {
            title = d->windowTitle();
            d->reject();
        });
        action(id)->trigger();
        QCoreApplication::processEvents();
        return title;
    }
};

TEST_F(PageDialogs, EachCommandOpensItsDialogAndCancellingChangesNothing)
{
    putTwoPieces();
    // The fingerprint covers the draft's content and the undo count its history, so an edit that
    // was made and then reverted would still be noticed.
    const std::uint64_t before = draft().fingerprint();
    const std::size_t steps = undoCount();
    const struct
    {
        PageActionId id;
        const char* title;
    } cases[] = {
        {PageActionId::Sizes, "Tamanhos da gradação"},
        {PageActionId::GradingRules, "Regras de gradação"},
        {PageActionId::SeamLinks, "Vínculos de costura"},
        {PageActionId::ModelData, "Propriedades do modelo"},
        {PageActionId::RestorePoints, "Pontos de restauração"},
        {PageActionId::NotchSeries, "Piques em série"},
        {PageActionId::ImportPieces, "Importar moldes de outro sistema"},
        {PageActionId::DigitizePhoto, "Digitalizar moldes da foto"},
        {PageActionId::ExportPlt, "Exportar PLT dos moldes"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all of them share the same expectations.
        SCOPED_TRACE(c.title);
        // A disabled action would open nothing, so this tells a wrong state apart from a wrong
        // dialog.
        EXPECT_TRUE(action(c.id)->isEnabled());
        EXPECT_EQ(dialogOf(c.id), QString::fromUtf8(c.title));
    }
    EXPECT_EQ(draft().fingerprint(), before);
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(PageDialogs, ConfirmedSizesMarkTheTitle)
{
    answerNext<QDialog>([](QDialog* d) {
        // The typed text is split at the spaces into the three sizes expected below.
        d->findChild<QLineEdit*>(QStringLiteral("listaTamanhos"))->setText(QStringLiteral("P M G"));
        d->accept();
    });
    QStringList titles;
    // Connected before the request, so the title sent on confirmation is recorded.
    QObject::connect(ws.get(), &DraftWorkspace::titleChanged,
                     [&titles](const QString& t) { titles << t; });
    emit canvas().sizesRequested(); // a tool that needs sizes asks as the action does
    EXPECT_EQ(draft().sizes, (std::vector<std::string>{"P", "M", "G"}));
    EXPECT_EQ(draft().baseSize, "M");
    // Asserted because back() on an empty list is not allowed.
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_TRUE(titles.back().endsWith(QStringLiteral(" *")));
}

TEST_F(PageDialogs, NotchSeriesNeedsASideAndReportsTheNotches)
{
    putTwoPieces();
    // An edge of -1 selects the piece without a side, which notchSeries refuses before opening its
    // dialog.
    canvas().selectPiece(QString::fromStdString(draft().pieces.front().id), -1);
    EXPECT_TRUE(modalsDuring([this] { ws->notchSeries(); }).isEmpty());
    EXPECT_EQ(measureText(), QString::fromUtf8("Selecione o molde e clique no lado onde vão os "
                                               "piques."));

    canvas().selectPiece(QString::fromStdString(draft().pieces.front().id), 1);
    // Counted after the refusal, so the three new notches are measured against what the piece
    // already had.
    const std::size_t notches = draft().pieces.front().piques.size();
    answerNext<QDialog>([](QDialog* d) { d->accept(); }); // 3, dividing the side
    ws->notchSeries();
    EXPECT_EQ(draft().pieces.front().piques.size(), notches + 3);
    // The message counts sides from 1: the selected index 1 is reported as "lado 2".
    EXPECT_EQ(measureText(), QStringLiteral("3 pique(s) no lado 2."));
}

TEST_F(PageDialogs, NewLinkFromTheManagerStartsPickingSides)
{
    putTwoPieces();
    answerNext<QDialog>([](QDialog* d) {
        // This button leads to the callback that showSeamLinks hands the manager, which calls
        // startLinkPicking.
        withText<QPushButton>(d, QString::fromUtf8("Novo vínculo…"))->click();
    });
    action(PageActionId::SeamLinks)->trigger();
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::CompareMeasures);
    EXPECT_TRUE(action(PageActionId::CompareMeasures)->isChecked());
}

TEST_F(PageDialogs, GoingBackToARestorePointRefreshesThePieceList)
{
    putTwoPieces();
    // Saved while the draft has two pieces; the next line replaces it with lines only.
    canvas().document()->addRestorePoint(QStringLiteral("Dois moldes"));
    canvas().setDraft(testing_support::rectangleOfLines());
    auto* list = named<QListWidget>("listaMoldes");
    // The empty list is the starting point: the two rows found at the end can then only come from
    // going back.
    ASSERT_EQ(list->count(), 0);
    answerNext<QDialog>([](QDialog* d) {
        withText<QPushButton>(d, QStringLiteral("Voltar para este"))->click();
    });
    ws->showRestorePoints();
    EXPECT_EQ(draft().pieces.size(), 2u);
    EXPECT_EQ(list->count(), 2);
}

// The pieces found on a photo come in as one undo step, with the report and the modified title.
TEST_F(PageDialogs, PhotoPiecesComeIntoTheDraft)
{
    // These two pieces stay in the draft, so the two from the photo must bring it to four.
    putTwoPieces();
    const std::size_t steps = undoCount();
    QStringList titles;
    QObject::connect(ws.get(), &DraftWorkspace::titleChanged,
                     [&titles](const QString& t) { titles << t; });
    // Set inside the callback and asserted after the dialog closes, since an assertion in the
    // callback would leave only the callback.
    bool detected = false;
    answerNext<DigitizeDialog>([&detected](DigitizeDialog* d) {
        // The photo is given directly, so no file has to be chosen.
        d->setPhoto(digitize::fixtures::sharedPanelScene().photo, QStringLiteral("Foto"));
        d->detect();
        detected = d->patternPieces().size() == 2;
        withText<QPushButton>(d, QStringLiteral("Trazer para a modelagem"))->click();
    });
    ws->digitizePhoto();
    ASSERT_TRUE(detected);
    EXPECT_EQ(draft().pieces.size(), 4u);
    // Both pieces together count as one step: a single undo takes back the whole import.
    EXPECT_EQ(undoCount(), steps + 1);
    // The report travels through the canvas's measured signal, so this also checks that the signal
    // reaches the label.
    EXPECT_TRUE(measureText().startsWith(QStringLiteral("2 molde(s) digitalizado(s): ")))
        << measureText().toStdString();
    EXPECT_TRUE(measureText().endsWith(QStringLiteral("Confira uma medida com o Medir.")));
    EXPECT_EQ(named<QListWidget>("listaMoldes")->count(), 4);
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_TRUE(titles.back().endsWith(QStringLiteral(" *")));

    // A cancelled dialog brings nothing.
    answerNext<DigitizeDialog>([](DigitizeDialog* d) { d->reject(); });
    ws->digitizePhoto();
    EXPECT_EQ(draft().pieces.size(), 4u);
    EXPECT_EQ(undoCount(), steps + 1);
}

} // namespace
