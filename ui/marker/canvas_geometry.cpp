/*
 * Turns the marker into flat float arrays ready for drawing as lines and triangles. The pieces and
 * the fabric are built separately, so a change of view needs only the fabric built again. For the
 * pieces, one function appends a single piece and another runs it over the whole document, noting
 * where each piece's vertices start and how many there are. For the fabric, the visible rectangle
 * is cut to the cloth, and the grid and stripe lines are laid inside it. Each part is appended to
 * one shared array and its range is taken from the array's size before and after.
 */
#include "ui/marker/canvas_geometry.h"

#include <algorithm>
#include <cmath>

#include "marker/document.h"
#include "marker/size_colors.h"
#include "ui/canvas/canvas_view.h"

namespace {

// No direction draws more lines than this however far a caller's length or view reaches;
// normal views stay far below (lines are at least 4 pixels apart).
constexpr long kMaxLinesPerDirection = 20000;

struct Rgb
{
    float r, g, b;
};

void pushVertex(std::vector<float>& out, core::Vec2 p, Rgb c)
{
    out.insert(out.end(), {static_cast<float>(p.x), static_cast<float>(p.y), c.r, c.g, c.b});
}

void pushPlain(std::vector<float>& out, double x, double y)
{
    out.push_back(static_cast<float>(x));
    out.push_back(static_cast<float>(y));
}

// Lines at start + k x step within [lo, hi] (k any integer), each from `from` to `to` across.
void pushLines(std::vector<float>& out, double start, double step, double lo, double hi,
               double from, double to, bool vertical)
{
    // Written as negations so that a NaN step or bound also returns here.
    if (!(step > 0) || !(hi >= lo))
        return;
    // The first line at or after lo. With start 30, step 100 and lo 530, k0 is 5 and the line lies
    // at 530. Each position is computed from its index, so rounding errors do not add up over many
    // lines.
    const double k0 = std::ceil((lo - start) / step);
    for (long k = 0; k < kMaxLinesPerDirection; ++k) {
        const double at = start + (k0 + static_cast<double>(k)) * step;
        if (at > hi)
            break;
        if (vertical) {
            pushPlain(out, at, from);
            pushPlain(out, at, to);
        } else {
            pushPlain(out, from, at);
            pushPlain(out, to, at);
        }
    }
}

// The start must be the array's size before the part was appended. A part that added nothing gets
// a count of 0.
FabricGeometry::Range rangeSince(const std::vector<float>& v, size_t startFloats)
{
    return {static_cast<int>(startFloats / kPlainVertexFloats),
            static_cast<int>((v.size() - startFloats) / kPlainVertexFloats)};
}

} // namespace

void appendPieceGeometry(const MarkerPiece& p, QColor c, std::vector<float>& lines,
                         std::vector<float>& fills)
{
    const Rgb fill{static_cast<float>(c.redF()), static_cast<float>(c.greenF()),
                   static_cast<float>(c.blueF())};
    const Rgb dark{0.3f * fill.r, 0.3f * fill.g, 0.3f * fill.b};
    const size_t n = p.outline.size();
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last point to the first, so n points give n edges and 2n vertices.
        pushVertex(lines, p.outline[i], dark);
        pushVertex(lines, p.outline[(i + 1) % n], dark);
    }
    // The arrow is a list of separate segments, two points each, so the step is 2 and a last point
    // without a partner is left out.
    for (size_t i = 0; i + 1 < p.grainArrow.size(); i += 2) {
        pushVertex(lines, p.mapPoint(p.grainArrow[i]), dark);
        pushVertex(lines, p.mapPoint(p.grainArrow[i + 1]), dark);
    }
    // An internal line is a connected path: three points give two segments, four vertices.
    // Comparing i + 1 with the size, not i with size - 1, keeps an empty line from wrapping the
    // unsigned value.
    for (const std::vector<core::Vec2>& line : p.shownInternals())
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            pushVertex(lines, p.mapPoint(line[i]), dark);
            pushVertex(lines, p.mapPoint(line[i + 1]), dark);
        }
    // The triangles are indices into the outline, and shared corners are written again: a square
    // of two triangles gives six fill vertices.
    for (const uint32_t t : p.triangles)
        if (t < n)
            pushVertex(fills, p.outline[t], fill);
}

