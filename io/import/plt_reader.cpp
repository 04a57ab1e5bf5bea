#include "io/import/plt_reader.h"

#include "io/import/internal/file_input.h"

#include <algorithm>

namespace core::plt {

bool looksLikeHpgl(std::string_view head)
{
    std::size_t i = 0;
    while (i < head.size() && (import_detail::isSpaceByte(head[i]) || head[i] == ';'))
        ++i;
    const std::string_view s = head.substr(i);
    if (!s.empty() && s[0] == 27)
        return true;
    if (s.substr(0, 4) == "@PJL")
        return true;
    if (s.size() < 2)
        return false;
    const auto upper = [](char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; };
    const char two[2] = {upper(s[0]), upper(s[1])};
    static constexpr std::string_view kMnemonics[] = {"IN", "PU", "PD", "PA", "SP", "DF",
                                                      "BP", "SC", "IP", "VS", "PS"};
    return std::find(std::begin(kMnemonics), std::end(kMnemonics), std::string_view(two, 2)) !=
           std::end(kMnemonics);
}

bool read(const std::filesystem::path&, dxf::File& drawing, std::string& error)
{
    drawing = dxf::File{};
    error = kNotReadableYet;
    return false;
}

} // namespace core::plt
