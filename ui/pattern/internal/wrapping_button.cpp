#include "ui/pattern/internal/wrapping_button.h"
#include "ui/pattern/internal/panel_forms.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace pattern_page {

namespace {

constexpr int kFlags = Qt::TextWordWrap | Qt::AlignCenter;
// The narrowest text block, in pixels: a word or two per line (a wider word widens it).
constexpr int kNarrowestText = 60;
// Between the icon and the text.
constexpr int kIconGap = 4;

} // namespace

WrappingButton::WrappingButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrappingButton::framed(QSize text) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, text, this);
}

int WrappingButton::frameWidth() const
{
    // Measured around a wide block: styles widen narrow buttons to a minimum of their own.
    constexpr int probe = 400;
    return framed(QSize(probe, fontMetrics().height())).width() - probe;
}

QSize WrappingButton::minimumSizeHint() const
{
    // A word is never split, so the text block is at least as wide as the widest one.
    const int width =
        frameWidth() + std::max(kNarrowestText, iconRoom() + widestWord(fontMetrics(), text()));
    return QSize(width, heightForWidth(width));
}

int WrappingButton::iconRoom() const
{
    return icon().isNull() ? 0 : iconSize().width() + kIconGap;
}

int WrappingButton::heightForWidth(int width) const
{
    const int textWidth = std::max(1, width - frameWidth() - iconRoom());
    const QRect bounds =
        fontMetrics().boundingRect(QRect(0, 0, textWidth, 100000), kFlags, text());
    return framed(QSize(textWidth, std::max(bounds.height(), fontMetrics().height()))).height();
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // The bevel and the focus frame, then the icon and the text wrapped beside it, centred.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const int room = iconRoom();
    const QRect text = fontMetrics().boundingRect(
        QRect(0, 0, std::max(1, contents.width() - room), 100000), kFlags, label);
    const int left = contents.left() + std::max(0, (contents.width() - room - text.width()) / 2);
    if (room > 0) {
        const QSize size = iconSize();
        const QPixmap pixmap = icon().pixmap(size, devicePixelRatio(),
                                             isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawPixmap(left, contents.center().y() - size.height() / 2, pixmap);
    }
    painter.drawItemText(QRect(left + room, contents.top(), text.width(), contents.height()),
                         kFlags, option.palette, isEnabled(), label, QPalette::ButtonText);
}

} // namespace pattern_page
