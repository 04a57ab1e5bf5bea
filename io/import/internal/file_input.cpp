#include "io/import/internal/file_input.h"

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
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (!ec && size <= limit)
            bytes.reserve(static_cast<std::size_t>(size));
        constexpr std::size_t kChunk = 1 << 20;
        std::string chunk(kChunk, '\0');
        while (in) {
            in.read(chunk.data(), static_cast<std::streamsize>(kChunk));
            bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
            if (bytes.size() > limit) {
                bytes.clear();
                error = kTooLarge;
                return false;
            }
        }
        if (in.bad()) {
            bytes.clear();
            error = kCannotOpen;
            return false;
        }
        return true;
    });
}

} // namespace core::import_detail
