// Draft tabs and pattern files: the tab limit, open and save with their dialogs and errors,
// the modified mark, the close questions and the drafts handed to autosave.
#include "ui/pattern/testing/workspace_fixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include "core/settings/settings_store.h"
#include "pattern/file/draft_file.h"
#include "ui/testing/dialog_driving.h"

namespace {

using testing_support::WorkspaceTest;

class Tabs : public WorkspaceTest
{
  protected:
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString writeDraft(const char* name, const pattern::Draft& d) const
    {
        QString error;
        EXPECT_TRUE(pattern::writeDraftFile(file(name), d, &error)) << error.toStdString();
        return file(name);
    }
    QString writeBytes(const char* name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file(name);
    }
    // One edit of the current draft, one undo step.
    void edit(core::Vec2 at = {1, 1})
    {
        canvas().runEdit("Ponto", [at](pattern::Draft& d, std::string&) {
            d.addPoint(at);
            return true;
        });
    }
    QString tabText(int i) const { return ws->tabBar()->tabText(i); }

    QTemporaryDir dir;
};

TEST_F(Tabs, AtMostThirtyDrafts)
{
    for (int i = 1; i < 30; ++i)
        ws->newDraft();
    ASSERT_EQ(ws->draftCount(), 30);
    EXPECT_EQ(modalsDuring([this] { ws->newDraft(); }, QMessageBox::Ok),
              QStringList{QStringLiteral("Já há 30 modelagens abertas. Feche alguma antes.")});
    EXPECT_EQ(ws->draftCount(), 30);
    // An open that needs a new tab fails and leaves the current one as it was.
    const QString path = writeDraft("saia.mod", testing_support::rectangleOfLines());
    edit();
    bool opened = true;
    EXPECT_EQ(modalsDuring([&] { opened = ws->openFile(path); }, QMessageBox::Ok).size(), 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(ws->draftCount(), 30);
    EXPECT_EQ(draft().points.size(), 1u);
}

TEST_F(Tabs, OpeningAnOpenFileOnlySwitchesToItsTab)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QString path = writeDraft("saia.mod", testing_support::rectangleOfLines());
    ASSERT_TRUE(ws->openFile(path));
    EXPECT_EQ(ws->draftCount(), 1); // the blank tab took it
    EXPECT_EQ(tabText(0), QStringLiteral("saia"));
    edit(); // not saved: a second read would lose it
    ws->newDraft();
    ASSERT_TRUE(ws->openFile(dir.path() + QStringLiteral("/sub/../saia.mod")));
    EXPECT_EQ(ws->draftCount(), 2);
    EXPECT_EQ(ws->tabBar()->currentIndex(), 0);
    EXPECT_EQ(draft().points.size(), 5u);
    EXPECT_TRUE(ws->hasOpenFile(QDir::cleanPath(dir.path() + QStringLiteral("/sub/../saia.mod"))));
    // A tab with a drawing, an undo step or a path takes no other file.
    ASSERT_TRUE(ws->openFile(writeDraft("outra.mod", pattern::Draft())));
    EXPECT_EQ(ws->draftCount(), 3);
}

TEST_F(Tabs, SaveAsNamesAndTheModifiedMark)
{
    edit();
    EXPECT_EQ(ws->titleText(), QStringLiteral("Modelagem sem nome *"));
    testing_support::chooseInNextFileDialog(file("camisa"));
    ASSERT_TRUE(action(pattern_page::PageActionId::Save)->isEnabled());
    action(pattern_page::PageActionId::Save)->trigger(); // no file yet: asks for a name
    EXPECT_TRUE(QFile::exists(file("camisa.mod")));
    EXPECT_EQ(ws->currentFile(), file("camisa.mod"));
    EXPECT_EQ(tabText(0), QStringLiteral("camisa"));
    EXPECT_EQ(ws->tabBar()->tabToolTip(0), QDir::toNativeSeparators(file("camisa.mod")));
    EXPECT_EQ(settings::value(QStringLiteral("modelagem/pasta")).toString(), dir.path());
    edit({2, 2});
    EXPECT_EQ(tabText(0), QStringLiteral("camisa *"));
    canvas().undo(); // back to the saved content: the mark follows the fingerprint
    EXPECT_EQ(tabText(0), QStringLiteral("camisa"));
    EXPECT_FALSE(ws->isModified());

    // A legacy file is saved in place as it is, and "save as" proposes the name with ".mod".
    const QString legacy = writeDraft("antiga.zqmod", pattern::Draft());
    ASSERT_TRUE(ws->openFile(legacy));
    edit();
    ASSERT_TRUE(ws->save(false));
    EXPECT_EQ(ws->currentFile(), legacy);
    QString proposed;
    testing_support::answerNext<QFileDialog>([&proposed](QFileDialog* d) {
        proposed = d->selectedFiles().value(0);
        d->reject();
    });
    EXPECT_FALSE(ws->save(true));
    EXPECT_EQ(proposed, file("antiga.mod"));
}

TEST_F(Tabs, FailedReadsAndWritesSayWhy)
{
    const QString newer = writeBytes("nova.mod", R"({"formato":"Talvora-modelagem","versao":3})");
    QStringList boxes = modalsDuring([&] { EXPECT_FALSE(ws->openFile(newer)); }, QMessageBox::Ok);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(
        QStringLiteral("Não foi possível abrir:\n%1\n\n").arg(QDir::toNativeSeparators(newer))));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("mais nova")));
    EXPECT_TRUE(ws->currentFile().isEmpty());

    edit();
    const QString blocked = file("pasta_que_falta/x.mod");
    boxes = modalsDuring([&] { EXPECT_FALSE(ws->saveTo(blocked)); }, QMessageBox::Ok);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Não foi possível salvar:\n")));
    EXPECT_TRUE(ws->isModified());
    EXPECT_TRUE(ws->currentFile().isEmpty());
}