void buildMarkerGeometry(const Document& d, std::vector<float>& lines, std::vector<float>& fills,
                         PieceRanges& ranges)
{
    const std::vector<MarkerPiece>& pieces = d.pieces();
    const size_t n = pieces.size();
    lines.clear();
    fills.clear();
    ranges.lineFirst.assign(n, 0);
    ranges.lineCount.assign(n, 0);
    ranges.fillFirst.assign(n, 0);
    ranges.fillCount.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // The arrays count floats and the ranges count vertices, hence the division. If the first
        // piece adds 18 line vertices, 90 floats, the second starts at 18.
        const int lineStart = static_cast<int>(lines.size() / kColouredVertexFloats);
        const int fillStart = static_cast<int>(fills.size() / kColouredVertexFloats);
        appendPieceGeometry(pieces[i], sizeColour(d, pieces[i].size), lines, fills);
        ranges.lineFirst[i] = lineStart;
        ranges.lineCount[i] = static_cast<int>(lines.size() / kColouredVertexFloats) - lineStart;
        ranges.fillFirst[i] = fillStart;
        ranges.fillCount[i] = static_cast<int>(fills.size() / kColouredVertexFloats) - fillStart;
    }
    ranges.lineTotal = static_cast<int>(lines.size() / kColouredVertexFloats);
    ranges.fillTotal = static_cast<int>(fills.size() / kColouredVertexFloats);
}

double drawnFabricLength(const Document& d, double displayLength)
{
    // A negative display length means none is given. A value of 0 is taken as it is, but then
    // falls into the case below when the marker has pieces.
    double length = displayLength >= 0 ? displayLength : d.usedLength();
    if (length <= 0 && (!d.pieces().empty() || !d.suppressed().empty()))
        length = std::max(d.lengthBound(), 1000.0);
    return length;
}

double gridStep(double scale)
{
    // At 0.5 px/mm a step of 10 mm is 5 pixels and one of 50 mm is 25, so 50 is chosen.
    for (const double step : {10.0, 50.0, 100.0, 500.0, 1000.0, 5000.0, 10000.0})
        if (step * scale >= 14)
            return step;
    return 10000;
}

void buildFabricGeometry(double length, double width, const CanvasView& view,
                         const StripeRepeat& stripes, FabricGeometry& out)
{
    out.vertices.clear();
    // The ranges are reset before the early return, so that none still points into the emptied
    // array.
    out.area = out.grid = out.stripes = out.border = {};
    const double L = length;
    const double W = width;
    if (!(L > 0))
        return;

    size_t start = out.vertices.size();
    // Two triangles that share the diagonal from (0, 0) to (L, W).
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {L, 0.0}, {L, W}, {0.0, 0.0}, {L, W}, {0.0, W}})
        pushPlain(out.vertices, x, y);
    out.area = rangeSince(out.vertices, start);

    const core::geom::Bounds visible = view.visibleRect();
    // With x 200 to 1800 in view and a fabric 1200 long, the lines run from 200 to 1200. When the
    // fabric is out of view the rectangle is empty, and grid and stripes keep a count of 0.
    const core::geom::Bounds clip{std::max(visible.minX, 0.0), std::max(visible.minY, 0.0),
                                  std::min(visible.maxX, L), std::min(visible.maxY, W)};
    const bool clipped = !clip.empty();

    start = out.vertices.size();
    if (clipped) {
        const double step = gridStep(view.scale);
        // The grid counts from the fabric's origin, not from the clip edge, so the lines stay in
        // place on the cloth as the view scrolls.
        pushLines(out.vertices, 0, step, clip.minX, clip.maxX, clip.minY, clip.maxY, true);
        pushLines(out.vertices, 0, step, clip.minY, clip.maxY, clip.minX, clip.maxX, false);
    }
    out.grid = rangeSince(out.vertices, start);

    start = out.vertices.size();
    if (clipped) {
        const double rw = stripes.repeatWidth;
        // A repeat of 100 mm is 4 pixels at 0.04 px/mm and still shows; at 0.039 it is dropped.
        // The repeat across the width gives lines along the length, and the other way round below.
        if (rw > 0.5 && rw * view.scale >= 4)
            pushLines(out.vertices, stripes.repeatStartWidth, rw, clip.minY, clip.maxY, clip.minX,
                      clip.maxX, false);
        const double rl = stripes.repeatLength;
        if (rl > 0.5 && rl * view.scale >= 4)
            pushLines(out.vertices, stripes.repeatStartLength, rl, clip.minX, clip.maxX, clip.minY,
                      clip.maxY, true);
    }
    out.stripes = rangeSince(out.vertices, start);

    start = out.vertices.size();
    // Each side is its own vertex pair, as GL_LINES needs, so the corners appear twice and the
    // border has eight vertices. It is not cut to the view.
    for (const auto& [a, b] : {std::pair{core::Vec2{0, 0}, core::Vec2{L, 0}},
                               {core::Vec2{L, 0}, core::Vec2{L, W}},
                               {core::Vec2{L, W}, core::Vec2{0, W}},
                               {core::Vec2{0, W}, core::Vec2{0, 0}}}) {
        pushPlain(out.vertices, a.x, a.y);
        pushPlain(out.vertices, b.x, b.y);
    }
    out.border = rangeSince(out.vertices, start);
}
