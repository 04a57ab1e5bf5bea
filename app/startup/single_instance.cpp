#include "app/startup/single_instance.h"

#include "app/startup/file_kinds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>

#include <utility>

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

// The paths received, handed to the window from the event loop: a burst of hand-offs waits
// until kBurstMs pass without a new path (at most kBurstLimitMs after its first), and paths
// that come while the window handles a batch make the next batch.
class HandOffQueue : public QObject
{
  public:
    HandOffQueue(InstanceHandlers handlers, QObject* parent)
        : QObject(parent), handlers_(std::move(handlers))
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &HandOffQueue::deliver);
    }

    void add(const QString& path)
    {
        if (paths_.isEmpty())
            since_.start();
        paths_.append(path);
        if (!delivering_ && (!timer_.isActive() || since_.elapsed() < kBurstLimitMs))
            timer_.start(kBurstMs);
    }

  private:
    static constexpr int kBurstMs = 200;
    static constexpr int kBurstLimitMs = 1000;

    void deliver()
    {
        if (delivering_)
            return;
        delivering_ = true;
        while (!paths_.isEmpty()) {
            const QStringList batch = std::exchange(paths_, QStringList());
            if (handlers_.open)
                handlers_.open(batch);
            if (handlers_.bringToFront)
                handlers_.bringToFront();
        }
        delivering_ = false;
    }

    InstanceHandlers handlers_;
    QStringList paths_;
    QElapsedTimer since_;
    QTimer timer_;
    bool delivering_ = false;
};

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

QString handedOffPath(const QByteArray& line)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString path = QString(utf8.decode(line)).trimmed();
    if (utf8.hasError())
        return QString();
    for (const QChar c : path)
        if (c.category() == QChar::Other_Control)
            return QString();
    if (!QDir::isAbsolutePath(path) || !file_kinds::isFileToOpen(path))
        return QString();
    return path;
}

QString handOffReport(const QList<HandOffProblem>& problems)
{
    QStringList entries;
    for (const HandOffProblem& problem : problems) {
        const QString native = QDir::toNativeSeparators(problem.path);
        QString entry = problem.messages.join(QStringLiteral("\n"));
        if (!entry.contains(native))
            entry = native + QStringLiteral(":\n") + entry;
        entries.append(entry);
    }
    if (entries.size() == 1)
        return entries.front();
    QString text = QStringLiteral("Problemas ao abrir %1 arquivos:\n\n").arg(entries.size());
    text += QStringList(entries.mid(0, kMaxHandOffProblemsShown)).join(QStringLiteral("\n\n"));
    if (entries.size() > kMaxHandOffProblemsShown)
        text += QStringLiteral("\n\n… e mais %1.").arg(entries.size() - kMaxHandOffProblemsShown);
    return text;
}

bool instanceAnswers(const QString& address)
{
    QLocalSocket probe;
    probe.connectToServer(address, QIODevice::ReadWrite);
    const bool answered = probe.waitForConnected(300);
    probe.abort();
    return answered;
}

bool listenForInstances(QLocalServer* server, const QString& address, InstanceHandlers handlers)
{
    if (address.isEmpty() || instanceAnswers(address))
        return false;
    QLocalServer::removeServer(address);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(address))
        return false;
    auto* queue = new HandOffQueue(std::move(handlers), server);
    QObject::connect(server, &QLocalServer::newConnection, server, [server, queue] {
        while (server->hasPendingConnections()) {
            QLocalSocket* socket = server->nextPendingConnection();
            // The buffer never holds more than one line may be long, so an endless line ends
            // here instead of in memory.
            socket->setReadBufferSize(kMaxHandOffLineBytes);
            auto read = [socket, queue] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine();
                    if (line.size() >= kMaxHandOffLineBytes) {
                        socket->abort();
                        return;
                    }
                    const QString path = handedOffPath(line);
                    if (!path.isEmpty())
                        queue->add(path);
                }
                if (socket->bytesAvailable() >= kMaxHandOffLineBytes)
                    socket->abort();
            };
            QObject::connect(socket, &QLocalSocket::readyRead, queue, read);
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(kHandOffConnectionMs, socket, [socket] { socket->abort(); });
            if (socket->bytesAvailable() > 0)
                read();
        }
    });
    return true;
}

} // namespace app
