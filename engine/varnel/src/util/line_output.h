// Protocol lines on standard output.
//
// print_line writes one whole line (text plus a line feed) to file descriptor 1 under a
// process-wide lock, with no stdio buffer in between, so lines never interleave and each one
// reaches the client the moment it is written. Write failures (a closed pipe, a full disk) are
// ignored; the caller goes on. The entry ignores SIGPIPE so that a closed pipe is such a failure
// and not the end of the process.
//
// Every line goes through protocol_text first: it turns the text into one line of valid UTF-8
// that cannot be mistaken for another protocol line. Control characters (C0, DEL and C1, line
// feed and carriage return included) become escapes ("\n", "\r", "\t", "\u001b", "\u0085") and
// bytes that are not UTF-8 become U+FFFD. Error messages echo input text (option names, JSON
// keys), so without this a crafted input could forge a `SOLUCAO` or `FIM` line.
//
// Thread safe: any thread may print, although the run prints from its main thread only.
#pragma once

#include <string>
#include <string_view>

namespace varnel {

// The text as it is written on one protocol line (without the final line feed).
std::string protocol_text(std::string_view text);

// Writes protocol_text(text) and a line feed to standard output. Never fails.
void print_line(std::string_view text);

// The same on another file descriptor (tests).
void print_line_to(int fd, std::string_view text);

} // namespace varnel
