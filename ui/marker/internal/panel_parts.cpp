#include "ui/marker/internal/panel_parts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

namespace panel_parts {

namespace {

constexpr double kSmallest = 2.0 / 3.0;

// The room a button's look leaves for its text.
int room(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    const QRect contents = button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, button);
    // A check box's contents run to the button's edge; a push button keeps a little air.
    return contents.width() - (check ? 2 : 4);
}

} // namespace

QLabel* sectionLabel(const QString& title, QWidget* parent)
{
    auto* label = new QLabel(title.toUpper(), parent);
    label->setProperty("role", QStringLiteral("section"));
    return label;
}

QLabel* valueLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("role", QStringLiteral("value"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QFormLayout* form()
{
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

void WholeText::watch(QAbstractButton* button)
{
    button->installEventFilter(this);
    fit(button);
}

bool WholeText::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        fit(static_cast<QAbstractButton*>(watched));
    return false;
}

void WholeText::fit(QAbstractButton* button)
{
    // The size the look gives the font, taken before any shrinking of ours.
    QVariant own = button->property("wholeTextSize");
    if (!own.isValid()) {
        // The look may give the font in pixels; its real size in points serves either way.
        own = QFontInfo(button->font()).pointSizeF();
        button->setProperty("wholeTextSize", own);
    }
    const double full = own.toDouble();
    if (full <= 0)
        return;
    const int width = room(button);
    double size = full;
    QFont font = button->font();
    for (; size > full * kSmallest; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(button->text()) <= width)
            break;
    }
    size = std::max(size, full * kSmallest);
    const QString sheet =
        size < full ? QStringLiteral("font-size: %1pt;").arg(size, 0, 'g', 6) : QString();
    if (button->styleSheet() != sheet)
        button->setStyleSheet(sheet);
}

} // namespace panel_parts
