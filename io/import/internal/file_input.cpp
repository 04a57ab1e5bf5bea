#include "io/import/internal/file_input.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace core::import_detail {

bool readFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error,
                   std::uintmax_t limit)
{
    return guardedRead(error, [&] {
        bytes.clear();
        // Folders, pipes and devices are no pattern files: reading them could fail, wait for a
        // writer or never end.
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(path, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
            error = kCannotOpen;
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = kCannotOpen;
            return false;
        }
        // Read what the size announces plus one byte, to see a file that grew; then more in
        // growing steps while bytes keep coming.
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        std::size_t step = !ec && size <= limit ? static_cast<std::size_t>(size) + 1 : 1 << 16;
        while (in) {
            const std::size_t old = bytes.size();
            bytes.resize(old + step);
            in.read(bytes.data() + old, static_cast<std::streamsize>(step));
            bytes.resize(old + static_cast<std::size_t>(in.gcount()));
            if (bytes.size() > limit) {
                bytes.clear();
                error = kTooLarge;
                return false;
            }
            step = std::min<std::size_t>(2 * step, std::size_t{64} << 20);
        }
        if (in.bad()) {
            bytes.clear();
            error = kCannotOpen;
            return false;
        }
        return true;
    });
}

std::string fileHead(const std::filesystem::path& path, std::size_t count)
{
    std::string head;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return head;
    std::ifstream in(path, std::ios::binary);
    head.resize(count);
    in.read(head.data(), static_cast<std::streamsize>(count));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

} // namespace core::import_detail
