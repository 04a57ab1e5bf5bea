#include "app/startup/single_instance.h"

#include "app/startup/file_kinds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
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

// Keeps a server's own lock for as long as the server lives.
class LockKeeper : public QObject
{
  public:
    LockKeeper(std::unique_ptr<InstanceLock> lock, QObject* parent)
        : QObject(parent), lock_(std::move(lock))
    {
    }

  private:
    std::unique_ptr<InstanceLock> lock_;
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

InstanceLock::InstanceLock(const QString& address)
    : path_(address.isEmpty() ? QString() : address + QStringLiteral(".lock"))
{
}

InstanceLock::~InstanceLock()
{
    release();
}

bool InstanceLock::held() const
{
#ifdef Q_OS_UNIX
    return fd_ >= 0;
#else
    return file_ != nullptr;
#endif
}

#ifdef Q_OS_UNIX
bool InstanceLock::take()
{
    if (held())
        return true;
    if (path_.isEmpty())
        return false;
    // Close-on-exec, so a nesting engine the instance starts never keeps the lock after it.
    const int fd = ::open(QFile::encodeName(path_).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::release()
{
    if (fd_ < 0)
        return;
    ::close(fd_); // lets the lock go
    fd_ = -1;
}
#else
bool InstanceLock::take()
{
    if (held())
        return true;
    if (path_.isEmpty())
        return false;
    auto file = std::make_unique<QLockFile>(path_);
    file->setStaleLockTime(0); // only the holder's death frees it
    if (!file->tryLock(0))
        return false;
    file_ = file.release();
    return true;
}

void InstanceLock::release()
{
    delete file_; // unlocks
    file_ = nullptr;
}
#endif

HandOff handOffFiles(const QString& address, const QStringList& paths, InstanceLock& lock,
                     int patienceMs)
{
    if (address.isEmpty() || lock.take())
        return HandOff::NoInstance;
    QByteArray message;
    for (const QString& path : paths)
        message += QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(address, QIODevice::ReadWrite);
        // A full queue keeps the connection pending: the attempt waits for a free place.
        const int attempt = std::clamp(patienceMs - static_cast<int>(waited.elapsed()), 1, 1000);
        if (socket.waitForConnected(attempt)) {
            socket.write(message);
            while (socket.bytesToWrite() > 0 &&
                   socket.waitForBytesWritten(std::max(1000, patienceMs - int(waited.elapsed()))))
                ;
            const bool written = socket.bytesToWrite() == 0;
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(1000);
            if (written)
                return HandOff::Delivered;
        }
        socket.abort();
        // The instance may have ended meanwhile: then this process is the next one.
        if (lock.take())
            return HandOff::NoInstance;
        if (waited.elapsed() >= patienceMs)
            return HandOff::NoAnswer;
        QThread::msleep(50); // not listening yet, or its socket refused
    }
}

bool handOffToRunningInstance(const QString& address, const QStringList& paths)
{
    InstanceLock lock(address);
    return handOffFiles(address, paths, lock) == HandOff::Delivered;
}

QString noAnswerMessage(const QStringList& paths, int patienceMs)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return QStringLiteral("O Talvora já está aberto, mas não recebeu os arquivos em %1 segundos "
                          "(ele pode estar ocupado). Não foram abertos:\n%2\n\nAbra-os de "
                          "novo quando ele estiver livre.")
        .arg(patienceMs / 1000)
        .arg(names.join(QLatin1Char('\n')));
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

bool listenForInstances(QLocalServer* server, const QString& address, InstanceHandlers handlers,
                        InstanceLock* lock)
{
    if (address.isEmpty())
        return false;
    std::unique_ptr<InstanceLock> own;
    if (!lock) {
        own = std::make_unique<InstanceLock>(address);
        lock = own.get();
    }
    if (!lock->take())
        return false; // a live instance has the name
    // Whatever lies at the address now was left by an instance that is gone.
    QLocalServer::removeServer(address);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A burst of starts (a selection opened from the file manager) connects before a busy
    // window accepts: the system keeps them waiting, each with its message, until it does.
    server->setListenBacklogSize(kHandOffBacklog);
    if (!server->listen(address)) {
        lock->release();
        return false;
    }
    if (own)
        new LockKeeper(std::move(own), server);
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
