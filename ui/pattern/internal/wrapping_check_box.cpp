/*
 * Measures, paints and hit-tests a check box label that breaks over several lines. textRect is the
 * shared basis: it sets the text right of the style's indicator and wraps it to a given width, and
 * heightForWidth, minimumSizeHint and paintEvent build on it. Measuring and painting use the same
 * kFlags, so that the lines measured are the lines drawn.
 */
#include "ui/pattern/internal/wrapping_check_box.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace pattern_page {

namespace {

constexpr int kFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrappingCheckBox::indicatorRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

QRect WrappingCheckBox::textRect(int width) const
{
    const QRect indicator = indicatorRect();
    const int left = indicator.right() + 1 +
                     style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    // With the text starting at 22, a width of 122 leaves it 100. The floor of 1 keeps a box
    // narrower than its indicator from wrapping to a zero or negative width.
    const int textWidth = std::max(1, width - left);
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), kFlags, text());
    return QRect(left, 0, textWidth, std::max(bounds.height(), indicator.height()));
}

QSize WrappingCheckBox::sizeHint() const
{
    // One line when there is room for it.
    return QCheckBox::sizeHint();
}

QSize WrappingCheckBox::minimumSizeHint() const
{
    const int width = indicatorRect().width() + 80;
    return QSize(width, heightForWidth(width));
}

int WrappingCheckBox::heightForWidth(int width) const
{
    return textRect(width).height() + 2;
}

void WrappingCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect text = textRect(width());
    // Centres the indicator whatever top the style gave it: in a box 40 high, an indicator 16 high
    // with its top at 2 moves down by 12 - 2 = 10.
    option.rect = indicatorRect().translated(0, (height() - indicatorRect().height()) / 2 -
                                                    indicatorRect().top());
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRect(text.left(), 0, text.width(), height()), kFlags, this->text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(text.left() - 2, 0, text.width() + 2, height());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const
{
    // The blank space beside a short line toggles the box too.
    return rect().contains(pos);
}

} // namespace pattern_page
