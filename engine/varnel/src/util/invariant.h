// Broken internal invariants end the process abnormally.
//
// The engine never writes to standard error except here: `fail_invariant` writes its fixed
// message and a line feed to standard error and calls std::abort, so the process ends with
// neither an `ERRO` line nor `FIM` and with no exit status 0 or 1.
#pragma once

#include <string_view>

namespace varnel {

[[noreturn]] void fail_invariant(std::string_view message) noexcept;

}  // namespace varnel
