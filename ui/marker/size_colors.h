// The size colours live in marker/ (the printed page uses them without widgets); this header
// keeps the screens' older include path working.
#pragma once

#include "marker/size_colors.h"
