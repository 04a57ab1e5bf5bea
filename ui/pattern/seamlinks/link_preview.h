// The drawing in the seam-link editor that shows what a link will do to its destination piece
// before the user confirms it: the piece (base size, y up, centred and scaled to 80 % of its box)
// with the side that follows in coral; in stretch mode the end that stays, the end that moves
// with its arrow and the dashed cut line; in curve mode the two fixed ends and a double arrow;
// then two bars, the origin sides in sewing order against the destination side, with the
// notches and joints the link would transfer (a double notch drawn as two strokes).
//
// Colours are the current theme's palette entries 34 (background), 38 (ink), 51 (captions),
// 52 (orange: joints and cut), 53 (teal: fill and origin bar) and 54 (coral). The editor sets
// `link` and asks for a repaint after every change; the widget reads `draft` (not owned) and
// changes nothing. Its few texts translate in the plain widget context. GUI thread.
#pragma once

#include <QWidget>

#include "pattern/draft.h"

namespace seamlinks {

class LinkPreview : public QWidget
{
  public:
    LinkPreview(QWidget* parent, const pattern::Draft* draft);
    ~LinkPreview() override;

    const pattern::Draft* draft = nullptr;
    pattern::SeamLink link;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace seamlinks
