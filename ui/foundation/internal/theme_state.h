// The one writer of the current theme (for theme::apply) and the recolour map.
#pragma once

#include "ui/foundation/theme.h"

namespace theme::internal {

// Makes kind the current kind and copies its palette over the current palette.
void setCurrent(Kind kind);

// The palette index that the recolour map gives a "#rrggbb" text (any case), or -1.
int recolourIndex(const QString& hex);

} // namespace theme::internal
