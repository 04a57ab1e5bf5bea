// Autosave, recovery, help and the update button through the real window.
#include "app/files/marker_files.h"
#include "app/recovery/recovery.h"
#include "app/shell/marker_tab_file.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/testing/window_fixture.h"
#include "app/shell/top_bar.h"
#include "app/shell/window_services.h"
#include "app/update/atualizador.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

using marker_testing::place;
using marker_testing::square;
using testing_support::WindowTest;

// Adds to the window fixture the lookups its tests share. A command is found by its exact visible
// text, so a changed caption gives null; callers assert on that before they use the pointer.
class Services : public WindowTest
{
  protected:
    QTabWidget* tabs() const { return window->markerTabs()->tabWidget(); }
    QAction* command(const QString& text) const
    {
        for (QAction* a : window->actions()->all())
            if (a->text() == text)
                return a;
        return nullptr;
    }
};

} // namespace

// The two commands the services add must work window-wide, so each is checked again after every
// change of mode; the help entries are checked in mode 2 alone.
TEST_F(Services, CommandsAndHelpEntriesAreLiveInEveryMode)
{
    for (const char* text : {"Salvamento automático…", "Enviar problema ao suporte…"}) {
        SCOPED_TRACE(text);
        // The literal holds accents and an ellipsis as UTF-8 bytes, so it has to be decoded as
        // such to compare equal to the command's text.
        QAction* a = command(QString::fromUtf8(text));
        ASSERT_NE(a, nullptr);
        for (int mode : {0, 2, 3}) {
            window->setMode(mode);
            EXPECT_TRUE(a->isEnabled());
        }
    }
    window->setMode(2);
    TopBar* bar = window->topBar();
    for (QAction* a : {bar->aboutEntry(), bar->supportEntry(), bar->checkUpdateEntry(),
                       bar->mailEntry(), window->actions()->action(ActionId::Manual)})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(bar->mailEntry()->text(),
              QStringLiteral("Escrever para o suporte (suporte@brelande.com.br)"));
}

// A tab that moves keeps the name of its copy: the index written before the move still names
// copies of the documents it says.
TEST_F(Services, AutosaveNamesAMarkerCopyByItsTabNotItsPlace)
{
    // One placed piece is enough to make a tab count as modified, which is what gets it copied.
    place(*window->currentDocument(), {square(100, 60, 60, "FRENTE")});
    tabs()->setTabText(0, QStringLiteral("Camisa"));
    window->addMarkerTab(QStringLiteral("Calça"));
    place(*window->currentDocument(), {square(100, 60, 60, "COSTAS")});
    // Read before the move, while Camisa is at place 0 and Calça at place 1. After it the places
    // are swapped, but each serial must still belong to the same document.
    const quint64 shirt = window->markerTabs()->tabSerial(0);
    const quint64 trousers = window->markerTabs()->tabSerial(1);
    EXPECT_NE(shirt, trousers);
    ASSERT_EQ(window->writeBackups(), 2);
    tabs()->tabBar()->moveTab(1, 0);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Calça"));
    // Writes a second time so that the index read below is the one made after the move.
    ASSERT_EQ(window->writeBackups(), 2);
    recovery::RecoveryIndex index;
    ASSERT_TRUE(recovery::readIndex(window->sessionDir(), &index));
    ASSERT_EQ(index.itens.size(), 2);
    for (const recovery::RecoveryItem& item : index.itens) {
        SCOPED_TRACE(item.nome.toStdString());
        // The expected serial is chosen by title, so the check does not depend on the order of the
        // items in the index.
        const quint64 serial = item.nome == QStringLiteral("Camisa") ? shirt : trousers;
        // The hyphen is part of the prefix: without it serial 1 would also match a name that
        // begins with encaixe_12.
        EXPECT_TRUE(item.arquivo.startsWith(QStringLiteral("encaixe_%1-").arg(serial)))
            << item.arquivo.toStdString();
    }
}

