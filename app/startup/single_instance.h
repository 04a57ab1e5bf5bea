// One interactive Talvora per user: a second start that only names files to open hands them to
// the running instance over a local socket and ends; the running one opens them and comes to
// the front.
//
// The socket. Its name is "Talvora-" and the user name ($USERNAME, else $USER). On Unix it is a
// socket file in a folder only the user can enter ($XDG_RUNTIME_DIR, else "talvora-<uid>" in
// the temporary folder, made with mode 0700 and refused when another user owns it or others
// may enter it) and it is created for the user alone; elsewhere it is the plain name (a named
// pipe with user-only access). So another user can neither send files to an instance nor
// stand in for one.
//
// The message: the paths, made absolute by the sender (the receiver's working folder is not
// the sender's), each followed by a line feed, in UTF-8.
//
// The receiver trusts nothing of it: a line of kMaxHandOffLineBytes or more drops its
// connection (a path is never that long), as does a connection still open after
// kHandOffConnectionMs; a line that is not an absolute path of a file the window opens is
// ignored. The paths are queued and handed to the window from the event loop, a burst of
// hand-offs together, never while the window is still busy with the previous ones (it may be
// showing a box), so no connection is ever read from inside a box.
//
// One name, one instance: the instance is the process that holds the address's lock (a file
// beside the socket, locked for the life of the process; the system lets it go when the
// process ends, however it ends, so a dead instance never leaves a lock behind). Every start
// that is to be the instance takes the lock before it builds its window. Only the holder
// listens and only the holder ever removes the socket, and never one that answers: a lock
// file a cleaner removed, or something put in its place, gives the name to no second program,
// and the instance takes the file at the lock's path again (when a start connects, and every
// kLockCheckMs). A start with files first hands them to whatever answers at the address; when
// nothing does it is the instance if it can take the lock, and otherwise waits while the
// holder lives, has not listened yet or has its queue full, pausing between its tries (a
// growing pause up to kMaxRetryPauseMs), and gives up with a message only after
// kHandOffPatienceMs. A lock that cannot be made at all (its path a folder or a link, the
// folder not writable) is no holder: the start runs as a program of its own with its files,
// and the hand-off is off for it.
//
// GUI thread: the client before the event loop runs, the server from it.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLockFile;

namespace app {

// "Talvora-" + $USERNAME, or $USER when USERNAME is not set, or nothing.
QString instanceName(const QProcessEnvironment& environment);

// The address the server listens on and clients connect to; empty when no private folder
// could be had for it (then there is no hand-off and no server).
QString instanceAddress(const QString& instanceName);

// The lock of an address ("<address>.lock"): whoever holds it is the instance of that address.
// Not copyable; released when it goes.
class InstanceLock
{
  public:
    explicit InstanceLock(const QString& address);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result {
        Taken,  // this object holds it (taken now or before)
        Held,   // another process holds it
        Failed, // it cannot be made or locked (no address, a folder or a link at its path, a
                // folder that cannot be written...): errorText() says why
    };
    // Takes the lock without waiting.
    [[nodiscard]] Result acquire();
    // acquire() == Taken.
    [[nodiscard]] bool take();
    bool held() const;
    void release();
    // Of the holder: the lock's path still names the file it holds, or names a file it could
    // lock now in its place (the old one is let go); false when another holds the file at the
    // path or none can be made there, or when nothing is held.
    bool keep();
    // Why the last acquire() failed (the system's text), in the locale's language.
    QString errorText() const { return error_; }
    QString path() const { return path_; }

  private:
    QString path_;
    QString error_;
#ifdef Q_OS_UNIX
    int fd_ = -1;
#else
    QLockFile* file_ = nullptr;
#endif
};

// How often the instance checks that the lock's path still names its file.
inline constexpr int kLockCheckMs = 30000;
// The longest pause of a start between two tries to reach the instance.
inline constexpr int kMaxRetryPauseMs = 200;

// How long a start waits for a live instance to take its files.
inline constexpr int kHandOffPatienceMs = 60000;
// Connections the system keeps waiting for the instance to accept them.
inline constexpr int kHandOffBacklog = 512;

enum class HandOff {
    Delivered,   // the instance took the paths: this process ends
    NoInstance,  // no instance lives: the lock is now this process's, which is to be the instance
    NoAnswer,    // the instance lives but did not take them within the patience
    Unavailable, // nothing answers and the lock cannot be made (or there is no address): this
                 // process runs with its files as a program of its own
};

// Sends the paths (made absolute) to the instance at the address, trying again while the lock's
// holder lives and its socket is missing, refuses or has its queue full, with a pause between
// tries; when nothing answers and the lock is free it is taken here. Blocks the calling thread
// for at most patienceMs (and the last attempt).
[[nodiscard]] HandOff handOffFiles(const QString& address, const QStringList& paths,
                                   InstanceLock& lock, int patienceMs = kHandOffPatienceMs);

// handOffFiles with a lock of its own, released on return: true when the paths were delivered.
[[nodiscard]] bool handOffToRunningInstance(const QString& address, const QStringList& paths);

// The message of a start whose files the live instance did not take in time.
QString noAnswerMessage(const QStringList& paths, int patienceMs = kHandOffPatienceMs);
// The line a start prints on standard error when the lock at lockPath cannot be made (an empty
// path: no folder only the user may enter), with the system's reason: the hand-off is off.
QString handOffOffMessage(const QString& lockPath, const QString& reason);

// A hand-off line of this many bytes or more (line feed included) drops its connection.
inline constexpr qint64 kMaxHandOffLineBytes = 32768;
// A hand-off connection is dropped this long after it opened.
inline constexpr int kHandOffConnectionMs = 10000;

// The path a received line names, trimmed, when it is valid UTF-8 without control characters,
// an absolute path and ends in a suffix the window opens (file_kinds::isFileToOpen); empty
// for any other line.
QString handedOffPath(const QByteArray& line);

// What the server does with what arrives.
struct InstanceHandlers
{
    // The paths of the hand-offs that came since the last call, in arrival order; never
    // called from inside an earlier call (paths that come meanwhile wait for the next one).
    std::function<void(const QStringList& paths)> open;
    std::function<void()> bringToFront; // after each call of open
};

// What the window says of one file of a hand-off that did not open as it should.
struct HandOffProblem
{
    QString path;
    QStringList messages; // the opening's refusals and warnings
};
// The text of the one box that reports a batch of hand-offs: a file's messages, headed by its
// path when they do not name it; several files under "Problemas ao abrir %1 arquivos:", the
// first kMaxHandOffProblemsShown of them, then how many more.
inline constexpr int kMaxHandOffProblemsShown = 5;
QString handOffReport(const QList<HandOffProblem>& problems);

// Listens at the address for the user alone and hands the paths of every connection to the
// handlers. It takes the address's lock first (the given one, which must outlive the server,
// or one of its own that the server keeps): false, without touching the address, when a live
// instance holds it or answers at the address (that instance keeps the name; the lock is then
// let go, so that it takes its file back) or when it cannot listen (the lock is let go): the
// program then runs without a server. A socket left at the address by an instance that died
// is removed first. While it listens the server keeps the lock tied to its path (keep()).
[[nodiscard]] bool listenForInstances(QLocalServer* server, const QString& address,
                                      InstanceHandlers handlers, InstanceLock* lock = nullptr);

} // namespace app
