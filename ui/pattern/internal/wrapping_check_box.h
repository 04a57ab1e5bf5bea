// A check box whose text wraps onto further lines when the panel is narrower than the text, as
// a label with word wrap does, so that the side panel's long choices are never cut off. It is a
// QCheckBox in every other way (text, toggling, keyboard, the theme's indicator).
//
// GUI thread only.
#pragma once

#include <QCheckBox>

namespace pattern_page {

class WrappingCheckBox : public QCheckBox
{
  public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    // Where the indicator and the text go in a box of that width.
    QRect indicatorRect() const;
    QRect textRect(int width) const;
};

} // namespace pattern_page
