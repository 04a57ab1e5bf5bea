/*
 * Places new or imported pieces by comparing outline boxes. Boxes come from outlineBox, coarse
 * (0.5) for a selection and fine (0.05) where pieces are laid out. The functions that move pieces
 * change the ones being made and leave the draft as it is, so adding them to it is up to the
 * caller.
 */
#include "ui/drafting/model/piece_command_rules.h"

#include <algorithm>

#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/piece_geometry.h"

namespace drafting {

namespace {

core::geom::Bounds outlineBox(const pattern::PatternPiece& piece, double tolerance)
{
    return core::geom::bbox(pattern::pieceOutline(piece, tolerance));
}

} // namespace

core::geom::Bounds piecesBounds(const pattern::Draft& draft, const std::vector<std::string>& ids)
{
    core::geom::Bounds box;
    // A maximum below the minimum marks the box as empty; the first real box then replaces it, so
    // this corner at 0 never enters the result.
    box.minX = box.minY = 0;
    box.maxX = box.maxY = -1;
    for (const std::string& id : ids)
        if (const pattern::PatternPiece* piece = draft.findPiece(id))
            if (const core::geom::Bounds b = outlineBox(*piece, 0.5); !b.empty())
                box = box.empty() ? b : box.united(b);
    return box;
}

bool moveOppositeClear(const pattern::Draft& draft, const std::string& sourceId,
                       pattern::PatternPiece& opposite)
{
    const core::geom::Bounds b = outlineBox(opposite, 0.05);
    double right = b.maxX;
    bool crowded = false;
    for (const pattern::PatternPiece& piece : draft.pieces) {
        const core::geom::Bounds p = outlineBox(piece, 0.05);
        if (p.empty())
            continue;
        right = std::max(right, p.maxX);
        // The 20 mm margin applies across only; in height the boxes must truly overlap. The source
        // is exempt here but still counts towards the right edge.
        if (piece.id != sourceId && b.maxX + 20 > p.minX && p.maxX > b.minX - 20 &&
            b.maxY > p.minY && p.maxY > b.minY)
            crowded = true;
    }
    if (!crowded)
        return false;
    // With the opposite side at 100..200 and a neighbour at 210..300, right is 300 and the shift
    // is 240, so it starts at 340.
    pattern::pieceops::translate(opposite, {right + 40 - b.minX, 0});
    return true;
}

std::vector<pattern::PatternPiece> piecesPerSize(const pattern::Draft& draft,
                                                 const std::vector<std::string>& ids)
{
    double x = -1e300;
    for (const pattern::PatternPiece& piece : draft.pieces)
        if (const core::geom::Bounds b = outlineBox(piece, 0.05); !b.empty())
            x = std::max(x, b.maxX);
    std::vector<pattern::PatternPiece> made;
    for (const std::string& id : ids) {
        const pattern::PatternPiece* piece = draft.findPiece(id);
        if (!piece)
            continue;
        const double bottom = outlineBox(*piece, 0.05).minY;
        for (pattern::PatternPiece& one :
             pattern::pieceops::splitSizes(*piece, draft.sizes, draft.baseSize)) {
            const core::geom::Bounds b = outlineBox(one, 0.05);
            pattern::pieceops::translate(one, {x + 60 - b.minX, bottom - b.minY});
            // x becomes the right edge of the piece just laid: from 500, a 100 mm wide piece
            // stands at 560..660 and the next starts at 720.
            x += b.maxX - b.minX + 60;
            made.push_back(std::move(one));
        }
    }
    return made;
}

core::Vec2 importOrigin(const pattern::Draft& draft)
{
    const core::geom::Bounds b = draft.bounds();
    // Both extents must be under 1 mm, so a single long vertical line still counts as a drawing.
    if (b.empty() || (b.maxX - b.minX < 1 && b.maxY - b.minY < 1))
        return {0, 0};
    return {b.maxX + 100, b.minY};
}

} // namespace drafting
