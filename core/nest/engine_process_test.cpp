#include "core/nest/engine_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "core/nest/testing/stand_in.h"

namespace core::nest {
namespace {

using testing::processEnded;
using testing::processExists;
using testing::ScratchDir;

// Reads until `text` has arrived, the output ends or about five seconds have passed.
std::string readUntil(EngineProcess& p, const std::string& text)
{
    std::string out;
    for (int k = 0; k < 50 && out.find(text) == std::string::npos; ++k)
        if (!p.readAvailable(out, 100))
            break;
    return out;
}

// Reads until the engine's output ends, within about five seconds, with nothing more in it;
// then the engine is waited for and reaped.
void expectTheOutputEndsAndTheEngineIsReaped(EngineProcess& p)
{
    std::string rest;
    bool open = true;
    for (int k = 0; k < 50 && open; ++k)
        open = p.readAvailable(rest, 100);
    EXPECT_FALSE(open);
    EXPECT_EQ(rest, "");
    EXPECT_TRUE(p.waitFor(3000));
    EXPECT_FALSE(p.running());
}

// Starts a stand-in engine with this script body.
[[nodiscard]] bool startScript(EngineProcess& p, const ScratchDir& dir, const std::string& body)
{
    std::string error;
    const bool started = p.start({dir.script("engine.sh", body)}, error);
    EXPECT_TRUE(started) << error;
    return started;
}

TEST(EngineProcess, StartFailuresNameTheEngine)
{
    const ScratchDir dir;
    const std::string notExecutable = dir / "plain.txt";
    std::ofstream(notExecutable) << "text\n";
    const std::vector<std::vector<std::string>> cases = {
        {}, {""}, {dir / "missing"}, {notExecutable}, {dir.path()},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.empty() ? "(no arguments)" : args[0]);
        EngineProcess p;
        std::string error;
        EXPECT_FALSE(p.start(args, error));
        EXPECT_EQ(error, "não foi possível abrir o motor de encaixe");
        EXPECT_FALSE(p.running());
    }
}

TEST(EngineProcess, PassesArgumentsUnquotedAndTalksOverBothPipes)
{
    const ScratchDir dir;
    // Echoes its arguments one per line, then the first input line; writes to its standard
    // error, which the client never sees.
    const std::string engine = dir.script("echo.sh", "for a in \"$@\"; do echo \"arg:$a\"; done\n"
                                                     "echo 'SOLUCAO fake' >&2\n"
                                                     "IFS= read -r line\n"
                                                     "echo \"got:$line\"");
    EngineProcess p;
    std::string error;
    ASSERT_TRUE(p.start({engine, "a b", "\"q\"", "$HOME", "*", ""}, error)) << error;
    std::string out = readUntil(p, "arg:\n");
    EXPECT_EQ(out, "arg:a b\narg:\"q\"\narg:$HOME\narg:*\narg:\n");
    EXPECT_TRUE(p.write("PARAR\n"));
    out = readUntil(p, "got:PARAR\n");
    EXPECT_EQ(out, "got:PARAR\n");
    // The script has ended: its output closes, and the next read says so.
    expectTheOutputEndsAndTheEngineIsReaped(p);
}

TEST(EngineProcess, ReadReturnsAtTheTimeOutWhileTheEngineIsSilent)
{
    const ScratchDir dir;
    EngineProcess p;
    ASSERT_TRUE(startScript(p, dir, "sleep 5"));
    std::string out;
    EXPECT_TRUE(p.readAvailable(out, 30));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(p.waitFor(0));
    EXPECT_TRUE(p.running());
}

TEST(EngineProcess, RunsNicerInAGroupOfItsOwnAndCloseLeavesNothingBehind)
{
    const ScratchDir dir;
    // Prints its process group and niceness (fields 5 and 19 of /proc/<pid>/stat), starts a
    // helper of its own and never ends.
    EngineProcess p;
    ASSERT_TRUE(startScript(p, dir,
                            "sleep 100 &\necho \"$$ $!\"\ncut -d' ' -f5,19 /proc/$$/stat\n"
                            "while :; do sleep 1; done"));
    const pid_t pid = p.pid();
    std::string out = readUntil(p, "\n");
    for (int k = 0; k < 50 && std::count(out.begin(), out.end(), '\n') < 2; ++k)
        ASSERT_TRUE(p.readAvailable(out, 100));
    std::istringstream lines(out);
    long shell = 0, helper = 0, group = 0, nice = 0;
    lines >> shell >> helper >> group >> nice;
    EXPECT_EQ(shell, pid);
    EXPECT_EQ(group, pid);
    EXPECT_GE(nice, 10);

    EXPECT_FALSE(p.waitFor(50));
    p.close();
    EXPECT_FALSE(p.running());
    EXPECT_FALSE(processExists(pid)); // killed and reaped, no zombie
    // The helper belonged to the group: killed too (its new parent reaps it in its own time).
    for (int k = 0; k < 100 && !processEnded(static_cast<pid_t>(helper)); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(processEnded(static_cast<pid_t>(helper)));
    p.close(); // a second close is harmless
}

TEST(EngineProcess, AnEngineThatEndedTakesWhatItLeftInItsGroupWithIt)
{
    const ScratchDir dir;
    // Leaves a helper behind that keeps the output pipe open, and ends.
    EngineProcess p;
    ASSERT_TRUE(startScript(p, dir, "sleep 100 &\necho $!"));
    const std::string out = readUntil(p, "\n");
    ASSERT_FALSE(out.empty());
    const pid_t helper = static_cast<pid_t>(std::stol(out));
    // The pipe stays open, yet the output ends with the engine.
    expectTheOutputEndsAndTheEngineIsReaped(p);
    for (int k = 0; k < 500 && !processEnded(helper); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(processEnded(helper));
}

TEST(EngineProcess, WritingToAnEngineThatStoppedReadingFailsWithoutSignal)
{
    const ScratchDir dir;
    EngineProcess p;
    ASSERT_TRUE(startScript(p, dir, "exec 0<&-\necho closed\nsleep 5"));
    EXPECT_EQ(readUntil(p, "closed\n"), "closed\n");
    // Without the guard, SIGPIPE would end this test program here.
    EXPECT_FALSE(p.write("PARAR\n"));
    p.close();
    EXPECT_FALSE(p.write("PARAR\n"));
    std::string out;
    EXPECT_FALSE(p.readAvailable(out, 10));
}

} // namespace
} // namespace core::nest
