// The window's cloud commands and the technical sheet as its page, against the loopback
// stand-in of the identity platform and Graph.
#include "app/shell/cloud_commands.h"

#include "app/shell/marker_tabs.h"
#include "app/shell/page_stack.h"
#include "app/shell/sheet_page.h"
#include "app/shell/status_bar.h"
#include "app/shell/testing/window_fixture.h"
#include "app/shell/top_bar.h"
#include "cloud/onedrive.h"
#include "cloud/testing/stand_in.h"
#include "cloud/window/cloud_dialog.h"
#include "core/settings/settings_store.h"
#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"
#include "techsheet/testing/shirt_sheet.h"
#include "techsheet/window/sheet_view.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/draft_workspace.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

using testing_support::answerNext;
using testing_support::answerNextBox;
using testing_support::WindowTest;

class CloudWindow : public WindowTest
{
  protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Made once the application exists: its server serves from the event loop.
        standIn = std::make_unique<cloud::testing::StandIn>();
        standIn->attach(client());
        // Signing in by hand would open a real browser; this opener swallows the address and
        // reports that nothing was opened.
        client().setBrowserOpener([](const QUrl&) { return false; });
    }

    // The same instance the window's commands use, so a change made here shows up in the window's
    // controls.
    static cloud::OneDrive& client() { return cloud::OneDrive::instance(); }
    // Connects without the browser login: tokens go straight into the client and the account's
    // mail into the settings. Neither write is relied on to update the controls, hence the
    // explicit refresh at the end. The ASSERT leaves this helper but not the calling test.
    void signIn()
    {
        ASSERT_TRUE(client().storeTokens(standIn->issueTokens()));
        settings::setValue(QStringLiteral("nuvem/onedrive/conta"), standIn->mail);
        window->refreshCloudStatus();
    }
    // The next text question is answered with `text`.
    static void type(const QString& text)
    {
        // Must be armed before the command that opens the dialog, because that command does not
        // return until the dialog is closed.
        answerNext<QInputDialog>([text](QInputDialog* d) {
            d->setTextValue(text);
            d->accept();
        });
    }
    // Runs `answer` on the next cloud dialog once its first listing is read.
    static void answerListed(std::function<void(cloud::CloudDialog*)> answer)
    {
        // The dialog exists before its listing has arrived, so the answer is held back by a poll.
        // The folder first shown must hold at least one file: an empty table has no current row
        // and the answer would not run.
        answerNext<cloud::CloudDialog>([answer](cloud::CloudDialog* d) {
            // Parented to the dialog, so a dialog closed early takes the timer with it.
            auto* poll = new QTimer(d);
            QObject::connect(poll, &QTimer::timeout, d, [poll, d, answer] {
                // currentRow() is -1 until a row is selected, and openSelected() needs one.
                if (d->table()->currentRow() < 0)
                    return;
                // Stopped before answering: an answer that runs an event loop of its own would
                // otherwise let the timer fire again and answer twice.
                poll->stop();
                // Deferred, since this code runs inside the timer's own signal.
                poll->deleteLater();
                answer(d);
            });
            poll->start(10);
        });
    }
    // Gives the current marker two pieces, so that saving has content to write and the conflict
    // test has a first piece to move.
    void placePieces()
    {
        marker_testing::place(*window->currentDocument(),
                              {marker_testing::square(200, 150, 150),
                               marker_testing::square(300, 500, 200)});
    }

    std::unique_ptr<cloud::testing::StandIn> standIn;
};

