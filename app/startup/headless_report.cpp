/*
 * Loads and interprets the given files, then sends the same report bytes to standard output and to
 * a file, whose success alone decides the exit status.
 */
#include "app/startup/headless_report.h"

#include "io/import/loading/import_report.h"
#include "io/import/loading/loaded_files.h"

#include <QLocale>
#include <QSaveFile>

#include <cstdio>

namespace app {

int runHeadlessImportReport(const QStringList& paths)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::vector<core::importer::LoadedDxf> files = core::importer::loadFiles(paths);
    // Read as the import of these files reads them, so that the report tells what it does.
    core::importer::interpretFiles(files, core::importer::importOptionsFor(files));
    const QByteArray bytes = core::importer::importReport(files).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier report intact.
    QSaveFile out(QStringLiteral("relatorio_importacao.txt"));
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return 0;
    // The message is built before the writing is cancelled, so that it holds the error of the step
    // that failed.
    const QByteArray message = QStringLiteral("Não foi possível gravar %1: %2\n")
                                   .arg(out.fileName(), out.errorString())
                                   .toUtf8();
    out.cancelWriting();
    std::fwrite(message.constData(), 1, static_cast<std::size_t>(message.size()), stderr);
    return 1;
}

} // namespace app
