#include "engine/src/main/stop_watcher.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>

#include "engine/src/main/protocol.h"
#include "engine/varnel/src/util/not_nan.h"
#include "engine/varnel/src/util/utf8.h"

namespace motor {
namespace {

// A line longer than this cannot be a stop command worth reading; the rest of it up to the
// next line feed is skipped, so a client that never sends a line feed cannot exhaust memory.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

std::string_view trim_white_space(std::string_view s)
{
    // Leading: decode forward.
    while (!s.empty()) {
        std::uint32_t cp = 0;
        std::size_t n = varnel::utf8_sequence(s, cp);
        if (n == 0 || !varnel::is_unicode_white_space(cp))
            break;
        s.remove_prefix(n);
    }
    // Trailing: step back to the start of the last sequence.
    while (!s.empty()) {
        std::size_t start = s.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
            --start;
        std::uint32_t cp = 0;
        std::size_t n = varnel::utf8_sequence(s.substr(start), cp);
        if (n == 0 || start + n != s.size() || !varnel::is_unicode_white_space(cp))
            break;
        s.remove_suffix(n);
    }
    return s;
}

} // namespace

StopLine classify_stop_line(std::string_view bytes)
{
    if (!varnel::is_valid_utf8(bytes))
        return StopLine::NotUtf8;
    if (!bytes.empty() && bytes.back() == '\n')
        bytes.remove_suffix(1);
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.remove_suffix(1);
    return trim_white_space(bytes) == kStopCommand ? StopLine::Parar : StopLine::Ignore;
}

StopReason watch_stop_command(int fd, varnel::StopFlag& flag)
{
    std::string line;
    bool overlong = false; // skipping the rest of an overlong line
    StopReason reason = StopReason::EndOfInput;
    auto finish_line = [&]() -> bool {
        StopLine verdict = overlong ? StopLine::Ignore : classify_stop_line(line);
        line.clear();
        overlong = false;
        if (verdict == StopLine::Parar)
            reason = StopReason::Parar;
        if (verdict == StopLine::NotUtf8)
            reason = StopReason::NotUtf8;
        return verdict != StopLine::Ignore;
    };
    char buf[4096];
    bool stop = false;
    while (!stop) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // An inherited non-blocking descriptor has no data yet: that is no end of input.
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, -1) >= 0 || errno == EINTR)
                continue;
        }
        if (n <= 0) {
            // End of input, closed or invalid descriptor, read error: a last line without a
            // line feed still counts, and the search stops whatever it holds.
            if (!line.empty())
                finish_line();
            break;
        }
        std::string_view chunk(buf, static_cast<std::size_t>(n));
        while (!chunk.empty() && !stop) {
            std::size_t lf = chunk.find('\n');
            std::size_t take = lf == std::string_view::npos ? chunk.size() : lf + 1;
            if (!overlong)
                line.append(chunk.substr(0, take));
            chunk.remove_prefix(take);
            if (line.size() > kMaxLineBytes) {
                overlong = true;
                line.clear();
            }
            if (lf != std::string_view::npos)
                stop = finish_line();
        }
    }
    flag.raise();
    return reason;
}

void start_stop_watcher(std::shared_ptr<varnel::StopFlag> flag)
{
    try {
        std::thread([flag] { watch_stop_command(0, *flag); }).detach();
    } catch (const std::system_error&) {
        varnel::invariant_failure("failed to spawn the stop watcher thread");
    }
}

void end_process(int status)
{
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace motor
