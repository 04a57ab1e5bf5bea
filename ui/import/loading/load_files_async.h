// loadFiles on a worker task, for the GUI thread: the window keeps repainting
// while plotter files with drawn text are read (that can take seconds), and a
// window-modal busy indicator that cannot be cancelled appears when the reading
// lasts more than 250 ms.
//
// GUI thread only. The worker gets its own copy of the paths and shares nothing
// else; the records come back by move once it has finished.
#pragma once

#include "io/import/loading/loaded_files.h"

#include <QList>
#include <QString>

#include <vector>

class QWidget;

namespace core::importer {

// The same records as loadFiles(paths).
std::vector<LoadedDxf> loadFilesAsync(const QList<QString>& paths, QWidget* parent);

} // namespace core::importer
