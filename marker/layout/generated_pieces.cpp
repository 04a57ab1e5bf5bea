/*
 * Numbers and places the shapes that generateShapes returns for a seed. One pass turns each shape
 * into a named piece and stacks it below the previous one. The loop carries the column's left
 * edge, its widest piece and the next free y; a piece that would pass height - 6 starts the next
 * column.
 */
#include "marker/layout/generated_pieces.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/geometry/generated_shapes.h"

namespace core {

TestPieceSet makeTestPieces(int count, double height, int seed)
{
    TestPieceSet set;
    std::vector<GeneratedShape> shapes = generateShapes(count, seed);
    set.pieces.reserve(shapes.size());
    double columnX = 6, y = 6, columnWidth = 0;
    for (size_t i = 0; i < shapes.size(); ++i) {
        GeneratedShape& shape = shapes[i];
        MarkerPiece p;
        const std::string number = std::to_string(i + 1);
        p.contour = std::move(shape.contour);
        if (shape.strip) {
            p.name = "Tira " + number;
            p.piece = "TIRA";
        } else {
            p.name = "Peça " + number;
            p.piece = "PEÇA " + number;
        }
        const double w = shape.width;
        const double h = shape.height;
        // Unlike arrangeColumns this does not check for an empty column: a piece taller than
        // height - 12 opens a new column even at the top.
        if (y + h > height - 6) {
            // After pieces 100 and 140 wide in the column at 6, the next one starts at 6 + 140 + 6
            // = 152.
            columnX += columnWidth + 6;
            y = 6;
            columnWidth = 0;
        }
        p.state.x = columnX + w / 2;
        p.state.y = y + h / 2;
        p.index = static_cast<int>(i);
        // Needs the state set above, and must run before bounds is read.
        p.updateOutline();
        set.rightEdge = std::max(set.rightEdge, p.bounds.maxX);
        set.pieces.push_back(std::move(p));
        columnWidth = std::max(columnWidth, w);
        y += h + 6;
    }
    return set;
}

} // namespace core
