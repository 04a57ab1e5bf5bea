#include "io/export/iso_faca_writer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/geometry/geom.h"
#include "core/geometry/outline_distance.h"
#include "io/export/cut_file_basics.h"
#include "io/export/internal/start_vertex.h"

namespace core::iso {

namespace {

// A point of a contour path and the inner ends of the notches cut from it.
struct PathPoint
{
    Vec2 at;
    std::vector<Vec2> notches;
};

struct Notch
{
    Vec2 a; // on the outline
    Vec2 b; // inner end
    double t = 0;
};

class Words
{
  public:
    Words(const FacaOptions& f, double fabricWidth) : f_(f), w_(fabricWidth) {}

    long xUnits(double x) const { return std::lround(10 * x * f_.scaleX); }

    void point(Vec2 p)
    {
        const long x = xUnits(p.x);
        const long y = std::lround(10 * (f_.flipY ? w_ - p.y : p.y) * f_.scaleY);
        out += "X" + std::to_string(x) + "Y" + std::to_string(y) + "*";
    }

    std::string out;

  private:
    const FacaOptions& f_;
    double w_;
};

double distance(Vec2 a, Vec2 b)
{
    return (a - b).length();
}

// The outline of one piece as a path from its start vertex round to it again, with each notch
// attached to the point where the knife leaves the outline for it.
std::vector<PathPoint> contourPath(const MarkerPiece& piece, const FacaOptions& f)
{
    const std::vector<Vec2>& v = piece.outline;
    const size_t n = v.size();
    std::vector<std::vector<Notch>> bySegment(n);
    if (f.notches) {
        for (const NotchCut& cut : notchCuts(piece, f.depth).cuts) {
            size_t segment = 0;
            double t = 0;
            core::distanceToOutline(v, cut.at, &segment, &t);
            bySegment[segment].push_back({cut.at, cut.inner, t});
        }
        for (std::vector<Notch>& notches : bySegment)
            std::stable_sort(notches.begin(), notches.end(),
                             [](const Notch& x, const Notch& y) { return x.t < y.t; });
    }
    const size_t s = output_internal::startVertex(v);
    std::vector<PathPoint> path;
    for (size_t o = 0; o < n; ++o) {
        const size_t k = (s + o) % n;
        path.push_back({v[k], {}});
        for (const Notch& notch : bySegment[k]) {
            // A notch at the very start of its segment is cut from the vertex itself; several
            // there are all cut, one after another.
            if (notch.t < 1e-6)
                path.back().notches.push_back(notch.b);
            else
                path.push_back({notch.a, {notch.b}});
        }
    }
    path.push_back({v[s], {}});
    return path;
}

void cutContour(Words& words, const std::vector<PathPoint>& path)
{
    for (size_t i = 0; i < path.size(); ++i) {
        words.point(path[i].at);
        if (i == 0)
            words.out += "M14*";
        if (i + 1 == path.size())
            continue;
        for (const Vec2& b : path[i].notches) {
            words.out += "M19*";
            words.point(b);
            words.out += "D2*M15*";
            words.point(path[i].at);
            words.out += "M14*";
        }
    }
}

} // namespace

bool isNotch(const MarkerPiece& piece, const std::vector<Vec2>& line)
{
    return notchShaped(piece, line);
}

namespace {

// Whether internal line i of the piece is a notch mark with two ends.
bool hasNotchEnds(const MarkerPiece& piece, size_t i)
{
    return piece.internals[i].size() >= 2 && isNotchMark(piece, i);
}

// The ends of a notch mark placed on the marker, the one nearer the placed outline first (the
// first end when both are as near).
std::pair<Vec2, Vec2> notchEnds(const MarkerPiece& piece, const std::vector<Vec2>& line)
{
    const Vec2 p = piece.mapPoint(line.front());
    const Vec2 q = piece.mapPoint(line.back());
    const double dp = core::distanceToOutline(piece.outline, p, nullptr, nullptr);
    const double dq = core::distanceToOutline(piece.outline, q, nullptr, nullptr);
    return dq < dp ? std::pair{q, p} : std::pair{p, q};
}

} // namespace

std::vector<std::pair<Vec2, Vec2>> notchSegments(const MarkerPiece& piece)
{
    std::vector<std::pair<Vec2, Vec2>> notches;
    for (size_t i = 0; i < piece.internals.size(); ++i)
        if (hasNotchEnds(piece, i))
            notches.push_back(notchEnds(piece, piece.internals[i]));
    return notches;
}

NotchCuts notchCuts(const MarkerPiece& piece, double depth)
{
    NotchCuts out;
    const std::vector<Vec2>& outline = piece.outline;
    if (outline.size() < 3)
        return out;
    const bool ccw = core::geom::signedArea(outline) > 0;
    for (size_t line = 0; line < piece.internals.size(); ++line) {
        if (!hasNotchEnds(piece, line))
            continue;
        auto [a, b] = notchEnds(piece, piece.internals[line]);
        std::optional<Vec2> at;
        Vec2 toward = b - a; // along the mark, away from the outline
        double own = distance(a, b);
        double gap = 0;
        if (core::geom::contains(outline, a) != core::geom::contains(outline, b)) {
            // Across the outline: cut from the crossing nearest the inner end, along the part
            // inside.
            const Vec2 inner = core::geom::contains(outline, a) ? a : b;
            const Vec2 outer = inner == a ? b : a;
            double best = 2;
            for (size_t k = 0; k < outline.size(); ++k) {
                const auto meet = core::geom::segmentMeeting(inner, outer, outline[k],
                                                             outline[(k + 1) % outline.size()],
                                                             1e-12, -1e-9, 1 + 1e-9);
                if (meet && meet->t < best) {
                    best = meet->t;
                    at = inner + (outer - inner) * meet->t;
                }
            }
            if (at) {
                toward = inner - *at;
                own = toward.length();
            }
        }
        size_t segment = 0;
        double t = 0;
        if (!at) {
            gap = core::distanceToOutline(outline, a, &segment, &t);
            const Vec2 p = outline[segment];
            const Vec2 q = outline[(segment + 1) % outline.size()];
            at = p + (q - p) * t;
        } else {
            core::distanceToOutline(outline, *at, &segment, &t);
        }
        const double d = depth > 0 ? depth : own;
        if (d <= 1e-9 || gap > d + 1e-9) {
            out.offOutline.push_back(line);
            continue;
        }
        // Into the piece: the mark's direction turned inwards, or square to the outline where
        // the mark runs along it.
        const Vec2 side = core::unit(outline[(segment + 1) % outline.size()] - outline[segment]);
        const Vec2 inwards = ccw ? Vec2{-side.y, side.x} : Vec2{side.y, -side.x};
        Vec2 u = core::unit(toward);
        const double along = core::dot(u, inwards);
        if (std::abs(along) < 0.2 && inwards.length() > 0)
            u = inwards;
        else if (along < 0)
            u = -u;
        const NotchCut cut{*at, *at + u * d};
        const bool again = std::any_of(out.cuts.begin(), out.cuts.end(), [&](const NotchCut& c) {
            return distance(c.at, cut.at) < 0.5 && distance(c.inner, cut.inner) < 0.5;
        });
        if (!again)
            out.cuts.push_back(cut);
    }
    return out;
}

std::string writeFaca(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                      const FacaOptions& f, const PltContents& c)
{
    Words words(f, fabricWidth);
    words.out = "H1*ZX0*G71*D2*M15*D2*M15*";
    long q = 0;
    int number = 0;
    for (const MarkerPiece* piece : cutOrder(pieces)) {
        words.out += "N" + std::to_string(++number) + "*D2*M15*";
        if (c.internals) {
            for (const PlacedLine& line : placedInternals(*piece)) {
                if (line.kind == LineKind::Notch)
                    continue;
                for (size_t i = 0; i < line.points.size(); ++i) {
                    words.point(line.points[i]);
                    if (i == 0)
                        words.out += "M14*";
                }
                words.out += "D2*M15*";
            }
        }
        if (c.contour) {
            cutContour(words, contourPath(*piece, f));
            words.out += "D2*M15*";
            for (const Vec2& v : piece->outline)
                q = std::max(q, words.xUnits(v.x));
        }
    }
    words.out += "QX" + std::to_string(q) + "Y0*M00*";
    return words.out;
}

} // namespace core::iso
