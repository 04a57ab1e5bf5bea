/*
 * Formats durations and lengths as short Portuguese texts, rounding to the unit shown.
 */
#include "core/nest/run_texts.h"

#include <algorithm>
#include <cmath>

namespace core::nest {

namespace {

// The number with at most one decimal, a comma as separator and no ",0", whatever the locale.
std::string decimal(double v)
{
    // Rounding to tenths before splitting lets a carry reach the whole part: 0.96 gives 10 tenths
    // and so "1", while 0.3 gives "0,3". Negative values become 0.
    const long long tenths = std::llround(std::max(v, 0.0) * 10);
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        s += "," + std::to_string(tenths % 10);
    return s;
}

std::string whole(double v)
{
    return std::to_string(static_cast<long long>(std::llround(v)));
}

} // namespace

std::string aboutDuration(double seconds)
{
    if (!(seconds >= 1))
        return "menos de 1 s";
    if (seconds < 90)
        return "cerca de " + whole(seconds) + " s";
    if (seconds < 90 * 60)
        return "cerca de " + whole(seconds / 60) + " min";
    // Hours are cut and minutes rounded, so the minutes can reach 60: 7190 s gives 1 h and 59.8
    // min, rounded to 60, which the carry below turns into 2 h.
    long long hours = static_cast<long long>(seconds / 3600);
    long long minutes = std::llround((seconds - 3600.0 * static_cast<double>(hours)) / 60);
    if (minutes == 60) {
        ++hours;
        minutes = 0;
    }
    std::string text = "cerca de " + std::to_string(hours) + " h";
    if (minutes > 0)
        text += " " + std::to_string(minutes) + " min";
    return text;
}

std::string budgetText(double seconds)
{
    if (seconds < 60)
        return decimal(seconds) + " s";
    // Only exact hours are written in h: 7200 gives "2 h", 5400 gives "90 min".
    if (std::fmod(seconds, 3600) == 0)
        return whole(seconds / 3600) + " h";
    return decimal(seconds / 60) + " min";
}

std::string metres(double mm)
{
    return whole(mm / 1000) + " m";
}

} // namespace core::nest
