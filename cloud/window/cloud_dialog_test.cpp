// The cloud dialog against the loopback stand-in of the identity platform and Graph.
#include "cloud/window/cloud_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "cloud/testing/environment.h"
#include "core/settings/settings_store.h"
#include "core/units/testing/qt_printers.h"
#include "ui/foundation/localize.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

namespace cloud {
namespace {

using testing::StandIn;

class Dialog : public testing::CloudTest
{
  public:
    // Runs once for the suite. The application object has to exist before any widget is made and
    // before the localization is installed on it.
    static void SetUpTestSuite()
    {
        QApplication& app = testing_support::guiApp();
        localize::install(&app);
        testing::prepareEnvironment();
    }
    void SetUp() override
    {
        // This override replaces the base version, so the base set-up has to be called by hand.
        CloudTest::SetUp();
        connectDirectly();
    }

    // The dialog with its first listing done.
    std::unique_ptr<CloudDialog> open(const QString& folder)
    {
        auto d = std::make_unique<CloudDialog>(folder, nullptr, &client);
        d->openUrl = [this](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        // The constructor only queues its first fill, which needs a running event loop; this
        // direct call has the rows ready on return. If the queued fill runs later, or inside this
        // one, it finds the folders already read and sends no second request.
        d->fill();
        return d;
    }
    // Counts requests, not listings: one listing of a long folder adds one for each page.
    int listings(const QString& folder) const
    {
        return static_cast<int>(
            standIn.seen("GET", "/graph/me/drive/special/approot:/" + folder + ":").size());
    }
    QString account() const { return client.account(); }

    QStringList opened; // web addresses handed to the desktop
};

// A missing cell gives an empty string, so a wrong row fails a comparison instead of crashing the
// test.
QString cell(const CloudDialog& d, int row, int column)
{
    const QTableWidgetItem* i = d.table()->item(row, column);
    return i ? i->text() : QString();
}

TEST_F(Dialog, ListsAllPagesAndSearchesWithoutAccents)
{
    // Numbers padded to three digits, 000 to 448, make 449 files; the accented one below brings
    // the total to 450.
    for (int i = 0; i < 449; ++i)
        standIn.put(sheetsFolder(),
                    QStringLiteral("Ficha técnica %1.fch").arg(i, 3, 10, QChar('0')), "x");
    standIn.put(sheetsFolder(), QStringLiteral("Ficha técnica Calça Évora.fch"), "y");
    const auto d = open(sheetsFolder());
    EXPECT_EQ(d->table()->rowCount(), 450);
    // The 450 files arrive over three requests, so a client that stopped after the first page
    // would show too few rows.
    EXPECT_EQ(standIn.seen("GET", "/graph/me/drive/special/").size(), 3);
    EXPECT_TRUE(d->table()->isColumnHidden(1));
    const QString place = "OneDrive > Aplicativos > Talvora > Fichas técnicas";
    EXPECT_EQ(d->statusLabel()->text(),
              QStringLiteral("450 arquivo(s) em %1 — conta %2. Dois cliques para abrir.")
                  .arg(place, account()));
    EXPECT_TRUE(d->button("Abrir")->isEnabled());

    // Setting the text runs fill() through the textChanged signal before the call returns, so the
    // rows can be checked at once. Outer spaces, accents and capitals must not matter.
    d->setSearchText("  calca evora ");
    ASSERT_EQ(d->table()->rowCount(), 1);
    EXPECT_EQ(cell(*d, 0, 0), "Ficha técnica Calça Évora.fch");
    EXPECT_EQ(d->statusLabel()->text(),
              QStringLiteral("1 de 450 arquivo(s) em %1. Dois cliques para abrir.").arg(place));
    EXPECT_EQ(d->table()->currentRow(), 0);
    d->grab().save(testing_support::picturePath("nuvem_pesquisa.png", "cloud/window"));

    // The client's name is only inside the files: nothing is found, and nothing can be opened.
    d->setSearchText("Loja Exemplo");
    EXPECT_EQ(d->table()->rowCount(), 0);
    // The message repeats the text as typed, not the simplified key used for comparing.
    EXPECT_EQ(d->statusLabel()->text(),
              QStringLiteral("Nenhum arquivo com \"Loja Exemplo\" em %1.").arg(place));
    EXPECT_FALSE(d->button("Abrir")->isEnabled());
    EXPECT_FALSE(d->button("Ver no OneDrive")->isEnabled());
    // Searching again asked the service nothing more.
    EXPECT_EQ(listings(sheetsFolder()), 3);
}

TEST_F(Dialog, TypesListEachFolderOnceUntilRefreshed)
{
    standIn.put(patternsFolder(), "saia.mod", "m");
    standIn.put(markersFolder(), "risco.tlx", "e");
    standIn.put(sheetsFolder(), "ficha.fch", "f");
    struct Start
    {
        const char* folder;
        const char* shown;
    };
    // "Outros" belongs to no type and falls back to the first one; the empty name selects all.
    for (const Start& s : {Start{"Encaixes", "Encaixes (.tlx)"},
                           Start{"Outros", "Modelagens (.mod)"}, Start{"", "Todos"}}) {
        SCOPED_TRACE(s.folder);
        const auto d = open(QString::fromUtf8(s.folder));
        EXPECT_EQ(d->typeCombo()->currentText(), QString::fromUtf8(s.shown));
    }
    // Drops the requests recorded by the loop above, while the three files stay, as the row count
    // below shows. The counts that follow start from zero.
    standIn.clear();
    const auto d = open(QString());
    ASSERT_EQ(d->table()->rowCount(), 3);
    EXPECT_FALSE(d->table()->isColumnHidden(1));
    EXPECT_EQ(d->statusLabel()->text(),
              QStringLiteral("3 arquivo(s) em OneDrive > Aplicativos > Talvora — conta %1. Dois "
                             "cliques para abrir.")
                  .arg(account()));
    // Index 1 is the markers type and index 3 all types. Both switches are served from the
    // listings already read, so the count stays at one request per folder.
    d->typeCombo()->setCurrentIndex(1);
    EXPECT_EQ(d->table()->rowCount(), 1);
    d->typeCombo()->setCurrentIndex(3);
    EXPECT_EQ(standIn.seen("GET", "/graph/me/drive/special/").size(), 3);
    d->reload();
    // All types are shown at this point, so the refresh reads three folders again: 3 + 3 = 6.
    EXPECT_EQ(standIn.seen("GET", "/graph/me/drive/special/").size(), 6);

    // One folder that cannot be read empties the whole table.
    standIn.fail("GET", "/graph/me/drive/special/approot:/Encaixes:", 503);
    // The folders are read in order and the failing one is second, so the patterns have already
    // arrived and must still not be shown.
    d->reload();
    EXPECT_EQ(d->table()->rowCount(), 0);
    EXPECT_TRUE(d->statusLabel()->text().startsWith("Não consegui ler o OneDrive: "));
    EXPECT_TRUE(
        d->statusLabel()->text().endsWith("\nSem internet, use \"Cópias deste computador…\"."));
    EXPECT_FALSE(d->button("Abrir")->isEnabled());
    // Refreshing must stay possible after a failure, since it is how the user tries again.
    EXPECT_TRUE(d->button("Atualizar")->isEnabled());
}

TEST_F(Dialog, EmptyFolderSaysHowToFillIt)
{
    const auto d = open(markersFolder());
    EXPECT_EQ(d->statusLabel()->text(),
              QStringLiteral("OneDrive > Aplicativos > Talvora > Encaixes está vazia (conta %1). "
                             "Use Nuvem > Salvar na nuvem para mandar o primeiro arquivo.")
                  .arg(account()));
    EXPECT_FALSE(d->button("Abrir")->isEnabled());
}

TEST_F(Dialog, NewestFirstAndSizesByBytes)
{
    // The orders by date and by size differ on purpose: newest first gives nova, meio, antiga,
    // while size gives nova (900), antiga (3000), meio (20000).
    standIn.put(patternsFolder(), "antiga.mod", QByteArray(3000, 'a')).modified =
        "2025-01-02T10:00:00Z";
    standIn.put(patternsFolder(), "nova.mod", QByteArray(900, 'b')).modified =
        "2026-05-01T10:00:00Z";
    standIn.put(patternsFolder(), "meio.mod", QByteArray(20000, 'c')).modified =
        "2025-08-01T10:00:00Z";
    const auto d = open(patternsFolder());
    EXPECT_EQ(cell(*d, 0, 0), "nova.mod");
    EXPECT_EQ(cell(*d, 2, 0), "antiga.mod");
    EXPECT_EQ(cell(*d, 0, 4), "900 bytes");
    // 3000 / 1024 is 2.93 after rounding to two places, written with the comma of the locale; 900
    // is below 1024 and stays in bytes.
    EXPECT_EQ(cell(*d, 2, 4), "2,93 KiB");
    EXPECT_EQ(cell(*d, 0, 3), "Bia Lima");
    // Sorted as text, "19,53 KiB" of the largest file would come first; by bytes it comes last.
    d->table()->sortItems(4, Qt::AscendingOrder);
    EXPECT_EQ(cell(*d, 0, 0), "nova.mod");
    EXPECT_EQ(cell(*d, 2, 0), "meio.mod");
    // Opening the selected row takes the entry it carries, whatever the order.
    d->table()->selectRow(2);
    // After sorting, row 2 is no longer the entry with index 2 by rule; the index kept in the name
    // cell leads to the right one.
    ASSERT_TRUE(d->selectedEntry());
    EXPECT_EQ(d->selectedEntry()->item.name, "meio.mod");
}

TEST_F(Dialog, OpenDownloadsIntoTheMirror)
{
    standIn.put(markersFolder(), "Risco camisa.tlx", "conteudo do risco");
    const auto d = open(markersFolder());
    // No row is selected here by hand, because filling the table selects the first one. The
    // download is finished when the call returns.
    d->openSelected();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->selectedPath(), client.localPath(markersFolder(), "Risco camisa.tlx"));
    EXPECT_EQ(d->selectedFolder(), markersFolder());
    QFile f(d->selectedPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "conteudo do risco");
}

TEST_F(Dialog, AFileOpenAlreadyIsNotDownloaded)
{
    standIn.put(patternsFolder(), "saia.mod", "novo");
    const auto d = open(patternsFolder());
    QStringList asked;
    // Claims that every file is open and keeps the paths it was asked about.
    d->isOpen = [&asked](const QString& path) {
        asked << path;
        return true;
    };
    QString text;
    // The answer has to be arranged first, because the message box blocks openSelected() until
    // somebody closes it.
    testing_support::answerNextBox(QMessageBox::Ok, &text);
    d->openSelected();
    // The question must be put once, and with the path in the local mirror instead of the cloud
    // name.
    EXPECT_EQ(asked, QStringList{client.localPath(patternsFolder(), "saia.mod")});
    EXPECT_EQ(text, "saia.mod já está aberto numa aba. Para trazer a versão da nuvem de novo, "
                    "salve ou feche essa aba e abra outra vez.");
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->selectedPath(), asked.value(0));
    // No file was ever written, since the hook only pretends that it is open; this shows that the
    // dialog returns the path without downloading.
    EXPECT_TRUE(standIn.seen("GET", "/download/").isEmpty());
    EXPECT_FALSE(QFile::exists(d->selectedPath()));
}

TEST_F(Dialog, FailedDownloadKeepsTheDialogOpen)
{
    standIn.put(patternsFolder(), "saia.mod", "novo");
    const auto d = open(patternsFolder());
    // Set after the listing, so that the list loads normally and only the request for the item
    // fails.
    standIn.fail("GET", "/graph/me/drive/items/", 404);
    QString text;
    testing_support::answerNextBox(QMessageBox::Ok, &text);
    d->openSelected();
    EXPECT_TRUE(text.startsWith("Não consegui baixar saia.mod:\n")) << text.toStdString();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(d->selectedPath().isEmpty());
}

TEST_F(Dialog, CopyGoesWhereTheUserChose)
{
    standIn.put(sheetsFolder(), "ficha.fch", "ficha");
    const auto d = open(sheetsFolder());
    QTemporaryDir elsewhere;
    QStringList suggestions;
    // Stands in for the save dialog, records what the user would be offered and picks a name of
    // its own.
    d->askSavePath = [&](QWidget*, const QString& title, const QString& suggestion,
                         const QString& filter) {
        suggestions << title << suggestion << filter;
        return elsewhere.filePath("copia.fch");
    };
    d->saveCopyOfSelected();
    EXPECT_EQ(suggestions.value(0), "Salvar cópia de ficha.fch");
    // Only the end is checked, as the starting folder depends on the desktop location and on
    // earlier settings.
    EXPECT_TRUE(suggestions.value(1).endsWith("/ficha.fch"));
    EXPECT_EQ(suggestions.value(2), "Arquivo do Talvora (*.fch);;Todos os arquivos (*)");
    QFile f(elsewhere.filePath("copia.fch"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ficha");
    EXPECT_EQ(d->statusLabel()->text(), "Cópia salva em " + elsewhere.filePath("copia.fch"));
    EXPECT_EQ(settings::value("nuvem/pastaCopia").toString(), elsewhere.path());
    // A copy outside the mirror must not count as a cloud file, and saving one leaves the dialog
    // open.
    EXPECT_FALSE(OneDrive::isCloudFile(elsewhere.filePath("copia.fch")));
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The next copy starts in the folder of this one.
    suggestions.clear();
    // Returning an empty path acts as a cancelled dialog: nothing is saved, and only the suggested
    // path matters.
    d->askSavePath = [&](QWidget*, const QString&, const QString& suggestion, const QString&) {
        suggestions << suggestion;
        return QString();
    };
    d->saveCopyOfSelected();
    EXPECT_EQ(suggestions.value(0), elsewhere.filePath("ficha.fch"));
}

TEST_F(Dialog, OnlyWebPagesAreOpened)
{
    // The dates put a.mod first, so it is the selected row when the list opens.
    standIn.put(patternsFolder(), "a.mod", "a").modified = "2026-01-03T00:00:00Z";
    StandIn::File& b = standIn.put(patternsFolder(), "b.mod", "b");
    b.webUrl = "file:///etc/passwd";
    b.modified = "2025-01-01T00:00:00Z";
    standIn.put(patternsFolder(), "c.mod", "c").modified = "2025-01-02T00:00:00Z";
    const auto d = open(patternsFolder());
    ASSERT_EQ(cell(*d, 0, 0), "a.mod");
    d->viewOnline();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.value(0).startsWith("https://onedrive.example/"));

    // A local address the service might send is refused with a warning.
    for (int row = 0; row < 3; ++row) {
        // The row is found by name, so this part does not depend on the sort order.
        if (cell(*d, row, 0) == "b.mod")
            d->table()->selectRow(row);
    }
    // The button looks only at whether there is an address; its kind is checked when it is about
    // to be opened.
    EXPECT_TRUE(d->button("Ver no OneDrive")->isEnabled());
    QString text;
    testing_support::answerNextBox(QMessageBox::Ok, &text);
    d->viewOnline();
    EXPECT_TRUE(text.contains("file:///etc/passwd"));
    EXPECT_EQ(opened.size(), 1);

    // Sharing opens the page only through its own button.
    d->table()->selectRow(0);
    // Clicks by label, since the buttons were added with texts of their own. Cancelling must leave
    // the count of opened pages at one.
    testing_support::answerNext<QMessageBox>([](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == "Cancelar")
                b->click();
        }
    });
    d->shareSelected();
    EXPECT_EQ(opened.size(), 1);
    QString title;
    // The title is read while the box exists, because it is a local object of shareSelected() and
    // gone afterwards.
    testing_support::answerNext<QMessageBox>([&title](QMessageBox* box) {
        title = box->windowTitle();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == "Abrir o OneDrive")
                b->click();
        }
    });
    d->shareSelected();
    EXPECT_EQ(title, "Compartilhar a.mod");
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(Dialog, LocalCopyOpensWithoutAConnection)
{
    const QString copy = mirrorFile(markersFolder(), "risco.tlx", "r");
    // With the service failing, open() leaves an empty table; choosing a local copy needs neither
    // a row nor a listing.
    standIn.fail("GET", "/graph/", 0);
    const auto d = open(markersFolder());
    QString start;
    d->askOpenPath = [&](QWidget*, const QString& title, const QString& folder, const QString&) {
        EXPECT_EQ(title, "Cópias da nuvem neste computador");
        start = folder;
        return copy;
    };
    d->openLocalCopy();
    // One type is shown, so the start is its subfolder below the account's folder.
    EXPECT_EQ(start, client.accountRoot() + "/Encaixes");
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->selectedPath(), copy);
    // This name is taken from the directory that holds the copy, not from the type in the combo
    // box.
    EXPECT_EQ(d->selectedFolder(), markersFolder());
}

TEST_F(Dialog, Picture)
{
    standIn.put(patternsFolder(), "Calça social CL-2041.mod", QByteArray(48000, 'a'));
    standIn.put(markersFolder(), "Risco calça 150.tlx", QByteArray(210000, 'b')).modified =
        "2026-04-02T15:10:00Z";
    standIn.put(sheetsFolder(), "Ficha técnica CL-2041.fch", QByteArray(9000, 'c'));
    const auto d = open(QString());
    d->show();
    // The picture is taken only once the dialog is visible.
    testing_support::waitFor([&] { return d->isVisible(); });
    EXPECT_TRUE(d->grab().save(testing_support::picturePath("nuvem_abrir.png", "cloud/window")));
    // "Cancelar" itself contains "Cancel", so the check fails only for a button that has the word
    // in another form, such as an untranslated "Cancel".
    for (QPushButton* b : d->findChildren<QPushButton*>())
        EXPECT_FALSE(b->text().contains("Cancel") && b->text() != "Cancelar")
            << b->text().toStdString();
}

} // namespace
} // namespace cloud