// Runs the whole cycle: a modified tab is copied into the session folder, that copy is put into a
// folder laid out like one left behind, and restoreBackups opens it again as a new tab.
TEST_F(Services, AutosaveCopiesModifiedMarkersAndRecoveryReopensThem)
{
    const QString session = window->sessionDir();
    ASSERT_FALSE(session.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(session).filePath(recovery::kLockFile)));
    // An empty tab is not modified: nothing to copy.
    EXPECT_EQ(window->writeBackups(), 0);

    place(*window->currentDocument(), {square(100, 60, 60, "FRENTE")});
    tabs()->setTabText(0, QStringLiteral("Camisa"));
    EXPECT_EQ(window->writeBackups(), 1);
    recovery::RecoveryIndex index;
    ASSERT_TRUE(recovery::readIndex(session, &index));
    ASSERT_EQ(index.itens.size(), 1);
    EXPECT_EQ(index.itens[0].tipo, QStringLiteral("encaixe"));
    // Named by the tab's own serial, not by its place.
    EXPECT_TRUE(index.itens[0].arquivo.startsWith(
        QStringLiteral("encaixe_%1-").arg(window->markerTabs()->tabSerial(0))));
    EXPECT_EQ(index.itens[0].nome, QStringLiteral("Camisa"));

    // The same copies reopened as another instance would: a new tab, modified, titled by the
    // index, its own file kept; a pattern copy that cannot be read stays in the folder.
    const QString left = dir.filePath(QStringLiteral("recuperacao/20260314-092600-11"));
    QDir().mkpath(left);
    // A folder of an earlier version, whose copies were named by place.
    ASSERT_TRUE(QFile::copy(QDir(session).filePath(index.itens[0].arquivo),
                            QDir(left).filePath("encaixe_1.tlx")));
    // An empty file plays the pattern copy that cannot be read. It must neither count as reopened
    // nor disappear.
    QFile draft(QDir(left).filePath("modelagem_1.mod"));
    ASSERT_TRUE(draft.open(QIODevice::WriteOnly));
    draft.close();
    QFile indexFile(QDir(left).filePath(recovery::kIndexFile));
    ASSERT_TRUE(indexFile.open(QIODevice::WriteOnly));
    // Each item gives its kind, the name of its copy, the original's path and the title, in that
    // order. The draft was never saved, so its path is empty.
    indexFile.write(
        recovery::indexJson({QDateTime::currentDateTime(),
                             {{"encaixe", "encaixe_1.tlx", "/encaixes/camisa.tlx", "Camisa"},
                              {"modelagem", "modelagem_1.mod", "", "Modelagem 1"}}}));
    // Closing flushes the index to disk; the restore reads it through a file handle of its own.
    indexFile.close();
    // Two items are listed, but only the marker reopens, hence 1 and not 2.
    EXPECT_EQ(window->restoreBackups(left), 1);
    // The tab that was open stays at place 0, so the recovered one is looked for at place 1.
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Camisa"));
    EXPECT_EQ(tabs()->tabToolTip(1), QDir::toNativeSeparators("/encaixes/camisa.tlx"));
    const std::vector<FabricPage*> pages = window->markerTabs()->fabricPages(1);
    ASSERT_EQ(pages.size(), 1U);
    // The page carries the path of the original, not that of the copy it was read from, and still
    // counts as modified: the recovered content is not yet in that file.
    EXPECT_EQ(pages[0]->filePath, QStringLiteral("/encaixes/camisa.tlx"));
    EXPECT_TRUE(marker_tab_file::isModified(*pages[0]));
    EXPECT_EQ(pages[0]->document->pieces().size(), 1U);
    // The copy that was reopened has left the folder; the index stays with the one that could not
    // be read.
    EXPECT_EQ(QDir(left).entryList(QDir::Files, QDir::Name),
              (QStringList{"indice.json", "modelagem_1.mod"}));
    window->setMode(2);
    window->resize(1200, 700);
    settle(200);
    window->grab().save(testing_support::shellPicture(QStringLiteral("recuperado.png")));
}

