/*
 * Exercises autosave and crash recovery on real folders inside a temporary directory. Most tests
 * start a Session, feed it open documents through a fake source with writeBackups, and then read
 * the folder, the index and the copies back from disk. Sessions that died are built by hand or
 * left by abandon(), found with orphanSessions and handed to restoreBackups. A Session writes
 * copies only between a successful start and end() or abandon(), and the lock file in its folder
 * tells a running session from a dead one. The last two tests need no session: they check the root
 * folder, the autosave interval and the restart prompt.
 */
#include "app/recovery/recovery.h"

#include "core/settings/testing/settings_sandbox.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

using recovery::OpenDocument;
using recovery::RecoveryIndex;
using recovery::RecoveryItem;
using recovery::Session;

// A fixed time makes folder names and offer lines predictable: with pid 4242 the folder is
// 20260314-092653-4242, and an index stamped with it is offered as "14/03 09:26".
const QDateTime kStart(QDate(2026, 3, 14), QTime(9, 26, 53));

// Hands back whatever a test last put in its public lists, so assigning to them between two
// writeBackups calls plays the user editing, saving or closing documents. The initialisers give
// number, bytes, stored file, title and, where present, the identity that names the copy.
class FakeSource : public recovery::DocumentSource
{
  public:
    QList<OpenDocument> drafts;
    QList<OpenDocument> markers; // the modified tabs
    QList<OpenDocument> allMarkers;
    bool nesting = false;
    QString current;

    QList<OpenDocument> unsavedDrafts() override { return drafts; }
    QList<OpenDocument> markerTabs(bool modifiedOnly) override
    {
        return modifiedOnly ? markers : allMarkers;
    }
    bool nestingRuns() override { return nesting; }
    QString currentPatternFile() override { return current; }
};

// Sorted by name so that a comparison with a literal list does not depend on directory order.
// Subfolders are left out, while the lock file counts as long as a session holds it.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The marker text makes a file that cannot be opened differ from an empty one, and shows up
// plainly in a failed comparison.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Makes the parent folders first, so a caller can name a file in a session folder that does not
// exist yet. An existing file is replaced, which a later test uses to swap an index. A failed
// ASSERT_TRUE leaves only this helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A folder left behind by an instance that died: an index with these items and their copies,
// no lock held.
QString abandonedSession(const QString& root, const QString& name, const QList<RecoveryItem>& items)
{
    const QString folder = QDir(root).filePath(name);
    // Each copy's text carries the item's title, so the restore test can tell which file it was
    // given.
    for (const RecoveryItem& item : items)
        writeFile(QDir(folder).filePath(item.arquivo), "copia de " + item.nome.toUtf8());
    // This runs even with no items, and then gives a folder holding only an index with an empty
    // list. The index time is kStart whatever the folder name says.
    writeFile(QDir(folder).filePath(recovery::kIndexFile), recovery::indexJson({kStart, items}));
    return folder;
}

// Each test gets a fresh base folder that is deleted afterwards. root must stay declared after
// base, because its initialiser reads base; the folder it names is not created here, so starting a
// session has to cope with its absence.
class RecoveryTest : public ::testing::Test
{
  protected:
    QTemporaryDir base;
    QString root = base.filePath(QStringLiteral("recuperacao"));
};

} // namespace

