/*
 * Walks the pieces once in the given order, keeping the next free corner (columnX, y) and the
 * widest box of the open column, which sets where the next column starts.
 */
#include "marker/layout/arrange_columns.h"

#include <algorithm>

namespace core::geom {

double arrangeColumns(std::vector<MarkerPiece>& pieces, double height, double startX, double gap)
{
    double columnX = startX + gap;
    double y = gap;
    double columnWidth = 0;
    double right = startX;
    for (MarkerPiece& p : pieces) {
        const Bounds box = bbox(p.contour);
        const double w = box.maxX - box.minX;
        const double h = box.maxY - box.minY;
        // At the top of a column a piece stays even if too tall, since a new column would offer no
        // more room.
        if (y + h > height - gap && y > gap) {
            columnX += columnWidth + gap;
            y = gap;
            columnWidth = 0;
        }
        p.state.x = columnX + w / 2;
        p.state.y = y + h / 2;
        p.updateOutline();
        columnWidth = std::max(columnWidth, w);
        y += h + gap;
        right = std::max(right, p.bounds.maxX);
    }
    return right;
}

} // namespace core::geom