// Takes one window through not connected, connected, two files pending, all sent and disconnected.
// Each stage starts from the state the previous one left, so the blocks cannot be reordered.
TEST_F(CloudWindow, ButtonBadgeAndMenuFollowTheState)
{
    CloudCommands* c = window->cloud();
    QToolButton* button = window->cloudButton();
    QToolButton* badge = window->cloudBadge();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(button->objectName(), "TopButton");
    EXPECT_EQ(badge->objectName(), "CloudBadge");
    EXPECT_EQ(badge->menu(), button->menu());
    EXPECT_EQ(button->text(), "Nuvem  ▾");
    EXPECT_TRUE(button->toolTip().startsWith("OneDrive: não conectado\n"));
    // Asked relative to the window, so the result tells whether the badge itself is hidden and
    // does not depend on the window being shown.
    EXPECT_FALSE(badge->isVisibleTo(window.get()));
    EXPECT_EQ(c->cloudConnectAction()->text(), "Conectar OneDrive…");
    EXPECT_FALSE(c->cloudDisconnectAction()->isVisible());
    EXPECT_FALSE(c->uploadPendingAction()->isVisible());
    EXPECT_FALSE(c->cloudAppCodeAction()->isVisible());
    const QList<QAction*> entries = button->menu()->actions();
    // actions() lists hidden entries and separators too, so the count stays 7 although several
    // entries are invisible at this point.
    ASSERT_EQ(entries.size(), 7);
    EXPECT_EQ(entries[0], c->openFromCloudAction());
    EXPECT_EQ(entries[2], c->uploadPendingAction());
    EXPECT_TRUE(entries[3]->isSeparator());
    EXPECT_EQ(entries[6], c->cloudAppCodeAction());
    // The top bar holds the button between the theme's separator and the help button.
    const QLayout* top = window->topBar()->layout();
    EXPECT_LT(top->indexOf(window->topBar()->themeButton()), top->indexOf(button));
    // Adjacent indexes mean that nothing lies between the two, since a spacer would take up an
    // index of its own.
    EXPECT_EQ(top->indexOf(button) + 1, top->indexOf(window->topBar()->helpButton()));

    signIn();
    const QString account = standIn->mail;
    EXPECT_TRUE(badge->isVisibleTo(window.get()));
    EXPECT_EQ(badge->text(), "● OneDrive: " + account);
    // Text, fill and border share one green: #18894a is 24, 137, 74 in decimal, with alpha 38 of
    // 255 for the fill and 110 for the border. Only the beginning of the style sheet is pinned.
    EXPECT_TRUE(badge->styleSheet().startsWith(
        "QToolButton#CloudBadge { color: #18894a; background: rgba(24,137,74,38); border: 1px "
        "solid rgba(24,137,74,110);"))
        << badge->styleSheet().toStdString();
    EXPECT_EQ(c->cloudConnectAction()->text(), "Trocar de conta…");
    EXPECT_TRUE(c->cloudDisconnectAction()->isVisible());

    // Two files saved in the cloud folder without a connection: amber, with the count.
    for (const char* name : {"a.mod", "b.mod"}) {
        const QString path = client().localPath(cloud::patternsFolder(), name);
        // The local folder need not exist yet, and opening a file for writing does not create its
        // directories.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile(path).open(QIODevice::WriteOnly);
        // No refresh is called here, unlike in signIn(): the client's own change notice has to
        // bring the button, badge and menu up to date.
        client().addPending(path);
    }
    EXPECT_EQ(button->text(), "Nuvem (2 pendente)  ▾");
    EXPECT_EQ(badge->text(), "● OneDrive: " + account + "  ·  2 pendente");
    EXPECT_TRUE(badge->styleSheet().contains("color: #b06a00;"));
    EXPECT_TRUE(c->uploadPendingAction()->isVisible());
    EXPECT_EQ(c->uploadPendingAction()->text(), "Enviar pendentes (2)");
    // With the marker figures beside it the amber badge needs a window of 1600 px or more.
    window->resize(1680, 900);
    // Lets the resize and layout events run before widths are measured.
    settle(200);
    // A badge as wide as its size hint has not been squeezed by its neighbours, so its text is
    // shown whole.
    EXPECT_EQ(badge->width(), badge->sizeHint().width());
    EXPECT_TRUE(window->grab().save(testing_support::shellPicture("nuvem_janela.png")));
    // A message finds room left of the badge, whole: on more lines when the figures and the
    // badge leave too little.
    const QString message = QStringLiteral("Tudo enviado para o OneDrive.");
    showStatus(message);
    settle(100);
    QLabel* shown = window->status()->messageLabel();
    EXPECT_EQ(shown->text(), message);
    EXPECT_LE(shown->geometry().right(), badge->x());
    // Measures the height the message needs when wrapped at the label's actual width; 1 << 20 is
    // merely a height too large to limit the result. The label must be at least that tall, or the
    // last lines would be cut off.
    EXPECT_GE(shown->contentsRect().height(),
              shown->fontMetrics()
                  .boundingRect(0, 0, shown->contentsRect().width(), 1 << 20,
                                Qt::AlignLeft | Qt::TextWordWrap, message)
                  .height());

    // Sending them empties the list.
    c->uploadPendingAction()->trigger();
    // Can be checked at once, because sending waits in a nested event loop and trigger() returns
    // after the uploads are done.
    EXPECT_EQ(client().pendingCount(), 0);
    EXPECT_EQ(statusText(), "Tudo enviado para o OneDrive.");
    EXPECT_EQ(badge->text(), "● OneDrive: " + account);

    // Disconnecting asks first; the badge goes.
    answerNextBox(QMessageBox::Yes);
    c->cloudDisconnectAction()->trigger();
    EXPECT_FALSE(client().isConnected());
    EXPECT_FALSE(badge->isVisibleTo(window.get()));
}

