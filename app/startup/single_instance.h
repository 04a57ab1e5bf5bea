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
// GUI thread: the client before the event loop runs, the server from it.
#pragma once

#include <QProcessEnvironment>
#include <QString>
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

// What the server does with what arrives.
struct InstanceHandlers
{
    std::function<void(const QString& path)> open; // one received path, trimmed, not empty
    std::function<void()> bringToFront;            // after each batch of lines
};

// Removes a server left at the address by an instance that died, listens there for the user
// alone, and hands every complete line of every connection to the handlers. False when it
// cannot listen: the program runs without a server.
[[nodiscard]] bool listenForInstances(QLocalServer* server, const QString& address,
                                      InstanceHandlers handlers);

} // namespace app
