#include "ui/drafting/model/piece_paint_rules.h"

#include <cmath>

#include "core/units/units.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/model/internal/canvas_tr.h"

namespace drafting {

using internal::tr;

namespace {

// The 15 test points of a label box: left + k·width/4, top + l·height/2.
bool boxFits(const std::vector<core::Vec2>& polygon, const QRectF& box)
{
    for (int l = 0; l <= 2; ++l)
        for (int k = 0; k <= 4; ++k)
            if (!pattern::insidePolygon(
                    polygon, {box.left() + k * box.width() / 4, box.top() + l * box.height() / 2}))
                return false;
    return true;
}

QRectF centredBox(QPointF centre, QSizeF size)
{
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
            size.height()};
}

} // namespace

QString sizeColourName(int i, int base, bool darkPalette)
{
    static const char* const kCool[] = {"#4aa3ff", "#2bb3a0", "#7fd36b", "#6b7cff", "#3ed0d0"};
    static const char* const kWarm[] = {"#e8b93c", "#e8774a", "#d14f8a", "#9b6bff", "#e05050"};
    if (i == base)
        return QString::fromLatin1(darkPalette ? "#e6e6e6" : "#2a2a2a");
    if (i < base)
        return QString::fromLatin1(kCool[(base - i - 1) % 5]);
    return QString::fromLatin1(kWarm[(i - base - 1) % 5]);
}

QString pieceDetailsText(const pattern::PatternPiece& piece, bool showPerimeter)
{
    QString text =
        piece.margem > 0 ? tr("margem %1").arg(units::format(piece.margem)) : tr("sem margem");
    if (showPerimeter) {
        double seam = 0;
        for (int i = 0; i < static_cast<int>(piece.arestas.size()); ++i)
            seam += pattern::edgeLength(piece, i);
        text += tr(" · costura %1").arg(units::format(seam));
    }
    if (piece.ligado && piece.detached)
        text += tr(" · desligado do desenho");
    if (piece.quantidade > 1 || piece.par)
        text += tr(" · %1×%2").arg(piece.quantidade).arg(piece.par ? tr(" par") : QString());
    return text;
}

LabelPlacement placeLabel(const std::vector<core::Vec2>& seamOnScreen, QPointF grainA,
                          QPointF grainB, QSizeF twoLines, QSizeF nameOnly, QPointF labelAt)
{
    const QPointF c = (grainA + grainB) / 2;
    const QPointF ab = grainB - grainA;
    const double length = std::hypot(ab.x(), ab.y());
    const QPointF u = length > 1e-6 ? ab / length : QPointF(0, 1);
    const QPointF n(-u.y(), u.x());
    for (const auto& [size, layout] :
         {std::pair{twoLines, LabelLayout::TwoLines}, std::pair{nameOnly, LabelLayout::NameOnly}}) {
        // The box keeps 8 px from the grain line on the side it stands.
        const double d =
            std::abs(u.y()) * size.width() / 2 + 8 + std::abs(u.x()) * size.height() / 2;
        for (double t : {0.0, -0.25, 0.25, -0.4, 0.4})
            for (double sigma : {1.0, -1.0}) {
                const QRectF box = centredBox(c + t * length * u + sigma * d * n, size);
                if (boxFits(seamOnScreen, box))
                    return {layout, box};
            }
    }
    const QSizeF upright(nameOnly.height(), nameOnly.width());
    for (double t : {0.0, -0.2, 0.2})
        for (double sigma : {1.0, -1.0, 0.0}) {
            // Beside the grain line on the screen's horizontal, whatever the grain's direction.
            const QPointF centre(c.x() + t * length * u.x() + sigma * (upright.width() / 2 + 5),
                                 c.y() + t * length * u.y());
            const QRectF box = centredBox(centre, upright);
            if (boxFits(seamOnScreen, box))
                return {LabelLayout::Upright, box};
        }
    return {LabelLayout::Fallback, centredBox(labelAt, nameOnly)};
}

core::Vec2 polylineMidpoint(const std::vector<core::Vec2>& points)
{
    if (points.size() == 1)
        return points.front();
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        total += (points[i] - points[i - 1]).length();
    const double half = total / 2;
    double before = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const double segment = (points[i] - points[i - 1]).length();
        if (before + segment >= half && segment > 1e-12)
            return points[i - 1] + (points[i] - points[i - 1]) * ((half - before) / segment);
        before += segment;
    }
    return points.front();
}

int linkColourEntry(const pattern::LinkStatus& status, bool active)
{
    if (!status.ok)
        return 52;
    if (!active)
        return 51;
    return std::abs(status.current - status.target) > 0.5 ? 52 : 53;
}

std::uint64_t innerLinesKey(std::uint64_t drawingHash, std::uint64_t pieceHash)
{
    return (drawingHash | 1u) ^ (pieceHash * 1099511628211ull);
}

} // namespace drafting
