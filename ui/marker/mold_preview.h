// A drawing of one mould on the mould page of the properties dialog: its outline filled in the
// size colour with its internal lines dashed, centred in the widget above a caption. The outline
// keeps its own axes (y downwards, not mirrored). GUI thread only.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

#include "core/geometry/vec2.h"

class MoldPreview : public QWidget
{
    Q_OBJECT

  public:
    explicit MoldPreview(QWidget* parent = nullptr);

    // What is drawn; the caller sets them and calls update(). Fewer than three contour points
    // draw only the background and the frame.
    std::vector<core::Vec2> contour;                // mm, the mould's own coordinates
    std::vector<std::vector<core::Vec2>> internals; // open polylines
    QColor colour;                                  // fill
    QString caption;                                // under the drawing

  protected:
    void paintEvent(QPaintEvent* event) override;
};
