/*
 * Picks the reader for a pattern file and runs it inside one guard that turns exceptions into a
 * message. The size check comes first, then the extension decides; for an extension not listed,
 * the first 256 bytes are tried as ISO Faca, then as plotter commands, and what is left goes the
 * DXF way. On that way, which .dxf files take directly, the head is first tested as an ISO 6983
 * program, which is refused with its own message.
 */
#include "io/import/read_pattern_file.h"

#include "io/import/dxf_reader.h"
#include "io/import/internal/file_input.h"
#include "io/import/iso_faca_reader.h"
#include "io/import/plt_reader.h"

#include <fstream>
#include <system_error>

namespace core {

namespace {

constexpr std::size_t kHeadBytes = 256;

std::string lowerExtension(const std::filesystem::path& path)
{
    // Only the last suffix counts: molde.dxf.txt gives .txt, and a file named just .dxf has no
    // extension, so its first bytes decide.
    std::string ext = path.filename().extension().string();
    for (char& ch : ext)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return ext;
}

// One line of an ISO 6983 program: "%", or address words (a letter and a signed number) with
// comments. `codes` is set when a G or M word is among them.
bool programLine(std::string_view line, bool& codes)
{
    if (line == "%")
        return true;
    std::size_t i = 0;
    bool words = false;
    while (i < line.size()) {
        const char ch = import_detail::upperAscii(line[i]);
        if (ch == ' ' || ch == '\t') {
            ++i;
        } else if (ch == '(') {
            const std::size_t close = line.find(')', i);
            if (close == std::string_view::npos)
                return false;
            i = close + 1;
        } else if (ch == ';') {
            break;
        } else if (ch >= 'A' && ch <= 'Z') {
            std::size_t j = i + 1;
            // The sign is optional, but a digit or point must follow: Y-2 passes, while the L of
            // "Lista" has no number and fails the line, which keeps prose out.
            if (j < line.size() && (line[j] == '-' || line[j] == '+'))
                ++j;
            const std::size_t digits = j;
            while (j < line.size() && ((line[j] >= '0' && line[j] <= '9') || line[j] == '.'))
                ++j;
            if (j == digits)
                return false;
            // Not reset here: the flag gathers over the lines of the whole head.
            codes = codes || ch == 'G' || ch == 'M';
            words = true;
            i = j;
        } else {
            return false;
        }
    }
    // front() needs a non-empty line; the caller skips blank ones. A line holding just a
    // parenthesised comment passes without any word.
    return words || line.front() == '(';
}

} // namespace

bool looksLikeIso6983(std::string_view head)
{
    bool codes = false;
    std::size_t lines = 0;
    std::size_t from = 0;
    // The last line may be cut by the end of the head: only whole lines are judged.
    for (std::size_t end = head.find('\n'); end != std::string_view::npos;
         from = end + 1, end = head.find('\n', from)) {
        std::string_view line = head.substr(from, end - from);
        // Also takes off the '\r' of Windows line ends, which programLine would refuse.
        while (!line.empty() && import_detail::isSpaceByte(line.back()))
            line.remove_suffix(1);
        while (!line.empty() && import_detail::isSpaceByte(line.front()))
            line.remove_prefix(1);
        if (line.empty())
            continue;
        if (!programLine(line, codes))
            return false;
        ++lines;
    }
    // A lone "%" or comment passes as a line but holds no G or M word, so it does not make a
    // program.
    return lines > 0 && codes;
}

bool looksLikeIsoFaca(std::string_view head)
{
    std::size_t i = 0;
    while (i < head.size() && import_detail::isSpaceByte(head[i]))
        ++i;
    return head.substr(i, 3) == "H1*" && head.find("M15*") != std::string_view::npos;
}

bool readPatternFile(const std::filesystem::path& path, dxf::File& drawing, std::string& error)
{
    return import_detail::guardedRead(error, [&] {
        const std::string ext = lowerExtension(path);
        std::error_code ec;
        // With an error_code a missing file does not throw here: the size check is skipped and the
        // failure is left to the reading steps below.
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size > import_detail::kMaxPatternFileBytes) {
            error = import_detail::kTooLarge;
            return false;
        }
        if (ext == ".plt" || ext == ".hpgl" || ext == ".hpg" || ext == ".hgl")
            return plt::read(path, drawing, error);
        const auto dxfOrProgram = [&](const std::string& head) {
            if (looksLikeIso6983(head)) {
                error = kIso6983Program;
                return false;
            }
            return dxf::read(path, drawing, error);
        };
        if (ext == ".dxf")
            return dxfOrProgram(import_detail::fileHead(path, kHeadBytes));
        const std::string head = import_detail::fileHead(path, kHeadBytes);
        if (looksLikeIsoFaca(head)) {
            std::string text;
            if (!import_detail::readFileBytes(path, text, error))
                return false;
            return iso::readFaca(text, drawing, error);
        }
        if (plt::looksLikeHpgl(head))
            return plt::read(path, drawing, error);
        return dxfOrProgram(head);
    });
}

} // namespace core
