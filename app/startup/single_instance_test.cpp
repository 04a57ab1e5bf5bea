#include "app/startup/single_instance.h"

#include "core/testing/wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Every connect of the test process, whoever makes it (the hand-off, or Qt inside it): a start
// that waits without pausing shows as thousands of them.
std::atomic<int> connectCalls{0};

extern "C" int connect(int fd, const struct sockaddr* address, socklen_t length)
{
    using Connect = int (*)(int, const struct sockaddr*, socklen_t);
    static const auto next = reinterpret_cast<Connect>(::dlsym(RTLD_NEXT, "connect"));
    ++connectCalls;
    return next(fd, address, length);
}

namespace {

using core::testing::waitUntil;

class SingleInstanceTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "app_startup_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    void SetUp() override
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        address = app::instanceAddress(QStringLiteral("Talvora-ana"));
    }
    void listen()
    {
        ASSERT_TRUE(app::listenForInstances(&server, address,
                                            {[this](const QStringList& paths) { open(paths); },
                                             [this] { ++raised; }}));
    }
    void open(const QStringList& paths)
    {
        EXPECT_FALSE(opening) << "the window got paths while it still handled others";
        opening = true;
        batches.append(paths);
        opened += paths;
        if (whileOpen)
            whileOpen();
        opening = false;
    }
    // A client that sends the bytes and closes; true when they were written.
    bool send(const QByteArray& bytes)
    {
        QLocalSocket client;
        client.connectToServer(address);
        if (!client.waitForConnected(5000))
            return false;
        client.write(bytes);
        const bool written = client.waitForBytesWritten(5000);
        client.disconnectFromServer();
        return written;
    }

    QTemporaryDir runtime; // mode 0700, as the session's runtime folder
    QString address;
    QLocalServer server;
    QStringList opened;
    QList<QStringList> batches;
    std::function<void()> whileOpen; // runs inside the window's handler, as a box would
    bool opening = false;
    int raised = 0;
};

// An instance of another process, in plain system calls on a thread of its own: it listens
// only `listenAfter` after it starts, with a queue of one, accepts nothing until `acceptAfter`,
// then reads every connection to its end. The lines it got are `received` once it is joined.
class SlowInstance
{
  public:
    SlowInstance(QString address, std::chrono::milliseconds listenAfter,
                 std::chrono::milliseconds acceptAfter)
        : address_(std::move(address))
    {
        thread_ = std::thread([this, listenAfter, acceptAfter] { run(listenAfter, acceptAfter); });
    }
    ~SlowInstance() { join(); }

    void join()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    // Connections that wait in the queue until it is full; the count made.
    int fillQueue()
    {
        while (!listening_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        int made = 0;
        for (;;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(fd, address(), sizeof(sockaddr_un)) != 0) {
                ::close(fd);
                return made;
            }
            fillers_.push_back(fd);
            ++made;
        }
    }

    QByteArray received;

  private:
    const sockaddr* address()
    {
        sun_.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(address_);
        std::memcpy(sun_.sun_path, path.constData(), size_t(path.size()) + 1);
        return reinterpret_cast<const sockaddr*>(&sun_);
    }
    void run(std::chrono::milliseconds listenAfter, std::chrono::milliseconds acceptAfter)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!stop_ && std::chrono::steady_clock::now() < start + listenAfter)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::unlink(QFile::encodeName(address_).constData());
        if (::bind(server, address(), sizeof(sockaddr_un)) != 0 || ::listen(server, 0) != 0)
            return;
        listening_ = true;
        while (!stop_ && std::chrono::steady_clock::now() < start + acceptAfter)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Reads until a connection brings no more for a while once the owner was told to stop.
        for (;;) {
            timeval wait{0, 200000};
            fd_set set;
            FD_ZERO(&set);
            FD_SET(server, &set);
            if (::select(server + 1, &set, nullptr, nullptr, &wait) <= 0) {
                if (stop_)
                    break;
                continue;
            }
            const int client = ::accept(server, nullptr, nullptr);
            char buffer[4096];
            ssize_t n;
            timeval readWait{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &readWait, sizeof readWait);
            while ((n = ::read(client, buffer, sizeof buffer)) > 0)
                received.append(buffer, qsizetype(n));
            ::close(client);
        }
        for (const int fd : fillers_)
            ::close(fd);
        ::close(server);
    }

    QString address_;
    sockaddr_un sun_{};
    std::thread thread_;
    std::atomic<bool> listening_{false};
    std::atomic<bool> stop_{false};
    std::vector<int> fillers_;
};

} // namespace

