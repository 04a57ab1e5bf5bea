// The small drawing helpers every painting file of the drafting canvas shares: colours of the
// current theme by canvas colour entry, pens, font sizes. GUI thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "ui/drafting/model/piece_paint_rules.h"
#include "ui/foundation/theme.h"

namespace drafting::paint {

inline const QColor& colour(int entry)
{
    return theme::palette()[entry];
}

inline QColor colour(int entry, int alpha)
{
    QColor c = theme::palette()[entry];
    c.setAlpha(alpha);
    return c;
}

// Widths are screen pixels. The pens are cosmetic: the painter's transform stays the identity
// (the scene maps every model point itself), so they look the same, and the raster engine draws
// the thin ones on its fast path.
inline QPen pen(const QColor& c, double width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen p(c, width, style);
    p.setCosmetic(true);
    return p;
}

inline QPen pen(int entry, double width, Qt::PenStyle style = Qt::SolidLine)
{
    return pen(colour(entry), width, style);
}

// The colour of size index i of the draft's size list against the base index, in the current
// theme.
inline QColor sizeColour(int i, int base)
{
    return QColor(sizeColourName(i, base, theme::palette().dark != 0));
}

// The dashed pen of a drawing tool's preview of what its next click makes.
inline QPen previewPen()
{
    return pen(colour(theme::DraftInk, 200), 1.4, Qt::DashLine);
}

// The dashed pen of a shape of the panel's size.
inline QPen shapePen()
{
    return pen(colour(theme::DraftInk, 200), 1.6, Qt::DashLine);
}

inline void drawCross(QPainter& painter, QPointF c, double arm)
{
    painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
}

// A reference point of the step: a cross with its label below right, in the painter's font.
inline void drawAnchorMark(QPainter& painter, QPointF at, const QString& label)
{
    painter.setPen(pen(theme::DraftPointMark, 2));
    drawCross(painter, at, 9);
    painter.drawText(QPointF(at.x() + 8, at.y() + 16), label);
}

inline void setFontSize(QPainter& painter, double points, bool bold = false)
{
    QFont font = painter.font();
    font.setPointSizeF(points);
    font.setBold(bold);
    painter.setFont(font);
}

// A ring (or, filled, a dot) of that radius and pen width centred on `at`. Each kind is drawn
// once into a small pixmap and blitted from then on: the Grade tool marks thousands of points a
// frame. The blit lands on whole pixels, within half a pixel of `at`.
inline void drawMark(QPainter& painter, QPointF at, const QColor& c, double radius,
                     double penWidth, bool filled)
{
    static std::unordered_map<std::uint64_t, QPixmap> sprites;
    const std::uint64_t key = (std::uint64_t(c.rgba()) << 32) ^
                              (std::uint64_t(std::lround(radius * 10)) << 16) ^
                              (std::uint64_t(std::lround(penWidth * 10)) << 1) ^ (filled ? 1u : 0u);
    auto found = sprites.find(key);
    if (found == sprites.end()) {
        const int side = static_cast<int>(std::ceil(2 * (radius + penWidth))) + 2;
        QPixmap sprite(side, side);
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(filled ? QPen(Qt::NoPen) : pen(c, penWidth));
        p.setBrush(filled ? QBrush(c) : QBrush(Qt::NoBrush));
        p.drawEllipse(QPointF(side / 2.0, side / 2.0), radius, radius);
        p.end();
        found = sprites.emplace(key, std::move(sprite)).first;
    }
    const QPixmap& sprite = found->second;
    painter.drawPixmap(QPointF(std::round(at.x() - sprite.width() / 2.0),
                               std::round(at.y() - sprite.height() / 2.0)),
                       sprite);
}

} // namespace drafting::paint
