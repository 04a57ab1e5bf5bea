// Listing application subfolders and downloading their files.
#include "cloud/onedrive.h"

#include "cloud/testing/environment.h"

#include <QDir>
#include <QFile>

namespace cloud {
namespace {

using testing::CloudTest;
using testing::ScriptedInteraction;
using testing::ScriptedProgress;

// The marker text tells a file that cannot be opened from one that is empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class Listing : public CloudTest
{
};

TEST_F(Listing, ManyFilesComeInPagesAndFoldersAreSkipped)
{
    connectDirectly();
    // With the subfolder added below there are 451 entries, which at 200 a page makes pages of
    // 200, 200 and 51.
    for (int i = 0; i < 450; ++i)
        standIn.put(sheetsFolder(), QStringLiteral("ficha-%1.fch").arg(i), "x");
    testing::StandIn::File subfolder;
    subfolder.id = "SUB";
    subfolder.folder = sheetsFolder();
    subfolder.name = "Antigas";
    subfolder.isFolder = true;
    // Placed among the files rather than at the end, so the listing has to go on past it.
    standIn.drive.insert(10, subfolder);
    QList<RemoteItem> items;
    QString error;
    ASSERT_TRUE(client.listFolder(sheetsFolder(), &items, &error)) << error.toStdString();
    ASSERT_EQ(items.size(), 450);
    // The first and last names show that the pages are joined in the order they came.
    EXPECT_EQ(items.first().name, "ficha-0.fch");
    EXPECT_EQ(items.last().name, "ficha-449.fch");
    const QList<testing::SeenRequest> pages = standIn.seen("GET", "/graph/me/drive/special/");
    ASSERT_EQ(pages.size(), 3);
    // The space becomes %20 and "é" its two UTF-8 bytes, %C3%A9, while the colons around the
    // folder stay as they are.
    EXPECT_EQ(pages[0].target,
              "/graph/me/drive/special/approot:/Fichas%20t%C3%A9cnicas:/children?$select=id,name,"
              "size,lastModifiedDateTime,eTag,lastModifiedBy,file,webUrl&$top=200");
    // Pages two and three are reached through paging links, which still get the token because they
    // point to the same server as the first request.
    for (const auto& page : pages)
        EXPECT_TRUE(page.has("Authorization"));
}

TEST_F(Listing, ItemFields)
{
    connectDirectly();
    const QString firstId = standIn.put(patternsFolder(), "saia.mod", "12345").id;
    auto& plain = standIn.put(patternsFolder(), "blusa.mod", "1");
    // No fraction of a second here, unlike the first file, so both forms of time that
    // parseModified meets are covered.
    plain.modified = "2026-03-14T09:26:53Z";
    plain.modifiedBy = "";
    QList<RemoteItem> items;
    ASSERT_TRUE(client.listFolder(patternsFolder(), &items));
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, firstId);
    EXPECT_EQ(items[0].eTag, standIn.find(patternsFolder(), "saia.mod")->eTag);
    EXPECT_EQ(items[0].size, 5);
    EXPECT_EQ(items[0].modifiedBy, "Bia Lima");
    EXPECT_EQ(items[0].webUrl, "https://onedrive.example/" + items[0].id);
    // The 589 milliseconds must survive the parsing.
    EXPECT_EQ(items[0].modified, QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53, 589), Qt::UTC));
    EXPECT_EQ(items[1].modified, QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC));
    EXPECT_TRUE(items[1].modifiedBy.isEmpty());
}

