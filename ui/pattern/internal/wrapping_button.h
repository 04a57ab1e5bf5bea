// A push button whose text wraps onto further lines when the side panel is narrower than the
// text, so that a long command ("Converter a margem em contorno") is never cut off and never
// makes the panel scroll sideways; an icon stays left of the text. It is a QPushButton in every
// other way (clicks, keyboard, focus, the theme's bevel).
//
// GUI thread only.
#pragma once

#include <QPushButton>

class QStyleOptionButton;

namespace pattern_page {

class WrappingButton : public QPushButton
{
  public:
    explicit WrappingButton(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The button's size around a text block of that size, as the style frames it.
    QSize framed(QSize text) const;
    // The width the frame takes from the button's width.
    int frameWidth() const;
    // The width the icon and its gap take from the text, 0 without an icon.
    int iconRoom() const;
};

} // namespace pattern_page
