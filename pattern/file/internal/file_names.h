// Names of the pattern file's enumerated values, shared by its reader and writer so that the two
// directions cannot drift apart. Index = the enum's value. An unknown name reads as the fallback
// value and a value out of range is written with the fallback's name. For pattern/file only.
#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>

#include "pattern/records.h"

namespace pattern::detail {

// PieceEdge::canto.
inline constexpr std::array<const char*, 4> kCornerNames{"prolongado", "chanfrado", "esquadro",
                                                         "espelhado"};
inline constexpr CornerKind kCornerFallback = CornerKind::Prolongado;
// PieceNotch::tipo.
inline constexpr std::array<const char*, 5> kNotchNames{"V", "T", "I", "X", "BOTAO"};
inline constexpr NotchKind kNotchFallback = NotchKind::I;
// GrainLine::modo.
inline constexpr std::array<const char*, 3> kGrainNames{"reto", "vies45", "livre"};
inline constexpr GrainMode kGrainFallback = GrainMode::Reto;
// SeamLink::modo.
inline constexpr std::array<const char*, 2> kLinkModeNames{"alongar", "curva"};
inline constexpr LinkMode kLinkModeFallback = LinkMode::Alongar;

template <class E, std::size_t N>
E valueOfName(const std::array<const char*, N>& names, const QString& name, E fallback)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<E>(i);
    return fallback;
}

template <class E, std::size_t N>
QString nameOfValue(const std::array<const char*, N>& names, E value, E fallback)
{
    const int v = static_cast<int>(value);
    const bool known = v >= 0 && static_cast<std::size_t>(v) < N;
    return QLatin1String(names[static_cast<std::size_t>(known ? v : static_cast<int>(fallback))]);
}

} // namespace pattern::detail
