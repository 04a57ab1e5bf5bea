// Pictures and screen checks of the self tests: a widget saved as a PNG, the pattern page at a
// zoom, the check that a window fits the screen's available area, and whether the drawn icons
// are in their light or dark colours.
//
// A picture is QWidget::grab() of the whole widget saved with QPixmap::save (format from the
// suffix); a failed save is not reported. GUI thread only.
#pragma once

#include <QString>

#include "core/geometry/vec2.h"

class DraftCanvas;
class QWidget;

namespace harness {

// folder + "/" + name + ".png".
void saveWidgetShot(const QString& folder, QWidget* widget, const QString& name);

// The window with the drafting canvas zoomed (zoom > 0: that scale with `centre` in the middle)
// or fitted (zoom <= 0), after one round of events and 250 ms of waiting, saved as
// QDir(folder).filePath(name + ".png").
void shotDraft(QWidget* window, DraftCanvas* canvas, const QString& folder, const QString& name,
               double zoom, core::Vec2 centre);

// Lays the widget out, saves its picture as folder + "/" + name (the name carries the suffix)
// and checks that it is no larger than its screen's available area (its own size without a
// screen): prints "<OK  |FALHA> tela WxH janela WxH (mínimo WxH) <name>" and counts a failure.
void checkFitsScreen(QWidget* widget, const QString& folder, int& failures, const QString& name);

// The "Line" icon at 48 x 48 has fewer dark than light opaque pixels (alpha above 199; dark:
// lightness below 129).
bool iconIsLight();

} // namespace harness
