/*
 * Turns any text into a single line of valid UTF-8 and writes it straight to a file descriptor.
 * print_line hands descriptor 1 to print_line_to, which builds the whole escaped line first and
 * takes the shared mutex only for the write loop.
 */
#include "engine/varnel/src/util/line_output.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "engine/varnel/src/util/utf8.h"

namespace varnel {
namespace {

std::mutex& output_mutex()
{
    static std::mutex m;
    return m;
}

void append_escape(std::string& out, std::uint32_t cp)
{
    static const char hex[] = "0123456789abcdef";
    switch (cp) {
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        out += "\\u00";
        out += hex[(cp >> 4) & 0xF];
        out += hex[cp & 0xF];
    }
}

void write_all(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return; // closed pipe, full disk: the line is lost, the run goes on
        // write may accept only part of the line; the lock held by the caller keeps the remainder
        // contiguous.
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

} // namespace

std::string protocol_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        std::uint32_t cp = 0;
        std::size_t n = utf8_sequence(text.substr(i), cp);
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD for a byte that starts no valid sequence
            // Skips one byte only, so a valid sequence right after a bad byte is still decoded.
            ++i;
            continue;
        }
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            append_escape(out, cp);
        else
            out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

void print_line_to(int fd, std::string_view text)
{
    std::string line = protocol_text(text);
    // Added after the escaping, which would otherwise turn it into "\n" text.
    line += '\n';
    std::lock_guard<std::mutex> lock(output_mutex());
    write_all(fd, line.data(), line.size());
}

void print_line(std::string_view text)
{
    print_line_to(1, text);
}

} // namespace varnel
