// Rich tooltips. Buttons with an icon get, instead of Qt's plain tooltip, a small card: a bold
// title with the keyboard shortcut, the button's icon at a larger size and a one-paragraph
// explanation, all taken from what the button or its action already carries (text, tooltip,
// icon, shortcut, status tip). The application shell calls richtip::install once; buttons
// without an icon, with an empty tooltip or a rich-text one keep Qt's ordinary tooltip.
//
// The card is styled by the application style sheet (object names RichTip, RichTipTitle,
// RichTipBody, RichTipIcon). One card per process, shown for at most 15 seconds; any click, key
// press, wheel turn or window deactivation hides it, and so does the pointer leaving or the
// button hiding. GUI thread only.
#pragma once

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QLabel;
class QTimer;

namespace richtip {

struct TipParts
{
    QString title;
    QString shortcut; // native text, or empty
    QString body;     // one paragraph
    QIcon icon;
};

class Popup : public QFrame
{
    Q_OBJECT

  public:
    explicit Popup(QWidget* parent = nullptr);

    QPointer<QWidget> target; // the button the card belongs to
    QLabel* titleLabel;
    QLabel* iconLabel;
    QLabel* bodyLabel;
    QTimer* hideTimer;
};

// The application-wide event filter that shows the card.
class Filter : public QObject
{
    Q_OBJECT

  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The card, once a tooltip has needed it.
    Popup* card() const { return card_; }

  private:
    QPointer<Popup> card_;
};

// Once per process: a Filter child of app, installed on it. Later calls do nothing.
void install(QObject* app);

// The text without "&", without trailing "…" and "." and trimmed: "&Salvar…" gives "Salvar".
QString cleanName(QString text);

// Fills parts from the button (or its default action); false when the button keeps Qt's tooltip.
[[nodiscard]] bool split(QAbstractButton* button, TipParts& parts);

// Fills, sizes, places (below the button, above it near the bottom of the screen, kept inside
// the screen sideways) and shows the card, for 15 seconds.
void showTip(Popup* card, QWidget* button, const TipParts& parts);

} // namespace richtip
