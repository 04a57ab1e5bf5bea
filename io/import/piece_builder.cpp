#include "io/import/piece_builder.h"

#include "core/sizes/size_names.h"
#include "io/import/internal/block_lines.h"
#include "io/import/internal/build_summary.h"
#include "io/import/internal/drawing_index.h"
#include "io/import/internal/half_pieces.h"
#include "io/import/internal/plotted_copies.h"
#include "io/import/internal/sample_texts.h"
#include "io/import/piece_texts.h"
#include "io/import/size_deduction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <set>

namespace core::importer {
namespace {

constexpr double kMaxPlausibleMm = 5000.0; // no garment piece is longer than 5 m
constexpr double kCloseMm = 0.01;
constexpr double kNotchMaxMm = 15.0;
constexpr double kPlotterLineMinMm = 16.0;

double width(const geom::Bounds& b)
{
    return b.maxX - b.minX;
}
double height(const geom::Bounds& b)
{
    return b.maxY - b.minY;
}
double extent(const geom::Bounds& b)
{
    return std::max(width(b), height(b));
}

Vec2 scaled(Vec2 p, double mmPerUnit, bool flipY)
{
    Vec2 q = p * mmPerUnit;
    if (flipY)
        q.y = -q.y;
    return q;
}

bool insidePiece(const PieceCandidate& piece, Vec2 p)
{
    return boxContains(piece.bounds, p) && geom::contains(piece.points, p);
}

std::string blockName(const std::string& block)
{
    return block.substr(0, block.find('#'));
}

// A unit stated only in a text of the drawing, as garment exports write it, by system
// ("Units: METRIC", "Units: ENGLISH") or by name ("Units: MM", "CM", "INCH"), any case: its unit
// code, or -1. `text` gets the first such text that names a known unit, else the first one.
int unitFromTexts(const dxf::File& drawing, std::string& text)
{
    static const std::vector<std::string> keyword = {"UNITS"};
    static const std::map<std::string, int> codes = {{"METRIC", 4},  {"MM", 4},   {"CM", 5},
                                                     {"ENGLISH", 1}, {"INCH", 1}, {"INCHES", 1}};
    for (const dxf::Text& t : drawing.texts) {
        std::string value;
        if (!matchKeyword(foldUpper(t.text), keyword, value))
            continue;
        if (text.empty())
            text = t.text;
        if (const auto it = codes.find(value); it != codes.end()) {
            text = t.text;
            return it->second;
        }
    }
    return -1;
}

struct UnitChoice
{
    double mmPerUnit = 1.0;
    std::string name;
    bool assumed = false;
    std::string line;
};

UnitChoice chooseUnit(const dxf::File& drawing, const ImportOptions& options, double largest)
{
    UnitChoice c;
    if (options.unit != Auto) {
        c.mmPerUnit = unitMmFactor(options.unit);
        c.name = unitName(options.unit);
        c.line = "Unidade escolhida manualmente: " + c.name + ".";
        return c;
    }
    int code = drawing.headerUnit;
    std::string statedBy = "do cabeçalho do arquivo";
    std::string says = "O cabeçalho diz ";
    std::string text;
    // A header without a unit (no code, code 0 or one no table lists) leaves it to the texts.
    if (!(dxf::insUnitsToMm(code) > 0.0)) {
        const int fromText = unitFromTexts(drawing, text);
        if (fromText >= 0) {
            code = fromText;
            statedBy = "do texto \"" + text + "\" do arquivo";
            says = "O texto \"" + text + "\" do arquivo diz ";
        }
    }
    const double f = dxf::insUnitsToMm(code);
    if (!(f > 0.0)) {
        c.name = "mm";
        c.assumed = true;
        c.line =
            (!text.empty() ? "O texto \"" + text + "\" do arquivo não diz uma unidade conhecida."
                           : std::string("O arquivo não informa unidade.")) +
            " Assumindo mm. Confira com uma medida conhecida.";
    } else if (largest * f <= kMaxPlausibleMm) {
        c.mmPerUnit = f;
        c.name = dxf::insUnitsName(code);
        c.line = "Unidade lida " + statedBy + ": " + c.name + ".";
    } else {
        c.name = "mm";
        c.assumed = true;
        c.line = says + dxf::insUnitsName(code) + ", mas a maior peça teria " +
                 formatDecimal(largest * f / 1000.0, 1) + " m. Usando mm (maior peça com " +
                 formatDecimal(largest, 1) + " mm). Confira: se o molde estiver em cm, escolha cm.";
    }
    return c;
}

void turn(std::vector<Vec2>& points, double c, double s)
{
    for (Vec2& p : points)
        p = {p.x * c - p.y * s, p.x * s + p.y * c};
}

void shift(std::vector<Vec2>& points, Vec2 d)
{
    for (Vec2& p : points)
        p -= d;
}

bool sameCopy(const ImportedPiece& a, double areaA, const ImportedPiece& b, double areaB,
              double reference)
{
    const geom::Bounds ba = geom::bbox(a.outline);
    const geom::Bounds bb = geom::bbox(b.outline);
    return std::abs(areaA - areaB) <= 0.005 * reference && std::abs(width(ba) - width(bb)) < 1.0 &&
           std::abs(height(ba) - height(bb)) < 1.0;
}

// Outlines of two different block instances are pieces of their own even where
// they are drawn over each other (an AAMA export inserts every size's block at
// the same place).
bool otherBlocks(const PieceCandidate& a, const PieceCandidate& b)
{
    return !a.source.block.empty() && !b.source.block.empty() && a.source.block != b.source.block;
}

double areaOf(const ImportedPiece& p)
{
    return std::abs(geom::signedArea(p.outline));
}

// A plot's closed line: an open line that ends on its first point (a closed path drawn dashed).
bool isRing(const std::vector<Vec2>& m)
{
    return m.size() >= 4 && m.front() == m.back();
}

// Open lines outside blocks that belong to the piece: notches touching the
// outline, and lines lying inside it (short strokes of a plotter drawing are
// lettering, not lines). A plot's closed line (its seam line, drawn dashed) may run on the
// outline where a side has no allowance. In the drawing's order.
void looseInternals(DrawingLookups& lookups, const PieceCandidate& piece, bool plotter,
                    std::vector<std::vector<Vec2>>& internals)
{
    for (const int i : lookups.looseIndex.near(piece.bounds)) {
        std::vector<Vec2> m = lookups.loose[static_cast<std::size_t>(i)];
        char& used = lookups.looseUsed[static_cast<std::size_t>(i)];
        if (m.size() == 2 && (m[1] - m[0]).length() <= kNotchMaxMm &&
            (nearOutline(piece.points, m[0]) || nearOutline(piece.points, m[1])) &&
            insidePiece(piece, (m[0] + m[1]) * 0.5)) {
            internals.push_back(std::move(m));
            used = 1;
            continue;
        }
        if (plotter && extent(geom::bbox(m)) < kPlotterLineMinMm)
            continue;
        const bool ring = plotter && isRing(m);
        if (std::all_of(m.begin(), m.end(), [&](Vec2 p) {
                return insidePiece(piece, p) || (ring && nearOutline(piece.points, p));
            })) {
            internals.push_back(std::move(m));
            used = 1;
        }
    }
}

// The closed lines of a plot (drawn dashed) that no piece took: those too small for a line of
// a piece (lettering), and the others, which lie in no piece.
void countUnusedRings(const DrawingLookups& lookups, BuildTally& tally)
{
    for (std::size_t i = 0; i < lookups.loose.size(); ++i) {
        const std::vector<Vec2>& m = lookups.loose[i];
        if (lookups.looseUsed[i] || !isRing(m))
            continue;
        if (extent(geom::bbox(m)) < kPlotterLineMinMm)
            ++tally.smallRings;
        else
            ++tally.strayRings;
    }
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

// --- the steps of a build ---------------------------------------------------------------------

// Millimetres per drawing unit and whether y is negated: how every point of the drawing is
// taken into the pieces.
struct Scale
{
    double mmPerUnit = 1.0;
    bool flipY = true;
};

// The drawing's closed contours sorted into piece candidates, the internal lines and mirror
// lines of each AAMA piece block (by block path) and the frames outside the blocks.
struct SortedContours
{
    std::vector<const dxf::Contour*> candidates;
    std::map<std::string, std::vector<const dxf::Contour*>> blockInternals;
    std::map<std::string, std::vector<const dxf::Contour*>> mirrorLines; // layer 6
    int blockInternalCount = 0; // closed contours among the block internals
    int frames = 0;
    int boundaryCopies = 0; // layer-84 copies of a block's boundary, not taken as lines
};

// The ASTM dialect draws the boundary again, with its curve points, on layer 84: beside the
// layer-1 boundary it is the same outline, not a line on the piece.
constexpr const char* kBoundaryCopyLayer = "84";

SortedContours sortContours(const dxf::File& drawing)
{
    SortedContours out;
    std::set<std::string> bounded; // blocks with their layer-1 boundary
    for (const dxf::Contour& c : drawing.contours)
        if (!c.block.empty() && c.layer == "1" && c.closed)
            bounded.insert(c.block);
    const bool pieceBlocks = drawing.aama && !bounded.empty();
    for (const dxf::Contour& c : drawing.contours) {
        if (!c.closed || c.points.size() < 3)
            continue;
        if (drawing.aama && !c.block.empty() && c.layer != "1") {
            if (c.layer == kBoundaryCopyLayer && bounded.count(c.block)) {
                ++out.boundaryCopies;
                continue;
            }
            out.blockInternals[c.block].push_back(&c);
            ++out.blockInternalCount;
        } else if (!pieceBlocks || !c.block.empty()) {
            out.candidates.push_back(&c);
        } else {
            ++out.frames;
        }
    }
    for (const dxf::Contour& line : drawing.openLines) {
        if (!drawing.aama || line.block.empty())
            continue;
        if (line.layer == "8" || line.layer == "11" || line.layer == "4")
            out.blockInternals[line.block].push_back(&line);
        else if (line.layer == "6")
            out.mirrorLines[line.block].push_back(&line);
    }
    return out;
}

// The largest box side of the candidates, in drawing units; 0 without any.
double largestExtent(const std::vector<const dxf::Contour*>& contours)
{
    double largest = 0.0;
    for (const dxf::Contour* c : contours)
        largest = std::max(largest, extent(geom::bbox(c->points)));
    return largest;
}

// The candidates in millimetres without repeated points; those below the noise
// threshold or without area are counted in `noise` and dropped, those left with fewer than
// three points vanish.
std::vector<PieceCandidate> scaledCandidates(const std::vector<const dxf::Contour*>& contours,
                                             Scale scale, double noiseMm, int& noise)
{
    std::vector<PieceCandidate> candidates;
    for (const dxf::Contour* c : contours) {
        std::vector<Vec2> pts;
        pts.reserve(c->points.size());
        for (const Vec2& p : c->points)
            pts.push_back(scaled(p, scale.mmPerUnit, scale.flipY));
        pts = dropClosePoints(pts, kCloseMm);
        if (pts.size() < 3)
            continue;
        PieceCandidate cand;
        cand.bounds = geom::bbox(pts);
        cand.area = std::abs(geom::signedArea(pts));
        if (noiseMm > extent(cand.bounds) || cand.area < 1e-6) {
            ++noise;
            continue;
        }
        cand.points = std::move(pts);
        cand.source = *c;
        candidates.push_back(std::move(cand));
    }
    return candidates;
}

// An outline of a graded nest lies inside the next size: much like it, not a pocket or a
// facing inside a piece.
constexpr double kStackedSizeArea = 0.55;

// The candidates largest first (equal areas keep the drawing's order), and their index by box.
BoxIndex sortedByArea(std::vector<PieceCandidate>& candidates, bool reference)
{
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const PieceCandidate& a, const PieceCandidate& b) { return a.area > b.area; });
    std::vector<geom::Bounds> boxes;
    for (const PieceCandidate& c : candidates)
        boxes.push_back(c.bounds);
    BoxIndex index(lookupCell(boxes), reference);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        index.add(static_cast<int>(i), candidates[i].bounds);
    return index;
}

// Marks the candidates (largest first) lying inside a larger one (not between two sizes of a
// detected grade, nor across block instances); returns how many, and counts in `stacked` those
// outside blocks whose area is near their container's.
int markNested(std::vector<PieceCandidate>& candidates, BoxIndex& index, int& stacked)
{
    int nested = 0;
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        for (const int jj : index.near(candidates[i].bounds)) {
            const auto j = static_cast<std::size_t>(jj);
            if (j >= i)
                break;
            const PieceCandidate& outer = candidates[j];
            if ((outer.source.gradeIndex >= 0 && candidates[i].source.gradeIndex >= 0) ||
                outer.nested || otherBlocks(outer, candidates[i]))
                continue;
            if (boxesOverlap(outer.bounds, candidates[i].bounds) &&
                liesInside(outer.points, outer.bounds, candidates[i].points)) {
                candidates[i].nested = true;
                ++nested;
                if (outer.source.block.empty() &&
                    candidates[i].area >= kStackedSizeArea * outer.area)
                    ++stacked;
                break;
            }
        }
    }
    return nested;
}