// Autosave copies the modified marker tabs; the support bundle every tab that holds pieces,
// saved or not, with its own file.
TEST_F(Services, AutosaveTakesTheModifiedMarkersTheSupportBundleEveryOne)
{
    place(*window->currentDocument(), {square(100, 60, 60, "FRENTE")});
    tabs()->setTabText(0, QStringLiteral("Camisa"));
    const QString shirt = dir.filePath(QStringLiteral("camisa.tlx"));
    // Saving makes the tab unmodified and gives it a file. Its title then follows the file name,
    // which is why it is listed below as "camisa" and no longer as "Camisa".
    ASSERT_TRUE(window->saveMarker(false, shirt));
    window->addMarkerTab(QStringLiteral("Calça"));
    place(*window->currentDocument(), {square(100, 60, 60, "COSTAS")});
    const auto listed = [&](bool modifiedOnly) {
        QStringList out;
        for (const recovery::OpenDocument& d : window->services()->markerTabs(modifiedOnly)) {
            // Title and path are filled in by one call, so a percent sign followed by a digit in a
            // title is not taken for a placeholder.
            out << QStringLiteral("%1 %2 %3").arg(d.number).arg(d.title, d.original);
            EXPECT_FALSE(d.bytes.isEmpty()) << d.title.toStdString();
        }
        return out;
    };
    // Calça keeps number 2 although it is alone in the list: the number belongs to the tab, not to
    // the position in the result. The space at the end is followed by the empty path of an unsaved
    // document.
    EXPECT_EQ(listed(true), (QStringList{QStringLiteral("2 Calça ")}));
    EXPECT_EQ(listed(false),
              (QStringList{QStringLiteral("1 camisa ") + shirt, QStringLiteral("2 Calça ")}));
}

// Emits the updater's signals by hand, so the wiring from signal to button is tested without
// running an update check.
TEST_F(Services, UpdateButtonFollowsTheUpdater)
{
    QToolButton* button = window->status()->updateButton();
    EXPECT_FALSE(button->isVisible());
    atualizacao::Versao v;
    v.versao = QStringLiteral("2026.2");
    emit window->services()->updater()->disponivel(v);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("⬆ Talvora 2026.2 disponível"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Clique para ver o que mudou e atualizar"));
    window->setMode(2);
    settle(100);
    window->grab().save(testing_support::shellPicture(QStringLiteral("botao_atualizacao.png")));
    emit window->services()->updater()->nadaNovo();
    EXPECT_FALSE(button->isVisible());
}

// Takes both ways back from runInstaller: the close is refused, or the window closes and the
// installer cannot be started. Each answer is prepared before the call, because the box appears
// while the call is running.
TEST_F(Services, InstallerThatDoesNotStartKeepsTheProgramOpen)
{
    // Refused close: an unsaved marker and "Cancelar".
    place(*window->currentDocument(), {square(100, 60, 60, "FRENTE")});
    testing_support::answerNextBox(QMessageBox::Cancel);
    window->runInstaller(dir.filePath(QStringLiteral("instalador")), QStringLiteral("2026.2"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(statusText(), QStringLiteral("Atualização para a 2026.2 cancelada: o programa "
                                           "continua aberto."));

    // Nothing unsaved, but no installer there: the window comes back with a warning.
    FabricPage* page = window->markerTabs()->fabricPages(0)[0];
    // With the stored hash equal to the document's own, the page counts as unmodified, so the
    // window closes without a question and the call gets as far as the installer.
    page->savedHash = marker_file::markerHash(*page->document); // as if just saved
    QString warning;
    testing_support::answerNextBox(QMessageBox::Ok, &warning);
    window->runInstaller(dir.filePath(QStringLiteral("instalador")), QStringLiteral("2026.2"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(warning.contains(QStringLiteral("O Talvora continua aberto")))
        << warning.toStdString();
    // The setting must be on again afterwards, or closing the last window would no longer end the
    // program.
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}
