/*
 * Replaces the plain tooltip of suitable buttons by a card. An application-wide filter catches
 * each tooltip event, split decides whether the button qualifies and breaks its texts into parts,
 * and showTip writes them into one reused Popup and places it. The filter swallows the event only
 * when the card was shown; otherwise the event goes on to Qt's own tooltip. The same filter hides
 * the card on input, and the card's timer hides it if nothing else does.
 */
#include "ui/foundation/richtip.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace richtip {
namespace {

constexpr int kShowMs = 15000;
constexpr int kIconSide = 34;
constexpr int kBodyMinWidth = 150;
constexpr int kBodyMaxWidth = 300;
constexpr int kGap = 4; // between the button and the card

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

Popup::Popup(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      titleLabel(new QLabel(this)), iconLabel(new QLabel(this)), bodyLabel(new QLabel(this)),
      hideTimer(new QTimer(this))
{
    // If showing the card activated it, the user's window would get a WindowDeactivate, on which
    // the filter hides the card again.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("RichTip"));

    titleLabel->setObjectName(QStringLiteral("RichTipTitle"));
    // Plain text keeps a "<" in a name literal; QLabel would otherwise guess whether the text is
    // markup.
    titleLabel->setTextFormat(Qt::PlainText);
    iconLabel->setObjectName(QStringLiteral("RichTipIcon"));
    iconLabel->setFixedSize(44, 44);
    iconLabel->setAlignment(Qt::AlignCenter);
    bodyLabel->setObjectName(QStringLiteral("RichTipBody"));
    bodyLabel->setTextFormat(Qt::PlainText);
    bodyLabel->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 12, 10);
    column->setSpacing(6);
    column->addWidget(titleLabel);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    row->addWidget(bodyLabel, 1);
    column->addLayout(row);

    hideTimer->setSingleShot(true);
    connect(hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void install(QObject* app)
{
    static bool installed = false;
    // A null app leaves the flag unset, so a later call with a real one still installs the filter.
    if (installed || !app)
        return;
    installed = true;
    app->installEventFilter(new Filter(app));
}

// Both endings are stripped in one loop because they can be mixed: "Fim.…" loses first the
// ellipsis, then the dot. Trimming comes last, so dots followed by a space stay.
QString cleanName(QString text)
{
    text.remove(QLatin1Char('&'));
    const QString ellipsis = QStringLiteral("…");
    while (text.endsWith(ellipsis) || text.endsWith(QLatin1Char('.')))
        text.chop(text.endsWith(ellipsis) ? ellipsis.size() : 1);
    return text.trimmed();
}

bool split(QAbstractButton* button, TipParts& parts)
{
    auto* tool = qobject_cast<QToolButton*>(button);
    QAction* action = tool ? tool->defaultAction() : nullptr;
    // A default action wins over the button's own texts. QAction::toolTip falls back to the
    // action's text when no tooltip was set, so such an action still passes the emptiness test.
    QString tip = action ? action->toolTip() : button->toolTip();
    if (tip.trimmed().isEmpty() || Qt::mightBeRichText(tip))
        return false;
    parts.icon = action ? action->icon() : button->icon();
    if (parts.icon.isNull())
        return false;
    parts.shortcut = action ? action->shortcut().toString(QKeySequence::NativeText) : QString();
    if (!parts.shortcut.isEmpty()) {
        // Takes the shortcut out of the tooltip, as the title line shows it: "Salvar (Ctrl+S)"
        // becomes "Salvar". The escape is needed because "+" is a regex operator. Only blanks and
        // tabs are taken before the bracket, so a line break there survives for the split below.
        const QRegularExpression bracketed(QStringLiteral("[ \\t]*\\(\\s*%1\\s*\\)")
                                               .arg(QRegularExpression::escape(parts.shortcut)));
        tip.remove(bracketed);
    }
    parts.title = cleanName(action ? action->text() : button->text());

    QStringList kept;
    for (const QString& raw : tip.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || (!parts.title.isEmpty() && sameText(cleanName(line), parts.title)))
            continue;
        kept << line;
    }
    const QString joined = kept.join(QLatin1Char(' '));

    if (parts.title.isEmpty()) {
        // Without a button text the title is what precedes the earliest of the three marks:
        // "Encaixar: arranja" is cut at 8 and gives "Encaixar". A mark at 0, as in "(auto)
        // encaixe", would leave nothing, so the whole text serves.
        qsizetype cut = -1;
        for (QChar c : {QLatin1Char(':'), QLatin1Char('.'), QLatin1Char('(')}) {
            const qsizetype at = joined.indexOf(c);
            if (at >= 0 && (cut < 0 || at < cut))
                cut = at;
        }
        parts.title = cut <= 0 ? joined.trimmed() : joined.left(cut).trimmed();
    }

    parts.body = joined.trimmed();
    // A tooltip that only repeats the title leaves no body of its own: explain with the status
    // tip instead.
    if (parts.body.isEmpty() || sameText(parts.body, parts.title) ||
        sameText(cleanName(parts.body), parts.title)) {
        const QString status = action ? action->statusTip().trimmed() : QString();
        parts.body = sameText(status, parts.title) ? QString() : status;
    }
    if (!parts.body.isEmpty()) {
        if (!parts.body.endsWith(QLatin1Char('.')) && !parts.body.endsWith(QLatin1Char(')')) &&
            !parts.body.endsWith(QLatin1Char('?')))
            parts.body += QLatin1Char('.');
        parts.body[0] = parts.body[0].toUpper();
    }
    return true;
}

void showTip(Popup* card, QWidget* button, const TipParts& parts)
{
    card->target = button;
    card->titleLabel->setText(parts.shortcut.isEmpty()
                                  ? parts.title
                                  : QStringLiteral("%1 (%2)").arg(parts.title, parts.shortcut));
    const QIcon::Mode mode = button->isEnabled() ? QIcon::Normal : QIcon::Disabled;
    card->iconLabel->setPixmap(parts.icon.pixmap(QSize(kIconSide, kIconSide),
                                                 button->devicePixelRatioF(), mode, QIcon::Off));

    QLabel* body = card->bodyLabel;
    body->setText(parts.body.isEmpty() ? parts.title : parts.body);
    // The width is fixed before the layout runs, so that the wrapped text's height follows from
    // it. A measured 90 gives 150, 220 stays, and 700 gives 300 with line breaks.
    const int measured = body->fontMetrics().horizontalAdvance(body->text()) + 4;
    body->setFixedWidth(std::clamp(measured, kBodyMinWidth, kBodyMaxWidth));
    body->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    QLayout* layout = card->layout();
    // The card is reused, so size hints cached for the previous texts have to be discarded before
    // it is measured.
    layout->invalidate();
    layout->activate();
    card->resize(card->minimumSizeHint().expandedTo(card->sizeHint()).boundedTo({1000, 1000}));
    card->resize(layout->sizeHint());

    QPoint pos = button->mapToGlobal(QPoint(0, button->height() + kGap));
    if (QScreen* screen = button->screen()) {
        const QRect avail = screen->availableGeometry();
        if (pos.x() + card->width() > avail.x() + avail.width())
            pos.setX(avail.x() + avail.width() - card->width());
        if (pos.y() + card->height() > avail.y() + avail.height())
            pos.setY(button->mapToGlobal(QPoint(0, 0)).y() - kGap - card->height());
        // Comes after the shift to the left, which can push a card wider than the screen past the
        // left edge; the left edge then wins.
        pos.setX(std::max(pos.x(), avail.x()));
    }
    card->move(pos);
    card->show();
    card->raise();
    // Starting a running timer restarts it, so a card shown for the next button gets its full
    // time.
    card->hideTimer->start(kShowMs);
}

bool Filter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button)
            return false;
        TipParts parts;
        if (!split(button, parts))
            return false;
        // card_ is a QPointer: it turns null if the card is deleted, and the next tooltip then
        // makes a new one.
        if (!card_)
            card_ = new Popup;
        showTip(card_, button, parts);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::WindowDeactivate:
    case QEvent::Wheel:
        // Returning false lets the click or key still reach its widget.
        if (card_ && card_->isVisible())
            card_->hide();
        return false;
    case QEvent::Leave:
    case QEvent::Hide:
        // The filter sees these events for all widgets, so only those of the card's own button
        // count.
        if (card_ && card_->isVisible() && watched == card_->target)
            card_->hide();
        return false;
    default:
        return false;
    }
}

} // namespace richtip
