// The small drawing helpers every painting file of the drafting canvas shares: colours of the
// current theme by canvas colour entry, pens, font sizes. GUI thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>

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

inline QPen pen(int entry, double width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(colour(entry), width, style);
}

inline QPen pen(const QColor& c, double width, Qt::PenStyle style = Qt::SolidLine)
{
    return QPen(c, width, style);
}

inline void setFontSize(QPainter& painter, double points, bool bold = false)
{
    QFont font = painter.font();
    font.setPointSizeF(points);
    font.setBold(bold);
    painter.setFont(font);
}

} // namespace drafting::paint
