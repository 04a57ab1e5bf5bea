// Numbers in the Portuguese of the messages a nesting run ends with: durations, budgets and
// marker lengths.
#pragma once

#include <string>

namespace core::nest {

// A duration as an estimate: "menos de 1 s", "cerca de 40 s", "cerca de 12 min", "cerca de 2 h
// 10 min".
std::string aboutDuration(double seconds);
// A time budget as the user chose it: "10 s", "1,5 s", "2 min", "1 h".
std::string budgetText(double seconds);
// A marker length in whole metres from millimetres: "1592 m".
std::string metres(double mm);

} // namespace core::nest
