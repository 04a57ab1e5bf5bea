#include "engine/src/main/stop_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include <string>
#include <thread>

namespace motor {
namespace {

TEST(StopLine, RecognisesTheStopCommandOnly)
{
    struct Case
    {
        std::string bytes;
        StopLine verdict;
    } cases[] = {
        {"PARAR\n", StopLine::Parar},
        {"PARAR", StopLine::Parar},
        {"PARAR\r\n", StopLine::Parar},
        {"  PARAR \t\r\n", StopLine::Parar},
        {"\xC2\xA0PARAR\xE3\x80\x80\n", StopLine::Parar}, // U+00A0 and U+3000 around it
        {"\xE2\x80\xA8PARAR\xC2\x85", StopLine::Parar},   // U+2028, U+0085
        {"parar\n", StopLine::Ignore},
        {"PARA R\n", StopLine::Ignore},
        {"PARAR!\n", StopLine::Ignore},
        {"\n", StopLine::Ignore},
        {"PARAR\xE2\x80\x8B\n", StopLine::Ignore}, // U+200B is not White_Space
        {"\xFF\n", StopLine::NotUtf8},
        {"PAR\xC3(AR\n", StopLine::NotUtf8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        EXPECT_EQ(classify_stop_line(c.bytes), c.verdict);
    }
}

// Feeds `input` through a pipe whose writing end is then closed, and runs the watcher on it.
StopReason watch(const std::string& input)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        std::size_t done = 0;
        while (done < input.size()) {
            ssize_t n = write(fds[1], input.data() + done, input.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        close(fds[1]);
    });
    varnel::StopFlag flag;
    StopReason reason = watch_stop_command(fds[0], flag);
    writer.join();
    close(fds[0]);
    EXPECT_TRUE(flag.is_raised());
    return reason;
}

TEST(StopWatcher, StopsOnParar)
{
    EXPECT_EQ(watch("hello\nparar\n  PARAR\r\nrest"), StopReason::Parar);
    EXPECT_EQ(watch("PARAR"), StopReason::Parar); // no final line feed, then end of input
}

TEST(StopWatcher, StopsOnEndOfInputAndInvalidInput)
{
    EXPECT_EQ(watch(""), StopReason::EndOfInput);
    EXPECT_EQ(watch("parar\n"), StopReason::EndOfInput);
    EXPECT_EQ(watch("ok\n\xFE\xFF\nPARAR\n"), StopReason::NotUtf8);
    varnel::StopFlag flag;
    EXPECT_EQ(watch_stop_command(-1, flag), StopReason::EndOfInput); // no input at all
    EXPECT_TRUE(flag.is_raised());
}

TEST(StopWatcher, WaitsOnANonBlockingDescriptor)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::thread writer([&] {
        // Nothing to read at first: the watcher must wait instead of taking it as the end.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(write(fds[1], "PARAR\n", 6), 6);
    });
    varnel::StopFlag flag;
    EXPECT_EQ(watch_stop_command(fds[0], flag), StopReason::Parar);
    writer.join();
    close(fds[0]);
    close(fds[1]);
}

TEST(StopWatcher, SkipsOverlongLines)
{
    // A huge line is discarded as a whole; the next line is still read.
    std::string big(200 * 1024, ' ');
    EXPECT_EQ(watch(big + "PARAR\nPARAR\n"), StopReason::Parar);
    EXPECT_EQ(watch(big + "PARAR\n"), StopReason::EndOfInput);
}

} // namespace
} // namespace motor
