// Whether the texts of a panel fit their widgets as it is laid out now: a value cut in a spin
// box or a line edit, a word cut on a button or a one-line label cut at its end is what a
// person sees first in a narrow panel; a form label broken into lines beside room to spare is
// the next.
#pragma once

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace testing_support {

// One line per widget under root, visible with it, whose text does not fit: "<class> '<text>'
// <room> < <needed> px". Buttons that wrap their text (height for width) and labels with word
// wrap need room for their widest word, other buttons and labels for the whole text (labels
// only with plain text); spin boxes and line edits for the text they show (an empty line edit
// its placeholder), beside their own margins, and combo boxes for their current item.
inline QStringList cutTexts(const QWidget* root)
{
    QStringList cut;
    const auto note = [&cut](const QWidget* w, const QString& text, int room, int needed) {
        if (room < needed)
            cut << QStringLiteral("%1 '%2' %3 < %4 px")
                       .arg(QString::fromLatin1(w->metaObject()->className()), text)
                       .arg(room)
                       .arg(needed);
    };
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        const QFontMetrics metrics = w->fontMetrics();
        // The width the text needs: its widest word when it wraps, else all of it.
        const auto needs = [&metrics](const QString& text, bool wraps) {
            if (!wraps)
                return metrics.horizontalAdvance(text);
            int widest = 0;
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = std::max(widest, metrics.horizontalAdvance(word));
            return widest;
        };
        // Line edits and combo boxes elide a text that is a fraction of a pixel too wide.
        const auto exactly = [w](const QString& text) {
            return static_cast<int>(std::ceil(QFontMetricsF(w->font()).horizontalAdvance(text)));
        };
        if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
            // QLineEdit keeps two pixels free on either side of its text, inside its frame; an
            // empty one shows its placeholder.
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth =
                edit->hasFrame() ? w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, w)
                                 : 0;
            const QRect inside =
                w->style()->subElementRect(QStyle::SE_LineEditContents, &option, w);
            const QMargins margins = edit->textMargins();
            const int room = inside.width() - margins.left() - margins.right() - 4;
            const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
            note(w, shown, room, exactly(shown));
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            if (combo->isEditable())
                continue; // its line edit is looked at as one
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.frame = combo->hasFrame();
            option.currentText = combo->currentText();
            const QRect field = w->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
            note(w, combo->currentText(), field.width(), exactly(combo->currentText()));
        } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.features =
                button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
            constexpr int probe = 400;
            const int frame = w->style()
                                  ->sizeFromContents(QStyle::CT_PushButton, &option,
                                                     QSize(probe, metrics.height()), w)
                                  .width() -
                              probe;
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            note(w, button->text(), w->width() - frame - icon,
                 needs(button->text(), w->hasHeightForWidth()));
        } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
                continue;
            const int room = label->contentsRect().width() - 2 * label->margin();
            note(w, label->text(), room, needs(label->text(), label->wordWrap()));
        }
    }
    return cut;
}

// One line per label of a form under root, visible with it, that breaks its text into more lines
// than its form needs or runs out of the form: a text that fits in the width of the form on one
// line but wraps, a longer one that wraps in less than the form's width, or a label wider than
// the form. "'<text>' <lines> lines in <width> px, in a form of <room> px".
inline QStringList wrappedFormLabels(const QWidget* root)
{
    QStringList wrapped;
    for (const QFormLayout* form : root->findChildren<QFormLayout*>()) {
        const QRect room = form->contentsRect();
        for (int row = 0; row < form->rowCount(); ++row) {
            for (const auto role : {QFormLayout::LabelRole, QFormLayout::SpanningRole}) {
                QLayoutItem* item = form->itemAt(row, role);
                const auto* label = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
                if (!label || !label->isVisibleTo(root) || !label->wordWrap() ||
                    label->textFormat() == Qt::RichText)
                    continue;
                // A label beside a taller field is as high as the field: its lines are what its
                // width gives.
                const int oneLine = label->heightForWidth(QWIDGETSIZE_MAX);
                const int high = label->heightForWidth(label->width());
                const bool fits =
                    label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
                const bool outside = label->geometry().right() > room.right();
                if (outside || (fits ? high > oneLine : label->width() < room.width()))
                    wrapped << QStringLiteral("'%1' %2 lines in %3 px, in a form of %4 px")
                                   .arg(label->text())
                                   .arg(high / std::max(1, oneLine))
                                   .arg(label->width())
                                   .arg(room.width());
            }
        }
    }
    return wrapped;
}

} // namespace testing_support