// A theme change alone must restyle the badge, in the connected and the pending state; no refresh
// is called after setTheme().
TEST_F(CloudWindow, TheBadgeTakesTheColoursOfANewTheme)
{
    signIn();
    QToolButton* badge = window->cloudBadge();
    theme::setTheme(theme::Kind::Dark);
    EXPECT_TRUE(badge->styleSheet().contains("color: #4cd97b;")) << badge->styleSheet().toStdString();
    const QString path = client().localPath(cloud::patternsFolder(), "a.mod");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile(path).open(QIODevice::WriteOnly);
    client().addPending(path);
    EXPECT_TRUE(badge->styleSheet().contains("color: #ffb547;"));
    // The file is still pending, so the light theme has to give its amber here and not the green
    // of a plain connection.
    theme::setTheme(theme::Kind::Light);
    EXPECT_TRUE(badge->styleSheet().contains("color: #b06a00;"));
}

// Covers the delayed send with a second window: the client keeps the account and the pending file
// while the first window is destroyed and another is built.
TEST_F(CloudWindow, FilesLeftPendingGoUpQuietlyAfterTheStart)
{
    // The window of the fixture was made without an account: its send at start finds nothing
    // to do. A window made while connected with a file pending sends it by itself.
    signIn();
    const QString path = client().localPath(cloud::patternsFolder(), "de ontem.mod");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("modelagem");
    // Flushes the content to disk, so that the upload reads the full file.
    file.close();
    client().addPending(path);
    // The old window goes first, so that two windows do not react to the shared client at the same
    // time.
    window.reset();
    standIn->requests.clear();
    window = std::make_unique<MainWindow>();
    // Still pending right after construction: the send waits for its 5 s timer and must not hold
    // up the start.
    EXPECT_EQ(client().pendingCount(), 1);
    // Needs the event loop to run for longer than that delay, plus the time of the upload itself.
    ASSERT_TRUE(testing_support::waitFor([this] { return client().pendingCount() == 0; }));
    ASSERT_NE(standIn->find(cloud::patternsFolder(), "de ontem.mod"), nullptr);
    EXPECT_EQ(standIn->find(cloud::patternsFolder(), "de ontem.mod")->content, "modelagem");
}

// Declining the connection must leave no trace, neither a request nor a folder on disk.
TEST_F(CloudWindow, WithoutAnAccountSavingAsksToConnectFirst)
{
    placePieces();
    QString question;
    answerNextBox(QMessageBox::No, &question);
    window->saveToCloud();
    EXPECT_TRUE(question.endsWith("Conectar agora?"));
    EXPECT_TRUE(standIn->requests.isEmpty());
    // Lists directories alone and is also empty when the root does not exist, so either state
    // passes as nothing written.
    EXPECT_TRUE(QDir(cloud::OneDrive::localRoot()).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).isEmpty());
}

