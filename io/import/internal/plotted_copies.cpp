/*
 * Recognises repeated copies of a piece, merges them into the first one and works out how many
 * garments the copies make. isPlacedCopy tells which pieces count as single copies;
 * mergePlottedCopy and mergeUnsizedCopies find an earlier piece of the same area and box, and
 * mirrorImageOf decides which side the new copy shows. The totals build up in quantity and
 * mirroredCopies, where a negative mirroredCopies means that the sides are unknown.
 * splitIntoGarments divides these totals, so merging has to be finished before it runs.
 */
#include "io/import/internal/plotted_copies.h"

#include "core/geometry/geom.h"
#include "core/geometry/spatial_grid.h"
#include "core/sizes/size_names.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <utility>

namespace core::importer {
namespace {

// Beyond this a vertex does not lie on the other outline at all; the plot's units (0.025 mm)
// put the vertices of two copies of one outline a few hundredths apart.
constexpr double kFarMm = 2.0;
// How much better the mirror image must match than the piece as it is: below this the piece is
// symmetric (both match) and keeps its side.
constexpr double kSideMarginMm = 0.05;

// The centre of the box stays the centre when an outline is mirrored in x or y or turned by half a
// turn, so centred copies can be compared by changing signs alone.
std::vector<Vec2> centred(const std::vector<Vec2>& points)
{
    const geom::Bounds b = geom::bbox(points);
    const Vec2 c{(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2};
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const Vec2& p : points)
        out.push_back(p - c);
    return out;
}

// The edges of a closed outline by box, for the distance of points to it.
class EdgeIndex
{
  public:
    // Keeps a reference to the outline, which must outlive the index. Edge i runs from vertex i to
    // the next one, the last back to the first.
    explicit EdgeIndex(const std::vector<Vec2>& outline) : outline_(outline), grid_(kFarMm * 4)
    {
        for (std::size_t i = 0; i < outline_.size(); ++i)
            grid_.insert(static_cast<int>(i), geom::segmentBounds(outline_[i], next(i)));
    }

    // Distance from p to the outline, kFarMm when it is farther.
    double distance(Vec2 p)
    {
        // An edge that misses this box is more than kFarMm away in x or y, so leaving it out
        // cannot change the capped result.
        grid_.query({p.x - kFarMm, p.y - kFarMm, p.x + kFarMm, p.y + kFarMm}, near_);
        double best = kFarMm;
        for (const int i : near_)
            best = std::min(best, geom::segmentDistance(p, outline_[static_cast<std::size_t>(i)],
                                                        next(static_cast<std::size_t>(i))));
        return best;
    }

  private:
    Vec2 next(std::size_t i) const { return outline_[(i + 1) % outline_.size()]; }

