#include "engine/varnel/src/util/invariant.h"

#include <unistd.h>

#include <cstdlib>

namespace varnel {

void fail_invariant(std::string_view message) noexcept {
    // write(2) directly: no stdio buffer, no locale, safe from any thread.
    const char* p = message.data();
    std::size_t left = message.size();
    while (left > 0) {
        ssize_t n = ::write(2, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    [[maybe_unused]] ssize_t n = ::write(2, "\n", 1);
    std::abort();
}

}  // namespace varnel