// Saves a marker to the cloud, then changes both sides and declines the upload, which must keep
// the cloud's version and still write the local file.
TEST_F(CloudWindow, MarkerSavedToTheCloudAndAConflictLater)
{
    signIn();
    placePieces();
    // Holds characters a file name cannot carry: the colon and the slash each become a hyphen, the
    // final dot is dropped and the extension is added, giving "Risco- verão-2027.tlx".
    type(QStringLiteral("Risco: verão/2027."));
    window->saveToCloud();
    const QString name = QStringLiteral("Risco- verão-2027.tlx");
    const cloud::testing::StandIn::File* sent = standIn->find(cloud::markersFolder(), name);
    ASSERT_NE(sent, nullptr);
    const QString local = client().localPath(cloud::markersFolder(), name);
    QFile written(local);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent->content, written.readAll());
    EXPECT_EQ(statusText(), "Salvo e enviado para o OneDrive: " + name);
    // The tab now belongs to the local copy in the cloud folder, which is why a later plain save
    // is uploaded as well.
    EXPECT_EQ(window->markerTabs()->currentRecord()->filePath, local);
    EXPECT_TRUE(window->isFileOpen(local));

    // Changed on another computer meanwhile: the next plain save asks before replacing it.
    standIn->find(cloud::markersFolder(), name)->eTag = QStringLiteral("\"outro\"");
    // Shifts the first piece by 50 in x, through a copy of its state, so the local marker differs
    // from what was sent.
    window->currentDocument()->applyState(0, [&] {
        PieceState s = window->currentDocument()->pieces()[0].state;
        s.x += 50;
        return s;
    }());
    QString conflict;
    // The box is answered by its button's text, as its choices carry their own wording.
    answerNext<QMessageBox>([&conflict](QMessageBox* box) {
        conflict = box->text();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == "Não enviar")
                b->click();
        }
    });
    // Returns true even though the upload was declined: the local file was written, and that
    // counts as saved.
    ASSERT_TRUE(window->saveMarker(false));
    EXPECT_EQ(conflict, name + " foi alterado na nuvem (por outro computador) depois que você "
                               "abriu.");
    EXPECT_EQ(statusText(), name + " salvo só neste computador (a versão da nuvem foi mantida).");
}

// Names are compared without regard to case: typing "risco" must find "RISCO.tlx" and replace that
// file instead of adding a second one.
TEST_F(CloudWindow, ANameOnlyInAnotherCaseAsksToReplace)
{
    signIn();
    placePieces();
    standIn->put(cloud::markersFolder(), "RISCO.tlx", "antigo");
    // Built with the same local time zone and short format as the question, so the expected text
    // holds on machines with other settings.
    const QString modified = QLocale().toString(
        QDateTime::fromString("2026-03-14T09:26:53.589Z", Qt::ISODateWithMs).toLocalTime(),
        QLocale::ShortFormat);
    type(QStringLiteral("risco"));
    QString question;
    answerNextBox(QMessageBox::Yes, &question);
    window->saveToCloud();
    EXPECT_EQ(question, "Já existe RISCO.tlx na nuvem (alterado em " + modified +
                            " por Bia Lima).\nSubstituir?");
    EXPECT_NE(standIn->find(cloud::markersFolder(), "RISCO.tlx")->content, "antigo");
    // Exactly one entry under any spelling proves a replacement; a second file beside the first
    // would give 2.
    EXPECT_EQ(std::count_if(standIn->drive.cbegin(), standIn->drive.cend(),
                            [](const cloud::testing::StandIn::File& f) {
                                return f.name.compare("risco.tlx", Qt::CaseInsensitive) == 0;
                            }),
              1);
    // The local copy takes the cloud's spelling, not the typed one.
    EXPECT_TRUE(QFile::exists(client().localPath(cloud::markersFolder(), "RISCO.tlx")));

    // A name of dots and blanks saves nothing.
    standIn->requests.clear();
    type(QStringLiteral(". . ."));
    window->saveToCloud();
    // Not even a lookup is made: cleaning leaves an empty name, and the command stops before
    // asking the cloud whether it exists.
    EXPECT_TRUE(standIn->seen("GET", "/graph/").isEmpty());
}

