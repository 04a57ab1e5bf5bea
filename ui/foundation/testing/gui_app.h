// The application object of widget tests: Qt's offscreen platform (no display needed, the same
// on every machine) and the settings store in a temporary folder. Call guiApp() before making
// any widget; the application lives until the test program ends.
#pragma once

#include "core/settings/testing/settings_sandbox.h"

#include <QApplication>
#include <QLocale>

namespace testing_support {

inline QApplication& guiApp()
{
    static QApplication* const app = [] {
        useTemporarySettings();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "talvora-tests";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return a;
    }();
    return *app;
}

} // namespace testing_support