// Name, size, style and quantity read from the texts that belong to the candidate: those of
// its block, or outside blocks those near it.
HeaderInfo readLabel(const std::vector<dxf::Text>& drawingTexts, DrawingLookups& lookups,
                     const PieceCandidate& cand, Scale scale)
{
    static const std::vector<int> none;
    const std::string& block = cand.source.block;
    const auto it = lookups.blockTexts.find(block);
    const std::vector<int>& among = !block.empty()
                                        ? (it != lookups.blockTexts.end() ? it->second : none)
                                        : lookups.looseTexts.near(cand.bounds);
    std::vector<std::string> texts;
    for (const LabelText& t :
         collectPieceTexts(drawingTexts, among, cand, scale.mmPerUnit, scale.flipY))
        texts.push_back(t.text);
    return parseHeaderText(texts);
}

// The size of a piece whose texts name none: from its block name, its place in a
// detected grade, its layer or the file name, the first that gives one; may be empty.
std::string fallbackSize(const dxf::Contour& source, const std::string& baseName,
                         const std::vector<std::string>& gradeSizeNames)
{
    std::string size = sizeFromSuffix(blockName(source.block));
    const int g = source.gradeIndex;
    if (size.empty() && g >= 0) {
        const auto gi = static_cast<std::size_t>(g);
        size = gi < gradeSizeNames.size() && !gradeSizeNames[gi].empty() ? gradeSizeNames[gi]
                                                                         : std::to_string(g + 1);
    }
    if (size.empty())
        size = sizeFromSuffix(source.layer);
    if (size.empty())
        size = sizeFromSuffix(baseName);
    return size;
}

