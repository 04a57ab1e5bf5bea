// The application object of widget tests. A test program holds one application only, so each
// takes one of these two before making any widget; it lives until the program ends. Both keep
// the settings store in a temporary folder and take Brazilian Portuguese as the default locale.
//  - guiApp(): Qt's offscreen platform, no display needed, the same on every machine.
//  - displayApp(format): for programs with GL widgets, which crash on the offscreen platform:
//    the xcb platform when there is an X display (`make test` and the landing script run ctest
//    under xvfb-run -a, with Mesa), with `format` as the default surface format; without a
//    display the offscreen one, where the widgets without GL are tested all the same and the
//    tests that make a GL widget call TALVORA_REQUIRE_DISPLAY() first, which fails them with a
//    clear message.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include "core/settings/testing/settings_sandbox.h"

namespace testing_support {

inline bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

namespace internal {

inline QApplication* makeTestApp(const char* platform)
{
    useTemporarySettings();
    qputenv("QT_QPA_PLATFORM", platform);
    static int argc = 1;
    static char name[] = "talvora-tests";
    static char* argv[] = {name, nullptr};
    auto* a = new QApplication(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    return a;
}

} // namespace internal

inline QApplication& guiApp()
{
    static QApplication* const app = internal::makeTestApp("offscreen");
    return *app;
}

// `format` counts only at the first call, which makes the application.
inline QApplication& displayApp(const QSurfaceFormat& format)
{
    static QApplication* const app = [&format] {
        QSurfaceFormat::setDefaultFormat(format);
        return internal::makeTestApp(haveDisplay() ? "xcb" : "offscreen");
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
