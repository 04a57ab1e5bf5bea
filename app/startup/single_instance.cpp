#include "app/startup/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace app {
namespace {

#ifdef Q_OS_UNIX
// A folder that exists, is a real folder (no link), belongs to this user and that no one else
// may enter.
bool isPrivateFolder(const QString& path)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime))
        return runtime;
    const QString own =
        QDir(QDir::tempPath()).filePath(QStringLiteral("talvora-%1").arg(::getuid()));
    ::mkdir(QFile::encodeName(own).constData(), 0700); // fails harmlessly when it exists
    return isPrivateFolder(own) ? own : QString();
}
#endif

} // namespace

QString instanceName(const QProcessEnvironment& environment)
{
    const QString user = environment.contains(QStringLiteral("USERNAME"))
                             ? environment.value(QStringLiteral("USERNAME"))
                             : environment.value(QStringLiteral("USER"));
    return QStringLiteral("Talvora-") + user;
}

QString instanceAddress(const QString& instanceName)
{
#ifdef Q_OS_UNIX
    const QString folder = privateFolder();
    // A user name could hold a separator; the socket stays in the folder.
    QString file = instanceName;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    return folder.isEmpty() ? QString() : QDir(folder).filePath(file);
#else
    return instanceName;
#endif
}

bool handOffToRunningInstance(const QString& address, const QStringList& paths)
{
    if (address.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(address, QIODevice::ReadWrite);
    if (!socket.waitForConnected(300))
        return false;
    QByteArray message;
    for (const QString& path : paths)
        message += QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    socket.write(message);
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return true;
}

bool listenForInstances(QLocalServer* server, const QString& address, InstanceHandlers handlers)
{
    if (address.isEmpty())
        return false;
    QLocalServer::removeServer(address);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(address))
        return false;
    QObject::connect(server, &QLocalServer::newConnection, server, [server, handlers] {
        while (server->hasPendingConnections()) {
            QLocalSocket* socket = server->nextPendingConnection();
            auto read = [socket, handlers] {
                while (socket->canReadLine()) {
                    const QString path = QString::fromUtf8(socket->readLine()).trimmed();
                    if (!path.isEmpty() && handlers.open)
                        handlers.open(path);
                }
                if (handlers.bringToFront)
                    handlers.bringToFront();
            };
            QObject::connect(socket, &QLocalSocket::readyRead, server, read);
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (socket->bytesAvailable() > 0)
                read();
        }
    });
    return true;
}

} // namespace app