TEST_F(RecoveryTest, SessionFolderIsNamedByStartTimeAndPidAndLocked)
{
    Session session(root);
    QString error;
    ASSERT_TRUE(session.start(kStart, 4242, &error));
    EXPECT_EQ(session.folder(),
              QDir(root).absoluteFilePath(QStringLiteral("20260314-092653-4242")));
    EXPECT_TRUE(QFileInfo::exists(QDir(session.folder()).filePath(recovery::kLockFile)));
    // A second lock object on the same path stands in for another instance. A stale time of 0
    // keeps the lock's age from making it count as abandoned, and tryLock(0) does not wait, so the
    // refusal shows that the session holds the lock.
    QLockFile other(QDir(session.folder()).filePath(recovery::kLockFile));
    other.setStaleLockTime(0);
    EXPECT_FALSE(other.tryLock(0));

    session.end();
    EXPECT_TRUE(session.folder().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("20260314-092653-4242"))));
    // An ended session must ignore a later autosave: the draft is unsaved, yet no copy is counted
    // and no folder comes back under the root.
    FakeSource source;
    source.drafts = {{1, "x", {}, QStringLiteral("Modelagem 1")}};
    EXPECT_EQ(session.writeBackups(source), 0);
    EXPECT_TRUE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RecoveryTest, SessionWhoseLockIsHeldMovesToAnotherFolderOrTurnsAutosaveOff)
{
    // Folders of the same name held by a live process (this one, through other lock objects).
    std::vector<std::unique_ptr<QLockFile>> held;
    // The lock objects go into held because destroying a QLockFile releases its lock; they must
    // outlive the sessions that are meant to find the names taken.
    auto hold = [&](const QString& name) {
        const QString folder = QDir(root).filePath(name);
        QDir().mkpath(folder);
        held.push_back(std::make_unique<QLockFile>(QDir(folder).filePath(recovery::kLockFile)));
        ASSERT_TRUE(held.back()->tryLock(0));
    };
    // With the plain name for pid 7 taken, start falls back to the same name with "-2" added.
    hold(QStringLiteral("20260314-092653-7"));
    Session second(root);
    QString error;
    ASSERT_TRUE(second.start(kStart, 7, &error));
    EXPECT_TRUE(second.folder().endsWith(QStringLiteral("20260314-092653-7-2")));
    // Frees the "-2" folder so that the next hold can lock that name itself.
    second.end();

    hold(QStringLiteral("20260314-092653-7-2"));
    hold(QStringLiteral("20260314-092653-7-3"));
    // The plain name, "-2" and "-3" are now all held, and start gives up instead of trying further
    // names. The session stays without a folder, and writeBackups then does nothing.
    Session third(root);
    EXPECT_FALSE(third.start(kStart, 7, &error));
    EXPECT_TRUE(third.folder().isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("salvamento automático fica desligado")))
        << error.toStdString();
    FakeSource source;
    source.drafts = {{1, "x", {}, QStringLiteral("Modelagem 1")}};
    EXPECT_EQ(third.writeBackups(source), 0);

    // A root that cannot be made.
    writeFile(base.filePath(QStringLiteral("arquivo")), "x");
    Session nowhere(base.filePath(QStringLiteral("arquivo/recuperacao")));
    // Emptied first so that the text checked below can only come from this start; "arquivo" is a
    // regular file, so no folder can be made beneath it.
    error.clear();
    EXPECT_FALSE(nowhere.start(kStart, 7, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(RecoveryTest, AutosaveCopiesUnsavedDraftsAndModifiedMarkers)
{
    Session session(root);
    ASSERT_TRUE(session.start(kStart, 1, nullptr));
    FakeSource source;
    // Drafts named by their identity; the markers have none and go by their place.
    source.drafts = {{1, "rascunho 1", {}, QStringLiteral("Modelagem 1"), 7},
                     {2, "", QStringLiteral("/m/saia.mod"), QStringLiteral("saia"), 8}, // not made
                     {3, "rascunho 3", QStringLiteral("/m/blusa.mod"), QStringLiteral("blusa"), 9}};
    source.markers = {{1, "tlx 1", QStringLiteral("/e/a.tlx"), QStringLiteral("Encaixe 1")},
                      {3, "tlx 3", {}, QStringLiteral("Encaixe 3")}};
    const QDateTime when(QDate(2026, 3, 14), QTime(10, 0, 5));
    // Four of the five documents are copied: drafts 7 and 9 and both markers. Draft 8, the one
    // marked as not made, gets neither a file nor an index entry, and does not stop the ones after
    // it.
    EXPECT_EQ(session.writeBackups(source, when), 4);

    // A copy's name is its kind, then the identity or, without one, the document's number, then a
    // counter. Draft 1 with identity 7 becomes modelagem_7-1.mod, while marker 3 without an
    // identity becomes encaixe_3-1.tlx.
    EXPECT_EQ(filesIn(session.folder()),
              (QStringList{"encaixe_1-1.tlx", "encaixe_3-1.tlx", "indice.json",
                           "modelagem_7-1.mod", "modelagem_9-1.mod", "sessao.lock"}));
    EXPECT_EQ(contents(QDir(session.folder()).filePath("encaixe_3-1.tlx")), QByteArray("tlx 3"));
    RecoveryIndex index;
    ASSERT_TRUE(recovery::readIndex(session.folder(), &index));
    EXPECT_EQ(index.quando, when);
    const QList<RecoveryItem> expected{
        {"modelagem", "modelagem_7-1.mod", "", "Modelagem 1"},
        {"modelagem", "modelagem_9-1.mod", "/m/blusa.mod", "blusa"},
        {"encaixe", "encaixe_1-1.tlx", "/e/a.tlx", "Encaixe 1"},
        {"encaixe", "encaixe_3-1.tlx", "", "Encaixe 3"},
    };
    // Drafts come before markers in the index, each in the order of the source. An item holds the
    // kind, the copy's name, the document's own file (empty if it has none) and the title.
    EXPECT_EQ(index.itens, expected);
    const QJsonObject json =
        QJsonDocument::fromJson(contents(QDir(session.folder()).filePath("indice.json"))).object();
    EXPECT_EQ(json.value("quando").toString(), QStringLiteral("2026-03-14T10:00:05"));

    // The blusa was saved and a nesting runs: its copy and the marker copies go; the other
    // draft's copy is written anew.
    source.drafts.removeLast();
    // These markers carry no identity, and their copies go once a nesting runs. The markers in
    // ADocumentThatCannotBeCopiedNowKeepsItsEarlierCopy have identities and keep theirs, so the
    // two tests expect different outcomes.
    source.nesting = true;
    EXPECT_EQ(session.writeBackups(source), 1);
    // The remaining draft moves from 7-1 to 7-2: a new copy takes the next counter, and the old
    // file is gone once the autosave is over.
    EXPECT_EQ(filesIn(session.folder()),
              (QStringList{"indice.json", "modelagem_7-2.mod", "sessao.lock"}));

    // Nothing unsaved: an index without items.
    source.drafts.clear();
    // The index is rewritten with an empty list rather than left as it was, since the former one
    // would still name a copy that no longer exists.
    EXPECT_EQ(session.writeBackups(source), 0);
    ASSERT_TRUE(recovery::readIndex(session.folder(), &index));
    EXPECT_TRUE(index.itens.isEmpty());
    EXPECT_EQ(filesIn(session.folder()), (QStringList{"indice.json", "sessao.lock"}));
}

// The copies of the index on disk are never written over: a document that took another's
// place between two autosaves is copied under a name of its own.
TEST_F(RecoveryTest, DocumentsThatChangePlacesKeepTheirOwnCopies)
{
    Session session(root);
    ASSERT_TRUE(session.start(kStart, 1, nullptr));
    FakeSource source;
    source.drafts = {{1, "saia", {}, QStringLiteral("saia"), 1},
                     {2, "blusa", {}, QStringLiteral("blusa"), 2}};
    ASSERT_EQ(session.writeBackups(source), 2);
    RecoveryIndex before;
    ASSERT_TRUE(recovery::readIndex(session.folder(), &before));
    // The skirt is closed, the blouse moves up: place 1.
    source.drafts = {{1, "blusa nova", {}, QStringLiteral("blusa"), 2}};
    ASSERT_EQ(session.writeBackups(source), 1);
    RecoveryIndex after;
    ASSERT_TRUE(recovery::readIndex(session.folder(), &after));
    ASSERT_EQ(after.itens.size(), 1);
    EXPECT_EQ(contents(QDir(session.folder()).filePath(after.itens[0].arquivo)), "blusa nova");
    // The new copy may reuse neither the name of the document that had place 1 nor the blouse's
    // own former name. Until the new index is in place the one on disk still names the old files,
    // so overwriting one would spoil what a crash at that moment could recover.
    for (const RecoveryItem& old : before.itens)
        EXPECT_NE(old.arquivo, after.itens[0].arquivo) << old.arquivo.toStdString();
}

TEST_F(RecoveryTest, CopyThatCannotBeWrittenIsLeftOutOfTheIndex)
{
    Session session(root);
    ASSERT_TRUE(session.start(kStart, 1, nullptr));
    // This is the name the second marker's first copy would take; a folder of that name makes
    // writing the file fail.
    QDir(session.folder()).mkdir(QStringLiteral("encaixe_2-1.tlx")); // stands in the way
    FakeSource source;
    source.markers = {{1, "a", {}, "Encaixe 1"}, {2, "b", {}, "Encaixe 2"}};
    // The count and the index cover only copies that exist, and one failure does not keep the
    // other marker from being copied. There is no earlier copy to fall back on here, because this
    // is the first autosave.
    EXPECT_EQ(session.writeBackups(source), 1);
    RecoveryIndex index;
    ASSERT_TRUE(recovery::readIndex(session.folder(), &index));
    ASSERT_EQ(index.itens.size(), 1);
    EXPECT_EQ(index.itens[0].arquivo, QStringLiteral("encaixe_1-1.tlx"));
}

// A document that cannot be copied at one autosave (a marker the save check refuses, a copy
// that cannot be written) and the marker tabs while a nesting runs keep their earlier copies:
// a crash then still brings back the work of the last copy.
TEST_F(RecoveryTest, ADocumentThatCannotBeCopiedNowKeepsItsEarlierCopy)
{
    Session session(root);
    ASSERT_TRUE(session.start(kStart, 1, nullptr));
    FakeSource source;
    source.drafts = {{1, "saia", {}, QStringLiteral("saia"), 5}};
    source.markers = {{1, "tlx a", {}, QStringLiteral("Encaixe 1"), 11},
                      {2, "tlx b", {}, QStringLiteral("Encaixe 2"), 12}};
    ASSERT_EQ(session.writeBackups(source), 3);
    // Looks the copy up through the index, as a recovery would, so a file left on disk without an
    // index entry still counts as no copy.
    const auto copyOf = [&](const QString& title) {
        RecoveryIndex index;
        EXPECT_TRUE(recovery::readIndex(session.folder(), &index));
        for (const RecoveryItem& item : index.itens)
            if (item.nome == title)
                return contents(QDir(session.folder()).filePath(item.arquivo));
        return QByteArray("<no copy>");
    };

    // One autosave: the bytes the source offers for the draft and the two markers, whether a
    // nesting runs, and what the indexed copies must hold afterwards. A document given no bytes is
    // one that cannot be copied at that step.
    struct Step
    {
        const char* what;
        QByteArray draft, first, second;
        bool nesting;
        QByteArray wantDraft, wantFirst, wantSecond;
    };
    // The steps share one session and build on each other, so their order matters. In the second,
    // Encaixe 1 is still "tlx a" from the autosave before the loop, since step one refused it and
    // the nesting skips "tlx a3"; Encaixe 2 holds "tlx b2" from step one. In the third, the draft
    // keeps "saia 3" from step two.
    const Step steps[] = {
        {"the first marker refused", "saia 2", "", "tlx b2", false, "saia 2", "tlx a", "tlx b2"},
        {"a nesting runs", "saia 3", "tlx a3", "tlx b3", true, "saia 3", "tlx a", "tlx b2"},
        {"the draft cannot be made", "", "tlx a4", "tlx b4", false, "saia 3", "tlx a4", "tlx b4"},
        {"all copied again", "saia 5", "tlx a5", "tlx b5", false, "saia 5", "tlx a5", "tlx b5"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        source.drafts[0].bytes = step.draft;
        source.markers[0].bytes = step.first;
        source.markers[1].bytes = step.second;
        source.nesting = step.nesting;
        // Kept copies count as well as new ones: during the nesting only the draft is written, yet
        // the result is 3.
        EXPECT_EQ(session.writeBackups(source), 3);
        EXPECT_EQ(copyOf(QStringLiteral("saia")), step.wantDraft);
        EXPECT_EQ(copyOf(QStringLiteral("Encaixe 1")), step.wantFirst);
        EXPECT_EQ(copyOf(QStringLiteral("Encaixe 2")), step.wantSecond);
        EXPECT_EQ(filesIn(session.folder()).size(), 5); // three copies, the index and the lock
    }

    // A tab closed since: its copy goes with it.
    source.markers.removeFirst();
    // An earlier copy is kept only while the source still lists its document, which leaves the
    // draft and Encaixe 2.
    EXPECT_EQ(session.writeBackups(source), 2);
    EXPECT_EQ(copyOf(QStringLiteral("Encaixe 1")), QByteArray("<no copy>"));
}

TEST_F(RecoveryTest, ScanListsOnlyAbandonedSessionsWithItems)
{
    const RecoveryItem draft{"modelagem", "modelagem_1.mod", "", "Modelagem 1"};
    const QString older = abandonedSession(root, "20260301-080000-11", {draft});
    const QString newer = abandonedSession(root, "20260302-080000-12", {draft});
    // This folder and the next two have nothing to offer: an index without items, a copy without
    // an index, and an index whose JSON breaks off.
    const QString empty = abandonedSession(root, "20260303-080000-13", {});
    const QString noIndex = QDir(root).filePath("20260304-080000-14");
    writeFile(QDir(noIndex).filePath("modelagem_1.mod"), "x");
    const QString broken = QDir(root).filePath("20260305-080000-15");
    writeFile(QDir(broken).filePath(recovery::kIndexFile), "{\"itens\": [");
    // A session of another instance that runs: its lock is held.
    const QString live = abandonedSession(root, "20260306-080000-16", {draft});
    // The content matches that of the abandoned folders; only the held lock tells this one apart,
    // so liveLock has to last until the scans are done.
    QLockFile liveLock(QDir(live).filePath(recovery::kLockFile));
    ASSERT_TRUE(liveLock.tryLock(0));

    Session own(root);
    ASSERT_TRUE(own.start(kStart, 99, nullptr));
    FakeSource source;
    source.drafts = {{1, "meu", {}, "Modelagem 1"}};
    ASSERT_EQ(own.writeBackups(source), 1);

    // The scan returns the oldest first and also cleans up: abandoned folders with nothing to
    // offer are deleted, while the live folder and the session's own are neither listed nor
    // touched.
    EXPECT_EQ(own.orphanSessions(), (QStringList{older, newer}));
    EXPECT_FALSE(QFileInfo::exists(empty));
    EXPECT_FALSE(QFileInfo::exists(noIndex));
    EXPECT_FALSE(QFileInfo::exists(broken));
    EXPECT_TRUE(QFileInfo::exists(live));
    EXPECT_TRUE(QFileInfo::exists(own.folder()));

    // The time shown comes from the index and not from the folder name: the folders are dated 1
    // and 2 March, but both indexes carry kStart.
    EXPECT_EQ(recovery::offerLines({older, newer}),
              (QStringList{"• Modelagem 1 (modelagem, cópia de 14/03 09:26)",
                           "• Modelagem 1 (modelagem, cópia de 14/03 09:26)"}));
    recovery::discardSessions({older});
    EXPECT_EQ(own.orphanSessions(), (QStringList{newer}));
}

// An abandoned session is left as a crash leaves it: the same session then lists its own
// former folder, and the clean exit no longer deletes it.
TEST_F(RecoveryTest, AbandonedSessionKeepsItsCopiesForTheNextScan)
{
    Session own(root);
    ASSERT_TRUE(own.start(kStart, 99, nullptr));
    FakeSource source;
    source.markers = {{1, "marcador", {}, "Encaixe 1"}};
    ASSERT_EQ(own.writeBackups(source), 1);
    const QString folder = own.folder();
    // abandon() returns the folder it lets go of. From then on the session has none, so
    // writeBackups yields 0, while orphanSessions still works and finds that folder unlocked.
    EXPECT_EQ(own.abandon(), folder);
    EXPECT_TRUE(own.folder().isEmpty());
    EXPECT_EQ(own.writeBackups(source), 0);
    EXPECT_EQ(own.orphanSessions(), (QStringList{folder}));
    own.end();
    // The copy and the index survive end(); only the lock file has gone.
    EXPECT_EQ(filesIn(folder), (QStringList{"encaixe_1-1.tlx", "indice.json"}));
}

TEST_F(RecoveryTest, RestoreDeletesOnlyTheCopiesThatReopened)
{
    const QList<RecoveryItem> items{
        {"modelagem", "modelagem_1.mod", "/m/saia.mod", "saia"},
        {"encaixe", "encaixe_1.tlx", "", "Encaixe 1"},
        {"encaixe", "encaixe_2.tlx", "/e/b.tlx", "Encaixe 2"},
    };
    const QString folder = abandonedSession(root, "20260301-080000-11", items);
    QStringList asked;
    // The callback receives the item and the full path of its copy, and its result decides the
    // copy's fate: true deletes it, false keeps it. Refusing the middle item shows that the loop
    // goes on after a refusal.
    const recovery::RestoreResult first =
        recovery::restoreBackups(folder, [&](const RecoveryItem& item, const QString& path) {
            asked.append(item.arquivo + "=" + QString::fromUtf8(contents(path)));
            return item.arquivo != QLatin1String("encaixe_1.tlx");
        });
    EXPECT_EQ(asked,
              (QStringList{"modelagem_1.mod=copia de saia", "encaixe_1.tlx=copia de Encaixe 1",
                           "encaixe_2.tlx=copia de Encaixe 2"}));
    EXPECT_EQ(first.reopened, 2);
    EXPECT_EQ(first.kept, (QList<RecoveryItem>{items[1]}));
    // The index stays and is cut down to the refused item; otherwise the next start would offer
    // two copies that are already deleted.
    EXPECT_EQ(filesIn(folder), (QStringList{"encaixe_1.tlx", "indice.json"}));

    // The copy that stayed is offered again at the next start, alone.
    Session next(root);
    ASSERT_TRUE(next.start(kStart.addDays(1), 2, nullptr));
    ASSERT_EQ(next.orphanSessions(), (QStringList{folder}));
    EXPECT_EQ(recovery::offerLines({folder}),
              (QStringList{"• Encaixe 1 (encaixe, cópia de 14/03 09:26)"}));
    const recovery::RestoreResult second =
        recovery::restoreBackups(folder, [](const RecoveryItem&, const QString&) { return true; });
    EXPECT_EQ(second.reopened, 1);
    EXPECT_TRUE(second.kept.isEmpty());
    // Once the last item has reopened, the whole folder goes, index included.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(RecoveryTest, RestoreReadsCopiesFromTheSessionFolderOnly)
{
    // From the session folder, "../../fora.mod" would lead to this file: up to the root, then up
    // to base.
    writeFile(base.filePath("fora.mod"), "de fora");
    const QString folder =
        abandonedSession(root, "20260301-080000-11", {{"modelagem", "x.mod", "", "x"}});
    // An index whose file name points elsewhere is read as the name alone.
    writeFile(QDir(folder).filePath(recovery::kIndexFile),
              recovery::indexJson({kStart, {{"modelagem", "../../fora.mod", "", "x"}}}));
    QString seen;
    const recovery::RestoreResult r =
        recovery::restoreBackups(folder, [&](const RecoveryItem&, const QString& path) {
            seen = path;
            return true;
        });
    // The callback accepts without opening the path, so the item counts as reopened although the
    // session folder holds no fora.mod. Deleting an accepted copy must not reach the file outside.
    EXPECT_EQ(r.reopened, 1);
    EXPECT_EQ(seen, QDir(folder).filePath("fora.mod"));
    EXPECT_TRUE(QFileInfo::exists(base.filePath("fora.mod")));

    // Without a readable index nothing is reopened and the folder stays.
    const QString unreadable = QDir(root).filePath("20260302-080000-12");
    writeFile(QDir(unreadable).filePath("encaixe_1.tlx"), "x");
    // Restoring leaves such a folder alone, whereas orphanSessions deletes an abandoned folder
    // that has no index.
    EXPECT_EQ(recovery::restoreBackups(unreadable,
                                       [](const RecoveryItem&, const QString&) { return true; })
                  .reopened,
              0);
    EXPECT_TRUE(QFileInfo::exists(unreadable));
}

TEST(RecoveryRoot, FollowsTheEnvironment)
{
    // The variable belongs to the whole process, so its value is saved here and put back at the
    // end. A null array means that it was not set, and then it stays unset.
    const QByteArray old = qgetenv("ZQ_RECUPERA_DIR");
    qputenv("ZQ_RECUPERA_DIR", "/tmp/base");
    EXPECT_EQ(recoveryRoot(), QStringLiteral("/tmp/base/recuperacao"));
    qputenv("ZQ_RECUPERA_DIR", "");
    EXPECT_EQ(recoveryRoot(), QStringLiteral("recuperacao"));
    qunsetenv("ZQ_RECUPERA_DIR");
    // The default base depends on the machine, so only the last part of the path is checked.
    EXPECT_TRUE(recoveryRoot().endsWith(QStringLiteral("/recuperacao")));
    if (!old.isNull())
        qputenv("ZQ_RECUPERA_DIR", old);
}

TEST(RecoverySettings, AutosaveIntervalAndPrompt)
{
    // Settings are cleared first so that the 3 minutes read next are the default and not a stored
    // value.
    testing_support::clearSettings();
    EXPECT_EQ(recovery::autosaveMinutes(), 3);
    recovery::setAutosaveMinutes(5);
    EXPECT_EQ(recovery::autosaveMinutes(), 5);
    // 5 minutes × 60 × 1000 gives 300000 ms, and zero or negative minutes give 0. A million
    // minutes would be 60,000,000,000 ms, beyond the int maximum of 2,147,483,647, so the result
    // stops at that maximum.
    EXPECT_EQ(recovery::autosaveIntervalMs(5), 300000);
    EXPECT_EQ(recovery::autosaveIntervalMs(0), 0);
    EXPECT_EQ(recovery::autosaveIntervalMs(-2), 0);
    EXPECT_EQ(recovery::autosaveIntervalMs(1000000), std::numeric_limits<int>::max());

    // The environment is passed in as "NAME=value" strings, so the process's own is not touched.
    // ZQ_NO_RECOVERY_PROMPT works by being present, whatever its value. Names are case-sensitive,
    // and text in another variable's value does not count, as the last row shows.
    const struct
    {
        QStringList env;
        bool prompt;
    } cases[] = {
        {{"HOME=/root", "ZQ_RECUPERA_DIR=/tmp"}, true},
        {{"ZQ_NO_RECOVERY_PROMPT=1"}, false},
        {{"ZQ_NO_RECOVERY_PROMPT="}, false},
        {{"ZQ_TEST_FLOW=1"}, false},
        {{"zq_test_flow=1", "X=ZQ_TEST_"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env.join(' ').toStdString());
        EXPECT_EQ(recovery::recoveryPromptWanted(c.env), c.prompt);
    }
}
