/*
 * Checks the escaping on its own through a table of inputs, then the written bytes through a pipe.
 */
#include "engine/varnel/src/util/line_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace varnel {
namespace {

TEST(ProtocolText, EscapesControlsAndRepairsUtf8)
{
    struct Case
    {
        // std::string rather than a char pointer, so that the input with an embedded zero byte
        // keeps its full length of 5.
        std::string in, out;
    } cases[] = {
        {"SOLUCAO {\"a\":1.5}", "SOLUCAO {\"a\":1.5}"},
        {"opção desconhecida: --x", "opção desconhecida: --x"},
        {"a\nFIM", "a\\nFIM"},
        {"a\r\n\tb", "a\\r\\n\\tb"},
        {std::string("nul\0x", 5), "nul\\u0000x"},
        {"\x1b[2J\x7f", "\\u001b[2J\\u007f"},
        {"nel\xC2\x85", "nel\\u0085"},
        {"bad\xFF\xC3", "bad\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate is not UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        EXPECT_EQ(protocol_text(c.in), c.out);
    }
}

TEST(PrintLine, WritesOneWholeLine)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    print_line_to(fds[1], "FASE explorar");
    print_line_to(fds[1], "x\ny");
    close(fds[1]);
    char buf[64];
    // One read returns both lines: their 19 bytes are already in the pipe and fit in buf.
    ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), "FASE explorar\nx\\ny\n");
    // A closed descriptor is ignored.
    print_line_to(fds[1], "lost");
}

} // namespace
} // namespace varnel
