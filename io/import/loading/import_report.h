// The import report: a plain-text account of what was read, per file its version and header
// unit, the piece builder's remarks and one line per piece (size, copies, dimensions in the
// display unit, area, internal lines). The import dialog shows it; `Talvora --import-report`
// prints it and stores it in relatorio_importacao.txt.
//
// Numbers follow the default QLocale: callers set Brazilian Portuguese first (the program does
// at start-up), so that the report is the same on every machine.
#pragma once

#include "io/import/loading/loaded_files.h"

#include <QString>

#include <vector>

namespace core::importer {

// Reports what the records hold (interpretFiles runs first); the text ends without a line feed.
QString importReport(const std::vector<LoadedDxf>& files);

} // namespace core::importer
