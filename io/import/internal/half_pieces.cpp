#include "io/import/internal/half_pieces.h"

#include "core/geometry/geom.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

namespace {

struct Segment
{
    Vec2 a, b;
};

bool near(Vec2 p, Vec2 q)
{
    return (p - q).length() <= kMirrorToleranceMm;
}

// The same line drawn again, either way round.
bool sameSegment(const Segment& s, const Segment& t)
{
    return (near(s.a, t.a) && near(s.b, t.b)) || (near(s.a, t.b) && near(s.b, t.a));
}

// Two lines at right angles, within a hundredth of a radian.
bool square(const Segment& s, const Segment& t)
{
    return std::abs(dot(unit(s.b - s.a), unit(t.b - t.a))) <= 0.01;
}

// Adds the fold line s and its images in the other lines the piece was opened about, so that
// the fold runs across the whole piece.
void addFold(ImportedPiece& piece, const Segment& s, const std::vector<Segment>& opened)
{
    addLine(piece.internals, piece.internalKinds, {s.a, s.b}, LineKind::Fold);
    for (const Segment& o : opened)
        if (!liesOnLine({s.a, s.b}, o.a, o.b))
            addLine(piece.internals, piece.internalKinds,
                    {mirroredIn(s.a, o.a, o.b), mirroredIn(s.b, o.a, o.b)}, LineKind::Fold);
}

// Opens the piece about s, its outline already opened as `whole`: every internal line off the
// line gets its image, and s becomes a fold line.
void openAbout(ImportedPiece& piece, std::vector<Vec2> whole, const Segment& s,
               const std::vector<Segment>& opened)
{
    piece.outline = std::move(whole);
    const std::size_t lines = piece.internals.size();
    for (std::size_t i = 0; i < lines; ++i) {
        if (liesOnLine(piece.internals[i], s.a, s.b))
            continue;
        std::vector<Vec2> image;
        image.reserve(piece.internals[i].size());
        for (const Vec2& p : piece.internals[i])
            image.push_back(mirroredIn(p, s.a, s.b));
        addLine(piece.internals, piece.internalKinds, std::move(image),
                lineKindAt(piece.internalKinds, i));
    }
    addFold(piece, s, opened);
}

} // namespace

HalfOpening openHalfPiece(ImportedPiece& piece, const std::vector<std::vector<Vec2>>& mirrorLines)
{
    HalfOpening out;
    const std::vector<Vec2> given = piece.outline;
    std::vector<Segment> seen;
    std::vector<Segment> opened;
    for (const std::vector<Vec2>& mirror : mirrorLines) {
        if (mirror.size() < 2)
            continue;
        const Segment s{mirror.front(), mirror.back()};
        if (std::any_of(seen.begin(), seen.end(),
                        [&](const Segment& t) { return sameSegment(s, t); }))
            continue;
        seen.push_back(s);
        std::vector<Vec2> whole = openedAbout(given, s.a, s.b);
        if (whole.empty()) {
            ++out.off;
            continue;
        }
        const auto along = [&](const Segment& o) { return liesOnLine({s.a, s.b}, o.a, o.b); };
        if (std::any_of(opened.begin(), opened.end(), along)) {
            std::vector<Segment> others;
            std::copy_if(opened.begin(), opened.end(), std::back_inserter(others),
                         [&](const Segment& o) { return !along(o); });
            addFold(piece, s, others);
            continue;
        }
        if (!opened.empty()) {
            // A second opening only square to the first, and about the piece as opened.
            whole = opened.size() == 1 && square(s, opened.front())
                        ? openedAbout(piece.outline, s.a, s.b)
                        : std::vector<Vec2>{};
            if (whole.empty()) {
                ++out.crossing;
                continue;
            }
        }
        openAbout(piece, std::move(whole), s, opened);
        opened.push_back(s);
        ++out.opened;
    }
    return out;
}

} // namespace core::importer
