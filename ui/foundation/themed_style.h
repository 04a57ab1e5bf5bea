// The program's widget style: Fusion, except for the small indicators that Fusion draws from the
// window colour (the box of a check box, the ring of a radio button, the arrows of a spin box).
// Those are drawn here from the current theme's palette, with a border in the dim text colour and
// the accent for a ticked box, so that they stand out on the dark and navy backgrounds as on the
// light one. theme::apply installs it once; every later theme switch is followed because the
// drawing reads theme::palette() each time. GUI thread only.
#pragma once

#include <QProxyStyle>

class ThemedStyle : public QProxyStyle
{
    Q_OBJECT

  public:
    // Over a new Fusion style, owned by this one.
    ThemedStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