// The name of a piece whose texts name none: its grade group's number, else the file
// name and the piece's number.
std::string fallbackName(int gradeGroup, const std::string& baseName, int n)
{
    return gradeGroup >= 0 ? "PEÇA " + std::to_string(gradeGroup + 1)
                           : baseName + " #" + std::to_string(n);
}

// The internal lines of a piece in millimetres with their kinds, and how many ASTM copies of
// its drawn lines were left out.
struct PieceLines
{
    std::vector<std::vector<Vec2>> lines;
    std::vector<LineKind> kinds;
    int copies = 0;
};

// The internal lines of a piece in millimetres: the nested candidates inside it
// (closed, first point repeated), then its block's internal lines, or for a piece outside
// blocks the loose notches and lines lying in it. Only block lines have a known kind.
PieceLines
internalLines(DrawingLookups& lookups, const std::vector<PieceCandidate>& candidates,
              BoxIndex& candidateIndex, const PieceCandidate& cand,
              const std::map<std::string, std::vector<const dxf::Contour*>>& blockInternals,
              Scale scale, bool plotter)
{
    PieceLines out;
    for (const int k : candidateIndex.near(cand.bounds)) {
        const PieceCandidate& inner = candidates[static_cast<std::size_t>(k)];
        if (inner.nested && !otherBlocks(inner, cand) && boxesOverlap(inner.bounds, cand.bounds) &&
            liesInside(cand.points, cand.bounds, inner.points)) {
            std::vector<Vec2> closed = inner.points;
            closed.push_back(closed.front());
            out.lines.push_back(std::move(closed));
        }
    }
    if (!cand.source.block.empty()) {
        const auto it = blockInternals.find(cand.source.block);
        if (it != blockInternals.end())
            out.copies +=
                blockLines(it->second, scale.mmPerUnit, scale.flipY, out.lines, out.kinds);
    } else {
        looseInternals(lookups, cand, plotter, out.lines);
    }
    out.kinds.resize(out.lines.size(), LineKind::Unknown);
    return out;
}

