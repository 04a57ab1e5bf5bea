// Whole runs of the real program side by side: a second start hands its file to the first
// instance (also files it cannot open, and lines from elsewhere), and the work of an instance
// killed after an autosave (a pattern drawn in its window and a marker) comes back at the next
// start.
// The windows are driven with xdotool on the X display the tests run under.
#include "app/harness/testing/x_display.h"
#include "app/recovery/recovery.h"
#include "io/import/loading/testing/fixture_files.h"
#include "pattern/file/draft_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPoint>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <functional>
#include <memory>

namespace {

// Polls until the condition holds; false after `seconds`.
bool pollUntil(const std::function<bool()>& done, int seconds = 60)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// On the test's X display, or on `display` when given.
QString xdotool(const QStringList& args, const QString& display = QString())
{
    QProcess p;
    if (!display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        p.setProcessEnvironment(env);
    }
    p.start(QStringLiteral(TALVORA_XDOTOOL), args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class Instances : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_FAIL() << "these tests start the program's window: run them under xvfb-run -a";
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys())
            if (name.startsWith(QLatin1String("ZQ_")))
                env.remove(name);
        env.remove(QStringLiteral("USERNAME"));
        env.insert(QStringLiteral("USER"), QStringLiteral("teste"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("ZQ_RECUPERA_DIR"), dir.path());
        env.insert(QStringLiteral("ZQ_MOTOR"), QStringLiteral("0"));
    }

    void TearDown() override
    {
        for (const auto& p : running) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(30000);
            }
        }
    }

    // The settings store of the runs, written before they start.
    void setting(const QString& key, const QVariant& value)
    {
        QSettings store(dir.filePath(QStringLiteral("config/Brelande/Talvora.conf")),
                        QSettings::IniFormat);
        store.setValue(key, value);
    }

    QProcess* start(const QStringList& args)
    {
        running.push_back(std::make_unique<QProcess>());
        QProcess* p = running.back().get();
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        p->start(QStringLiteral(TALVORA_EXE), args);
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }

    QString socket() const { return dir.filePath(QStringLiteral("Talvora-teste")); }
    QString root() const { return dir.filePath(QStringLiteral("recuperacao")); }
    QStringList sessions() const
    {
        return QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    static bool indexHas(const QString& folder, const QString& kind)
    {
        recovery::RecoveryIndex index;
        if (!recovery::readIndex(folder, &index))
            return false;
        for (const recovery::RecoveryItem& item : index.itens)
            if (item.tipo == kind && QFileInfo::exists(QDir(folder).filePath(item.arquivo)))
                return true;
        return false;
    }

    // The first visible window of the process whose title contains `name`; empty when none
    // shows within `seconds`.
    QString windowOf(const QProcess* process, const QString& name, int seconds = 60) const
    {
        QString found;
        pollUntil(
            [&] {
                found = xdotool({"search", "--all", "--onlyvisible", "--pid",
                                 QString::number(process->processId()), "--name", name},
                                display);
                return !found.isEmpty();
            },
            seconds);
        return found.section(QLatin1Char('\n'), 0, 0);
    }

    // Runs the programs on an X display of the test's own, with a window manager.
    void useOwnDisplay()
    {
        const QString home = dir.filePath(QStringLiteral("x"));
        QDir().mkpath(home);
        QString error;
        ASSERT_TRUE(ownDisplay.start(home, &error)) << error.toStdString();
        display = ownDisplay.name();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.remove(QStringLiteral("XAUTHORITY"));
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
    testing_support::XDisplay ownDisplay{QStringLiteral(TALVORA_XVFB),
                                         QStringLiteral(TALVORA_OPENBOX)};
    QString display; // empty: the one the test runs on
    std::vector<std::unique_ptr<QProcess>> running;
};

} // namespace

