// Neighbours on a pixel grid, for the floods of the digitizing engine.
#pragma once

#include <cstddef>

namespace digitize::internal {

// Calls f(index) for each 4-neighbour of pixel i of a w-wide, h-high grid, in the order right,
// left, down, up, leaving out those within `margin` pixels of the border (0: outside the grid).
template <typename F> inline void forNeighbours4(std::size_t i, int w, int h, F&& f, int margin = 0)
{
    const int x = static_cast<int>(i % static_cast<std::size_t>(w));
    const int y = static_cast<int>(i / static_cast<std::size_t>(w));
    const std::size_t row = static_cast<std::size_t>(w);
    if (y < margin || y >= h - margin)
        return;
    if (x + 1 < w - margin)
        f(i + 1);
    if (x - 1 >= margin)
        f(i - 1);
    if (y + 1 < h - margin)
        f(i + row);
    if (y - 1 >= margin)
        f(i - row);
}

} // namespace digitize::internal
