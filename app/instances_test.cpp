// Whole runs of the real program side by side: a second start hands its file to the first
// instance, and the work of an instance killed after an autosave (a pattern drawn in its window
// and a marker) comes back at the next start.
// The windows are driven with xdotool on the X display the tests run under.
#include "app/recovery/recovery.h"
#include "io/import/loading/testing/fixture_files.h"
#include "pattern/file/draft_file.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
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

QString xdotool(const QStringList& args)
{
    QProcess p;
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
    // shows within a minute.
    static QString windowOf(const QProcess* process, const QString& name)
    {
        QString found;
        pollUntil([&] {
            found = xdotool({"search", "--all", "--onlyvisible", "--pid",
                             QString::number(process->processId()), "--name", name});
            return !found.isEmpty();
        });
        return found.section(QLatin1Char('\n'), 0, 0);
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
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
    // pages, when the keys and clicks arrive: a person who sees nothing drawn tries again.
    auto titleEnds = [&](const char* end) {
        return xdotool({"getwindowname", window}).endsWith(QLatin1String(end));
    };
    auto drawRectangle = [&] {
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
