// The engine's single failure currency: an error value with a chain of causes.
//
// An `Error` is a message plus an ordered chain of causes, outermost first. An error made from
// a plain message has no cause; `context(text)` makes a new outer level whose message is `text`
// and whose first cause is the former error. `to_string()` joins the levels with ": ", which is
// how the entry prints the `ERRO` line.
//
// `Result<T>` holds either a value or an `Error`. Every fallible engine operation returns one;
// callers add context or pass the error up unchanged.
#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace varnel {

class [[nodiscard]] Error
{
  public:
    // An error with a fixed or formatted message and no cause.
    explicit Error(std::string message) : levels_{std::move(message)} {}

    // A new outer level with message `text`; this error becomes its first cause.
    [[nodiscard]] Error context(std::string text) const&
    {
        Error outer = *this;
        outer.levels_.insert(outer.levels_.begin(), std::move(text));
        return outer;
    }
    [[nodiscard]] Error context(std::string text) &&
    {
        levels_.insert(levels_.begin(), std::move(text));
        return std::move(*this);
    }

    // The outermost message.
    const std::string& message() const { return levels_.front(); }
    // Messages of the causes, from the outermost inward (empty for a plain error).
    std::vector<std::string> causes() const { return {levels_.begin() + 1, levels_.end()}; }
    // Every level, outermost first: message() followed by causes().
    const std::vector<std::string>& chain() const { return levels_; }
    // The message followed by ": " and each cause, outermost first, on one line.
    std::string to_string() const
    {
        std::string out = levels_.front();
        for (std::size_t i = 1; i < levels_.size(); ++i) {
            out += ": ";
            out += levels_[i];
        }
        return out;
    }

    friend bool operator==(const Error& a, const Error& b) { return a.levels_ == b.levels_; }

  private:
    std::vector<std::string> levels_; // never empty
};

// Either a value of type T or an Error.
template <class T> class [[nodiscard]] Result
{
    static_assert(!std::is_same_v<T, Error>, "Result<Error> is meaningless");

  public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() &
    {
        assert(ok());
        return std::get<0>(v_);
    }
    const T& value() const&
    {
        assert(ok());
        return std::get<0>(v_);
    }
    T&& value() &&
    {
        assert(ok());
        return std::get<0>(std::move(v_));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const&
    {
        assert(!ok());
        return std::get<1>(v_);
    }
    Error&& error() &&
    {
        assert(!ok());
        return std::get<1>(std::move(v_));
    }

    // The same result with `text` as a new outer level of its error; a value passes unchanged.
    Result context(std::string text) &&
    {
        if (ok())
            return std::move(*this);
        return std::move(std::get<1>(v_)).context(std::move(text));
    }

  private:
    std::variant<T, Error> v_;
};

// Success without a value, or an Error.
template <> class [[nodiscard]] Result<void>
{
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)), failed_(true) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const Error& error() const&
    {
        assert(failed_);
        return error_;
    }
    Error&& error() &&
    {
        assert(failed_);
        return std::move(error_);
    }
    Result context(std::string text) &&
    {
        if (ok())
            return {};
        return std::move(error_).context(std::move(text));
    }

  private:
    Error error_{std::string()};
    bool failed_ = false;
};

// Success value for Result<void> in return statements: `return ok();`.
inline Result<void> ok()
{
    return {};
}

} // namespace varnel

// Evaluates `expr` (a Result<T>); on error returns that error from the enclosing function,
// otherwise moves the value into a new variable `var`.
#define VARNEL_CONCAT_INNER(a, b) a##b
#define VARNEL_CONCAT(a, b) VARNEL_CONCAT_INNER(a, b)
#define VARNEL_TRY_IMPL(tmp, var, expr)                                                            \
    auto tmp = (expr);                                                                             \
    if (!tmp.ok())                                                                                 \
        return std::move(tmp).error();                                                             \
    var = std::move(tmp).value()
#define VARNEL_TRY(var, expr) VARNEL_TRY_IMPL(VARNEL_CONCAT(varnel_try_, __LINE__), var, expr)

// Evaluates `expr` (a Result<void> or any Result); on error returns that error.
#define VARNEL_CHECK_IMPL(tmp, expr)                                                               \
    do {                                                                                           \
        auto tmp = (expr);                                                                         \
        if (!tmp.ok())                                                                             \
            return std::move(tmp).error();                                                         \
    } while (false)
#define VARNEL_CHECK(expr) VARNEL_CHECK_IMPL(VARNEL_CONCAT(varnel_check_, __LINE__), expr)
