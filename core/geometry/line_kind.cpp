/*
 * Keeps a vector of kinds in step with its vector of lines, and maps kinds to file names and back
 * through a single switch, so both directions agree.
 */
#include "core/geometry/line_kind.h"

#include <utility>

namespace core {

namespace {

// A kind absent from this list would still be given its name but read back as Unknown.
constexpr LineKind kKnown[] = {LineKind::Drawn, LineKind::Notch, LineKind::CutOut, LineKind::Fold,
                               LineKind::Seam};

} // namespace

LineKind lineKindAt(const std::vector<LineKind>& kinds, std::size_t i)
{
    return i < kinds.size() ? kinds[i] : LineKind::Unknown;
}

void addLine(std::vector<std::vector<Vec2>>& lines, std::vector<LineKind>& kinds,
             std::vector<Vec2> line, LineKind kind)
{
    // Must precede the push: it pads missing kinds and also cuts surplus ones, so 1 line with 3
    // kinds keeps only the first kind.
    kinds.resize(lines.size(), LineKind::Unknown);
    lines.push_back(std::move(line));
    kinds.push_back(kind);
}

const char* lineKindKey(LineKind kind)
{
    switch (kind) {
    case LineKind::Drawn:
        return "linha";
    case LineKind::Notch:
        return "pique";
    case LineKind::CutOut:
        return "recorte";
    case LineKind::Fold:
        return "dobra";
    case LineKind::Seam:
        return "costura";
    case LineKind::Unknown:
        break;
    }
    return "";
}

LineKind lineKindFromKey(std::string_view key)
{
    for (const LineKind k : kKnown)
        if (key == lineKindKey(k))
            return k;
    return LineKind::Unknown;
}

} // namespace core
