// Upload of mirror files, the upload after a save and the pending list.
#include "cloud/onedrive.h"

#include "cloud/testing/environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cloud {
namespace {

using testing::CloudTest;
using testing::ScriptedInteraction;
using testing::ScriptedProgress;

// The first term alone repeats every 256 bytes, so the block number is added to make pieces
// differ. Byte 0 is 0, while byte 3276800, the start of the second piece, is 800 & 0xff = 32;
// pieces stored in the wrong order would therefore show.
QByteArray pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + i / 4096) & 0xff);
    return bytes;
}

// Starts each test with a connected client. Its helpers read the saved state through loadState(),
// so the tests check what was really written for the account and not what the client reports about
// itself.
class Upload : public CloudTest
{
  public:
    void SetUp() override
    {
        CloudTest::SetUp();
        connectDirectly();
    }
    QString storedTag(const QString& relative)
    {
        return OneDrive::loadState(client.accountRoot()).etags.value(relative);
    }
    QStringList pending() { return OneDrive::loadState(client.accountRoot()).pending; }
    // Cuts the client off: Graph on a port nobody listens on.
    void goOffline() { client.graphBase = qEnvironmentVariable("ZQ_TEST_ONEDRIVE") + "/graph"; }
};

// Covers the empty file, the largest size for one request and the first size above it. 4194305
// bytes make two pieces, 3276800 and 917505.
TEST_F(Upload, SimpleUpToFourMebibytesSessionAbove)
{
    for (qint64 size : {qint64(0), qint64(4194304), qint64(4194305)}) {
        SCOPED_TRACE(size);
        standIn.requests.clear();
        const QString path = mirrorFile(markersFolder(), "e.tlx", pattern(size));
        QString error;
        ASSERT_EQ(client.upload(path, false, &error), UploadResult::Sent) << error.toStdString();
        EXPECT_EQ(standIn.find(markersFolder(), "e.tlx")->content, pattern(size));
        const auto simple = standIn.seen("PUT", "/graph/");
        const auto session = standIn.seen("POST", "/graph/");
        if (size <= 4194304) {
            // The fatal check comes first because the next lines index the list, which would be
            // out of range if nothing had been sent.
            ASSERT_EQ(simple.size(), 1);
            EXPECT_EQ(simple[0].target, "/graph/me/drive/special/approot:/Encaixes/e.tlx:/content");
            EXPECT_EQ(simple[0].header("Content-Type"), "application/octet-stream");
            EXPECT_TRUE(session.isEmpty());
        } else {
            EXPECT_TRUE(simple.isEmpty());
            ASSERT_EQ(session.size(), 1);
            EXPECT_EQ(standIn.seen("PUT", "/upload/").size(), 2);
        }
    }
}

// The small first upload is there to store a tag. Only then does the session request have a
// condition to carry, and only then does its absence from the pieces prove something.
TEST_F(Upload, SessionSendsRangesWithoutTokenOrCondition)
{
    const qint64 total = 9449529;
    const QString path = mirrorFile(sheetsFolder(), "grande.fch", "velha");
    ASSERT_EQ(client.upload(path, false), UploadResult::Sent);
    const QString firstTag = storedTag("Fichas técnicas/grande.fch");
    ASSERT_FALSE(firstTag.isEmpty());

    // Overwrites the local copy only; the cloud item keeps the tag just stored, so the condition
    // holds and the upload goes through.
    mirrorFile(sheetsFolder(), "grande.fch", pattern(total));
    standIn.requests.clear();
    ScriptedInteraction ui;
    QString error;
    ASSERT_EQ(client.upload(path, false, &error, &ui), UploadResult::Sent) << error.toStdString();

    const auto created = standIn.seen("POST", "/graph/");
    ASSERT_EQ(created.size(), 1);
    // The space and the accented letter are encoded as UTF-8 bytes, "é" becoming %C3%A9, while the
    // slash between folder and name stays as it is.
    EXPECT_EQ(created[0].target, "/graph/me/drive/special/approot:/Fichas%20t%C3%A9cnicas/"
                                 "grande.fch:/createUploadSession");
    EXPECT_EQ(created[0].body, R"({"item":{"@microsoft.graph.conflictBehavior":"replace"}})");
    EXPECT_EQ(created[0].header("Content-Type"), "application/json");
    EXPECT_EQ(created[0].header("If-Match"), firstTag.toUtf8());
    const auto pieces = standIn.seen("PUT", "/upload/");
    // Two full pieces of 3276800 bytes and a last one of 2895929, each range ending one byte
    // before the next begins.
    const QByteArray ranges[] = {"bytes 0-3276799/9449529", "bytes 3276800-6553599/9449529",
                                 "bytes 6553600-9449528/9449529"};
    ASSERT_EQ(pieces.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].header("Content-Range"), ranges[i]);
        EXPECT_EQ(pieces[i].header("Content-Type"), "application/octet-stream");
        EXPECT_FALSE(pieces[i].has("Authorization"));
        EXPECT_FALSE(pieces[i].has("If-Match"));
    }
    EXPECT_EQ(standIn.find(sheetsFolder(), "grande.fch")->content, pattern(total));
    // The new tag comes from the answer to the last piece, since that is the reply upload() still
    // holds when the loop ends.
    EXPECT_EQ(storedTag("Fichas técnicas/grande.fch"),
              standIn.find(sheetsFolder(), "grande.fch")->eTag);
    ASSERT_EQ(ui.progressLooks.size(), 1);
    EXPECT_EQ(ui.progressLooks[0].label, "Enviando grande.fch para o OneDrive…");
    // Whole percentages rounded down: 3276800 of 9449529 bytes is 34.6, so 34; twice that is 69.3,
    // so 69; the last piece always reaches 100.
    EXPECT_EQ(ui.progressLogs[0]->values, (QList<int>{34, 69, 100}));
}

