/*
 * Scales the lines of one piece block, finds the layer-85 lines that retrace a layer-8 line, and
 * appends the others with their kind. The retrace test is geometric: the distance of each copy
 * point to the line, then the end points or, for closed lines, the length. Nothing links a copy to
 * its line but this comparison within the same list.
 */
#include "io/import/internal/block_lines.h"

#include "core/geometry/geom.h"
#include "io/import/piece_builder.h"

#include <algorithm>

namespace core::importer {
namespace {

double polylineDistance(const std::vector<Vec2>& line, Vec2 p)
{
    // A single point is measured directly because it has no segment; an empty line keeps the huge
    // distance and so matches nothing.
    double d = line.size() == 1 ? (p - line.front()).length() : 1e300;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        d = std::min(d, geom::segmentDistance(p, line[i], line[i + 1]));
    return d;
}

double polylineLength(const std::vector<Vec2>& line)
{
    double length = 0;
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        length += (line[i + 1] - line[i]).length();
    return length;
}

} // namespace

LineKind blockLineKind(const std::string& layer)
{
    if (layer == "8" || layer == "85")
        return LineKind::Drawn;
    if (layer == "11")
        return LineKind::CutOut;
    if (layer == "4")
        return LineKind::Notch;
    return LineKind::Unknown;
}

bool drawsAgain(const std::vector<Vec2>& copy, const std::vector<Vec2>& line)
{
    constexpr double kSameMm = 0.5;
    if (copy.size() < 2 || line.size() < 2)
        return false;
    for (const Vec2& p : copy)
        if (polylineDistance(line, p) > kSameMm)
            return false;
    const bool copyClosed = (copy.front() - copy.back()).length() <= kSameMm;
    const bool lineClosed = (line.front() - line.back()).length() <= kSameMm;
    if (copyClosed != lineClosed)
        return false;
    // Closed lines may start anywhere, so length is compared instead of ends: round a 1000 mm line
    // a copy needs at least 800 mm.
    if (copyClosed)
        return polylineLength(copy) >= 0.8 * polylineLength(line);
    // The copy may run in the opposite direction, so both pairings of the ends count.
    const auto near = [&](Vec2 p, Vec2 q) { return (p - q).length() <= kSameMm; };
    return (near(copy.front(), line.front()) && near(copy.back(), line.back())) ||
           (near(copy.front(), line.back()) && near(copy.back(), line.front()));
}

int blockLines(const std::vector<const dxf::Contour*>& list, double mmPerUnit, bool flipY,
               std::vector<std::vector<Vec2>>& lines, std::vector<LineKind>& kinds)
{
    std::vector<std::vector<Vec2>> scaled;
    for (const dxf::Contour* line : list)
        scaled.push_back(scaledPolyline(*line, mmPerUnit, flipY));
    // All marks are set before the second loop, which moves the scaled lines away while drawsAgain
    // would still need them.
    std::vector<char> repeated(list.size(), 0);
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = 0; j < list.size() && list[i]->layer == "85" && !repeated[i]; ++j)
            repeated[i] = list[j]->layer == "8" && drawsAgain(scaled[i], scaled[j]);
    int copies = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (repeated[i])
            ++copies;
        else
            addLine(lines, kinds, std::move(scaled[i]), blockLineKind(list[i]->layer));
    }
    return copies;
}

} // namespace core::importer
