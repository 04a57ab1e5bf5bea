// The notch series dialog "Piques em série": how many notches go on the selected side, either
// dividing it into equal parts or one every so many millimetres. GUI thread.
#pragma once

#include <optional>

class QWidget;

namespace pattern_page {

struct NotchSeries
{
    int count = 3;       // the spin box's value, 1 … 200
    double spacing = 0;  // mm; 0 divides the side into equal parts
};

// Runs the dialog modally over parent; none when cancelled.
std::optional<NotchSeries> askNotchSeries(QWidget* parent);

} // namespace pattern_page
