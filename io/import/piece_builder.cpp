#include "io/import/piece_builder.h"

#include "io/import/internal/build_candidates.h"
#include "io/import/internal/build_summary.h"
#include "io/import/internal/build_unit.h"
#include "io/import/internal/drawing_index.h"
#include "io/import/internal/notch_points.h"
#include "io/import/internal/piece_grain.h"
#include "io/import/internal/piece_label.h"
#include "io/import/internal/piece_lines.h"
#include "io/import/internal/plotted_copies.h"
#include "io/import/internal/sample_texts.h"
#include "io/import/size_deduction.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace core::importer {
namespace {

void shift(std::vector<Vec2>& points, Vec2 d)
{
    for (Vec2& p : points)
        p -= d;
}

// The centre of the outline's box moves to the origin, the internal lines with it.
void centreOnBox(ImportedPiece& piece)
{
    const geom::Bounds box = geom::bbox(piece.outline);
    const Vec2 centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    shift(piece.outline, centre);
    for (auto& line : piece.internals)
        shift(line, centre);
}

// Sizes given by area, how many pieces got one, and the line that says so when no piece
// had a size before.
struct AreaSizes
{
    int deduced = 0;
    std::string line; // empty: none
};

AreaSizes sizesFromAreas(ImportResult& result)
{
    AreaSizes out;
    const bool hadSize = std::any_of(result.pieces.begin(), result.pieces.end(),
                                     [](const ImportedPiece& p) { return !p.size.empty(); });
    out.deduced = deduceSizesByArea(result);
    if (!hadSize && out.deduced > 0) {
        std::set<std::string> sizes;
        for (const ImportedPiece& p : result.pieces)
            sizes.insert(p.size);
        out.line = "O arquivo não traz o texto do tamanho: " + std::to_string(sizes.size()) +
                   " tamanhos deduzidos pela área das peças (1 = "
                   "menor). Renomeie em Propriedades > "
                   "Grade (ex.: 1 → RN, 2 → P).";
    }
    return out;
}

} // namespace

std::string formatDecimal(double x, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
    std::string s = buf;
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::vector<Vec2> dropClosePoints(const std::vector<Vec2>& points, double tolerance)
{
    std::vector<Vec2> kept;
    kept.reserve(points.size());
    for (const Vec2& p : points) {
        if (kept.empty() || (p - kept.back()).length() > tolerance)
            kept.push_back(p);
    }
    while (kept.size() >= 4 && (kept.back() - kept.front()).length() <= tolerance)
        kept.pop_back();
    return kept;
}

bool boxContains(const geom::Bounds& box, Vec2 p)
{
    return p.x >= box.minX && p.x <= box.maxX && p.y >= box.minY && p.y <= box.maxY;
}

bool boxesOverlap(const geom::Bounds& a, const geom::Bounds& b)
{
    return geom::boxesMeet(a, b);
}

bool liesInside(const std::vector<Vec2>& outer, const geom::Bounds& outerBounds,
                const std::vector<Vec2>& inner)
{
    if (inner.empty() || outer.size() < 2)
        return false;
    const geom::Bounds ib = geom::bbox(inner);
    if (ib.minX < outerBounds.minX || ib.maxX > outerBounds.maxX || ib.minY < outerBounds.minY ||
        ib.maxY > outerBounds.maxY)
        return false;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const Vec2 a1 = inner[i];
        const Vec2 a2 = inner[(i + 1) % inner.size()];
        const geom::Bounds ea = geom::segmentBounds(a1, a2);
        for (std::size_t j = 0; j < outer.size(); ++j) {
            const Vec2 b1 = outer[j];
            const Vec2 b2 = outer[(j + 1) % outer.size()];
            if (geom::boxesMeet(ea, geom::segmentBounds(b1, b2)) &&
                geom::segmentsCross(a1, a2, b1, b2))
                return false;
        }
    }
    return geom::contains(outer, inner.front());
}

std::vector<Vec2> scaledPolyline(const dxf::Contour& line, double mmPerUnit, bool flipY)
{
    std::vector<Vec2> out;
    out.reserve(line.points.size() + 1);
    for (const Vec2& p : line.points)
        out.push_back(scaled(p, mmPerUnit, flipY));
    if (line.closed && out.size() >= 3 && (out.back() - out.front()).length() > 1e-9)
        out.push_back(out.front());
    return out;
}

bool nearOutline(const std::vector<Vec2>& outline, Vec2 p)
{
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (geom::segmentDistance(p, outline[i], outline[(i + 1) % outline.size()]) < 0.6)
            return true;
    }
    return false;
}