TEST_F(Instances, SecondStartWithAFileHandsItToTheFirstAndWithoutFilesOpensItsOwnWindow)
{
    env.insert(QStringLiteral("ZQ_NO_RECOVERY_PROMPT"), QStringLiteral("1"));
    QProcess* first = start({});
    ASSERT_TRUE(pollUntil([&] { return QFileInfo::exists(socket()); }))
        << first->readAllStandardError().toStdString();

    const QString marker = dir.filePath(QStringLiteral("camisa.tlx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"), marker));
    QProcess* second = start({QStringLiteral("camisa.tlx")}); // relative to its own folder
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    // The first instance opened it: its window is titled with the marker.
    EXPECT_FALSE(windowOf(first, QStringLiteral("camisa")).isEmpty())
        << "the first window never showed camisa";
    EXPECT_EQ(sessions().size(), 1);

    // Without files the second start is an instance of its own.
    QProcess* third = start({});
    ASSERT_TRUE(pollUntil([&] { return sessions().size() == 2; }));
    EXPECT_FALSE(third->waitForFinished(1000));
    EXPECT_EQ(third->state(), QProcess::Running);
}

// A running instance told a file it cannot open shows a box; the second start's connection is
// gone by the time the user answers it, and the instance must live on with its work. So too
// when lines that name no file, an endless line or 200 hand-offs at once come straight to its
// socket, and when a start without files comes and goes.
TEST_F(Instances, HandOffsThatCannotOpenAreToldInOneBoxAndTheInstanceLivesOn)
{
    useOwnDisplay();
    env.insert(QStringLiteral("ZQ_NO_RECOVERY_PROMPT"), QStringLiteral("1"));
    QProcess* first = start({});
    ASSERT_TRUE(pollUntil([&] { return QFileInfo::exists(socket()); }))
        << first->readAllStandardError().toStdString();
    ASSERT_FALSE(windowOf(first, QStringLiteral("Talvora")).isEmpty());

    // Answers, as a person would, every "Abrir encaixe" box the first instance shows until none
    // comes for a few seconds; returns how many there were.
    const auto answerBoxes = [&] {
        int answered = 0;
        for (;;) {
            const QString box = windowOf(first, QStringLiteral("Abrir encaixe"), answered ? 3 : 60);
            if (box.isEmpty())
                return answered;
            xdotool({"windowactivate", "--sync", box, "key", "--clearmodifiers", "Return"},
                    display);
            EXPECT_TRUE(pollUntil([&] {
                return xdotool({"search", "--all", "--onlyvisible", "--name", "Abrir encaixe"},
                               display) != box;
            }));
            ++answered;
        }
    };

    // The first instance runs and its socket answers (a connection that sends nothing).
    const auto answers = [&] {
        QLocalSocket probe;
        probe.connectToServer(socket());
        return probe.waitForConnected(10000) && first->state() == QProcess::Running;
    };

    // A second start that names a file that does not exist hands it over and ends.
    QProcess* second = start({dir.filePath(QStringLiteral("nao-existe.tlx"))});
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(answerBoxes(), 1);
    ASSERT_TRUE(answers()) << first->readAllStandardError().toStdString();

    // Straight to the socket: lines that name no file, a line that never ends (the instance
    // drops that connection) and 200 connections that each name a missing file, all at once.
    QLocalSocket garbage;
    garbage.connectToServer(socket());
    ASSERT_TRUE(garbage.waitForConnected(10000));
    garbage.write("lixo\n\x01\x02\n../relativo.tlx\n" + QByteArray(4 << 20, 'x'));
    std::vector<std::unique_ptr<QLocalSocket>> many;
    for (int k = 0; k < 200; ++k) {
        many.push_back(std::make_unique<QLocalSocket>());
        many.back()->connectToServer(socket());
        ASSERT_TRUE(many.back()->waitForConnected(10000)) << k;
    }
    for (int k = 0; k < 200; ++k)
        many[static_cast<size_t>(k)]->write(
            dir.filePath(QStringLiteral("falta%1.tlx\n").arg(k)).toUtf8());
    for (const auto& c : many)
        ASSERT_TRUE(c->waitForBytesWritten(10000));
    EXPECT_TRUE(pollUntil([&] {
        garbage.waitForDisconnected(50); // writes what it can meanwhile
        return garbage.state() == QLocalSocket::UnconnectedState;
    }));
    many.clear();
    EXPECT_EQ(answerBoxes(), 1);
    ASSERT_TRUE(answers()) << first->readAllStandardError().toStdString();

    // A start without files opens a window of its own and leaves the socket to the first.
    struct stat before{};
    ASSERT_EQ(::stat(QFile::encodeName(socket()).constData(), &before), 0);
    QProcess* own = start({});
    ASSERT_TRUE(pollUntil([&] { return sessions().size() == 2; }));
    ASSERT_FALSE(windowOf(own, QStringLiteral("Talvora")).isEmpty());
    struct stat after{};
    ASSERT_EQ(::stat(QFile::encodeName(socket()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    own->kill();
    ASSERT_TRUE(own->waitForFinished(30000));

    // The first instance still answers: the next start's file opens there.
    const QString marker = dir.filePath(QStringLiteral("camisa.tlx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"), marker));
    QProcess* last = start({marker});
    ASSERT_TRUE(last->waitForFinished(60000));
    EXPECT_EQ(last->exitCode(), 0);
    EXPECT_FALSE(windowOf(first, QStringLiteral("camisa")).isEmpty());
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(Instances, KilledAfterAnAutosaveTheNextStartBringsThePatternAndTheMarkerBack)
{
    setting(QStringLiteral("autosave/minutos"), 1);
    const QString plot = testing_support::writeFixture(
        dir, QStringLiteral("quadrado.plt"), "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;");
    QProcess* first = start({QStringLiteral("--import"), plot});
    ASSERT_TRUE(pollUntil([&] { return sessions().size() == 1; }));
    const QString crashed = QDir(root()).filePath(sessions().value(0));

    // A rectangle drawn on the pattern page with two clicks, as a person would: the draft is
    // modified and never saved.
    const QString window = windowOf(first, QStringLiteral("Talvora"));
    ASSERT_FALSE(window.isEmpty()) << first->readAllStandardError().toStdString();
    // On a busy machine the window may still be growing to its maximized size, or switching
    // pages, when the keys and clicks arrive: a person who sees nothing drawn tries again. The
    // display is shared with the other tests' windows, so the window is raised above them first:
    // the clicks go to whatever lies on top at their place.
    auto titleEnds = [&](const char* end) {
        return xdotool({"getwindowname", window}).endsWith(QLatin1String(end));
    };
    auto drawRectangle = [&] {
        xdotool({"windowraise", window});
        xdotool({"windowfocus", "--sync", window});
        xdotool({"key", "--clearmodifiers", "alt+1"});
        if (!pollUntil([&] { return titleEnds("Modelagem sem nome"); }, 10))
            return;
        xdotool({"key", "--clearmodifiers", "r"});
        const QStringList geometry =
            xdotool({"getwindowgeometry", "--shell", window}).split(QLatin1Char('\n'));
        auto field = [&](const char* name) {
            for (const QString& line : geometry)
                if (line.startsWith(QLatin1String(name) + QLatin1Char('=')))
                    return line.section(QLatin1Char('='), 1).toInt();
            return 0;
        };
        const int x = field("X") + field("WIDTH") / 2;
        const int y = field("Y") + field("HEIGHT") / 2;
        for (const QPoint corner : {QPoint(x, y), QPoint(x + 60, y + 40)})
            xdotool({"mousemove", "--sync", QString::number(corner.x()),
                     QString::number(corner.y()), "click", "1"});
    };
    bool drawn = false;
    for (int attempt = 0; attempt < 5 && !drawn; ++attempt) {
        drawRectangle();
        drawn = pollUntil([&] { return titleEnds("Modelagem sem nome *"); }, 10);
    }
    ASSERT_TRUE(drawn) << xdotool({"getwindowname", window}).toStdString();

    // The first autosave comes a minute after start, with both documents.
    ASSERT_TRUE(pollUntil(
        [&] {
            return indexHas(crashed, recovery::kMarkerKind) &&
                   indexHas(crashed, recovery::kDraftKind);
        },
        180))
        << first->readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(30000));

    QProcess* next = start({});
    // "Recuperar trabalho" comes 800 ms after the window; its first button, Recuperar, has the
    // focus.
    const QString box = windowOf(next, QStringLiteral("Recuperar trabalho"));
    ASSERT_FALSE(box.isEmpty()) << next->readAllStandardError().toStdString();
    xdotool({"windowfocus", "--sync", box});
    xdotool({"key", "--clearmodifiers", "Return"});

    // Both are open again, modified: the new session copies them at once, and the crashed
    // session's folder is gone. The pattern is the one drawn: four lines, never saved.
    ASSERT_TRUE(pollUntil([&] { return !QFileInfo::exists(crashed); }))
        << next->readAllStandardError().toStdString();
    const QStringList now = sessions();
    ASSERT_EQ(now.size(), 1);
    const QString current = QDir(root()).filePath(now[0]);
    EXPECT_TRUE(pollUntil([&] {
        return indexHas(current, recovery::kMarkerKind) && indexHas(current, recovery::kDraftKind);
    }));
    recovery::RecoveryIndex index;
    ASSERT_TRUE(recovery::readIndex(current, &index));
    for (const recovery::RecoveryItem& item : index.itens) {
        if (item.tipo != recovery::kDraftKind)
            continue;
        EXPECT_TRUE(item.original.isEmpty());
        pattern::Draft draft;
        QString error;
        ASSERT_TRUE(pattern::readDraftFile(QDir(current).filePath(item.arquivo), draft, &error))
            << error.toStdString();
        EXPECT_EQ(draft.lines.size(), 4u);
    }
    EXPECT_EQ(next->state(), QProcess::Running);
}

// Many starts at once, each naming a file, as when the file manager opens a selection of
// markers, beside an idle first instance and again while it is stopped (a busy main thread):
// every file opens in the first instance, once, no other program stays, and the socket stays
// the first's. Once the first is killed the next start takes the name over.
TEST_F(Instances, ABurstOfStartsHandsEveryFileToTheFirstInstanceOnce)
{
    env.insert(QStringLiteral("ZQ_NO_RECOVERY_PROMPT"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("talvora.instancia.info=true"));
    const QString log = dir.filePath(QStringLiteral("primeiro.log"));
    running.push_back(std::make_unique<QProcess>());
    QProcess* first = running.back().get();
    first->setProcessEnvironment(env);
    first->setWorkingDirectory(dir.path());
    first->setStandardErrorFile(log);
    first->start(QStringLiteral(TALVORA_EXE), {});
    ASSERT_TRUE(first->waitForStarted(30000));
    ASSERT_TRUE(pollUntil([&] { return QFileInfo::exists(socket()); }));
    ASSERT_FALSE(windowOf(first, QStringLiteral("Talvora")).isEmpty());
    const auto inode = [&] {
        struct stat st{};
        return ::stat(QFile::encodeName(socket()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t firstSocket = inode();

    // Ten pattern files (empty drafts), each named by every tenth start: the first instance
    // opens each in a tab of its own (and only switches to it when it comes again), so the
    // starts stay within its limit of open drafts, and what it was handed can be counted.
    QStringList files;
    for (int k = 0; k < 10; ++k) {
        files.append(dir.filePath(QStringLiteral("molde%1.mod").arg(k)));
        QFile out(files.back());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(R"({"formato":"Talvora-modelagem","versao":2})");
    }
    int starts = 0;
    const auto burst = [&](int count) {
        std::vector<QProcess*> started;
        for (int k = 0; k < count; ++k)
            started.push_back(start({files[starts++ % 10]}));
        return started;
    };
    const auto received = [&] {
        QFile in(log);
        QStringList paths;
        if (in.open(QIODevice::ReadOnly))
            for (const QByteArray& line : in.readAll().split('\n'))
                if (line.contains("recebido: "))
                    paths.append(QString::fromUtf8(line.mid(line.indexOf("recebido: ") + 10)));
        return paths;
    };
    const auto allEnded = [&](const std::vector<QProcess*>& started) {
        for (QProcess* p : started) {
            EXPECT_TRUE(p->waitForFinished(120000));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
    };
    // Every start's file was handed to the first instance, once.
    const auto eachOnce = [&] {
        EXPECT_TRUE(pollUntil([&] { return received().size() >= starts; }, 120));
        const QStringList got = received();
        EXPECT_EQ(got.size(), starts);
        for (const QString& file : files)
            EXPECT_EQ(got.count(file), starts / 10) << file.toStdString();
    };

    allEnded(burst(100));
    eachOnce();
    EXPECT_EQ(inode(), firstSocket);
    EXPECT_EQ(first->state(), QProcess::Running);

    const pid_t firstPid = static_cast<pid_t>(first->processId());
    ::kill(firstPid, SIGSTOP);
    const std::vector<QProcess*> waiting = burst(60);
    QThread::sleep(3);
    ::kill(firstPid, SIGCONT);
    allEnded(waiting);
    eachOnce();
    EXPECT_EQ(inode(), firstSocket);
    EXPECT_EQ(first->state(), QProcess::Running);

    ::kill(firstPid, SIGKILL);
    ASSERT_TRUE(first->waitForFinished(30000));
    const QString marker = dir.filePath(QStringLiteral("ultimo.tlx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"), marker));
    QProcess* next = start({marker});
    EXPECT_FALSE(windowOf(next, QStringLiteral("Camisa")).isEmpty());
    // The first's socket is left behind; the next listens in its place (its socket may even
    // get the same inode number, so it is asked instead).
    EXPECT_TRUE(pollUntil([&] {
        QLocalSocket probe;
        probe.connectToServer(socket());
        return probe.waitForConnected(1000);
    }));
    EXPECT_EQ(next->state(), QProcess::Running);
}

// Every start that is to be the instance holds the name before it builds its window: a start
// with a file that comes while the first is still busy starting (here with an import of many
// pieces) hands its file over once the first listens, instead of becoming a program of its own.
TEST_F(Instances, AStartWithAFileWhileTheFirstStillStartsHandsItOver)
{
    env.insert(QStringLiteral("ZQ_NO_RECOVERY_PROMPT"), QStringLiteral("1"));
    QByteArray plot = "IN;SP1;";
    for (int k = 0; k < 1500; ++k) {
        const int x = (k % 50) * 500, y = (k / 50) * 500;
        plot += QStringLiteral("PU%1,%2;PD%3,%2,%3,%4,%1,%4,%1,%2;")
                    .arg(x)
                    .arg(y)
                    .arg(x + 400)
                    .arg(y + 400)
                    .toLatin1();
    }
    const QString many = testing_support::writeFixture(dir, QStringLiteral("muitos.plt"), plot);
    QProcess* first = start({QStringLiteral("--import"), many});
    // Its window is being built (its recovery session is made there) and it is not listening.
    ASSERT_TRUE(pollUntil([&] { return sessions().size() == 1; }));
    ASSERT_FALSE(QFileInfo::exists(socket()));

    const QString marker = dir.filePath(QStringLiteral("camisa.tlx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"), marker));
    QProcess* second = start({marker});
    ASSERT_TRUE(second->waitForFinished(90000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();
    EXPECT_FALSE(windowOf(first, QStringLiteral("camisa")).isEmpty())
        << "the first window never showed camisa";
    EXPECT_EQ(sessions().size(), 1);
    EXPECT_EQ(first->state(), QProcess::Running);
}

// A lock that cannot be made (here a folder stands at its path): a start with a file is a program
// of its own with its file open, and says once on standard error that the hand-off is off.
TEST_F(Instances, AStartWhoseLockCannotBeMadeOpensItsFilesItself)
{
    env.insert(QStringLiteral("ZQ_NO_RECOVERY_PROMPT"), QStringLiteral("1"));
    ASSERT_TRUE(QDir().mkpath(socket() + QStringLiteral(".lock")));
    const QString marker = dir.filePath(QStringLiteral("camisa.tlx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"), marker));
    QProcess* alone = start({marker});
    EXPECT_FALSE(windowOf(alone, QStringLiteral("camisa"), 40).isEmpty())
        << alone->readAllStandardError().toStdString();
    EXPECT_EQ(alone->state(), QProcess::Running);
    EXPECT_FALSE(QFileInfo::exists(socket()));
    alone->kill();
    ASSERT_TRUE(alone->waitForFinished(30000));
    const QString errors = QString::fromUtf8(alone->readAllStandardError());
    EXPECT_EQ(errors.count(QStringLiteral("instância única")), 1) << errors.toStdString();
}