    const std::vector<Vec2>& outline_;
    geom::SpatialGrid grid_;
    std::vector<int> near_;
};

// The farthest vertex of the copy, each (x, y) taken as (sx x, sy y), from the outline.
double farthest(EdgeIndex& edges, const std::vector<Vec2>& copy, double sx, double sy)
{
    double worst = 0;
    for (const Vec2& p : copy) {
        worst = std::max(worst, edges.distance({sx * p.x, sy * p.y}));
        // distance never returns more than kFarMm, so no later vertex can make the result worse.
        if (worst >= kFarMm)
            break;
    }
    return worst;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

double width(const geom::Bounds& b)
{
    return b.maxX - b.minX;
}
double height(const geom::Bounds& b)
{
    return b.maxY - b.minY;
}

bool sameCopy(const ImportedPiece& a, double areaA, const ImportedPiece& b, double areaB,
              double reference)
{
    // Boxes are compared without turning either piece, so a copy turned by a quarter turn matches
    // only if its width and height are nearly equal. The area may differ by 0.5 % of the
    // reference: 500 mm² for a piece of 100000 mm².
    const geom::Bounds ba = geom::bbox(a.outline);
    const geom::Bounds bb = geom::bbox(b.outline);
    return std::abs(areaA - areaB) <= 0.005 * reference && std::abs(width(ba) - width(bb)) < 1.0 &&
           std::abs(height(ba) - height(bb)) < 1.0;
}

double areaOf(const ImportedPiece& p)
{
    // Mirroring a copy reverses its orientation and with it the sign of the area, so the sign is
    // dropped before areas are compared.
    return std::abs(geom::signedArea(p.outline));
}

// The copies of `s` join those of `first`: its sides turn over where `s` is the mirror image
// of `first`, and are unknown where either piece's are.
void addPlottedCopies(ImportedPiece& first, const ImportedPiece& s)
{
    // The mirrored count of s is relative to the outline of s. With 3 copies of which 1 is
    // mirrored, a mirror image of first adds 3 - 1 = 2 mirrored copies, and one on the same side
    // adds 1.
    if (first.mirroredCopies >= 0 && s.mirroredCopies >= 0)
        first.mirroredCopies += mirrorImageOf(first.outline, s.outline)
                                    ? s.quantity - s.mirroredCopies
                                    : s.mirroredCopies;
    else
        first.mirroredCopies = -1;
    first.quantity += s.quantity;
}

} // namespace

bool isPlacedCopy(bool plotter, bool aamaBlock, const HeaderInfo& label)
{
    if (plotter)
        return !label.quantityRead;
    return aamaBlock && label.quantity == 1 && label.mirrored < 0;
}

bool mirrorImageOf(const std::vector<Vec2>& first, const std::vector<Vec2>& copy)
{
    if (first.size() < 3 || copy.empty())
        return false;
    const std::vector<Vec2> a = centred(first);
    const std::vector<Vec2> b = centred(copy);
    EdgeIndex edges(a);
    // Each side is tried in two positions half a turn apart, as a copy may lie either way on the
    // fabric; mirroring in y is mirroring in x followed by half a turn.
    const double same = std::min(farthest(edges, b, 1, 1), farthest(edges, b, -1, -1));
    const double mirrored = std::min(farthest(edges, b, -1, 1), farthest(edges, b, 1, -1));
    // With 2.0 as it is and 0.03 mirrored, 0.08 < 2.0 gives true. A symmetric piece with 0.04 and
    // 0.02 gives 0.07 < 0.04, false, and so does an outline that matches neither way, both
    // distances being capped at 2.0.
    return mirrored + kSideMarginMm < same;
}

void addPlottedCopy(ImportedPiece& first, const std::vector<Vec2>& copy)
{
    first.quantity += 1;
    if (first.mirroredCopies >= 0 && mirrorImageOf(first.outline, copy))
        first.mirroredCopies += 1;
}

std::vector<std::string> splitIntoGarments(std::vector<ImportedPiece>& pieces)
{
    // By style and size: the largest number dividing every count, and whether every piece's
    // copies are plotted ones.
    struct Group
    {
        int divisor = 0;
        bool plotted = true;
    };
    std::map<std::pair<std::string, std::string>, Group> groups;
    bool repeated = false;
    int mirrored = 0;
    for (const ImportedPiece& p : pieces) {
        Group& g = groups[{p.style, p.size}];
        g.plotted = g.plotted && p.mirroredCopies >= 0;
        // gcd(0, n) is n, so the starting 0 takes the first piece's count and an unmirrored piece
        // adds no condition. Pieces with 2 copies, 0 mirrored, and 4 copies, 2 mirrored, give 2;
        // were 1 of the 4 mirrored, the divisor would fall to 1.
        g.divisor = std::gcd(g.divisor, std::gcd(p.quantity, std::max(p.mirroredCopies, 0)));
        repeated = repeated || (p.mirroredCopies >= 0 && p.quantity >= 2);
        // Summed before the division below, so the report names the mirrored copies of the whole
        // plot and not those of one garment.
        mirrored += std::max(p.mirroredCopies, 0);
    }
    if (!repeated)
        return {};
    std::set<std::string> styles;
    for (const auto& [key, g] : groups)
        styles.insert(key.first);
    std::map<std::string, int> sizeOrder;
    for (const auto& [key, g] : groups)
        sizeOrder[key.second] = 0;
    std::vector<std::string> perSize;
    for (const auto& style : styles)
        for (const std::string& size : sortedSizeNames(sizeOrder)) {
            const auto it = groups.find({style, size});
            if (it == groups.end())
                continue;
            // One piece with unknown sides holds its whole style and size at one garment, whatever
            // the divisor. The max covers a group whose counts are all 0.
            const int garments = it->second.plotted ? std::max(it->second.divisor, 1) : 1;
            std::string name = size.empty() ? "sem tamanho" : size;
            if (styles.size() > 1)
                name = (style.empty() ? "sem modelo" : style) + " " + name;
            perSize.push_back(name + ": " + std::to_string(garments));
        }
    std::set<std::string> paired;
    for (ImportedPiece& p : pieces) {
        const Group& g = groups[{p.style, p.size}];
        if (!g.plotted || g.divisor < 2)
            continue;
        // Both divisions are exact, since the divisor was built from these same counts, and
        // mirroredCopies is not negative in a plotted group.
        p.garments = g.divisor;
        p.quantity /= g.divisor;
        p.mirroredCopies /= g.divisor;
    }
    // Some copies but not all are mirrored, so both sides occur. The set names a piece once even
    // when several sizes have it.
    for (const ImportedPiece& p : pieces)
        if (p.mirroredCopies > 0 && p.mirroredCopies < p.quantity)
            paired.insert(p.name);
    std::vector<std::string> lines;
    lines.push_back("Roupas de cada tamanho contadas no risco (o maior número que divide as "
                    "cópias de todas as peças do tamanho): " +
                    joined(perSize) + ".");
    std::string sides = "Lado de cada cópia lido do risco: ";
    if (mirrored == 0)
        sides += "nenhuma cópia espelhada";
    else
        sides += std::to_string(mirrored) + " cópia(s) espelhada(s) (imagem refletida da primeira)";
    if (!paired.empty())
        sides += "; em par (os dois lados no risco): " +
                 joined(std::vector<std::string>(paired.begin(), paired.end()));
    lines.push_back(sides + ".");
    return lines;
}

bool mergePlottedCopy(std::vector<ImportedPiece>& built, const PiecesByName& byName,
                      const ImportedPiece& piece)
{
    const auto same = byName.find({piece.name, piece.size});
    if (same == byName.end())
        return false;
    const double area = areaOf(piece);
    // The first match in build order takes the copy, so all later copies are compared with one
    // outline and their sides stay relative to it. Indexes in byName must be valid in built; on
    // false the caller still holds an unmerged piece.
    for (const std::size_t k : same->second) {
        ImportedPiece& b = built[k];
        if (sameCopy(b, areaOf(b), piece, area, area)) {
            addPlottedCopy(b, piece.outline);
            return true;
        }
    }
    return false;
}

int mergeUnsizedCopies(std::vector<ImportedPiece>& pieces)
{
    int copies = 0;
    std::vector<ImportedPiece> kept;
    std::map<std::string, std::vector<std::size_t>> unsized; // kept pieces without size, by name
    for (ImportedPiece& s : pieces) {
        bool merged = false;
        const auto same = unsized.find(s.name);
        // Pieces of a grade group never merge into another here: neighbouring sizes of one grade
        // may differ by too little for sameCopy to tell them apart.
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
        // Indexes refer to kept, not to pieces, and the size is taken before the push so that it
        // is the index this piece is about to get.
        if (s.size.empty())
            unsized[s.name].push_back(kept.size());
        kept.push_back(std::move(s));
    }
    pieces = std::move(kept);
    return copies;
}

} // namespace core::importer