namespace {

// Below this many candidates a build walks every line, text and candidate for each piece: the
// grids would cost more than they save.
constexpr std::size_t kIndexedFrom = 32;

// The build, with its lookups indexed, or walking everything for each piece (the reference).
ImportResult build(const dxf::File& drawing, const std::string& baseName,
                   const ImportOptions& options, bool reference)
{
    // The reader's remarks come first.
    ImportResult result;
    result.closedContours = static_cast<int>(drawing.contours.size());
    result.report = drawing.notes;
    appendDamageLines(result.report, drawing);
    const bool plotter = drawing.formatTag.rfind("PLT", 0) == 0;
    BuildTally tally;

    // The candidates, the frames and the lines of each block (build_candidates); the largest
    // candidate decides the unit (build_unit).
    const SortedContours sorted = sortContours(drawing);
    tally.frames = sorted.frames;
    result.internalContours = sorted.blockInternalCount;
    const double largest = largestExtent(sorted.candidates);

    const UnitChoice unit = chooseUnit(drawing, options, largest);
    result.mmPerUnit = unit.mmPerUnit;
    result.unitName = unit.name;
    result.unitAssumed = unit.assumed;
    result.report.push_back(unit.line);
    const Scale scale{result.mmPerUnit, options.flipY};

    // The candidates in millimetres, largest first, those inside another marked.
    std::vector<PieceCandidate> candidates =
        scaledCandidates(sorted.candidates, scale, options.noiseMm, result.noiseContours);
    reference = reference || candidates.size() < kIndexedFrom;
    BoxIndex candidateIndex = sortedByArea(candidates, reference);
    int stacked = 0;
    result.internalContours += markNested(candidates, candidateIndex, stacked);
    // Plotter files find their graded nests themselves; only other drawings are told.
    if (drawing.formatTag == "DXF")
        tally.stackedSizes = stacked;
    tally.boundaryCopies = sorted.boundaryCopies;

    std::vector<geom::Bounds> boxes;
    for (const PieceCandidate& cand : candidates)
        boxes.push_back(cand.bounds);
    DrawingLookups lookups(drawing, scale.mmPerUnit, scale.flipY, lookupCell(boxes), reference);

    // Each candidate left becomes a piece: its label (piece_label), its lines (piece_lines) and
    // notches (notch_points), its grain (piece_grain), merged when a plot repeats it
    // (plotted_copies), centred.
    std::vector<OwnTexts> own;
    PiecesByName byName;
    NotchPoints notchPoints(drawing, scale);
    for (const PieceCandidate& cand : candidates) {
        if (cand.nested)
            continue;
        const HeaderInfo info = readLabel(drawing.texts, lookups, cand, scale);
        ImportedPiece piece;
        piece.name = info.name;
        piece.size = info.size;
        piece.style = info.style;
        piece.quantity = info.quantity;
        piece.mirroredCopies = info.mirrored;
        piece.gradeGroup = cand.source.gradeGroup;
        // A plot shows every copy of a piece as it lies, and so does a marker's DXF-AAMA, one
        // block for each copy it places: the copy's side is the one drawn.
        const bool placedCopy =
            isPlacedCopy(plotter, drawing.aama && !cand.source.block.empty(), info);
        if (placedCopy)
            piece.mirroredCopies = 0;
        ++tally.n;
        if (piece.size.empty())
            piece.size = fallbackSize(cand.source, baseName, options.gradeSizeNames);
        if (piece.name.empty())
            piece.name = fallbackName(piece.gradeGroup, baseName, tally.n);
        if (info.mirrored >= 0) {
            tally.copiesAndMirroredRead = true;
            if (info.mirrored > 0)
                tally.pairedNames.emplace(piece.name,
                                          std::pair{info.quantity - info.mirrored, info.mirrored});
        }

        PieceLines lines = internalLines(lookups, candidates, candidateIndex, cand,
                                         sorted.blockInternals, scale, plotter);
        tally.lineCopies += lines.copies;
        piece.internals = std::move(lines.lines);
        piece.internalKinds = std::move(lines.kinds);
        piece.outline = cand.points;
        const std::vector<std::vector<Vec2>> mirrors =
            blockMirrorLines(cand, sorted.mirrorLines, scale);
        notchPoints.addTo(piece, cand, mirrors);
        openHalves(piece, mirrors, tally);
        piece.internalCount = static_cast<int>(piece.internals.size());

        const GrainTurn grain = grainTurn(drawing, lookups, cand, scale, options.grainRule);
        piece.grainFromFile = grain.fromFile;
        turnPiece(piece, grain.angle);
        piece.turn = grain.angle;

        if ((plotter || placedCopy) && !info.name.empty() && !piece.size.empty() &&
            mergePlottedCopy(result.pieces, byName, piece)) {
            ++tally.copies;
            continue;
        }
        centreOnBox(piece);
        byName[{piece.name, piece.size}].push_back(result.pieces.size());
        result.pieces.push_back(std::move(piece));
        own.push_back(
            {!cand.source.block.empty() && drawing.aama, info.quantityRead, info.styleRead});
    }
    tally.notchPoints = notchPoints.tally();
    // What the pieces tell each other: the sample size's texts, sizes by area, the copies of a
    // plot or a marker; then the report's closing lines (build_summary).
    tally.sampleSize = sampleSize(drawing);
    const CarriedTexts carried = carrySampleTexts(result.pieces, own, tally.sampleSize);
    tally.carriedQuantities = carried.quantity;
    tally.carriedStyles = carried.style;
    for (const ImportedPiece& p : result.pieces)
        if (p.quantity == 0)
            tally.uncutNames.insert(p.name);

    const AreaSizes areaSizes = sizesFromAreas(result);
    if (!areaSizes.line.empty())
        result.report.push_back(areaSizes.line);
    // A drawing that places its copies (a plot, or a DXF-AAMA marker whose blocks repeat a
    // piece) holds garments of them.
    if (plotter || tally.copies > 0) {
        tally.copies += mergeUnsizedCopies(result.pieces);
        tally.copyLines = splitIntoGarments(result.pieces);
    }
    if (plotter)
        countUnusedRings(lookups, tally);

    appendSummary(result, drawing, options, tally, areaSizes.deduced, largest);
    return result;
}

} // namespace

ImportResult buildPieces(const dxf::File& drawing, const std::string& baseName,
                         const ImportOptions& options)
{
    return build(drawing, baseName, options, false);
}

ImportResult buildPiecesWalkingAll(const dxf::File& drawing, const std::string& baseName,
                                   const ImportOptions& options)
{
    return build(drawing, baseName, options, true);
}

} // namespace core::importer
