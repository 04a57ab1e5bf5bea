// Autosave and crash recovery without widgets: the recovery folder, this instance's locked
// session folder, the copies and their index, the scan for folders left behind by instances
// that died, and the reopening of their copies. The window gives the bytes of its documents
// through DocumentSource and reopens copies through a callback; the prompts are its own.
//
// Folders. The root is "recuperacao" inside the application's local data folder, or inside
// $ZQ_RECUPERA_DIR when that variable is set (empty: "recuperacao" in the working folder). Each
// running instance owns one session folder in it, "yyyyMMdd-HHmmss-<pid>", holding:
//   sessao.lock     a QLockFile held for the instance's whole life;
//   indice.json     the index of the copies, {"quando": ISO local time, "itens": [...]},
//                   each item {"tipo": "modelagem"|"encaixe", "arquivo", "original", "nome"};
//   modelagem_I-K.mod  copy of an unsaved pattern draft,
//   encaixe_I-K.tlx    copy of a modified marker tab,
// where I is the document's identity in the session (OpenDocument::id: the same document has
// the same one at every autosave, whatever its place among the tabs) and K the autosave that
// wrote it. Restore goes by the index's "arquivo", so folders of earlier versions, whose
// copies were named by place (modelagem_N.mod, encaixe_N.tlx), are offered and reopened the
// same way.
//
// Crash safety. An autosave writes every copy under a name no earlier autosave used (through
// a temporary file renamed to it), then the index (the same way, over the old one), and only
// then deletes the copies the new index does not name. Whenever the process dies, the index on
// disk is whole and names only whole copies, each holding the document the index says it
// holds at that index's autosave.
//
// GUI thread (or any one thread); the lock keeps two instances from taking the same folder.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The recovery root (not created here).
QString recoveryRoot();

namespace recovery {

inline const QString kIndexFile = QStringLiteral("indice.json");
inline const QString kLockFile = QStringLiteral("sessao.lock");
inline const QString kDraftKind = QStringLiteral("modelagem");
inline const QString kMarkerKind = QStringLiteral("encaixe");

// One item of the index.
struct RecoveryItem
{
    QString tipo;     // kDraftKind, kMarkerKind (anything else is read as a marker)
    QString arquivo;  // file name of the copy inside the session folder
    QString original; // the document's own file; empty when never saved
    QString nome;     // title shown to the user
    friend bool operator==(const RecoveryItem&, const RecoveryItem&) = default;
};

struct RecoveryIndex
{
    QDateTime quando; // local time of the autosave
    QList<RecoveryItem> itens;
};

// The index of a session folder; false when it is missing or is not a JSON object.
[[nodiscard]] bool readIndex(const QString& sessionFolder, RecoveryIndex* out);
// Indented JSON, "quando" as local time without zone.
QByteArray indexJson(const RecoveryIndex& index);

// One open document as the window hands it over.
struct OpenDocument
{
    int number = 0;   // drafts: place in the unsaved list from 1; markers: tab index + 1
    QByteArray bytes; // the whole file (.mod or .tlx); empty when it could not be made
    QString original; // own file path; empty when never saved
    QString title;    // draft tab title or marker tab text
    // Names the document's copies: the same for the same document at every autosave, never
    // another document's of the same kind in this session. 0 when the source has none; the
    // place number then names it.
    quint64 id = 0;
};

// What the window gives of its documents, on its own thread.
class DocumentSource
{
  public:
    virtual ~DocumentSource() = default;
    // Every unsaved pattern draft, in the order of the unsaved list, as pattern file bytes.
    virtual QList<OpenDocument> unsavedDrafts() = 0;
    // The marker tabs in tab order, as marker file bytes; with modifiedOnly only the tabs with
    // a modified fabric page (empty pages never count). `original` is the path of the tab's
    // first fabric page.
    virtual QList<OpenDocument> markerTabs(bool modifiedOnly) = 0;
    // True while an automatic nesting runs; autosave then copies no marker.
    virtual bool nestingRuns() = 0;
    // The current draft's own file, empty when it has none.
    virtual QString currentPatternFile() = 0;
};

// This instance's session.
class Session
{
  public:
    // root: the recovery root, recoveryRoot() by default.
    explicit Session(QString root = recoveryRoot());
    // Releases the lock and keeps the folder, as a crash would: only end() removes it.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Creates the root and the folder named after `now` and `pid`, and locks it (100 ms at
    // most). When the lock cannot be taken (a folder of that name is held by a live process),
    // tries the same name with "-2" and "-3". False when no folder could be created and
    // locked: error then says that autosave is off for this session, and folder() is empty.
    [[nodiscard]] bool start(const QDateTime& now, qint64 pid, QString* error);
    // Full path of the session folder; empty before start, after a failed start and after end.
    QString folder() const { return folder_; }
    QString root() const { return root_; }

    // One autosave: copies of every unsaved draft and of every modified marker tab, then the
    // index, then the old copies go. A document that cannot be copied now (its bytes are empty
    // or its copy cannot be written) keeps the copy of its own, by id, that the last index
    // named, and so do the marker tabs while a nesting runs; without one it is left out of the
    // index. Returns the number of items in the index written; 0 without a session, or when
    // the index could not be written (the previous index and its copies then stay, and the new
    // copies go).
    int writeBackups(DocumentSource& source, const QDateTime& now = QDateTime::currentDateTime());

    // Session folders of the root, sorted by name, whose lock is free (their instance no
    // longer runs) and whose index lists at least one item; this instance's folder is never
    // listed. Free folders without items (no index, unreadable, empty list) are deleted.
    QStringList orphanSessions() const;

    // Clean exit: releases the lock, deletes the session folder, clears folder().
    void end();
    // Leaves the session as a crash would: releases the lock and clears folder(), keeping the
    // folder and its copies for the next orphanSessions (the recovery self test). Returns the
    // folder; empty without a session.
    QString abandon();

  private:
    QString root_;
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    qint64 autosaves_ = 0; // autosaves written into folder_, for the copies' names
    // The items of the last index written, by kind and document id (documents with an id only).
    QHash<QString, RecoveryItem> lastCopies_;
};

// Outcome of reopening the copies of one session folder.
struct RestoreResult
{
    int reopened = 0;
    QList<RecoveryItem> kept; // items whose copy did not reopen: still in the folder
};

// Opens one copy (the full path of the file in the session folder) as an unsaved document
// that carries item.original as its own path; true when it was opened.
using ReopenCopy = std::function<bool(const RecoveryItem& item, const QString& copyPath)>;

// Hands every item of the folder's index to reopen, in index order. A copy that reopened is
// deleted; the others stay, and the index is rewritten with them alone, so that the next
// start offers them again. The folder goes when nothing stays. An unreadable index reopens
// nothing and leaves the folder.
RestoreResult restoreBackups(const QString& sessionFolder, const ReopenCopy& reopen);

// The prompt's lines, one per item of every session: "• <nome> (<tipo>, cópia de dd/MM HH:mm)".
QStringList offerLines(const QStringList& sessionFolders);

// Deletes the folders with everything in them.
void discardSessions(const QStringList& sessionFolders);

// "autosave/minutos": minutes between autosaves, 3 by default; below 1 autosave is off.
int autosaveMinutes();
void setAutosaveMinutes(int minutes);
// The autosave timer's interval in ms for that setting; 0 when autosave is off.
int autosaveIntervalMs(int minutes);

// False when ZQ_NO_RECOVERY_PROMPT is set (any value) or the name of some variable of the
// environment ("NAME=value" entries) begins with "ZQ_TEST_".
bool recoveryPromptWanted(const QStringList& environment);

} // namespace recovery
