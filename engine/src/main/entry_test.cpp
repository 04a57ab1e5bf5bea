// Black-box tests of the talvora-motor entry: exact lines, exit statuses, silent stderr.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/src/main/command_line.h"
#include "engine/src/main/testing/run_motor.h"
#include "engine/varnel/src/util/testing/temp_path.h"

namespace motor {
namespace {

using testing::run_motor;

// No x.json is created here, yet the option messages are expected: argument errors must be
// reported before the instance file matters.
TEST(Entry, CommandLineErrorsGiveOneErroLine)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{}, std::string("ERRO ") + kUsage},
        {{"x.json", "--foo", "1"}, "ERRO opção desconhecida: --foo"},
        {{"x.json", "--TEMPO", "1"}, "ERRO opção desconhecida: --TEMPO"},
        {{"x.json", "--tempo", "2,5"}, "ERRO tempo: invalid float literal"},
        {{"x.json", "--tempo", ""}, "ERRO tempo: cannot parse float from empty string"},
        {{"x.json", "--nucleos", "-1"}, "ERRO núcleos: invalid digit found in string"},
        {{"x.json", "--semente", "18446744073709551616"},
         "ERRO semente: number too large to fit in target type"},
        {{"x.json", "--semente", ""}, "ERRO semente: cannot parse integer from empty string"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        auto run = run_motor(TALVORA_MOTOR_PATH, c.args);
        // Matching the whole output also rules out additional lines before or after the error.
        EXPECT_EQ(run.out, c.line + "\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.exit_status, 1);
    }
}

TEST(Entry, EchoedInputCannotForgeProtocolLines)
{
    auto run = run_motor(TALVORA_MOTOR_PATH, {"x.json", "--x\nFIM\r\x1b", "1"});
    // Newline, carriage return and escape must come back as visible text, so the embedded FIM
    // stays inside the ERRO line.
    EXPECT_EQ(run.out, "ERRO opção desconhecida: --x\\nFIM\\r\\u001b\n");
    auto bad = run_motor(TALVORA_MOTOR_PATH, {"x.json", "--\xFF", "1"});
    // A lone 0xFF is not valid UTF-8 and is expected as U+FFFD, whose bytes are EF BF BD.
    EXPECT_EQ(bad.out, "ERRO opção desconhecida: --\xEF\xBF\xBD\n");
    EXPECT_EQ(bad.exit_status, 1);
}

TEST(Entry, DoesNotWaitForTheStopWatcher)
{
    // Standard input stays open: the process must still end on its own after the error.
    auto run = run_motor(TALVORA_MOTOR_PATH, {"/nonexistent/dir/x.json", "--tempo", "1"}, "", true);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("ERRO ", 0), 0u) << run.out;
    // The first newline is also the last character, so the output is exactly one line.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);
}

TEST(Entry, ClosedStdoutDoesNotChangeTheExitStatus)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        // The child must drop its copy of the read end too; otherwise the pipe would still have a
        // reader and the write would succeed.
        close(fds[0]);
        close(fds[1]);
        execl(TALVORA_MOTOR_PATH, TALVORA_MOTOR_PATH, static_cast<char*>(nullptr));
        // Reached only if execl fails; 127 keeps that apart from the expected status 1, and _exit
        // skips the exit handlers inherited from the test process.
        _exit(127);
    }
    close(fds[0]); // nobody reads: the ERRO line hits a broken pipe
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A process killed by SIGPIPE would not count as exited, so this fails if the broken pipe ends
    // it by signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

// A tiny instance: two rectangles on a strip 200 high.
class EntryRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The stream closes when SetUp returns, so the file is complete before a test starts the
        // program.
        std::ofstream f(path_, std::ios::binary);
        f << R"({"name":"t","strip_height":200,"items":[)"
             R"({"id":0,"demand":2,"orientation":{"rotation":{"mode":"discrete","angles":[0,180]}},)"
             R"("shape":{"type":"rectangle","data":{"x_min":0,"y_min":0,"width":100,"height":50}}}]})";
    }
    void TearDown() override { std::remove(path_.c_str()); }

    // Splits at newlines without keeping them; a final newline adds no empty entry, so "a\nb\n"
    // gives two lines.
    static std::vector<std::string> lines(const std::string& out)
    {
        std::vector<std::string> result;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

    std::string path_ = varnel::testing::unique_temp_path("entry_run");
};

// Standard input stays open after these bytes: only the stop channel can end the run before
// its (long) time limit, so a broken channel shows as a test that does not end.
TEST_F(EntryRun, StopCommandsEndTheRunWithTheBestLayout)
{
    // "parar", "PARA R" and "PARAR!" must not count as the command, while surrounding white space,
    // including U+3000 and U+00A0, is ignored. The last row holds no command at all: bytes that
    // are not UTF-8 are expected to end the run by themselves.
    struct Case
    {
        const char* what;
        std::string input;
    } cases[] = {
        {"plain", "PARAR\n"},
        {"spaces and CRLF", "   PARAR \t\r\n"},
        {"after other lines", "parar\nPARA R\nPARAR!\n\nPARAR\n"},
        {"Unicode white space", "\xE3\x80\x80PARAR\xC2\xA0\n"},
        {"not UTF-8", "\xFF\xFE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto run = run_motor(TALVORA_MOTOR_PATH, {path_, "--tempo", "600", "--nucleos", "2"},
                             c.input, true);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.err, "");
        std::vector<std::string> out = lines(run.out);
        // Also guards the indexing below, which reaches back to the third line from the end.
        ASSERT_GE(out.size(), 6u) << run.out;
        EXPECT_EQ(out.front(), "FASE explorar");
        EXPECT_EQ(out.back(), "FIM");
        EXPECT_EQ(out[out.size() - 2], out[out.size() - 3]); // the final layout twice
        EXPECT_EQ(out[out.size() - 2].rfind("SOLUCAO {", 0), 0u);
    }
}

TEST_F(EntryRun, InstanceErrorAfterValidOptionsIsOneErroLine)
{
    {
        // Opening the file again empties what SetUp wrote, and the inner block closes it before
        // the program reads it.
        std::ofstream f(path_, std::ios::binary);
        f << R"({"name":"t","strip_height":200,"items":[{"id":0,"demand":-1}]})";
    }
    auto run = run_motor(TALVORA_MOTOR_PATH, {path_, "--tempo", "5", "--semente", "3"});
    // Column 59 is the last character of the number: "-1" takes up columns 58 and 59 of the single
    // line. The item lacks a shape as well, but the bad demand is what gets reported.
    EXPECT_EQ(run.out, "ERRO could not parse instance from input file: invalid value: integer "
                       "`-1`, expected u64 at line 1 column 59\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exit_status, 1);
}

} // namespace
} // namespace motor
