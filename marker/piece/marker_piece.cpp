#include "marker/piece/marker_piece.h"

#include <cmath>
#include <utility>

MarkerPiece::MarkerPiece(MarkerPiece&& other) noexcept
{
    *this = std::move(other);
    other = MarkerPiece{};
}

void MarkerPiece::updateOutline()
{
    constexpr double kPi = 3.141592653589793;
    const bool turn = state.angle != 0;
    const double a = state.angle * kPi / 180;
    const double c = turn ? std::cos(a) : 1.0;
    const double s = turn ? std::sin(a) : 0.0;
    outline.resize(contour.size());
    for (size_t i = 0; i < contour.size(); ++i) {
        double x = contour[i].x;
        double y = contour[i].y;
        if (state.mirrored)
            x = -x;
        if (state.rot180) {
            x = -x;
            y = -y;
        }
        if (turn) {
            const double rx = x * c - y * s;
            y = x * s + y * c;
            x = rx;
        }
        outline[i] = core::Vec2{x + state.x, y + state.y};
    }
    bounds = core::geom::bbox(outline);
    area = std::fabs(core::geom::signedArea(contour));
}
