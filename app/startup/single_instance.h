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
// One name, one instance: a start finds a live instance before it takes the name, and takes
// over only a socket that no instance serves any more.
//
// GUI thread: the client before the event loop runs, the server from it.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QList>
#include <QStringList>

#include <functional>

class QLocalServer;

namespace app {

// "Talvora-" + $USERNAME, or $USER when USERNAME is not set, or nothing.
QString instanceName(const QProcessEnvironment& environment);

// The address the server listens on and clients connect to; empty when no private folder
// could be had for it (then there is no hand-off and no server).
QString instanceAddress(const QString& instanceName);

// Sends the paths (made absolute) to the instance listening at the address. False when none
// accepts within 300 ms: this process is to run as an instance itself.
[[nodiscard]] bool handOffToRunningInstance(const QString& address, const QStringList& paths);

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

// Whether an instance listens at the address (it accepts a connection within 300 ms).
bool instanceAnswers(const QString& address);

// Listens at the address for the user alone and hands the paths of every connection to the
// handlers. False, without touching the address, when a live instance listens there already
// (that instance keeps the name) or when it cannot listen: the program then runs without a
// server. A socket left at the address by an instance that died is removed first.
[[nodiscard]] bool listenForInstances(QLocalServer* server, const QString& address,
                                      InstanceHandlers handlers);

} // namespace app