TEST(InstanceName, TakesTheUserName)
{
    QProcessEnvironment env;
    EXPECT_EQ(app::instanceName(env), QStringLiteral("Talvora-"));
    env.insert(QStringLiteral("USER"), QStringLiteral("bia"));
    EXPECT_EQ(app::instanceName(env), QStringLiteral("Talvora-bia"));
    env.insert(QStringLiteral("USERNAME"), QStringLiteral("ana"));
    EXPECT_EQ(app::instanceName(env), QStringLiteral("Talvora-ana"));
}

TEST_F(SingleInstanceTest, SocketLivesInAUserOnlyFolder)
{
    EXPECT_EQ(address, QDir(runtime.path()).filePath(QStringLiteral("Talvora-ana")));
    listen();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(address).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0U) << std::oct << st.st_mode;

    // A runtime folder others may enter is not used: a private one in the temporary folder is.
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    QTemporaryDir open;
    ::chmod(QFile::encodeName(open.path()).constData(), 0777);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
    const QString fallback = app::instanceAddress(QStringLiteral("Talvora-ana"));
    EXPECT_FALSE(fallback.startsWith(open.path()));
    EXPECT_FALSE(fallback.isEmpty());
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(fallback).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0U);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_TRUE(fallback.startsWith(tmp.path()));
    qputenv("TMPDIR", oldTmp);
}

TEST_F(SingleInstanceTest, HandOffSendsAbsolutePathsThatTheRunningInstanceOpens)
{
    EXPECT_FALSE(app::handOffToRunningInstance(address, {QStringLiteral("a.tlx")}));
    listen();
    ASSERT_TRUE(app::handOffToRunningInstance(
        address, {QStringLiteral("relativo/saia.mod"), QStringLiteral("/marcas/Calça.tlx")}));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened, (QStringList{QDir::current().absoluteFilePath("relativo/saia.mod"),
                                   QStringLiteral("/marcas/Calça.tlx")}));
    EXPECT_GE(raised, 1);
}

TEST_F(SingleInstanceTest, LinesAreReadWholeAndTrimmed)
{
    listen();
    QLocalSocket client;
    client.connectToServer(address);
    ASSERT_TRUE(client.waitForConnected(5000));
    client.write("/a/um.tlx\r\n\n   \n/a/do");
    client.flush();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1 && raised >= 1; }));
    EXPECT_EQ(opened, QStringList{"/a/um.tlx"}); // the unfinished line waits
    client.write("is.mod\n");
    client.flush();
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.last(), QStringLiteral("/a/dois.mod"));
}

TEST_F(SingleInstanceTest, LinesThatNameNoFileToOpenAreIgnored)
{
    listen();
    const char* lines[] = {"lixo",
                           "relativo/saia.tlx",
                           "/a/notas.txt",
                           "/a/sem-fim",
                           "/a/com\x01controle.tlx",
                           "/a/\xff\xfe.tlx",
                           "\t\r"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(app::handedOffPath(QByteArray(line) + '\n').isEmpty());
        ASSERT_TRUE(send(QByteArray(line) + '\n'));
    }
    ASSERT_TRUE(send("  /a/saia.MOD \r\n"));
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{"/a/saia.MOD"});
}

TEST_F(SingleInstanceTest, ALineLongerThanAnyPathDropsItsConnection)
{
    listen();
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool dropped;
    };
    // With its line feed one byte short of the limit.
    const QByteArray longest = "/" + QByteArray(app::kMaxHandOffLineBytes - 7, 'a') + ".tlx";
    const Case cases[] = {
        {"no line feed, 4 MiB", QByteArray(4 << 20, 'x'), true},
        {"at the limit", "/" + QByteArray(app::kMaxHandOffLineBytes - 6, 'a') + ".tlx\n", true},
        {"the longest line", longest + '\n', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocalSocket client;
        client.connectToServer(address);
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(c.bytes);
        bool gone = false;
        QObject::connect(&client, &QLocalSocket::disconnected, [&] { gone = true; });
        if (c.dropped) {
            ASSERT_TRUE(waitUntil([&] { return gone; }));
        } else {
            ASSERT_TRUE(waitUntil([&] { return opened.contains(QString::fromLatin1(longest)); }));
            EXPECT_FALSE(gone);
        }
    }
    EXPECT_EQ(opened.size(), 1);
}