// Opens one marker and one sheet through the same command and checks that each lands on its own
// page, then starts a save from the sheet. Mode 2 is the marker page, 3 the sheet and 0 the
// patterns.
TEST_F(CloudWindow, FilesOpenFromTheCloudOnTheirPage)
{
    signIn();
    // A marker written by this program, and a sheet.
    placePieces();
    const QString saved = dir.filePath("risco.tlx");
    ASSERT_TRUE(window->saveMarker(false, saved));
    QFile markerFile(saved);
    ASSERT_TRUE(markerFile.open(QIODevice::ReadOnly));
    standIn->put(cloud::markersFolder(), "Risco da nuvem.tlx", markerFile.readAll());
    standIn->put(cloud::sheetsFolder(), "Ficha técnica CL-2041.fch",
                techsheet::save(techsheet::testing::shirtSheet()));

    answerListed([](cloud::CloudDialog* d) {
        EXPECT_EQ(d->typeCombo()->currentText(), "Encaixes (.tlx)");
        d->openSelected();
    });
    window->openFromCloud();
    EXPECT_EQ(window->mode(), 2);
    const QString local = client().localPath(cloud::markersFolder(), "Risco da nuvem.tlx");
    // The record points at the downloaded copy in the cloud folder, so saving it again uploads it.
    EXPECT_EQ(window->markerTabs()->currentRecord()->filePath, local);
    EXPECT_EQ(statusText(),
              "Aberto da nuvem: Risco da nuvem.tlx. Ctrl+S salva e envia para o OneDrive.");

    answerListed([](cloud::CloudDialog* d) {
        // Switches the dialog to sheets. The poll covers the first listing alone, so
        // openSelected() relies on the new rows being there when this call returns.
        d->typeCombo()->setCurrentIndex(2);
        d->openSelected();
    });
    window->openFromCloud();
    EXPECT_EQ(window->mode(), 3);
    EXPECT_EQ(window->techSheet()->openedPath(),
              client().localPath(cloud::sheetsFolder(), "Ficha técnica CL-2041.fch"));
    EXPECT_EQ(window->techSheet()->sheet().moldes.size(), 5u);
    settle(200);
    EXPECT_TRUE(window->grab().save(testing_support::shellPicture("ficha_janela.png")));

    // Saving the sheet to the cloud proposes the name of its file; cancelling sends nothing.
    standIn->requests.clear();
    QString proposed;
    answerNext<QInputDialog>([&proposed](QInputDialog* d) {
        proposed = d->textValue();
        d->reject();
    });
    window->saveToCloud();
    // The proposal is the bare name, without folder or ".fch"; the extension is put back when
    // saving.
    EXPECT_EQ(proposed, "Ficha técnica CL-2041");
    EXPECT_TRUE(standIn->seen("PUT", "/graph/").isEmpty());
}

// Checks the stored name for each typed one, and that a first save under a name carries no
// condition from an older file.
TEST_F(CloudWindow, PatternNamesAreCleanedAndSentWithoutAnOldVersion)
{
    signIn();
    window->setMode(0);
    // Forbidden characters become hyphens, including # and %, so "saia #3 100%" ends as "saia -3
    // 100-.mod". Blanks at the ends are trimmed, and an extension already typed is kept in its own
    // case, so "BLUSA.MOD" gains no second one.
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"Calça: inverno/27.", "Calça- inverno-27.mod"},
        {"  BLUSA.MOD ", "BLUSA.MOD"},
        {"saia #3 100%", "saia -3 100-.mod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A version left from an earlier file of that name is not sent with this one.
        client().rememberETag(cloud::patternsFolder(), c.stored, QStringLiteral("\"velho\""));
        // Cleared per case, so that the single PUT counted below belongs to this name.
        standIn->requests.clear();
        type(QString::fromUtf8(c.typed));
        window->saveToCloud();
        const QString local = client().localPath(cloud::patternsFolder(), c.stored);
        EXPECT_TRUE(QFile::exists(local));
        EXPECT_EQ(window->draftWorkspace()->currentFile(), local);
        EXPECT_NE(standIn->find(cloud::patternsFolder(), c.stored), nullptr);
        const QList<core::testing::HttpRequest> puts = standIn->seen("PUT", "/graph/");
        // An ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(puts.size(), 1);
        // If-Match makes a server refuse the write when its version differs, so sending the stale
        // one could block a new file.
        EXPECT_FALSE(puts.front().has("If-Match"));
        EXPECT_EQ(statusText(), "Salvo e enviado para o OneDrive: " + QString::fromUtf8(c.stored));
    }
}

