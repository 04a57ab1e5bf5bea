// The first stage of every import: each named file read into one LoadedDxf (the raw drawing and
// the reader's verdict), the piece builder run over every readable file with one set of reading
// options, and one status line per file. The import dialog, the headless import report and the
// tests share these functions.
//
// Whatever fails while one file is read or built, an exhausted memory included, becomes that
// file's error; the other files are read and built as usual.
//
// Calling thread only; the readers touch no GUI state, so loadFiles may run on a worker thread.
#pragma once

#include "io/import/import_records.h"
#include "io/import/raw_drawing.h"

#include <QList>
#include <QString>

#include <map>
#include <string>
#include <vector>

namespace core::importer {

// One loaded file. interpretFiles replaces `result` only (and marks a file whose build failed
// as unreadable), so names typed by the user survive a change of reading options.
struct LoadedDxf
{
    QString path;     // as passed in
    QString baseName; // file name without folder and last extension
    bool ok = false;  // the reader accepted the file
    QString error;    // the reader's message; empty when it gave none
    dxf::File drawing;
    ImportResult result;
    std::map<int, std::string> pieceNames; // typed by the user, by grade group
};

// Reads every path, in order. Never fails as a whole: a file that cannot be read gives a record
// with `ok` false and its message.
std::vector<LoadedDxf> loadFiles(const QList<QString>& paths);

// Builds the pieces of every readable file with the options.
void interpretFiles(std::vector<LoadedDxf>& files, const ImportOptions& options);

// One line per file ("frente.dxf: 3 peça(s), mm ..." or "frente.dxf: erro de leitura"),
// separated by line feeds; a file cut short says so ("..., danificado: ...").
QString statusLines(const std::vector<LoadedDxf>& files);

// What shows that a file was cut short, for its status: the outlines it leaves unfinished and
// the end code it lacks ("1 contorno incompleto deixado de fora (N4); sem código de fim (M0)");
// empty when nothing does.
QString damageText(const dxf::File& drawing);

// The reading options of an import made without the dialog (the command line, the headless
// report): the defaults, with the grain kept as drawn (rule 2) when a readable file is a plotter
// or cutter file, as the import dialog starts.
ImportOptions importOptionsFor(const std::vector<LoadedDxf>& files);

} // namespace core::importer
