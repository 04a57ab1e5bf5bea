// The application object of the print tests: a QGuiApplication on Qt's offscreen platform
// (fonts and images without a display), Brazilian Portuguese as the default locale, and the
// settings store and data folder in a temporary folder. Call printApp() before painting.
#pragma once

#include <QGuiApplication>
#include <QLocale>

#include "core/settings/testing/settings_sandbox.h"

namespace print_testing {

inline QGuiApplication& printApp()
{
    static QGuiApplication* const app = [] {
        testing_support::useTemporarySettings();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "talvora-print-tests";
        static char* argv[] = {name, nullptr};
        auto* a = new QGuiApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return a;
    }();
    return *app;
}

} // namespace print_testing
