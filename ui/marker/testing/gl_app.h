// The application object of every widget test of this folder: they share one test program, and a
// process holds one application only. QOpenGLWidget crashes on Qt's offscreen platform, so with
// an X display the tests run on the xcb platform: `make test` and the landing script run ctest
// under xvfb-run -a (Mesa). Without a display the platform is the offscreen one: the widgets
// without GL are tested all the same, and tests that make a canvas call requireDisplay() first,
// which fails them with a clear message. Call glApp() before making any widget. The settings store
// lives in a temporary folder; the locale is Brazilian Portuguese and the theme the light one, as
// at the program's start; the canvas's surface format is the default one, without vertical sync so
// that frames are not paced.
#pragma once

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include "core/settings/testing/settings_sandbox.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/testing/widget_pictures.h"

namespace testing_support {

inline bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

inline QApplication& glApp()
{
    static QApplication* const app = [] {
        useTemporarySettings();
        qputenv("QT_QPA_PLATFORM", haveDisplay() ? "xcb" : "offscreen");
        QSurfaceFormat::setDefaultFormat(CanvasWidget::surfaceFormat(false));
        static int argc = 1;
        static char name[] = "talvora-tests";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        theme::apply(a, theme::Kind::Light);
        return a;
    }();
    return *app;
}

// Fails the calling test (from a test body or SetUp) without an X display.
#define TALVORA_REQUIRE_DISPLAY()                                                                  \
    do {                                                                                           \
        if (!testing_support::haveDisplay())                                                       \
            GTEST_FAIL() << "GL tests need an X display: run them under xvfb-run -a";              \
    } while (false)

} // namespace testing_support