// A known folder wins over the extension: "Encaixes" with a.mod still gives the markers. In other
// folders the extension decides, in any case, and whatever is neither .tlx nor .fch, even a name
// without an extension, goes to the patterns.
TEST_F(CloudWindow, AFileOfNoKnownFolderOpensByItsExtension)
{
    const struct
    {
        const char* folder;
        const char* path;
        QString expected;
    } cases[] = {
        {"Encaixes", "/x/a.mod", cloud::markersFolder()},
        {"Fichas técnicas", "/x/a", cloud::sheetsFolder()},
        {"Modelagens", "/x/a.tlx", cloud::patternsFolder()},
        {"copias", "/x/RISCO.TLX", cloud::markersFolder()},
        {"", "/x/ficha.Fch", cloud::sheetsFolder()},
        {"Downloads", "/x/calca.zqmod", cloud::patternsFolder()},
        {"Downloads", "/x/semextensao", cloud::patternsFolder()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CloudCommands::folderOfOpened(QString::fromUtf8(c.folder), c.path), c.expected)
            << c.folder << " " << c.path;
    }
}

// Switching to the sheet must fill it from the open work, enable the cloud commands and turn off
// the marker's own save.
TEST_F(CloudWindow, TheSheetIsModeThree)
{
    QButtonGroup* modes = window->topBar()->modeButtons();
    EXPECT_TRUE(modes->button(3)->isEnabled());
    EXPECT_TRUE(window->actions()->modeActions()[3]->isEnabled());
    placePieces();
    window->setMode(3);
    EXPECT_EQ(window->mode(), 3);
    EXPECT_EQ(window->pages()->stack()->currentWidget(), window->techSheet());
    // The title names the pattern the sheet is made from, not the marker.
    EXPECT_EQ(window->windowTitle(),
              "Talvora - Sistema de Desenvolvimento de Vestuário — Ficha técnica — Modelagem sem "
              "nome");
    // The marker tab that was current gives the consumption block.
    EXPECT_TRUE(window->techSheet()->sheet().hasMarker);
    // The consumption block carries the name of the marker tab, here the default one of an unsaved
    // marker.
    EXPECT_EQ(window->techSheet()->sheet().nome, "Encaixe 1");
    // The cloud commands stay usable here; the marker's are not.
    EXPECT_TRUE(window->cloud()->saveToCloudAction()->isEnabled());
    EXPECT_FALSE(window->actions()->action(ActionId::Save)->isEnabled());
    // An empty sheet is not saved to the cloud.
    QString text;
    answerNextBox(QMessageBox::Ok, &text);
    window->saveToCloud();
    EXPECT_EQ(text, "A ficha está vazia: abra uma modelagem ou uma ficha primeiro.");
}

// Cancelling the question about unsaved changes must stop the window from closing.
TEST_F(CloudWindow, ClosingAsksAboutAChangedSheet)
{
    const QString path = dir.filePath("ficha.fch");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(techsheet::save(techsheet::testing::shirtSheet()));
    f.close();
    window->setMode(3);
    ASSERT_TRUE(window->techSheet()->openPath(path));
    window->techSheet()->lineEdit("cliente")->setText("Outra loja");
    // setText() does not emit editingFinished, so it is sent by hand to make the sheet take the
    // new value and count as changed.
    emit window->techSheet()->lineEdit("cliente")->editingFinished();
    QString question;
    answerNextBox(QMessageBox::Cancel, &question);
    // close() handles the question before it returns, so the window's state and the captured text
    // can be checked straight away.
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(question, "A ficha \"ficha.fch\" foi alterada. Salvar antes de sair dela?");
}

} // namespace
