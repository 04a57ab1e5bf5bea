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
// process ends, however it ends, so a dead instance never leaves a lock behind). Only the
// holder listens and only the holder ever removes the socket. A start with files that cannot
// take the lock is never the instance: it hands its files over as long as the holder lives,
// waiting while the holder is busy, has not listened yet or has its queue full, and gives up
// with a message only after kHandOffPatienceMs.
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

    // True when this object holds the lock (taken now or before); false, without waiting,
    // while another holds it, or when there is no address or the lock file cannot be made.
    [[nodiscard]] bool take();
    bool held() const;
    void release();

  private:
    QString path_;
#ifdef Q_OS_UNIX
    int fd_ = -1;
#else
    QLockFile* file_ = nullptr;
#endif
};

// How long a start waits for a live instance to take its files.
inline constexpr int kHandOffPatienceMs = 60000;
// Connections the system keeps waiting for the instance to accept them.
inline constexpr int kHandOffBacklog = 512;

enum class HandOff
{
    Delivered,  // the instance took the paths: this process ends
    NoInstance, // no instance lives: the lock is now this process's, which is to be the instance
    NoAnswer,   // the instance lives but did not take them within the patience
};

// Sends the paths (made absolute) to the instance that holds the address's lock, trying again
// while it lives and its socket is missing, refuses or has its queue full; when the holder
// ends meanwhile the lock is taken here. Blocks the calling thread for at most patienceMs
// (and the last attempt).
[[nodiscard]] HandOff handOffFiles(const QString& address, const QStringList& paths,
                                   InstanceLock& lock, int patienceMs = kHandOffPatienceMs);

// handOffFiles with a lock of its own, released on return: true when the paths were delivered.
[[nodiscard]] bool handOffToRunningInstance(const QString& address, const QStringList& paths);

// The message of a start whose files the live instance did not take in time.
QString noAnswerMessage(const QStringList& paths, int patienceMs = kHandOffPatienceMs);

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
// instance holds it (that instance keeps the name) or when it cannot listen (the lock is then
// let go): the program then runs without a server. A socket left at the address by an
// instance that died is removed first.
[[nodiscard]] bool listenForInstances(QLocalServer* server, const QString& address,
                                      InstanceHandlers handlers, InstanceLock* lock = nullptr);

} // namespace app