TEST_F(Tabs, TheOpenDialogSendsMarkersToTheMarkerPage)
{
    QSignalSpy markers(ws.get(), &DraftWorkspace::openMarkerRequested);
    const QString marker = writeBytes("encaixe.mod", R"({"formato":"Talvora-encaixe","versao":1})");
    testing_support::chooseInNextFileDialog(marker);
    ws->openWithDialog();
    ASSERT_EQ(markers.count(), 1);
    EXPECT_EQ(markers.at(0).at(0).toString(), marker);
    EXPECT_TRUE(ws->currentFile().isEmpty());

    const QString former =
        writeBytes("antiga.zqmod", R"({"formato":"Ferunda-modelagem","versao":1})");
    testing_support::chooseInNextFileDialog(former);
    ws->openWithDialog();
    EXPECT_EQ(markers.count(), 1);
    EXPECT_EQ(ws->currentFile(), former);
}

TEST_F(Tabs, CloseQuestions)
{
    // A blank tab and a draft only undone back to blank close without a question.
    EXPECT_TRUE(modalsDuring([this] { ws->closeTab(0); }).isEmpty());
    edit();
    canvas().undo();
    EXPECT_TRUE(modalsDuring([this] { ws->closeTab(0); }).isEmpty());

    edit();
    EXPECT_EQ(modalsDuring([this] { ws->closeTab(0); }, QMessageBox::Cancel),
              QStringList{QStringLiteral(
                  "A modelagem \"sem nome\" tem alterações não salvas. Salvar agora?")});
    EXPECT_EQ(draft().points.size(), 1u);
    EXPECT_FALSE(modalsDuring([this] { EXPECT_FALSE(ws->confirmCloseAll()); }, QMessageBox::Cancel)
                     .isEmpty());
    modalsDuring([this] { ws->closeTab(0); }, QMessageBox::Discard);
    EXPECT_EQ(ws->draftCount(), 1);
    EXPECT_EQ(tabText(0), QStringLiteral("Modelagem sem nome"));
    EXPECT_EQ(ws->tabBar()->tabToolTip(0), QStringLiteral("Ainda não salva"));
    EXPECT_TRUE(ws->currentFile().isEmpty());
    EXPECT_FALSE(canvas().document()->canUndo());
    EXPECT_TRUE(draft().points.empty());
}

