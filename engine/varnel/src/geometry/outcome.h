// Outcome<T, E>: a result value or a typed error value, for the fallible constructors of the
// geometry module. Where a failure leaves the module it becomes the engine's error value:
// `VARNEL_TRY(auto poly, SimplePolygon::from_points(pts).into_result());` (the error's text is
// its message()).
#pragma once

#include <utility>
#include <variant>

#include "engine/varnel/src/util/error.h"

namespace varnel {

template <class T, class E> class [[nodiscard]] Outcome
{
  public:
    Outcome(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Outcome(E error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return v_.index() == 0; }
    bool ok() const { return has_value(); }
    explicit operator bool() const { return has_value(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const E& error() const { return std::get<1>(v_); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The engine's Result: the value, or an Error whose message is the error's message().
    Result<T> into_result() &&
    {
        if (has_value())
            return std::move(*this).value();
        return Error(error().message());
    }

  private:
    std::variant<T, E> v_;
};

} // namespace varnel
