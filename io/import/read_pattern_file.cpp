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
    std::string ext = path.filename().extension().string();
    for (char& ch : ext)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return ext;
}

} // namespace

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
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size > import_detail::kMaxPatternFileBytes) {
            error = import_detail::kTooLarge;
            return false;
        }
        if (ext == ".plt" || ext == ".hpgl" || ext == ".hpg" || ext == ".hgl")
            return plt::read(path, drawing, error);
        if (ext == ".dxf")
            return dxf::read(path, drawing, error);
        const std::string head = import_detail::fileHead(path, kHeadBytes);
        if (looksLikeIsoFaca(head)) {
            std::string text;
            if (!import_detail::readFileBytes(path, text, error))
                return false;
            return iso::readFaca(text, drawing, error);
        }
        if (plt::looksLikeHpgl(head))
            return plt::read(path, drawing, error);
        return dxf::read(path, drawing, error);
    });
}

} // namespace core
