// A polygon drawn without antialiasing into a bit mask: filled by the odd-even rule and, with
// a pen width above 0, also stroked with round caps and joins. Points are pixel centres (pixel
// (i, j) at (i, j)).
#pragma once

#include "digitize/image_ops.h"

#include <QPolygonF>

namespace digitize::internal {

BitMask stencil(const QPolygonF& polygon, int w, int h, double penWidth);

} // namespace digitize::internal
