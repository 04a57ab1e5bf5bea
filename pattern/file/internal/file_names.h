// Names of the pattern file's enumerated values, shared by its reader and writer so that the two
// directions cannot drift apart. Index = value. An unknown name reads as the fallback value and
// a value out of range is written with the fallback's name. For pattern/ only.
#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>

namespace pattern::detail {

// PieceEdge::canto; fallback 0 ("prolongado").
inline constexpr std::array<const char*, 4> kCornerNames{"prolongado", "chanfrado", "esquadro",
                                                         "espelhado"};
inline constexpr int kCornerFallback = 0;
// PieceNotch::tipo; fallback 2 ("I").
inline constexpr std::array<const char*, 5> kNotchNames{"V", "T", "I", "X", "BOTAO"};
inline constexpr int kNotchFallback = 2;
// GrainLine::modo; fallback 0 ("reto").
inline constexpr std::array<const char*, 3> kGrainNames{"reto", "vies45", "livre"};
inline constexpr int kGrainFallback = 0;

template <std::size_t N>
int valueOfName(const std::array<const char*, N>& names, const QString& name, int fallback)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i);
    return fallback;
}

template <std::size_t N>
QString nameOfValue(const std::array<const char*, N>& names, int value, int fallback)
{
    const bool known = value >= 0 && static_cast<std::size_t>(value) < N;
    return QLatin1String(names[static_cast<std::size_t>(known ? value : fallback)]);
}

} // namespace pattern::detail
