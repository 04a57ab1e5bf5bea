/*
 * Runs loadFiles on a std::async task while the calling thread alternates 25 ms waits with Qt
 * event processing, so the progress dialog can paint until the records are ready.
 */
#include "ui/import/loading/load_files_async.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include <chrono>
#include <future>

namespace core::importer {

std::vector<LoadedDxf> loadFilesAsync(const QList<QString>& paths, QWidget* parent)
{
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    QProgressDialog progress(
        QStringLiteral("Lendo %1…\nPLT com texto desenhado pode levar alguns segundos.")
            .arg(names.join(QStringLiteral(", "))),
        QString(), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("Importar moldes"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(250);

    // The explicit launch policy matters: a deferred task would never report ready, and the loop
    // below would not end.
    std::future<std::vector<LoadedDxf>> task =
        std::async(std::launch::async, [copy = paths] { return loadFiles(copy); });
    while (task.wait_for(std::chrono::milliseconds(25)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 25);
    // An exception thrown by loadFiles surfaces here, on the calling thread.
    return task.get();
}

} // namespace core::importer
