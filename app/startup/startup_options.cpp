/*
 * Walks the arguments once from left to right, each option consuming its values by moving the
 * shared index, so a consumed value is not looked at again as an option or a file. Fields start at
 * the defaults of StartupOptions and change only when their option appears; a repeated
 * single-value option keeps the last value. Numbers go through readDouble and readInt, which
 * accept any text.
 */
#include "app/startup/startup_options.h"

#include "app/startup/file_kinds.h"
#include "core/sizes/size_names.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace app {
namespace {

// atof in the C locale, whatever locale the process runs in.
double readDouble(const QString& text)
{
    // Created once and kept for the life of the process. Plain strtod follows LC_NUMERIC, and
    // under a decimal comma "12.5" would stop at the point and read as 12.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toLocal8Bit();
    return strtod_l(bytes.constData(), nullptr, cLocale);
}

// atoi, with values beyond int clamped instead of undefined.
int readInt(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const long long v = std::strtoll(bytes.constData(), nullptr, 10);
    // strtoll already saturates at the long long limits, so a number of any length ends up at
    // INT_MIN or INT_MAX.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

bool isOption(const QString& arg)
{
    return arg.startsWith(QLatin1Char('-'));
}

void readGrade(const QString& list, std::map<std::string, int>& grade)
{
    for (const QString& part : list.split(QLatin1Char(','))) {
        const QStringList pair = part.split(QLatin1Char('='));
        // Skips parts without exactly one "=": "G" splits into one piece and "A=1=2" into three.
        // Sizes with the same canonical name share a key, and the later one wins.
        if (pair.size() != 2)
            continue;
        grade[core::importer::canonicalSize(pair[0].toStdString())] = readInt(pair[1]);
    }
}

} // namespace

StartupOptions parseStartupOptions(const QStringList& args)
{
    StartupOptions o;
    const qsizetype n = args.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString& arg = args[i];
        const bool hasNext = i + 1 < n;
        if (arg == QLatin1String("--import") || arg == QLatin1String("--import-report")) {
            o.importReport = arg == QLatin1String("--import-report");
            while (i + 1 < n && !isOption(args[i + 1]))
                o.importPaths << args[++i];
        } else if (arg == QLatin1String("--encaixar")) {
            // Set before looking for a number, so that a bare option already differs from the -1
            // of no automatic nesting.
            o.nestSeconds = 0.0;
            if (hasNext && !isOption(args[i + 1]))
                o.nestSeconds = readDouble(args[++i]);
        } else if (arg == QLatin1String("--benchmark")) {
            o.benchmark = true;
            if (hasNext && !isOption(args[i + 1]))
                o.benchmarkPieces = std::max(1, readInt(args[++i]));
        } else if (arg == QLatin1String("--novsync")) {
            o.noVsync = true;
        } else if (arg == QLatin1String("--grade") && hasNext) {
            readGrade(args[++i], o.sizeGrade);
        } else if (arg == QLatin1String("--zoom") && hasNext) {
            o.zoom = readDouble(args[++i]);
        } else if (arg == QLatin1String("--largura") && hasNext) {
            o.fabricWidth = readDouble(args[++i]);
        } else if (arg == QLatin1String("--import-shot") && hasNext) {
            o.importShotPath = args[++i];
        } else if (arg == QLatin1String("--screenshot") && hasNext) {
            o.screenshotPath = args[++i];
        } else if (!isOption(arg) && file_kinds::isFileToOpen(arg)) {
            o.openPaths << arg;
        }
    }
    return o;
}

QStringList argumentsFrom(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

} // namespace app