// A second start's connection closes while the window shows a box about its file: the paths
// that arrive meanwhile wait, and nothing is read from inside the box.
TEST_F(SingleInstanceTest, HandOffsThatComeWhileTheWindowIsBusyWaitForIt)
{
    listen();
    int during = 0;
    whileOpen = [&] {
        if (batches.size() > 1)
            return;
        for (int k = 0; k < 20; ++k)
            ASSERT_TRUE(send(QStringLiteral("/a/outro%1.tlx\n").arg(k).toUtf8()));
        // The box's own event loop runs while they come.
        ASSERT_TRUE(waitUntil([&] { return ++during > 200; }));
    };
    ASSERT_TRUE(send("/a/primeiro.tlx\n"));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 21; }));
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches[0], QStringList{"/a/primeiro.tlx"});
    EXPECT_EQ(batches[1].size(), 20);
    EXPECT_EQ(batches[1].front(), QStringLiteral("/a/outro0.tlx"));
    EXPECT_EQ(raised, 2);
}

TEST_F(SingleInstanceTest, ABurstOfHandOffsComesInOneBatch)
{
    listen();
    // Many starts at once, as when the file manager opens several files each with a program
    // of its own: all are connected before the server reads any.
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int k = 0; k < 25; ++k) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(address);
        ASSERT_TRUE(clients.back()->waitForConnected(5000));
        clients.back()->write(QStringLiteral("/a/%1.tlx\n").arg(k).toUtf8());
        clients.back()->flush();
    }
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 25; }));
    EXPECT_EQ(batches.size(), 1);
}

TEST(HandOffReport, NamesEveryFileThatDidNotOpenInOneText)
{
    using app::HandOffProblem;
    const QString missing = QStringLiteral("Não foi possível abrir:\n/a/falta.tlx");
    EXPECT_EQ(app::handOffReport({{"/a/falta.tlx", {missing}}}), missing);
    EXPECT_EQ(app::handOffReport({{"/a/vazio.tlx", {"O encaixe não tem peças."}}}),
              QStringLiteral("/a/vazio.tlx:\nO encaixe não tem peças."));

    QList<HandOffProblem> many;
    for (int k = 1; k <= 200; ++k)
        many.append({QStringLiteral("/a/%1.tlx").arg(k),
                     {QStringLiteral("Não foi possível abrir:\n/a/%1.tlx").arg(k)}});
    const QString text = app::handOffReport(many);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Problemas ao abrir 200 arquivos:\n\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("/a/5.tlx")));
    EXPECT_FALSE(text.contains(QStringLiteral("/a/6.tlx")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("… e mais 195.")));
}

// A start without files must not take the name from the instance that runs: once it ended,
// the next start with a file would reach nobody.
TEST_F(SingleInstanceTest, ALiveInstanceKeepsItsName)
{
    listen();
    QLocalServer second;
    EXPECT_FALSE(app::listenForInstances(&second, address, {}));
    EXPECT_FALSE(second.isListening());
    ASSERT_TRUE(app::handOffToRunningInstance(address, {QStringLiteral("/a/um.tlx")}));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    second.close();
    ASSERT_TRUE(app::handOffToRunningInstance(address, {QStringLiteral("/a/dois.tlx")}));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
}

TEST_F(SingleInstanceTest, StaleSocketOfADeadInstanceIsReplaced)
{
    {
        QLocalServer dead;
        dead.listen(address);
    }
    // A file at the address that nobody serves.
    QFile stale(address);
    if (!stale.exists()) {
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.close();
    }
    EXPECT_FALSE(app::handOffToRunningInstance(address, {QStringLiteral("/a.tlx")}));
    listen();
    EXPECT_TRUE(app::handOffToRunningInstance(address, {QStringLiteral("/a.tlx")}));
}

// The instance is whoever holds the address's lock: a start never takes the name from a live
// one, however long it takes to answer, and takes it as soon as the holder is gone.
TEST_F(SingleInstanceTest, AStartWaitsForALiveInstanceThatHasNotListenedYet)
{
    app::InstanceLock first(address);
    ASSERT_TRUE(first.take());
    SlowInstance owner(address, std::chrono::milliseconds(600), std::chrono::milliseconds(600));
    app::InstanceLock mine(address);
    EXPECT_EQ(app::handOffFiles(address, {QStringLiteral("/a/um.tlx")}, mine, 10000),
              app::HandOff::Delivered);
    EXPECT_FALSE(mine.held());
    owner.join();
    EXPECT_EQ(owner.received, QByteArray("/a/um.tlx\n"));
}

