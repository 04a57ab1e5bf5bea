/*
 * Turns the options of the piece tools into values the geometry can use: list positions into notch
 * kinds, a style into a notch, a typed opening into an angle. Out-of-range choices are clamped
 * rather than refused.
 */
#include "ui/drafting/model/piece_tool_options.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pattern/ops/piece_frame.h"

namespace drafting {

namespace {

// The shape list's kinds in list order: I, T, V, X, button.
constexpr int kShapeKinds[] = {2, 1, 0, 3, 4};

} // namespace

int notchKindOfShape(int index)
{
    return kShapeKinds[std::clamp(index, 0, 4)];
}

int shapeOfNotchKind(int kind)
{
    // The button, at index 4, is left out of the search because it is also the answer for unknown
    // kinds.
    for (int i = 0; i < 4; ++i)
        if (kShapeKinds[i] == kind)
            return i;
    return 4;
}

pattern::PieceNotch styledNotch(const NotchStyle& style, double inset, const std::string& edgeId,
                                double along)
{
    pattern::PieceNotch n;
    n.aresta = edgeId;
    n.pos = along;
    n.tipo = static_cast<pattern::NotchKind>(std::clamp(style.type, 0, 4));
    n.largura = style.width;
    n.profundidade = style.depth;
    n.duplo = style.doubled;
    n.distancia = style.distance;
    n.dentro = inset;
    return n;
}

int clampedHemFolds(int folds)
{
    return std::clamp(folds, 1, 2);
}

double fanAngle(const FanOptions& options, core::Vec2 fixed, core::Vec2 at)
{
    if (!options.byMeasure)
        return options.fanAngle * std::numbers::pi / 180;
    const double r = (at - fixed).length();
    if (r < 1e-6)
        return 0;
    // An opening wider than 2r cannot be reached, so the ratio stops at 1 and asin stays defined:
    // 50 over r = 20 gives 1.25, cut to 1, a half turn.
    const double theta = 2 * std::asin(std::min(1.0, std::abs(options.fanOpening) / (2 * r)));
    return options.fanOpening < 0 ? -theta : theta;
}

double fanOpeningAt(double radians, double r)
{
    return 2 * r * std::sin(std::abs(radians) / 2);
}

core::Vec2 dartApexByLength(const pattern::PatternPiece& piece, core::Vec2 at, double length)
{
    return at + pattern::pieceops::inwardNormalAt(piece, at) * length;
}

} // namespace drafting
