#include "io/import/internal/piece_grain.h"

#include <cmath>
#include <numbers>

namespace core::importer {
namespace {

void turn(std::vector<Vec2>& points, double c, double s)
{
    for (Vec2& p : points)
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
}

// The turn that brings the piece's grain along X, from the first grain line of
// the file that belongs to it (its block's layer-7 line, or a line of a grain layer whose
// middle lies in the piece); false when there is none.
bool grainAngle(const dxf::File& drawing, DrawingLookups& lookups, const PieceCandidate& piece,
                bool flipY, double& angle)
{
    int first = -1;
    if (!piece.source.block.empty())
        if (const auto it = lookups.blockGrain.find(piece.source.block);
            it != lookups.blockGrain.end())
            first = it->second;
    for (const int i : lookups.grainIndex.near(piece.bounds)) {
        if (first >= 0 && i >= first)
            break;
        if (insidePiece(piece, lookups.grainMidpoint[static_cast<std::size_t>(i)])) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return false;
    const dxf::Contour& line = drawing.openLines[static_cast<std::size_t>(first)];
    const Vec2 from = line.points.front();
    const Vec2 to = line.points.back();
    const double dx = to.x - from.x;
    const double dy = flipY ? -(to.y - from.y) : to.y - from.y;
    double a = -std::atan2(dy, dx);
    if (a > std::numbers::pi / 2)
        a -= std::numbers::pi;
    if (a <= -std::numbers::pi / 2)
        a += std::numbers::pi;
    angle = a;
    return true;
}

} // namespace

GrainTurn grainTurn(const dxf::File& drawing, DrawingLookups& lookups, const PieceCandidate& cand,
                    Scale scale, int grainRule)
{
    GrainTurn turn;
    if (grainAngle(drawing, lookups, cand, scale.flipY, turn.angle))
        turn.fromFile = true;
    else
        turn.angle = grainRule == GrainVertical ? -std::numbers::pi / 2 : 0.0;
    return turn;
}

void turnPiece(ImportedPiece& piece, double angle)
{
    if (std::abs(angle) <= 1e-9)
        return;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    turn(piece.outline, c, s);
    for (auto& line : piece.internals)
        turn(line, c, s);
}

} // namespace core::importer