// The turn that brings a piece's grain along X, and whether a grain line of the file
// gave it (else the grain rule: -90 degrees for rule 0, none otherwise). Radians.
struct GrainTurn
{
    double angle = 0.0;
    bool fromFile = false;
};

GrainTurn grainTurn(const dxf::File& drawing, DrawingLookups& lookups, const PieceCandidate& cand,
                    Scale scale, int grainRule)
{
    GrainTurn turn;
    if (grainAngle(drawing, lookups, cand, scale.flipY, turn.angle))
        turn.fromFile = true;
    else
        turn.angle = grainRule == 0 ? -std::numbers::pi / 2 : 0.0;
    return turn;
}

// Opens a piece of an AAMA block about the mirror lines of its block that lie on its boundary
// (outline and lines still in the file's frame, in mm), and counts what its lines did.
void openHalves(ImportedPiece& piece, const PieceCandidate& cand,
                const std::map<std::string, std::vector<const dxf::Contour*>>& mirrorLines,
                Scale scale, BuildTally& tally)
{
    const auto it =
        cand.source.block.empty() ? mirrorLines.end() : mirrorLines.find(cand.source.block);
    if (it == mirrorLines.end())
        return;
    std::vector<std::vector<Vec2>> lines;
    for (const dxf::Contour* line : it->second)
        lines.push_back(scaledPolyline(*line, scale.mmPerUnit, scale.flipY));
    const HalfOpening opening = openHalfPiece(piece, lines);
    if (opening.opened == 1) {
        ++tally.opened;
        tally.openedNames.insert(piece.name);
    } else if (opening.opened == 2) {
        ++tally.quartered;
        tally.quarteredNames.insert(piece.name);
    }
    tally.mirrorsOff.add(piece.name, piece.size, opening.off);
    tally.mirrorsCrossing.add(piece.name, piece.size, opening.crossing);
}