// Pieces are work too: a draft left with pieces only (after "select all" and Delete, which
// keeps them) is asked about and handed to autosave.
TEST_F(Tabs, ADraftWithOnlyPiecesIsNotEmpty)
{
    canvas().runEdit("Molde", [](pattern::Draft& d, std::string&) {
        d.addPiece(testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300)));
        return true;
    });
    ASSERT_TRUE(draft().points.empty() && draft().lines.empty());
    ASSERT_EQ(ws->unsavedDrafts().size(), 1u);
    EXPECT_EQ(modalsDuring([this] { ws->closeTab(0); }, QMessageBox::Cancel).size(), 1);
    EXPECT_EQ(draft().pieces.size(), 1u);
    // Not blank either: "Nova modelagem" makes a tab of its own.
    action(pattern_page::PageActionId::NewDraft)->trigger();
    EXPECT_EQ(ws->draftCount(), 2);
    action(pattern_page::PageActionId::NewDraft)->trigger(); // the new tab is blank
    EXPECT_EQ(ws->draftCount(), 2);
}

TEST_F(Tabs, RecoveredDraftsCountAsModified)
{
    const QString backup = writeDraft("copia.mod", testing_support::rectangleOfLines());
    EXPECT_FALSE(ws->openRecovered(file("falta.mod"), QString()));
    ASSERT_TRUE(ws->openRecovered(backup, QStringLiteral("/trabalho/camisa.mod")));
    EXPECT_TRUE(ws->isModified());
    EXPECT_EQ(ws->currentFile(), QStringLiteral("/trabalho/camisa.mod"));
    ws->newDraft();
    edit();
    ws->newDraft(); // blank: not handed on
    const std::vector<DraftWorkspace::UnsavedDraft> unsaved = ws->unsavedDrafts();
    ASSERT_EQ(unsaved.size(), 2u);
    EXPECT_EQ(unsaved[0].title, QStringLiteral("camisa *"));
    EXPECT_EQ(unsaved[0].path, QStringLiteral("/trabalho/camisa.mod"));
    EXPECT_EQ(unsaved[0].draft.lines.size(), 4u);
    EXPECT_EQ(unsaved[1].title, QStringLiteral("Modelagem sem nome *"));
    // Closing asks about both, each shown when asked.
    EXPECT_EQ(modalsDuring([this] { EXPECT_TRUE(ws->confirmCloseAll()); }).size(), 2);
}

// Each tab is a document of its own; the restore points are the page's, in every tab.
TEST_F(Tabs, EachTabShowsItsOwnDocumentWithTheRestorePointsOfAll)
{
    DraftDocument* first = canvas().document();
    first->addRestorePoint(QStringLiteral("Antes"));
    ws->newDraft();
    DraftDocument* second = canvas().document();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->restorePoints().size(), 1u);
    ws->switchToTab(0);
    EXPECT_EQ(canvas().document(), first);
}

TEST_F(Tabs, EachTabKeepsItsHistoryAndPlace)
{
    edit();
    ws->newDraft();
    edit();
    edit({3, 3});
    ws->switchToTab(0);
    EXPECT_EQ(undoCount(), 1u);
    ws->switchToTab(1);
    EXPECT_EQ(undoCount(), 2u);
    ws->tabBar()->moveTab(1, 0); // the current draft moves with its tab
    EXPECT_EQ(ws->tabBar()->currentIndex(), 0);
    EXPECT_EQ(undoCount(), 2u);
    ws->newDraft(); // tabs: [two steps] [one step] [blank], the blank one current
    // Closing another tab shows it first; the tab that moves into its place becomes current.
    const QStringList asked = modalsDuring([this] { ws->closeTab(1); });
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(ws->draftCount(), 2);
    EXPECT_EQ(ws->tabBar()->currentIndex(), 1);
    EXPECT_TRUE(draft().points.empty());
    ws->switchToTab(0);
    EXPECT_EQ(undoCount(), 2u);
}

} // namespace
