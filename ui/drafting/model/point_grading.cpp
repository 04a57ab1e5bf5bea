/*
 * Reads and edits the size offsets of one contour point. The edits work on a copy of the offsets
 * and may leave zeros or a base size in it; writePointGrading removes those when the result goes
 * into the piece. gradingExcess compares a proposed result with the current one, and
 * gradingRefusal words what it finds for the user.
 */
#include "ui/drafting/model/point_grading.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QStringList>

#include "core/units/units.h"
#include "pattern/limits.h"

namespace drafting {

namespace {

// The index of the last entry of the vertex, -1 when none.
int entryOf(const pattern::PatternPiece& piece, const std::string& vertexId)
{
    // Searching from the end makes the last entry win when several name the same vertex.
    for (int i = static_cast<int>(piece.graduacao.size()) - 1; i >= 0; --i)
        if (piece.graduacao[static_cast<size_t>(i)].vertice == vertexId)
            return i;
    return -1;
}

void setAxis(core::Vec2& offset, core::Vec2 value, int axis)
{
    if (axis == 0 || axis == 2)
        offset.x = value.x;
    if (axis == 1 || axis == 2)
        offset.y = value.y;
}

} // namespace

PointGrading pointGradingOf(const pattern::PatternPiece& piece, int vertex)
{
    if (vertex < 0 || static_cast<size_t>(vertex) >= piece.vertices.size())
        return {};
    const int entry = entryOf(piece, piece.vertices[static_cast<size_t>(vertex)].id);
    return entry < 0 ? PointGrading{} : piece.graduacao[static_cast<size_t>(entry)].deslocamentos;
}

bool writePointGrading(pattern::PatternPiece& piece, int vertex, const PointGrading& grading,
                       const std::string& baseSize)
{
    if (vertex < 0 || static_cast<size_t>(vertex) >= piece.vertices.size())
        return false;
    // Offsets too short to matter are left out here, so a pasted or typed 0 ends as no offset for
    // that size.
    PointGrading clean;
    for (const auto& [size, offset] : grading)
        if (size != baseSize && offset.length() > 1e-9)
            clean[size] = offset;
    const std::string& id = piece.vertices[static_cast<size_t>(vertex)].id;
    if (clean.empty()) {
        auto& list = piece.graduacao;
        // Every entry of the vertex goes, not just the last one; otherwise an earlier duplicate
        // would become the last and its offsets would take effect.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const pattern::VertexGrading& g) { return g.vertice == id; }),
                   list.end());
        return true;
    }
    if (const int entry = entryOf(piece, id); entry >= 0)
        piece.graduacao[static_cast<size_t>(entry)].deslocamentos = std::move(clean);
    else
        piece.graduacao.push_back({id, std::move(clean)});
    return true;
}

PointGrading pastedGrading(PointGrading current, const PointGrading& clipboard,
                           const std::vector<std::string>& sizes, int axis)
{
    for (const std::string& size : sizes) {
        const auto from = clipboard.find(size);
        // Indexing adds a size the point lacks, starting from zero, so pasting on one axis leaves
        // its other component at 0.
        setAxis(current[size], from == clipboard.end() ? core::Vec2{0, 0} : from->second, axis);
    }
    return current;
}

PointGrading negatedGrading(PointGrading current, int axis)
{
    for (auto& [size, offset] : current)
        setAxis(offset, -offset, axis);
    return current;
}

PointGrading gradingByIncrement(PointGrading current, const std::vector<std::string>& sizes,
                                int baseIndex, int axis, double increment)
{
    for (size_t j = 0; j < sizes.size(); ++j) {
        // The index is made signed before the subtraction, since an unsigned one would wrap below
        // the base. With three sizes, base 1 and an increment of 5, the values are −5, 0 and 5.
        const double v = (static_cast<int>(j) - baseIndex) * increment;
        setAxis(current[sizes[j]], {v, v}, axis);
    }
    return current;
}

bool parseGradingCell(const QString& text, double* value)
{
    // A typographic minus reads as a minus.
    const QString t = text.trimmed()
                          .replace(QLatin1Char(','), QLatin1Char('.'))
                          .replace(QChar(0x2212), QLatin1Char('-'));
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

std::optional<GradingExcess> gradingExcess(core::Vec2 at, const PointGrading& current,
                                           const PointGrading& next, const std::string& baseSize)
{
    for (const auto& [size, offset] : next) {
        if (size == baseSize)
            continue;
        const auto was = current.find(size);
        const core::Vec2 before = was == current.end() ? core::Vec2{} : was->second;
        for (int axis : {0, 1}) {
            const double v = axis == 0 ? offset.x : offset.y;
            // Each axis is compared on its own and exactly, so editing ΔY is not blocked by an
            // unchanged ΔX that lies out of range.
            if (v == (axis == 0 ? before.x : before.y))
                continue;
            // The range depends on where the point stands on this axis, because the graded
            // position has to stay within bounds as well as the offset.
            const pattern::OffsetRange range = pattern::gradingOffsetRange(axis == 0 ? at.x : at.y);
            if (v >= range.lo && v <= range.hi)
                continue;
            return GradingExcess{size, axis, v, v < 0 ? range.lo : range.hi};
        }
    }
    return std::nullopt;
}

QString gradingRefusal(const GradingExcess& excess, const QString& typed)
{
    // A typed text is quoted as the user wrote it; only a blank one is replaced by the axis, size
    // and formatted value.
    const QString what =
        !typed.trimmed().isEmpty()
            ? typed.trimmed()
            : QCoreApplication::translate("DraftCanvas", "%1 de %2: %3")
                  .arg(excess.axis == 0 ? QStringLiteral("ΔX") : QStringLiteral("ΔY"),
                       QString::fromStdString(excess.size), units::format(excess.value));
    // Both texts go in through one arg call, so a "%2" inside the typed text is not taken for a
    // placeholder.
    return QCoreApplication::translate("DraftCanvas",
                                       "Medida grande demais: %1. A maior aceita é %2.")
        .arg(what, units::formatLimit(std::abs(excess.limit)));
}

QString joinSizeNames(const std::vector<std::string>& sizes)
{
    QStringList names;
    for (const std::string& s : sizes)
        names << QString::fromStdString(s);
    return names.join(QLatin1Char(' '));
}

} // namespace drafting
