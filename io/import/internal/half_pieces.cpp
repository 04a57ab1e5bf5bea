#include "io/import/internal/half_pieces.h"

#include "core/geometry/geom.h"

#include <cmath>

namespace core::importer {
namespace {

// Signed distance of p from the line through a with unit direction u (positive to its left).
double sideOf(Vec2 p, Vec2 a, Vec2 u)
{
    return cross(u, p - a);
}

} // namespace

Vec2 mirroredIn(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 u = unit(b - a);
    const Vec2 foot = a + u * dot(p - a, u);
    return foot * 2.0 - p;
}

bool liesOnLine(const std::vector<Vec2>& polyline, Vec2 a, Vec2 b)
{
    const Vec2 u = unit(b - a);
    for (const Vec2& p : polyline)
        if (std::abs(sideOf(p, a, u)) > kMirrorToleranceMm)
            return false;
    return true;
}

std::vector<Vec2> openedAbout(const std::vector<Vec2>& half, Vec2 a, Vec2 b)
{
    const std::size_t n = half.size();
    if (n < 3 || !((b - a).length() > kMirrorToleranceMm))
        return {};
    const Vec2 u = unit(b - a);
    std::vector<char> on(n);
    bool left = false;
    bool right = false;
    for (std::size_t k = 0; k < n; ++k) {
        const double d = sideOf(half[k], a, u);
        on[k] = std::abs(d) <= kMirrorToleranceMm;
        left = left || d > kMirrorToleranceMm;
        right = right || d < -kMirrorToleranceMm;
    }
    if (left == right) // on both sides, or flat along the line
        return {};
    // The line runs along edges of the outline that lie on it; its ends may stop a little short
    // of the outline's corners or run a little past them.
    for (const double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        const Vec2 p = a + (b - a) * t;
        bool along = false;
        for (std::size_t k = 0; k < n && !along; ++k) {
            const std::size_t next = (k + 1) % n;
            along = on[k] && on[next] &&
                    geom::segmentDistance(p, half[k], half[next]) <= kMirrorToleranceMm;
        }
        if (!along)
            return {};
    }
    // One stretch of the outline on the line, from s to e.
    std::size_t s = n;
    int stretches = 0;
    for (std::size_t k = 0; k < n; ++k) {
        if (on[k] && !on[(k + n - 1) % n]) {
            s = k;
            ++stretches;
        }
    }
    if (stretches != 1)
        return {};
    std::size_t e = s;
    while (on[(e + 1) % n])
        e = (e + 1) % n;
    // The boundary off the line, from its end on the line round to its start, both put on the
    // line, then the image of what lies between, walked back.
    const auto foot = [&](Vec2 p) { return a + u * dot(p - a, u); };
    std::vector<Vec2> whole{foot(half[e])};
    for (std::size_t k = (e + 1) % n; k != s; k = (k + 1) % n)
        whole.push_back(half[k]);
    whole.push_back(foot(half[s]));
    for (std::size_t i = whole.size() - 2; i >= 1; --i)
        whole.push_back(mirroredIn(whole[i], a, b));
    return whole;
}

HalfOpening openHalfPiece(ImportedPiece& piece, const std::vector<std::vector<Vec2>>& mirrorLines)
{
    HalfOpening out;
    for (const std::vector<Vec2>& mirror : mirrorLines) {
        if (mirror.size() < 2)
            continue;
        const Vec2 a = mirror.front();
        const Vec2 b = mirror.back();
        std::vector<Vec2> whole = openedAbout(piece.outline, a, b);
        if (whole.empty()) {
            ++out.off;
            continue;
        }
        piece.outline = std::move(whole);
        const std::size_t lines = piece.internals.size();
        for (std::size_t i = 0; i < lines; ++i) {
            if (liesOnLine(piece.internals[i], a, b))
                continue;
            std::vector<Vec2> image;
            image.reserve(piece.internals[i].size());
            for (const Vec2& p : piece.internals[i])
                image.push_back(mirroredIn(p, a, b));
            addLine(piece.internals, piece.internalKinds, std::move(image),
                    lineKindAt(piece.internalKinds, i));
        }
        addLine(piece.internals, piece.internalKinds, {a, b}, LineKind::Fold);
        ++out.opened;
    }
    return out;
}

} // namespace core::importer
