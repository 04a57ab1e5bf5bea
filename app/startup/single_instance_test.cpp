#include "app/startup/single_instance.h"

#include "core/testing/wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <sys/stat.h>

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
        ASSERT_TRUE(app::listenForInstances(
            &server, address,
            {[this](const QString& path) { opened.append(path); }, [this] { ++raised; }}));
    }

    QTemporaryDir runtime; // mode 0700, as the session's runtime folder
    QString address;
    QLocalServer server;
    QStringList opened;
    int raised = 0;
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