// Turns the outline and the internal lines about the origin by `angle` radians.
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

// Built pieces by name and size, in build order: where a plotted copy looks for its first.
using PiecesByName = std::map<std::pair<std::string, std::string>, std::vector<std::size_t>>;

// A piece plotted again (same name and size, same area within 0.5 %, same box within
// 1 mm) adds one to the first such piece already built; true when it was merged.
bool mergePlottedCopy(std::vector<ImportedPiece>& built, const PiecesByName& byName,
                      const ImportedPiece& piece)
{
    const auto same = byName.find({piece.name, piece.size});
    if (same == byName.end())
        return false;
    const double area = areaOf(piece);
    for (const std::size_t k : same->second) {
        ImportedPiece& b = built[k];
        if (sameCopy(b, areaOf(b), piece, area, area)) {
            addPlottedCopy(b, piece.outline);
            return true;
        }
    }
    return false;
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

// The copies of `s` join those of `first`: its sides turn over where `s` is the mirror image
// of `first`, and are unknown where either piece's are.
void addPlottedCopies(ImportedPiece& first, const ImportedPiece& s)
{
    if (first.mirroredCopies >= 0 && s.mirroredCopies >= 0)
        first.mirroredCopies += mirrorImageOf(first.outline, s.outline)
                                    ? s.quantity - s.mirroredCopies
                                    : s.mirroredCopies;
    else
        first.mirroredCopies = -1;
    first.quantity += s.quantity;
}

// Named pieces without size plotted again merge into the first such copy, quantities
// added; returns how many were merged.
int mergeUnsizedCopies(std::vector<ImportedPiece>& pieces)
{
    int copies = 0;
    std::vector<ImportedPiece> kept;
    std::map<std::string, std::vector<std::size_t>> unsized; // kept pieces without size, by name
    for (ImportedPiece& s : pieces) {
        bool merged = false;
        const auto same = unsized.find(s.name);
        if (s.size.empty() && !s.name.empty() && s.gradeGroup < 0 && same != unsized.end()) {
            const double area = areaOf(s);
            for (const std::size_t k : same->second) {
                ImportedPiece& kp = kept[k];
                if (sameCopy(kp, areaOf(kp), s, area, area)) {
                    addPlottedCopies(kp, s);
                    ++copies;
                    merged = true;
                    break;
                }
            }
        }
        if (merged)
            continue;
        if (s.size.empty())
            unsized[s.name].push_back(kept.size());
        kept.push_back(std::move(s));
    }
    pieces = std::move(kept);
    return copies;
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

    std::vector<OwnTexts> own;
    PiecesByName byName;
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
        // A plot shows every copy of a piece as it lies, unless a text gives the quantity.
        if (plotter && !info.quantityRead)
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
        openHalves(piece, cand, sorted.mirrorLines, scale, tally);
        piece.internalCount = static_cast<int>(piece.internals.size());

        const GrainTurn grain = grainTurn(drawing, lookups, cand, scale, options.grainRule);
        piece.grainFromFile = grain.fromFile;
        if (grain.fromFile)
            ++tally.aligned;
        turnPiece(piece, grain.angle);
        piece.turn = grain.angle;

        if (plotter && !info.name.empty() && !piece.size.empty() &&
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
    if (plotter) {
        tally.copies += mergeUnsizedCopies(result.pieces);
        tally.copyLines = splitIntoGarments(result.pieces);
        countUnusedRings(lookups, tally);
    }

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
