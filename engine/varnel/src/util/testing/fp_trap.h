// The invalid-operation trap of the engine's tests. The engine test main turns it on for the
// whole run (threads started later inherit it), so a NaN made anywhere stops the test where it
// is made. A test that feeds NaN or infinities on purpose holds an AllowInvalid for that part.
//
// Per thread: the guard changes the floating-point environment of the thread that holds it.
#pragma once

#include <cfenv>

namespace varnel::testing {

inline void trap_invalid()
{
    std::feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID);
}

// Lets invalid operations go untrapped while alive; the trap is back afterwards if it was on.
class AllowInvalid
{
  public:
    AllowInvalid() : was_on_((fegetexcept() & FE_INVALID) != 0) { fedisableexcept(FE_INVALID); }
    ~AllowInvalid()
    {
        std::feclearexcept(FE_ALL_EXCEPT);
        if (was_on_)
            feenableexcept(FE_INVALID);
    }
    AllowInvalid(const AllowInvalid&) = delete;
    AllowInvalid& operator=(const AllowInvalid&) = delete;

  private:
    bool was_on_;
};

} // namespace varnel::testing
