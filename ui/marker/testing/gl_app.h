// The application object of every widget test of this folder (they share one test program): the
// display application of ui/testing/gui_app.h with the canvas's surface format, without
// vertical sync so that frames are not paced, Portuguese standard buttons and the light theme, as
// at the program's start. Call glApp() before making any widget; tests that make a canvas call
// TALVORA_REQUIRE_DISPLAY() first.
#pragma once

#include <QApplication>

#include "ui/foundation/localize.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

namespace testing_support {

inline QApplication& glApp()
{
    static QApplication* const app = [] {
        QApplication* a = &displayApp(CanvasWidget::surfaceFormat(false));
        localize::install(a);
        theme::apply(a, theme::Kind::Light);
        return a;
    }();
    return *app;
}

} // namespace testing_support