TEST_F(SingleInstanceTest, AStartWaitsOutAFullQueueAndNeverTakesTheSocket)
{
    app::InstanceLock first(address);
    ASSERT_TRUE(first.take());
    SlowInstance owner(address, std::chrono::milliseconds(0), std::chrono::milliseconds(1500));
    ASSERT_GT(owner.fillQueue(), 0);
    struct stat before{};
    ASSERT_EQ(::stat(QFile::encodeName(address).constData(), &before), 0);

    app::InstanceLock mine(address);
    EXPECT_EQ(app::handOffFiles(address, {QStringLiteral("/a/dois.tlx")}, mine, 10000),
              app::HandOff::Delivered);
    EXPECT_FALSE(mine.held());
    QLocalServer second;
    EXPECT_FALSE(app::listenForInstances(&second, address, {}));
    struct stat after{};
    ASSERT_EQ(::stat(QFile::encodeName(address).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    owner.join();
    EXPECT_EQ(owner.received, QByteArray("/a/dois.tlx\n"));
}

TEST_F(SingleInstanceTest, AnInstanceThatNeverAnswersIsToldNotReplaced)
{
    app::InstanceLock first(address);
    ASSERT_TRUE(first.take());
    SlowInstance owner(address, std::chrono::milliseconds(0), std::chrono::hours(1));
    ASSERT_GT(owner.fillQueue(), 0);
    app::InstanceLock mine(address);
    EXPECT_EQ(app::handOffFiles(address, {QStringLiteral("/a/tres.tlx")}, mine, 400),
              app::HandOff::NoAnswer);
    EXPECT_FALSE(mine.held());
    EXPECT_TRUE(QFileInfo::exists(address));
    const QString message = app::noAnswerMessage({QStringLiteral("/a/tres.tlx")}, 20000);
    EXPECT_TRUE(message.contains(QStringLiteral("20 segundos"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("/a/tres.tlx"))) << message.toStdString();
}

TEST_F(SingleInstanceTest, TheLockOfAnInstanceThatEndedIsTakenOver)
{
    auto first = std::make_unique<app::InstanceLock>(address);
    ASSERT_TRUE(first->take());
    {
        QLocalServer dead; // its socket stays behind
        ASSERT_TRUE(dead.listen(address));
    }
    // While the first lives a start without files leaves the name alone.
    QLocalServer early;
    EXPECT_FALSE(app::listenForInstances(&early, address, {}));

    // A nesting engine the instance started does not keep the lock after the instance.
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    first.reset();

    app::InstanceLock mine(address);
    EXPECT_EQ(app::handOffFiles(address, {QStringLiteral("/a.tlx")}, mine, 10000),
              app::HandOff::NoInstance);
    EXPECT_TRUE(mine.held());
    ASSERT_TRUE(app::listenForInstances(&server, address,
                                        {[this](const QStringList& paths) { open(paths); }, {}},
                                        &mine));
    ASSERT_TRUE(app::handOffToRunningInstance(address, {QStringLiteral("/b.tlx")}));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened, QStringList{"/b.tlx"});
    child.kill();
    child.waitForFinished();
}

// A lock that cannot be made (its path a folder or a link, the folder not writable) is no
// instance that holds it: a start hands its files to nobody at once and runs with them as its
// own program, and nothing is put at the address.
TEST_F(SingleInstanceTest, ALockThatCannotBeMadeTurnsTheHandOffOff)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& lock)> spoil;
        bool readOnlyFolder;
    };
    const Case cases[] = {
        {"a folder at the lock's path", [](const QString& lock) { QDir().mkpath(lock); }, false},
        {"a link to a file",
         [](const QString& lock) {
             QFile target(lock + QStringLiteral(".alvo"));
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             ASSERT_TRUE(QFile::link(target.fileName(), lock));
         },
         false},
        {"a link to nothing",
         [](const QString& lock) { ASSERT_TRUE(QFile::link(lock + ".nada", lock)); }, false},
        {"a folder that cannot be written", [](const QString&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
        const QString here = app::instanceAddress(QStringLiteral("Talvora-ana"));
        ASSERT_EQ(QFileInfo(here).absolutePath(), folder.path());
        const QString lockPath = here + QStringLiteral(".lock");
        c.spoil(lockPath);
        const QByteArray native = QFile::encodeName(folder.path());
        // Root writes where the folder's mode says no: its checks are done as another user.
        const bool asOther = c.readOnlyFolder && ::geteuid() == 0;
        if (c.readOnlyFolder) {
            ASSERT_EQ(::chmod(native.constData(), 0500), 0);
        }
        if (asOther) {
            ASSERT_EQ(::seteuid(65534), 0);
        }

        app::InstanceLock lock(here);
        const app::InstanceLock::Result taken = lock.acquire();
        const QString why = lock.errorText();
        const int before = connectCalls;
        const app::HandOff handOff = app::handOffFiles(here, {"/a/um.tlx"}, lock, 10000);
        const int tries = connectCalls - before;
        QLocalServer server;
        const bool listened = app::listenForInstances(&server, here, {});

        if (asOther) {
            ASSERT_EQ(::seteuid(0), 0);
        }
        ::chmod(native.constData(), 0700);
        EXPECT_EQ(taken, app::InstanceLock::Result::Failed);
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(handOff, app::HandOff::Unavailable);
        EXPECT_EQ(tries, 1); // no waiting for an instance that cannot be
        EXPECT_FALSE(lock.held());
        EXPECT_FALSE(listened);
        EXPECT_FALSE(QFileInfo::exists(here));
        const QString notice = app::handOffOffMessage(lockPath, why);
        EXPECT_TRUE(notice.contains(lockPath)) << notice.toStdString();
        EXPECT_TRUE(notice.contains(why)) << notice.toStdString();
    }
}

// A cleaner of old files removes the instance's lock, or something is put in its place: the
// instance keeps its name. A start without files leaves its socket alone, a start with files
// hands them to it, and the instance takes the path's file again when a start connects.
TEST_F(SingleInstanceTest, ALockTakenAwayWhileTheInstanceRunsLeavesItTheName)
{
    const QString lockPath = address + QStringLiteral(".lock");
    struct Case
    {
        const char* name;
        std::function<void()> takeAway;
    };
    const Case cases[] = {
        {"removed", [&] { ASSERT_TRUE(QFile::remove(lockPath)); }},
        {"replaced",
         [&] {
             QFile other(lockPath + QStringLiteral(".novo"));
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.close();
             ASSERT_EQ(::rename(QFile::encodeName(other.fileName()).constData(),
                                QFile::encodeName(lockPath).constData()),
                       0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocalServer instance;
        QStringList got;
        ASSERT_TRUE(app::listenForInstances(
            &instance, address, {[&got](const QStringList& paths) { got += paths; }, {}}));
        struct stat before
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(address).constData(), &before), 0);
        c.takeAway();

        QLocalServer second;
        EXPECT_FALSE(app::listenForInstances(&second, address, {}));
        EXPECT_FALSE(second.isListening());
        struct stat after
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(address).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);

        app::InstanceLock mine(address);
        EXPECT_EQ(app::handOffFiles(address, {"/a/um.tlx"}, mine, 10000), app::HandOff::Delivered);
        EXPECT_FALSE(mine.held());
        ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
        // The instance holds the file at the lock's path again.
        app::InstanceLock probe(address);
        EXPECT_EQ(probe.acquire(), app::InstanceLock::Result::Held);
    }
}

// While the instance's queue is full a start waits for it, sleeping between its tries: a
// growing pause up to about 200 ms, not a connect after another.
TEST_F(SingleInstanceTest, AStartWaitingOnAFullQueuePausesBetweenTries)
{
    app::InstanceLock first(address);
    ASSERT_TRUE(first.take());
    SlowInstance owner(address, std::chrono::milliseconds(0), std::chrono::hours(1));
    ASSERT_GT(owner.fillQueue(), 0);
    app::InstanceLock mine(address);
    const int before = connectCalls;
    EXPECT_EQ(app::handOffFiles(address, {QStringLiteral("/a/quatro.tlx")}, mine, 2000),
              app::HandOff::NoAnswer);
    const int tries = connectCalls - before;
    EXPECT_GE(tries, 5);
    EXPECT_LE(tries, 2000 / 200 + 8) << "a start that spins on a full queue";
    EXPECT_FALSE(mine.held());
}