// 7000000 bytes need three pieces, so stopping after one leaves the session unfinished. The file
// must then be queued, and the cloud must not show a partial item.
TEST_F(Upload, SessionCancelledBetweenPieces)
{
    const QString path = mirrorFile(markersFolder(), "e.tlx", pattern(7000000));
    ScriptedInteraction ui;
    ui.onProgress = [](ScriptedProgress& p) { p.cancelAt = 1; };
    QString error;
    EXPECT_EQ(client.upload(path, false, &error, &ui), UploadResult::Deferred);
    EXPECT_EQ(error,
              "Envio cancelado: o arquivo ficou neste computador e vai para a nuvem depois.");
    EXPECT_EQ(standIn.seen("PUT", "/upload/").size(), 1);
    EXPECT_EQ(pending(), QStringList{"Encaixes/e.tlx"});
    EXPECT_EQ(standIn.find(markersFolder(), "e.tlx"), nullptr);
}

// Follows one file through the three cases: no stored tag, a stored tag that no longer matches,
// and a forced upload that leaves the condition out.
TEST_F(Upload, VersionCondition)
{
    const QString path = mirrorFile(patternsFolder(), "saia.mod", "minha");
    ASSERT_EQ(client.upload(path, false), UploadResult::Sent);
    EXPECT_FALSE(standIn.requests.last().has("If-Match")) << "no stored tag, no condition";
    const QString mine = storedTag("Modelagens/saia.mod");
    EXPECT_EQ(mine, standIn.find(patternsFolder(), "saia.mod")->eTag);

    // Stands for a save from another computer. It changes the cloud item's tag, while the one
    // stored here stays behind.
    standIn.put(patternsFolder(), "saia.mod", "de outro computador");
    standIn.requests.clear();
    // A marker value, so the check below can tell that a Conflict leaves the caller's text alone
    // instead of clearing it.
    QString error = "untouched";
    EXPECT_EQ(client.upload(path, false, &error), UploadResult::Conflict);
    EXPECT_EQ(standIn.requests.last().header("If-Match"), mine.toUtf8());
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(storedTag("Modelagens/saia.mod"), mine);
    EXPECT_TRUE(pending().isEmpty());

    EXPECT_EQ(client.upload(path, true), UploadResult::Sent);
    EXPECT_FALSE(standIn.requests.last().has("If-Match"));
    EXPECT_EQ(standIn.find(patternsFolder(), "saia.mod")->content, "minha");
}

