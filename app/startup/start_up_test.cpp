/*
 * Checks the start-up rules mostly through tables whose rows pair the inputs with the expected
 * answer, a SCOPED_TRACE telling which row failed. Environments are built in memory, so the
 * variables of the machine running the tests have no influence. Only the engine path test touches
 * the disk, inside temporary folders that QTemporaryDir removes when the test ends.
 */
#include "app/startup/start_up.h"

#include "app/startup/startup_options.h"
#include "core/units/testing/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace app {
namespace {

// Both strings of a pair are copied into QString during the call, so a pointer into a temporary,
// such as toLatin1().constData(), is enough as an argument.
QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> vars)
{
    QProcessEnvironment env;
    for (const auto& [name, value] : vars)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return env;
}

TEST(StartUp, EnginePath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString beside = dir.filePath(kEngineFileName);
    const QString other = dir.filePath("outro-motor");
    // Empty files will do, since enginePathFor asks only whether the path exists and never opens
    // or runs it.
    for (const QString& f : {beside, other}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder without an engine, so that a path found from here can only have come from ZQ_MOTOR.
    QTemporaryDir empty;
    struct Row
    {
        const char* what;
        QString programDir;
        QProcessEnvironment env;
        QString expected;
    };
    const Row rows[] = {
        {"beside the program", dir.path(), {}, QDir::toNativeSeparators(beside)},
        {"nothing beside the program", empty.path(), {}, QString()},
        {"ZQ_MOTOR replaces it", empty.path(),
         environment({{"ZQ_MOTOR", other.toLatin1().constData()}}),
         QDir::toNativeSeparators(other)},
        {"ZQ_MOTOR=0 turns it off", dir.path(), environment({{"ZQ_MOTOR", "0"}}), QString()},
        {"ZQ_MOTOR empty turns it off", dir.path(), environment({{"ZQ_MOTOR", ""}}), QString()},
        {"ZQ_MOTOR naming a missing file", dir.path(),
         environment({{"ZQ_MOTOR", "/nao/existe/talvora-motor"}}), QString()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(enginePathFor(r.programDir, r.env), r.expected);
    }
}

TEST(StartUp, InitialWindowSize)
{
    struct Row
    {
        std::optional<QRect> available;
        QSize expected;
    };
    // 1920 x 1040 would give 1728 x 936 and is cut to the caps on both axes. The last row lands
    // one pixel under each cap, 14391 / 10 = 1439 and 8991 / 10 = 899, and its offset of 100, 50
    // plays no part in the size.
    const Row rows[] = {
        {std::nullopt, {1440, 900}},
        {QRect(0, 0, 1920, 1040), {1440, 900}},
        {QRect(0, 0, 1366, 728), {1229, 655}}, // 1366 x 9 / 10 = 1229.4, truncated
        {QRect(100, 50, 1599, 999), {1439, 899}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected.width());
        EXPECT_EQ(initialWindowSize(r.available), r.expected);
    }
}

TEST(StartUp, MaximizedAndListening)
{
    StartupOptions plain;
    StartupOptions bench;
    bench.benchmark = true;
    StartupOptions shot;
    shot.screenshotPath = "s.png";
    struct Row
    {
        const char* what;
        const StartupOptions* options;
        QProcessEnvironment env;
        bool maximized;
    };
    // ZQ_TEST_TELA is given an empty value on purpose: its presence alone counts, unlike the
    // display variables, which must hold text.
    const Row rows[] = {
        {"a plain start", &plain, {}, true},
        {"a benchmark", &bench, {}, false},
        {"a screenshot", &shot, {}, false},
        {"a test run", &plain, environment({{"ZQ_TEST_FLOW", "1"}}), false},
        {"a test variable in lower case is no test run", &plain,
         environment({{"zq_test_flow", "1"}}), true},
        {"ZQ_TEST_TELA maximizes a test run", &plain,
         environment({{"ZQ_TEST_FLOW", "1"}, {"ZQ_TEST_TELA", ""}}), true},
        {"ZQ_TEST_TELA maximizes a screenshot too", &shot, environment({{"ZQ_TEST_TELA", ""}}),
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(opensMaximized(*r.options, r.env), r.maximized);
    }
    EXPECT_TRUE(listensForInstances(plain));
    EXPECT_FALSE(listensForInstances(bench));
    EXPECT_FALSE(listensForInstances(shot));
}

TEST(StartUp, Display)
{
    // A default-built environment has no variables, so this stands for a machine without a display
    // wherever the test runs.
    EXPECT_FALSE(hasDisplay({}));
    EXPECT_FALSE(hasDisplay(environment({{"DISPLAY", ""}})));
    EXPECT_TRUE(hasDisplay(environment({{"DISPLAY", ":99"}})));
    EXPECT_TRUE(hasDisplay(environment({{"WAYLAND_DISPLAY", "wayland-0"}})));
    EXPECT_TRUE(hasDisplay(environment({{"QT_QPA_PLATFORM", "offscreen"}})));
    EXPECT_EQ(noDisplayMessage().count('\n'), 0);
}

} // namespace
} // namespace app
