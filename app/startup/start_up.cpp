/*
 * Turns the environment, the program's folder, the screen area and the parsed options into the
 * choices made around the first window. No state is kept between calls. enginePathFor also looks
 * at the file system, and useEngineBesideProgram is the one that acts, handing the path to
 * core::nest.
 */
#include "app/startup/start_up.h"

#include "app/startup/startup_options.h"
#include "core/nest/engine_client.h"

#include <QDir>
#include <QFileInfo>

namespace app {

QString enginePathFor(const QString& programDir, const QProcessEnvironment& env)
{
    QString path = QDir(programDir).filePath(QLatin1String(kEngineFileName));
    if (env.contains(QStringLiteral("ZQ_MOTOR")))
        path = env.value(QStringLiteral("ZQ_MOTOR"));
    // The "0" test holds even when a file of that name exists in the working directory.
    if (path == QLatin1String("0") || path.isEmpty() || !QFileInfo::exists(path))
        return QString();
    return QDir::toNativeSeparators(path);
}

QString useEngineBesideProgram(const QString& programDir, const QProcessEnvironment& env)
{
    const QString path = enginePathFor(programDir, env);
    if (!path.isEmpty())
        core::nest::setEnginePath(path.toUtf8().toStdString());
    return path;
}

bool isTestRun(const QProcessEnvironment& env)
{
    const QStringList names = env.keys();
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("ZQ_TEST_")))
            return true;
    }
    return false;
}

QSize initialWindowSize(const std::optional<QRect>& available)
{
    if (!available)
        return {1440, 900};
    // Multiplying before dividing matters in integers: a height of 728 gives 6552 / 10 = 655,
    // while 9 / 10 first would give 0.
    return {std::min(available->width() * 9 / 10, 1440),
            std::min(available->height() * 9 / 10, 900)};
}

bool opensMaximized(const StartupOptions& options, const QProcessEnvironment& env)
{
    // Has to precede the isTestRun check, because ZQ_TEST_TELA itself begins with ZQ_TEST_ and
    // would make that check answer false.
    if (env.contains(QStringLiteral("ZQ_TEST_TELA")))
        return true;
    return !(options.benchmark || !options.screenshotPath.isEmpty() || isTestRun(env));
}

bool listensForInstances(const StartupOptions& options)
{
    return !options.benchmark && options.screenshotPath.isEmpty();
}

bool hasDisplay(const QProcessEnvironment& env)
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!env.value(QLatin1String(name)).isEmpty())
            return true;
    }
    return false;
}

QString noDisplayMessage()
{
    return QStringLiteral("Talvora: não há tela para abrir a janela; rode sob xvfb-run -a (ou "
                          "num ambiente gráfico), ou use --import-report ARQUIVO... para o "
                          "relatório de importação sem janela.");
}

} // namespace app
