// Talvora's entry: reads the command line, sets the default OpenGL surface format and leaves by
// the headless import report; the window of the interactive run is not built yet.
#include "app/startup/headless_report.h"
#include "app/startup/startup_options.h"

#include <QCoreApplication>
#include <QSurfaceFormat>

#include <cstdio>

int main(int argc, char** argv)
{
    const app::StartupOptions options = app::parseStartupOptions(app::argumentsFrom(argc, argv));

    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSamples(4);
    format.setSwapInterval(options.noVsync ? 0 : 1);
    QSurfaceFormat::setDefaultFormat(format);

    if (options.importReport) {
        QCoreApplication application(argc, argv);
        return app::runHeadlessImportReport(options.importPaths);
    }
    std::fputs("Talvora: a janela principal ainda não foi construída; por enquanto só "
               "--import-report ARQUIVO... funciona.\n",
               stderr);
    return 2;
}
