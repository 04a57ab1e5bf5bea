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
#include <cerrno>
#include <cstring>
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

bool InstanceLock::take()
{
    return acquire() == Result::Taken;
}

#ifdef Q_OS_UNIX
namespace {

// The path names the file open at fd (not a link to it, not another file put there).
bool namesFile(const QByteArray& path, int fd)
{
    struct stat open, named;
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file at the lock's path, opened and locked: its descriptor, or -1 with *held set when
// another process holds it, or -1 with *error set when it cannot be made or locked.
int lockFileAt(const QByteArray& path, bool* held, QString* error)
{
    // A path removed or replaced between the open and the lock leaves a lock on a file no one
    // else finds: the path is opened again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Close-on-exec, so a nesting engine the instance starts never keeps the lock after it.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            *error = systemError(errno);
            return -1;
        }
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            *error = systemError(EINVAL);
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK)
                *held = true;
            else
                *error = systemError(e);
            return -1;
        }
        if (namesFile(path, fd))
            return fd;
        ::close(fd);
    }
    *held = true; // someone keeps replacing it: not this process's
    return -1;
}

} // namespace

InstanceLock::Result InstanceLock::acquire()
{
    if (held())
        return Result::Taken;
    error_.clear();
    if (path_.isEmpty()) {
        error_ = systemError(ENOENT);
        return Result::Failed;
    }
    bool other = false;
    fd_ = lockFileAt(QFile::encodeName(path_), &other, &error_);
    if (fd_ >= 0)
        return Result::Taken;
    return other ? Result::Held : Result::Failed;
}

bool InstanceLock::keep()
{
    if (!held())
        return false;
    const QByteArray path = QFile::encodeName(path_);
    if (namesFile(path, fd_))
        return true;
    bool other = false;
    QString error;
    const int fd = lockFileAt(path, &other, &error);
    if (fd < 0)
        return false;
    ::close(fd_);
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
InstanceLock::Result InstanceLock::acquire()
{
    if (held())
        return Result::Taken;
    error_.clear();
    if (path_.isEmpty())
        return Result::Failed;
    auto file = std::make_unique<QLockFile>(path_);
    file->setStaleLockTime(0); // only the holder's death frees it
    if (file->tryLock(0)) {
        file_ = file.release();
        return Result::Taken;
    }
    if (file->error() == QLockFile::LockFailedError)
        return Result::Held;
    error_ = QStringLiteral("erro %1").arg(int(file->error()));
    return Result::Failed;
}

bool InstanceLock::keep()
{
    return held();
}

void InstanceLock::release()
{
    delete file_; // unlocks
    file_ = nullptr;
}
#endif

namespace {

enum class Reach {
    Delivered, // the instance took the message
    Busy,      // something listens at the address but did not take it (its queue is full)
    Nobody,    // nothing listens there
};

// One try to hand the message over, without waiting for a place in a full queue (waiting for
// the connection there only repeats the attempt, at full speed).
Reach reachInstance(const QString& address, const QByteArray& message, int patienceMs)
{
    QLocalSocket socket;
    socket.connectToServer(address, QIODevice::ReadWrite);
    if (socket.state() == QLocalSocket::ConnectingState) {
        socket.abort();
        return Reach::Busy;
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return Reach::Nobody;
    socket.write(message);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(std::max(1000, patienceMs)))
        ;
    const bool written = socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return written ? Reach::Delivered : Reach::Busy;
}

// Something listens at the address: a connection is made or waits in its queue.
bool answers(const QString& address)
{
    QLocalSocket probe;
    probe.connectToServer(address, QIODevice::ReadWrite);
    const bool live = probe.state() == QLocalSocket::ConnectedState ||
                      probe.state() == QLocalSocket::ConnectingState;
    probe.abort();
    return live;
}

} // namespace

HandOff handOffFiles(const QString& address, const QStringList& paths, InstanceLock& lock,
                     int patienceMs)
{
    if (address.isEmpty())
        return HandOff::Unavailable;
    QByteArray message;
    for (const QString& path : paths)
        message += QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    QElapsedTimer waited;
    waited.start();
    int pauseMs = 10;
    for (;;) {
        const int left = std::max(1, patienceMs - static_cast<int>(waited.elapsed()));
        switch (reachInstance(address, message, left)) {
        case Reach::Delivered:
            return HandOff::Delivered;
        case Reach::Busy:
            break;
        case Reach::Nobody:
            // No instance answers: this process is the next one, unless the holder of the lock
            // lives and has not listened yet.
            switch (lock.acquire()) {
            case InstanceLock::Result::Taken:
                return HandOff::NoInstance;
            case InstanceLock::Result::Failed:
                return HandOff::Unavailable;
            case InstanceLock::Result::Held:
                break;
            }
            break;
        }
        const int remaining = patienceMs - static_cast<int>(waited.elapsed());
        if (remaining <= 0)
            return HandOff::NoAnswer;
        QThread::msleep(static_cast<unsigned long>(std::min(pauseMs, remaining)));
        pauseMs = std::min(2 * pauseMs, kMaxRetryPauseMs);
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

QString handOffOffMessage(const QString& lockPath, const QString& reason)
{
    const QString where =
        lockPath.isEmpty()
            ? QStringLiteral("Talvora: não há pasta só deste usuário para a trava de instância "
                             "única (%1).")
                  .arg(reason)
            : QStringLiteral("Talvora: a trava de instância única não pôde ser criada em %1 "
                             "(%2).")
                  .arg(QDir::toNativeSeparators(lockPath), reason);
    return where + QStringLiteral(" A entrega de arquivos a um Talvora já aberto está desligada: "
                                  "este abre os próprios arquivos e não recebe os de outros.");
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
    // An instance whose lock file was taken away still answers there: it keeps the name, and
    // takes its file back once this lock is gone.
    if (answers(address)) {
        lock->release();
        return false;
    }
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
    // The lock stays tied to its path, so that a start never finds it free while this listens.
    auto* check = new QTimer(server);
    QObject::connect(check, &QTimer::timeout, server, [lock] { lock->keep(); });
    check->start(kLockCheckMs);
    QObject::connect(server, &QLocalServer::newConnection, server, [server, queue, lock] {
        lock->keep();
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
