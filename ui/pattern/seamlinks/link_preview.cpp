/*
 * Paints a seam link's effect in one pass from `draft` and `link`, keeping no state between
 * repaints. `paintEvent` takes lengths and marks from `pattern::linkLayout`, draws the destination
 * piece in the upper part, lays the marks over the side that follows, adds the drawing for the
 * link's mode and ends with the two bars. Piece geometry stays in draft units until a local
 * mapping turns it into pixels. The polyline helpers turn a distance along the side into a point.
 * A stage that lacks its data ends the pass, leaving what is already drawn.
 */
#include "ui/pattern/seamlinks/link_preview.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/geometry/geom.h"
#include "pattern/ops/seam_link.h"
#include "pattern/piece_geometry.h"
#include "ui/foundation/theme.h"

namespace seamlinks {

namespace {

// Palette entries of the drawing.
constexpr int kBackground = 34;
constexpr int kInk = 38;
constexpr int kCaption = 51;
constexpr int kOrange = 52;
constexpr int kTeal = 53;
constexpr int kCoral = 54;

// Cumulative lengths along a polyline, 0 at its first point.
std::vector<double> arcLengths(const std::vector<core::Vec2>& path)
{
    std::vector<double> s(path.size(), 0.0);
    for (std::size_t i = 1; i < path.size(); ++i)
        s[i] = s[i - 1] + (path[i] - path[i - 1]).length();
    return s;
}

// The point at arc length d: on the segment where the running length first reaches d, else
// the last point.
core::Vec2 pointAt(const std::vector<core::Vec2>& path, const std::vector<double>& s, double d)
{
    // For points (0,0), (3,0), (3,4) the lengths are 0, 3, 7; d = 5 stops at i = 2 with t = (5 -
    // 3) / 4 = 0.5 and gives (3,2). The path must not be empty, because of `back()`.
    for (std::size_t i = 1; i < path.size(); ++i)
        if (s[i] >= d) {
            const double span = s[i] - s[i - 1];
            // A zero span gets here only when the first two points coincide and d is 0; later
            // repeats are passed over because the segment before them already reaches d.
            const double t = span > 0 ? (d - s[i - 1]) / span : 0.0;
            return path[i - 1] + (path[i] - path[i - 1]) * t;
        }
    return path.back();
}

// A vertical mark on a bar or a side: one stroke from `from` to `to`, or for a double notch two
// such strokes 5 px apart side by side.
void markStroke(QPainter& p, QPointF from, QPointF to, bool doubled)
{
    if (!doubled) {
        p.drawLine(from, to);
        return;
    }
    for (const double dx : {-2.5, 2.5})
        p.drawLine(from + QPointF(dx, 0), to + QPointF(dx, 0));
}

// Whether the layout's mark j is a double notch.
bool doubledMark(const pattern::LinkLayout& layout, std::size_t j)
{
    // A mark without an entry in `markNotches` counts as a single notch.
    return j < layout.markNotches.size() && layout.markNotches[j].duplo;
}

void dot(QPainter& p, QPointF at, const QColor& colour)
{
    // The pen stays at NoPen on return, so callers must set one before drawing lines or text; only
    // the brush is put back.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(at, 4.5, 4.5);
    p.setBrush(Qt::NoBrush);
}

} // namespace

LinkPreview::LinkPreview(QWidget* parent, const pattern::Draft* draftIn)
    : QWidget(parent), draft(draftIn)
{
}

LinkPreview::~LinkPreview() = default;

void LinkPreview::paintEvent(QPaintEvent*)
{
    const theme::Palette& pal = theme::palette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = this->font();
    font.setPointSizeF(8);
    p.setFont(font);
    const double W = width();
    const double H = height();
    // Filled before the first early return, so a widget without a draft or a destination piece
    // still shows the theme's background.
    p.fillRect(rect(), pal[kBackground]);
    if (!draft)
        return;
    const pattern::PatternPiece* piece = draft->findPiece(link.destinoMolde);
    if (!piece)
        return;
    // Computed once, so the marks on the piece and on the bars agree. Its mark lists run in
    // parallel by index j; where one is shorter than another, the loops below fall back to a
    // default.
    const pattern::LinkLayout layout = pattern::linkLayout(*draft, link);

    // The piece, centred in the drawing box with y up.
    const QRectF box(10, 8, W - 20, H - 98);
    const std::vector<core::Vec2> outline = pattern::pieceOutline(*piece, 0.05);
    const core::geom::Bounds b = core::geom::bbox(outline);
    const double bw = b.maxX - b.minX;
    const double bh = b.maxY - b.minY;
    // The scale divides by both extents, so a flat outline stops here. The negated form also
    // catches NaN.
    if (!(bw > 0) || !(bh > 0))
        return;
    // Pixels per draft unit, from the tighter direction. A 600 x 300 widget has a 580 x 202 box; a
    // 400 x 100 piece gives min(2.02, 1.45) * 0.8 = 1.16 and is drawn 464 x 116 px.
    const double k = 0.8 * std::min(box.height() / bh, box.width() / bw);
    const QPointF centre = box.center();
    const double midX = (b.minX + b.maxX) / 2;
    const double midY = (b.minY + b.maxY) / 2;
    auto map = [&](core::Vec2 q) {
        return QPointF(centre.x() + (q.x - midX) * k, centre.y() - (q.y - midY) * k);
    };
    QPolygonF shape;
    for (core::Vec2 q : outline)
        shape << map(q);
    QColor fill = pal[kTeal];
    fill.setAlpha(22);
    p.setPen(QPen(pal[kInk], 1.2));
    p.setBrush(fill);
    p.drawPolygon(shape);
    p.setBrush(Qt::NoBrush);

    // The side that follows, as one path.
    std::vector<core::Vec2> path;
    // The link's list is the outer loop, so the path runs in the link's side order rather than the
    // piece's edge order. An id that matches no edge adds nothing.
    for (const std::string& side : link.destinoLados)
        for (int i = 0; i < static_cast<int>(piece->arestas.size()); ++i)
            if (piece->arestas[static_cast<std::size_t>(i)].id == side) {
                const std::vector<core::Vec2> edge = pattern::edgePolyline(*piece, i, 0.05);
                path.insert(path.end(), edge.begin(), edge.end());
            }
    if (path.size() < 2)
        return;
    QPolygonF side;
    for (core::Vec2 q : path)
        side << map(q);
    p.setPen(QPen(pal[kCoral], 3.2));
    p.drawPolyline(side);
    const std::vector<double> s = arcLengths(path);
    const double L = s.back();

    if (link.piques)
        for (std::size_t j = 0; j < layout.destMarks.size(); ++j) {
            // Marks are placed by proportion, since the layout's destination length can differ
            // from the drawn one: 30 of 120 on a path of 118 lands at 29.5. The clamp keeps the
            // mark on the side.
            const double d =
                std::clamp(layout.destMarks[j] / std::max(1e-9, layout.destLength) * L, 0.0, L);
            const QPointF at = map(pointAt(path, s, d));
            const bool joint = j < layout.isSeam.size() && layout.isSeam[j];
            p.setPen(QPen(pal[joint ? kOrange : kInk], 2));
            markStroke(p, QPointF(at.x(), at.y() - 7), QPointF(at.x(), at.y() + 7),
                       doubledMark(layout, j));
        }

    if (link.modo == pattern::LinkMode::Curva) {
        dot(p, map(path.front()), pal[kInk]);
        dot(p, map(path.back()), pal[kInk]);
        // Halfway by arc length, so the arrow sits on the curve itself and not on the chord
        // between its ends.
        const QPointF m = map(pointAt(path, s, L / 2));
        p.setPen(QPen(pal[kCoral], 2));
        p.drawLine(QPointF(m.x(), m.y() - 14), QPointF(m.x(), m.y() + 14));
        for (const double sign : {-1.0, 1.0}) {
            const QPointF tip(m.x(), m.y() + 14 * sign);
            p.drawLine(tip, QPointF(m.x() - 4, m.y() + 9 * sign));
            p.drawLine(tip, QPointF(m.x() + 4, m.y() + 9 * sign));
        }
        p.drawText(QPointF(m.x() + 7, m.y() - 6), tr("a curva sobe ou desce; as pontas ficam"));
    } else {
        const core::Vec2 fixedEnd = link.anda_fim ? path.front() : path.back();
        const core::Vec2 movingEnd = link.anda_fim ? path.back() : path.front();
        dot(p, map(fixedEnd), pal[kInk]);
        p.setPen(pal[kInk]);
        p.drawText(map(fixedEnd) + QPointF(7, -6), tr("fica"));
        core::Vec2 u = movingEnd - fixedEnd;
        // When both ends coincide there is no direction to normalise, so the arrow points along
        // +x.
        u = u.length() > 1e-9 ? u * (1.0 / u.length()) : core::Vec2{1, 0};
        const QPointF from = map(movingEnd);
        // Dividing by the scale makes the arrow 22 px long at any piece size.
        const QPointF tip = map(movingEnd + u * (22 / k));
        // Measured between mapped points, because the y flip would mirror an angle taken in draft
        // units; the two barbs lean 0.5 rad to either side of it.
        const double a = std::atan2(tip.y() - from.y(), tip.x() - from.x());
        p.setPen(QPen(pal[kCoral], 2.2));
        p.drawLine(from, tip);
        p.drawLine(tip, tip - 8 * QPointF(std::cos(a - 0.5), std::sin(a - 0.5)));
        p.drawLine(tip, tip - 8 * QPointF(std::cos(a + 0.5), std::sin(a + 0.5)));
        p.drawText(tip + QPointF(7, -6), tr("anda"));

        const double c = std::clamp(link.corte, 0.02, 0.98);
        const core::Vec2 cut = fixedEnd + (movingEnd - fixedEnd) * c;
        // Half the length of the cut line. A box's diagonal is at most about 1.42 times its longer
        // side, so 1.5 times reaches past the piece at any slant.
        const double h = 1.5 * std::max(bw, bh);
        const core::Vec2 across{u.y, -u.x};
        // The clip must be undone afterwards, or the bars below the piece would be cut away with
        // it.
        p.save();
        p.setClipRect(
            QRectF(map({b.minX, b.maxY}), map({b.maxX, b.minY})).adjusted(-14, -14, 14, 14));
        QPen dashed(pal[kOrange], 1.4);
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.drawLine(map(cut + across * h), map(cut - across * h));
        p.restore();
    }

    // The two bars.
    const double originY = H - 78;
    const double destY = H - 30;
    p.setPen(pal[kCaption]);
    p.drawText(QPointF(8, originY + 4), tr("Origem"));
    p.drawText(QPointF(8, destY + 4), tr("Destino"));
    if (!(layout.sourceLength > 0))
        return;
    // Bars run from x = 70 to W - 14, leaving the left margin for the captions.
    const double B = W - 84;
    const double source = std::max(1e-9, layout.sourceLength);
    const std::size_t sides = std::min(layout.sideEnds.size(), link.origem.size());
    for (std::size_t i = 0; i < sides; ++i) {
        // `sideEnds` holds running totals, so a side starts where the previous one ends. With W =
        // 600, a source of 150 and ends 60 and 150, the bars span 70 to 276.4 and 276.4 to 586.
        const double x0 = 70 + B * (i == 0 ? 0.0 : layout.sideEnds[i - 1]) / source;
        const double x1 = 70 + B * layout.sideEnds[i] / source;
        QPen bar(i % 2 == 0 ? pal[kTeal] : pal[kTeal].darker(135), 6);
        // Qt's default square cap would push each 6 px bar 3 px past its ends, over its neighbour.
        bar.setCapStyle(Qt::FlatCap);
        p.setPen(bar);
        p.drawLine(QPointF(x0, originY), QPointF(x1, originY));
        const pattern::PatternPiece* from = draft->findPiece(link.origem[i].molde);
        const QString name = from ? QString::fromStdString(from->nome) : QStringLiteral("?");
        p.setPen(pal[kInk]);
        p.drawText(QRectF(x0, originY - 22, x1 - x0, 14), Qt::AlignCenter,
                   name + (link.origem[i].inverte ? QStringLiteral("  ◂") : QStringLiteral("  ▸")));
    }
    QPen destBar(pal[kCoral], 6);
    destBar.setCapStyle(Qt::FlatCap);
    p.setPen(destBar);
    // Drawn at full width whatever its length, as each bar has its own scale. A dotted connector
    // is therefore vertical when a mark keeps its proportion, and slants when it does not.
    p.drawLine(QPointF(70, destY), QPointF(W - 14, destY));

    const bool curve = link.modo == pattern::LinkMode::Curva;
    const QString start = curve           ? tr("começo")
                          : link.anda_fim ? tr("começo (fica)")
                                          : tr("começo (anda)");
    const QString end = curve ? tr("fim") : link.anda_fim ? tr("fim (anda)") : tr("fim (fica)");
    p.setPen(pal[kInk]);
    p.drawText(QRectF(70, destY + 6, 160, 14), Qt::AlignLeft | Qt::AlignVCenter, start);
    p.drawText(QRectF(W - 14 - 160, destY + 6, 160, 14), Qt::AlignRight | Qt::AlignVCenter, end);

    if (!link.piques)
        return;
    const double dest = std::max(1e-9, layout.destLength);
    for (std::size_t j = 0; j < layout.sourceMarks.size(); ++j) {
        const bool joint = j < layout.isSeam.size() && layout.isSeam[j];
        const QColor colour = pal[joint ? kOrange : kInk];
        const double xs = 70 + B * layout.sourceMarks[j] / source;
        const double xd = 70 + B * (j < layout.destMarks.size() ? layout.destMarks[j] : 0) / dest;
        p.setPen(QPen(colour, 2));
        markStroke(p, QPointF(xs, originY - 6), QPointF(xs, originY + 6), doubledMark(layout, j));
        markStroke(p, QPointF(xd, destY - 6), QPointF(xd, destY + 6), doubledMark(layout, j));
        QPen connector(colour, 1);
        connector.setStyle(Qt::DotLine);
        p.setPen(connector);
        p.drawLine(QPointF(xs, originY + 6), QPointF(xd, destY - 6));
    }
}

} // namespace seamlinks