TEST_F(Listing, Outcomes)
{
    struct Case
    {
        const char* what;
        std::function<void(Listing&)> arrange;
        bool ok;
        qsizetype items;
        QString error;
    } cases[] = {
        {"folder not made yet", [](Listing&) {}, true, 0, ""},
        {"service error on the first page",
         [](Listing& t) {
             // The expected text is the general one with the status number, which errorText gives
             // when the body holds no message.
             t.standIn.put(markersFolder(), "a.tlx", "a");
             t.standIn.fail("GET", "/graph/me/drive/special/", 503);
         },
         false, 0, "O OneDrive respondeu com erro 503."},
        {"error on a later page keeps the earlier items",
         [](Listing& t) {
             // 250 files make two pages. The first is answered and the second fails, so 200 items
             // remain and the message comes from the scripted body.
             for (int i = 0; i < 250; ++i)
                 t.standIn.put(markersFolder(), QStringLiteral("e%1.tlx").arg(i), "a");
             t.standIn.fail("GET", "/graph/me/drive/special/", 500,
                            R"({"error":{"message":"Falha na segunda página"}})", 1, 1);
         },
         false, 200, "Falha na segunda página"},
        {"paging link to another server is refused",
         [](Listing& t) {
             for (int i = 0; i < 250; ++i)
                 t.standIn.put(markersFolder(), QStringLiteral("e%1.tlx").arg(i), "a");
             // Only the host differs, the port being the same. That is enough for graphRequest to
             // refuse the link without sending anything, and the first page's 200 items stay.
             t.standIn.pagingOrigin = "http://127.0.0.2:" + QString::number(t.standIn.port());
         },
         false, 200, "O OneDrive indicou um endereço de outro servidor (127.0.0.2)."},
        {"not signed in", [](Listing& t) { t.client.disconnectAccount(); }, false, 0,
         "Entre na conta do OneDrive (Nuvem > Conectar)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // GoogleTest runs SetUp only once for the whole test, so it is called again here to keep
        // one row's files and scripted failures out of the next.
        SetUp();
        connectDirectly();
        c.arrange(*this);
        // Starts with one stale item: the rows that expect 0 items pass only if listFolder clears
        // the list first, even when it fails.
        QList<RemoteItem> items{RemoteItem()};
        QString error;
        EXPECT_EQ(client.listFolder(markersFolder(), &items, &error), c.ok);
        EXPECT_EQ(items.size(), c.items);
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(Listing, ShowsABusyProgress)
{
    connectDirectly();
    ScriptedInteraction ui;
    QList<RemoteItem> items;
    // A null `error` is accepted, as fail() checks it.
    ASSERT_TRUE(client.listFolder(sheetsFolder(), &items, nullptr, &ui));
    ASSERT_EQ(ui.progressLooks.size(), 1);
    EXPECT_EQ(ui.progressLooks[0].title, "OneDrive");
    EXPECT_EQ(ui.progressLooks[0].label, "Lendo a pasta Fichas técnicas do OneDrive…");
    // progressDialog sets only the title and the label, so this delay is the one ProgressLook
    // starts with.
    EXPECT_EQ(ui.progressLooks[0].showAfterMs, 700);
    // The dialog is destroyed when listFolder returns; the log kept by the script is what can
    // still be read.
    EXPECT_TRUE(ui.progressLogs[0]->busy);
}

class Download : public CloudTest
{
  public:
    // Takes the item from a real listing, so its id and eTag are the ones the client would get. If
    // the name is missing, the test is marked as failed and goes on with an empty item.
    RemoteItem listed(const QString& folder, const QString& name)
    {
        QList<RemoteItem> items;
        EXPECT_TRUE(client.listFolder(folder, &items));
        for (const RemoteItem& item : items)
            if (item.name == name)
                return item;
        ADD_FAILURE() << "not listed";
        return {};
    }
};

TEST_F(Download, FollowsTheRedirectWithoutTheToken)
{
    connectDirectly();
    standIn.put(patternsFolder(), "saia.mod", "conteudo da saia");
    // The service may redirect to another address or send the content at once; download() must
    // give the same bytes either way.
    for (bool redirect : {true, false}) {
        SCOPED_TRACE(redirect);
        standIn.redirectDownloads = redirect;
        // Cleared in each round so that the counts below do not include the previous one. The
        // listing's own requests go to another path and do not disturb them.
        standIn.requests.clear();
        QByteArray content;
        QString error;
        ASSERT_TRUE(client.download(listed(patternsFolder(), "saia.mod"), &content, &error))
            << error.toStdString();
        EXPECT_EQ(content, "conteudo da saia");
        const auto transfers = standIn.seen("GET", "/download/");
        ASSERT_EQ(transfers.size(), redirect ? 1 : 0);
        if (redirect) {
            // The second request is made with `authorize` false, so the token stays on the Graph
            // server.
            EXPECT_FALSE(transfers[0].has("Authorization"));
        }
        EXPECT_EQ(standIn.seen("GET", "/graph/me/drive/items/")[0].target,
                  "/graph/me/drive/items/ITEM%211/content");
    }
}

TEST_F(Download, IntoTheMirror)
{
    connectDirectly();
    standIn.put(patternsFolder(), "saia.mod", "nova");
    // The mirror already holds an older copy marked as unsent, so the download has both a file to
    // replace and a mark to clear.
    const QString path = mirrorFile(patternsFolder(), "saia.mod", "antiga com mudanças");
    client.addPending(path);
    // Reset after the preparation, so that the last check counts the download alone.
    changes = 0;
    const RemoteItem item = listed(patternsFolder(), "saia.mod");
    QString local;
    QString error;
    ASSERT_TRUE(client.downloadToLocal(patternsFolder(), item, &local, &error))
        << error.toStdString();
    EXPECT_EQ(local, path);
    EXPECT_EQ(readAll(path), "nova");
    const SyncState state = OneDrive::loadState(client.accountRoot());
    // The key is the folder and file name joined by "/", the same text downloadToLocal builds.
    EXPECT_EQ(state.etags.value("Modelagens/saia.mod"), item.eTag);
    EXPECT_TRUE(state.pending.isEmpty()) << "the download replaces unsent changes";
    EXPECT_EQ(changes, 1);
}

TEST_F(Download, IntoTheMirrorRefusesNamesThatLeaveTheFolder)
{
    connectDirectly();
    // These cover each condition of isPlainName: both separators, the two dot names, a NUL and the
    // empty name. The NUL is joined as a QChar because a plain literal would end at it.
    const QString names[] = {
        "../estado.json", "..", ".", "a/b.mod", "a\\b.mod", QString("a") + QChar(0) + "b.mod", ""};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        standIn.put(patternsFolder(), name, "invasor");
        RemoteItem item;
        item.id = standIn.find(patternsFolder(), name)->id;
        item.name = name;
        item.eTag = "t";
        standIn.requests.clear();
        QString error;
        EXPECT_FALSE(client.downloadToLocal(patternsFolder(), item, nullptr, &error));
        EXPECT_TRUE(error.startsWith("O OneDrive deu um nome de arquivo que não serve aqui"));
        // No request at all: the names are checked before the download starts.
        EXPECT_TRUE(standIn.requests.isEmpty());
    }
    // The first name would have landed on this very path, one level above the folder. Its absence
    // also shows that no state was saved.
    EXPECT_FALSE(QFile::exists(client.accountRoot() + "/estado.json"));
}

TEST_F(Download, Failures)
{
    connectDirectly();
    standIn.put(patternsFolder(), "saia.mod", "nova");
    const RemoteItem item = listed(patternsFolder(), "saia.mod");
    // This older copy must outlive the failed downloads below.
    const QString path = mirrorFile(patternsFolder(), "saia.mod", "antiga");

    // Cancelled in the middle: "Cancelado." and the copy as it was.
    ScriptedInteraction ui;
    ui.onProgress = [](ScriptedProgress& p) { p.press(); };
    QString error;
    EXPECT_FALSE(client.downloadToLocal(patternsFolder(), item, nullptr, &error, &ui));
    EXPECT_EQ(error, "Cancelado.");
    // value(0) gives an empty look if no dialog was asked for, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(ui.progressLooks.value(0).label, "Baixando saia.mod do OneDrive…");

    // The failure is set on the redirect's target, so the message must come from the second reply
    // and not from Graph's 302.
    standIn.fail("GET", "/download/", 404, R"({"error":{"message":"Item sumiu"}})");
    EXPECT_FALSE(client.downloadToLocal(patternsFolder(), item, nullptr, &error));
    EXPECT_EQ(error, "Item sumiu");
    // Both attempts failed before a QSaveFile was created.
    EXPECT_EQ(readAll(path), "antiga");

    // The mirror folder is taken by a file: the copy cannot be written.
    QDir(client.accountRoot() + "/Modelagens").removeRecursively();
    // With a file where the folder should be, mkpath fails and the target is never opened.
    QFile blocker(client.accountRoot() + "/Modelagens");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(client.downloadToLocal(patternsFolder(), item, nullptr, &error));
    EXPECT_EQ(error, "Não consegui gravar a cópia em " +
                         QDir::toNativeSeparators(client.accountRoot() + "/Modelagens/saia.mod") +
                         ".");
    // The download itself worked, but the tag is stored only after the commit.
    EXPECT_FALSE(OneDrive::loadState(client.accountRoot()).etags.contains("Modelagens/saia.mod"));

    // Signed out after listing.
    client.disconnectAccount();
    // With the token the content can still be fetched, so the refusal comes from the later step,
    // where localPath finds no account and returns an empty path.
    ASSERT_TRUE(client.storeTokens(standIn.issueTokens())); // a token, but no account
    EXPECT_FALSE(client.downloadToLocal(patternsFolder(), item, nullptr, &error));
    EXPECT_EQ(error, "Entre na conta do OneDrive.");
}

TEST_F(Download, FreeCopy)
{
    connectDirectly();
    standIn.put(sheetsFolder(), "f.fch", "ficha");
    const RemoteItem item = listed(sheetsFolder(), "f.fch");
    // Beside the mirror's root, not inside it.
    const QString target = QDir::cleanPath(OneDrive::localRoot() + "/../copia.fch");
    QString error;
    ASSERT_TRUE(client.saveCopy(item, target, &error)) << error.toStdString();
    EXPECT_EQ(readAll(target), "ficha");
    EXPECT_FALSE(QFile::exists(client.accountRoot() + "/estado.json")) << "no link to the cloud";

    // saveCopy does not create folders, so the open fails. Only the start of the message is
    // compared, because the reason in parentheses comes from the system.
    const QString blocked = QDir::cleanPath(OneDrive::localRoot() + "/../nao-existe/copia.fch");
    EXPECT_FALSE(client.saveCopy(item, blocked, &error));
    EXPECT_TRUE(
        error.startsWith("Não consegui gravar em " + QDir::toNativeSeparators(blocked) + " ("));
}

} // namespace
} // namespace cloud
