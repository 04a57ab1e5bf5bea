/*
 * Paints check box, radio button and spin box indicators in the colours of the current theme and
 * leaves all other primitives to Fusion. drawPrimitive picks a drawing function by element; the
 * two for boxes and rings take their colours from indicatorColours and their square from
 * indicatorBox, while the arrows work out both themselves. No colour is kept between calls, and
 * each drawing function restores the painter's state before it returns.
 */
#include "ui/foundation/themed_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

#include "ui/foundation/theme.h"

namespace {

struct IndicatorColours
{
    QColor border;
    QColor fill;
    QColor mark; // tick, dash or dot
};

// The order of the tests decides: disabled wins over ticked, and ticked wins over hover or focus.
// A disabled ticked box therefore shows its mark in DisabledText, without the accent.
IndicatorColours indicatorColours(const QStyleOption& option)
{
    const theme::Palette& p = theme::palette();
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool on = option.state & (QStyle::State_On | QStyle::State_NoChange);
    if (!enabled)
        return {p[theme::ControlBorder], p[theme::ButtonBg], p[theme::DisabledText]};
    const bool hot = option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (on)
        return {p[theme::Accent], p[theme::Accent], p[theme::FieldBg]};
    return {hot ? p[theme::Accent] : p[theme::DimText], p[theme::FieldBg], p[theme::Text]};
}

// The indicator's square, centred in the option's rectangle, on whole pixels plus a half so that
// a one-pixel border stays sharp.
QRectF indicatorBox(const QRect& r)
{
    // For a 14 by 14 rectangle at the origin the side is 13 and the returned box runs from 0.5 to
    // 12.5, so its one-pixel border covers 0 to 13. The side never drops below 8, so in a smaller
    // rectangle the box reaches outside it.
    const int side = std::max(8, std::min(r.width(), r.height()) - 1);
    const QRect square(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    return QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5);
}

void drawCheckBox(const QStyleOption& option, QPainter& painter)
{
    const IndicatorColours c = indicatorColours(option);
    const QRectF box = indicatorBox(option.rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(c.border, 1));
    painter.setBrush(c.fill);
    painter.drawRoundedRect(box, 2.5, 2.5);
    const double s = box.width();
    // The mark scales with the box: a width of 12 gives a pen of about 1.7, and below 11.2 the
    // minimum of 1.6 takes over.
    const QPen mark(c.mark, std::max(1.6, s / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Tested before State_On, so the dash wins if both flags are set.
    if (option.state & QStyle::State_NoChange) {
        painter.setPen(mark);
        painter.drawLine(QPointF(box.left() + 0.25 * s, box.center().y()),
                         QPointF(box.right() - 0.25 * s, box.center().y()));
    } else if (option.state & QStyle::State_On) {
        QPainterPath tick;
        tick.moveTo(box.left() + 0.22 * s, box.top() + 0.52 * s);
        tick.lineTo(box.left() + 0.42 * s, box.top() + 0.72 * s);
        tick.lineTo(box.left() + 0.78 * s, box.top() + 0.30 * s);
        painter.setPen(mark);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
    painter.restore();
}

void drawRadioButton(const QStyleOption& option, QPainter& painter)
{
    const IndicatorColours c = indicatorColours(option);
    const QRectF box = indicatorBox(option.rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool on = option.state & QStyle::State_On;
    painter.setPen(QPen(c.border, 1));
    // A chosen button keeps the field colour inside its ring; c.fill is the accent when it is
    // enabled and would hide the accent dot.
    painter.setBrush(on ? theme::palette()[theme::FieldBg] : c.fill);
    painter.drawEllipse(box);
    if (on) {
        painter.setPen(Qt::NoPen);
        // c.mark is used for the disabled dot only: for an enabled chosen button it equals the
        // field colour just painted.
        painter.setBrush(option.state & QStyle::State_Enabled ? theme::palette()[theme::Accent]
                                                              : c.mark);
        const double r = box.width() * 0.27;
        painter.drawEllipse(box.center(), r, r);
    }
    painter.restore();
}

// A small chevron pointing up or down, centred in r, in the main text colour (the disabled one
// when the button cannot be used).
void drawSpinArrow(const QStyleOption& option, QPainter& painter, bool up)
{
    const theme::Palette& p = theme::palette();
    const bool enabled = option.state & QStyle::State_Enabled;
    const QRectF r = option.rect;
    // A 16 by 10 button gives min(12, 18) = 12, cut to a width of 9 and a height of 4.5; a 12 by 4
    // one gives min(8, 6) = 6 and a height of 3.
    const double w = std::clamp(std::min(r.width() - 4, 2 * r.height() - 2), 5.0, 9.0);
    const double h = w / 2;
    const QPointF c = r.center();
    const double tip = up ? c.y() - h / 2 : c.y() + h / 2;
    const double base = up ? c.y() + h / 2 : c.y() - h / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(enabled ? p[theme::Text] : p[theme::DisabledText], 1.5, Qt::SolidLine,
                        Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(
        QPolygonF{QPointF(c.x() - w / 2, base), QPointF(c.x(), tip), QPointF(c.x() + w / 2, base)});
    painter.restore();
}

} // namespace

ThemedStyle::ThemedStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ThemedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    if (option && painter) {
        switch (element) {
        case PE_IndicatorCheckBox:
            drawCheckBox(*option, *painter);
            return;
        case PE_IndicatorRadioButton:
            drawRadioButton(*option, *painter);
            return;
        // The plus and minus symbols are drawn as the same chevrons, up for plus and down for
        // minus.
        case PE_IndicatorSpinUp:
        case PE_IndicatorSpinPlus:
            drawSpinArrow(*option, *painter, true);
            return;
        case PE_IndicatorSpinDown:
        case PE_IndicatorSpinMinus:
            drawSpinArrow(*option, *painter, false);
            return;
        default:
            break;
        }
    }
    // Also reached with a null option or painter, which the functions above would dereference.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
