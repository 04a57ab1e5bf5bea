// The small parts the side panel and the parts that place their rows in its column share: the
// section heading, the value label and the form with the panel's look, and the watcher that
// keeps a button's text whole in a narrow panel.
#pragma once

#include <QObject>

class QAbstractButton;
class QFormLayout;
class QLabel;
class QString;
class QWidget;

namespace panel_parts {

// A section heading: the title in capitals, of the "section" role.
QLabel* sectionLabel(const QString& title, QWidget* parent);

// A word-wrapped, selectable label of the "value" role.
QLabel* valueLabel(const QString& text, QWidget* parent);

// A form layout with the panel's look: no margins, long rows wrapped, fields growing.
QFormLayout* form();

// Keeps the text of the buttons it watches whole in a narrow panel: when a button's text is
// wider than the room its look leaves for it, its font shrinks in half points until the text
// fits, down to two thirds of its own size; when the panel widens again the font grows back.
class WholeText : public QObject
{
  public:
    using QObject::QObject;

    void watch(QAbstractButton* button);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static void fit(QAbstractButton* button);
};

} // namespace panel_parts