// Each row pairs a server behaviour with the result, the start of the error text and whether the
// file is queued. Failed appears with both queue outcomes, so the result alone does not tell a
// caller if the file will be sent later.
TEST_F(Upload, Outcomes)
{
    struct Case
    {
        const char* what;
        // Runs after the fixture is set up and the local file written, so it can change the client
        // or script the server's next answer.
        std::function<void(Upload&)> arrange;
        UploadResult result;
        // Compared as a prefix, because the text for a missing answer goes on with the network
        // error's own wording.
        QString error;
        bool pending;
    } cases[] = {
        {"no answer", [](Upload& t) { t.goOffline(); }, UploadResult::Deferred,
         "Sem conexão com o OneDrive (", true},
        {"service unavailable",
         [](Upload& t) { t.standIn.fail("PUT", "/graph/", 503, "upstream"); }, UploadResult::Failed,
         "O OneDrive respondeu com erro 503.", true},
        {"too many requests",
         [](Upload& t) {
             t.standIn.fail("PUT", "/graph/", 429, R"({"error":{"message":"Devagar"}})");
         },
         UploadResult::Failed, "Devagar", true},
        {"full", [](Upload& t) { t.standIn.fail("PUT", "/graph/", 507); }, UploadResult::Failed,
         "O OneDrive está cheio (sem espaço).", true},
        {"refused", [](Upload& t) { t.standIn.fail("PUT", "/graph/", 403); }, UploadResult::Failed,
         "O OneDrive recusou o acesso (403).", false},
        {"cancelled", [](Upload&) {}, UploadResult::Deferred,
         "Envio cancelado: o arquivo ficou neste computador e vai para a nuvem depois.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the fixture up anew for each row: the first one changes the client's Graph address,
        // and several leave a queued file that would otherwise count in the next row.
        SetUp();
        const QString path = mirrorFile(patternsFolder(), "saia.mod", "x");
        c.arrange(*this);
        ScriptedInteraction ui;
        ui.onProgress = [](ScriptedProgress& p) { p.press(); };
        QString error;
        // Only the last row passes the interaction. The others get null, so the scripted press of
        // the cancel button cannot reach them.
        const bool cancel = QString(c.what) == "cancelled";
        EXPECT_EQ(client.upload(path, false, &error, cancel ? &ui : nullptr), c.result);
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        EXPECT_EQ(pending(), c.pending ? QStringList{"Modelagens/saia.mod"} : QStringList{});
    }
}

// Each of these is stopped by a check that precedes the first request, which the empty request
// list at the end confirms.
TEST_F(Upload, RefusedBeforeSending)
{
    const QString mine = mirrorFile(patternsFolder(), "saia.mod", "x");
    const QString other = OneDrive::localRoot() + "/bia@exemplo.com/Modelagens/b.mod";
    QDir().mkpath(QFileInfo(other).absolutePath());
    // The file is created, though empty, so that the refusal can only come from the account and
    // not from a file that cannot be read.
    QFile(other).open(QIODevice::WriteOnly);
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {"/tmp/saia.mod", "Este arquivo não é da nuvem."},
        {other, "Entre na conta do OneDrive deste arquivo para enviar."},
        {client.localPath(patternsFolder(), "nao-existe.mod"),
         "Não consegui ler " +
             QDir::toNativeSeparators(client.localPath(patternsFolder(), "nao-existe.mod")) + "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_EQ(client.upload(c.path, false, &error), UploadResult::Failed);
        EXPECT_EQ(error, c.error);
    }
    // The same file that belongs to the client's account is refused once that account is
    // disconnected.
    client.disconnectAccount();
    QString error;
    EXPECT_EQ(client.upload(mine, false, &error), UploadResult::Failed);
    EXPECT_EQ(error, "Entre na conta do OneDrive deste arquivo para enviar.");
    EXPECT_TRUE(standIn.requests.isEmpty());
}

// An upload accepted without a tag in the answer still counts as Sent: the queue entry goes, and
// the old tag is kept instead of being replaced by an empty one.
TEST_F(Upload, AnswerWithoutTagKeepsTheStoredOne)
{
    const QString path = mirrorFile(patternsFolder(), "saia.mod", "x");
    client.rememberETag(patternsFolder(), "saia.mod", "\"{old},1\"");
    client.addPending(path);
    standIn.put(patternsFolder(), "saia.mod", "x").eTag = "\"{old},1\"";
    // Scripts a success with an empty JSON object, so upload() finds no eTag to store.
    standIn.fail("PUT", "/graph/", 200, "{}");
    // Reset after addPending(), so that the single change counted below belongs to the upload
    // removing the queue entry.
    changes = 0;
    EXPECT_EQ(client.upload(path, false), UploadResult::Sent);
    EXPECT_EQ(storedTag("Modelagens/saia.mod"), "\"{old},1\"");
    EXPECT_TRUE(pending().isEmpty());
    EXPECT_EQ(changes, 1);

    // Reads the file directly instead of through loadState(), which pins its name and its JSON
    // keys. Renaming a key on both the reading and the writing side would pass the other checks
    // but fail here.
    QFile file(client.accountRoot() + "/estado.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(state["etags"].toObject()["Modelagens/saia.mod"].toString(), "\"{old},1\"");
    EXPECT_EQ(state["pendentes"].toArray(), QJsonArray());
}

class AfterSave : public Upload
{
  public:
    ScriptedInteraction ui;
};

// The same file is saved twice while offline. Each save gives its message, but the queue holds the
// file once.
TEST_F(AfterSave, SentOrKeptForLater)
{
    const QString path = mirrorFile(patternsFolder(), "saia.mod", "v1");
    client.uploadAfterSave(&ui, "/tmp/fora.mod");
    EXPECT_TRUE(messages.isEmpty()) << "files outside the mirror are left alone";

    client.uploadAfterSave(&ui, path);
    // takeFirst() also removes the message, so the comparison after going offline sees only the
    // two later ones.
    EXPECT_EQ(messages.takeFirst(), "Salvo e enviado para o OneDrive: saia.mod");

    goOffline();
    client.uploadAfterSave(&ui, path);
    client.uploadAfterSave(&ui, path);
    EXPECT_EQ(messages, QStringList(2, "Sem conexão com o OneDrive: saia.mod ficou salvo neste "
                                       "computador e vai para a nuvem depois."));
    EXPECT_EQ(client.pendingCount(), 1);
    EXPECT_TRUE(ui.shown.isEmpty());
}

// Goes through the conflict three times on the same file: declined, without an interaction, and
// accepted. The first two must leave the cloud's content as it was, or the third would have no
// conflict left to ask about.
TEST_F(AfterSave, ConflictAsksBeforeReplacing)
{
    const QString path = mirrorFile(patternsFolder(), "saia.mod", "minha");
    ASSERT_EQ(client.upload(path, false), UploadResult::Sent);
    const QString mine = storedTag("Modelagens/saia.mod");
    standIn.put(patternsFolder(), "saia.mod", "de outro computador");

    ui.accept = false;
    client.uploadAfterSave(&ui, path);
    ASSERT_EQ(ui.shown.size(), 1);
    EXPECT_EQ(ui.shown[0], "choose: OneDrive: saia.mod foi alterado na nuvem (por outro "
                           "computador) depois que você abriu.");
    EXPECT_EQ(messages.takeFirst(),
              "saia.mod salvo só neste computador (a versão da nuvem foi mantida).");
    EXPECT_EQ(standIn.find(patternsFolder(), "saia.mod")->content, "de outro computador");
    EXPECT_EQ(storedTag("Modelagens/saia.mod"), mine) << "the next save meets the same question";
    EXPECT_TRUE(pending().isEmpty());

    // Without a window nobody can agree to replace it.
    client.uploadAfterSave(nullptr, path);
    EXPECT_EQ(standIn.find(patternsFolder(), "saia.mod")->content, "de outro computador");

    ui.accept = true;
    client.uploadAfterSave(&ui, path);
    EXPECT_EQ(messages.last(), "Salvo e enviado para o OneDrive: saia.mod");
    EXPECT_EQ(standIn.find(patternsFolder(), "saia.mod")->content, "minha");
}

// A 503 is shown as a warning with the reason after a blank line, and the file is queued all the
// same, since upload() keeps 5xx failures for later.
TEST_F(AfterSave, FailureIsAWarning)
{
    const QString path = mirrorFile(patternsFolder(), "saia.mod", "v1");
    standIn.fail("PUT", "/graph/", 503);
    client.uploadAfterSave(&ui, path);
    EXPECT_EQ(ui.shown, QStringList{"warn: OneDrive: saia.mod foi salvo neste computador, mas não "
                                    "foi para o OneDrive:\n\nO OneDrive respondeu com erro 503."});
    EXPECT_EQ(client.pendingCount(), 1);
}

// The message is the same whether another account is connected or none is. The entry goes into the
// state of the file's own account folder, and appears once although the file was saved in both
// rounds.
TEST_F(AfterSave, OtherAccountsFileWaits)
{
    const QString other = OneDrive::localRoot() + "/bia@exemplo.com/Encaixes/e.tlx";
    QDir().mkpath(QFileInfo(other).absolutePath());
    QFile(other).open(QIODevice::WriteOnly);
    for (bool connected : {true, false}) {
        SCOPED_TRACE(connected);
        if (!connected)
            client.disconnectAccount();
        messages.clear();
        client.uploadAfterSave(&ui, other);
        EXPECT_EQ(messages, QStringList{"e.tlx ficou salvo neste computador. Entre na conta do "
                                        "OneDrive dele para enviar."});
    }
    EXPECT_EQ(OneDrive::loadState(OneDrive::localRoot() + "/bia@exemplo.com").pending,
              QStringList{"Encaixes/e.tlx"});
    EXPECT_TRUE(standIn.requests.isEmpty());
}

class Pending : public Upload
{
  public:
    // Writes p1.mod to pN.mod and queues them in that order, which is the order sendPending()
    // follows. The returned paths let a test remove a file afterwards.
    QStringList queue(int n)
    {
        QStringList paths;
        for (int i = 1; i <= n; ++i) {
            paths.append(mirrorFile(patternsFolder(), QStringLiteral("p%1.mod").arg(i), "x"));
            client.addPending(paths.last());
        }
        return paths;
    }
    ScriptedInteraction ui;
};

// The scripted 503 answers one request only, so p1 fails and p2 and p3 still go out. This sets
// Failed apart from Deferred, which would have ended the run at p1. The second call then sends p1.
TEST_F(Pending, SentInOrderLater)
{
    queue(3);
    standIn.fail("PUT", "/graph/", 503);
    EXPECT_EQ(client.sendPending(&ui, true), 1) << "the failing first file stays";
    EXPECT_EQ(pending(), QStringList{"Modelagens/p1.mod"});
    EXPECT_EQ(messages,
              (QStringList{"Enviado para o OneDrive: p2.mod", "Enviado para o OneDrive: p3.mod"}));
    EXPECT_TRUE(ui.shown.isEmpty()) << "errors are not shown";
    EXPECT_EQ(client.sendPending(&ui, true), 0);
}

// The first file gets no answer and is Deferred, which ends the loop with all three still queued.
TEST_F(Pending, StopsAtTheFirstUnreachableFile)
{
    queue(3);
    goOffline();
    EXPECT_EQ(client.sendPending(&ui, true), 3);
    EXPECT_TRUE(standIn.requests.isEmpty());
}

// The missing file is dropped without a request, so the single PUT belongs to p2.mod and the count
// returned is 0.
TEST_F(Pending, DeletedFileLeavesTheList)
{
    const QStringList paths = queue(2);
    QFile::remove(paths[0]);
    EXPECT_EQ(client.sendPending(&ui, false), 0);
    EXPECT_EQ(standIn.seen("PUT", "/graph/").size(), 1);
}

TEST_F(Pending, ConflictAsksOnlyWhenAllowed)
{
    const QStringList paths = queue(1);
    // A tag that cannot match the cloud item's, so the unforced upload meets a conflict on every
    // call until the file is replaced.
    client.rememberETag(patternsFolder(), "p1.mod", "\"{stale},0\"");
    standIn.put(patternsFolder(), "p1.mod", "de outro computador");

    EXPECT_EQ(client.sendPending(&ui, false), 1);
    EXPECT_TRUE(ui.shown.isEmpty());

    // Answering no keeps the file queued, so the same conflict can be asked about again in the
    // next call.
    ui.yes = false;
    EXPECT_EQ(client.sendPending(&ui, true), 1);
    EXPECT_EQ(ui.shown, QStringList{"ask: OneDrive: p1.mod foi alterado na nuvem por outro "
                                    "computador.\nSubstituir a versão da nuvem pela deste "
                                    "computador?"});

    ui.yes = true;
    EXPECT_EQ(client.sendPending(&ui, true), 0);
    EXPECT_EQ(standIn.find(patternsFolder(), "p1.mod")->content, "x");
    // The list is empty by now, so the missing interaction is never needed.
    EXPECT_EQ(client.sendPending(nullptr, true), 0);
    client.disconnectAccount();
    EXPECT_EQ(client.sendPending(&ui, true), 0);
}

} // namespace
} // namespace cloud
