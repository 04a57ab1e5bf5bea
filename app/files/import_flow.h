// The pieces of an import into a marker, apart from the import dialog: the name a tab takes
// from the files, the reading options of a command-line import, the pieces such an import
// gives with the grade of the command line, and the message after the pieces entered the
// marker. The dialog's own path (ImportDialog) gives the same records from its choices.
//
// Millimetres. GUI thread (the files are read on the calling thread).
#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

#include "io/import/loading/loaded_files.h"
#include "workflow/import_pieces/marker_pieces.h"

namespace import_flow {

// The first file's complete base name, with " +N" for N further files: "frente +2".
QString importName(const QStringList& files);

// The reading options of a command-line import: the defaults, with grain rule 2 (as drawn)
// when a readable file's format tag starts with "PLT" or "ISO Faca".
core::importer::ImportOptions
commandLineOptions(const std::vector<core::importer::LoadedDxf>& files);

// What an import hands to the marker.
struct ImportedPieces
{
    std::vector<MarkerPiece> copies; // for Document::addPieces
    MoldImport molds;                // for Document::setMolds
    QString status;                  // one line per file, for the side panel
};

// The grade of a command-line import for the interpreted files. The command line names
// garments per canonical size; once it names any, only those sizes are cut: every model's
// sizes it does not name get 0 garments. So the marker holds, of each named size, its garments
// times the copies per garment of every piece of that size, and nothing of the other sizes.
// Pieces without a size keep the grade's entry for the empty size, else 1 garment; an empty
// grade cuts one garment of every size.
std::map<std::string, int> commandLineGrade(const std::vector<core::importer::LoadedDxf>& files,
                                            const std::map<std::string, int>& grade);

// Reads and builds the files with commandLineOptions, then the copies and molds for the grade
// (commandLineGrade; pairs on, no per-piece table).
ImportedPieces readCommandLineImport(const QStringList& files,
                                     const std::map<std::string, int>& grade);

// "%1 peça(s) importada(s)." with the copies, then " %1 peça(s) mais alta(s) que a largura do
// tecido." when `taller` is above 0.
QString importedMessage(size_t copies, int taller);

} // namespace import_flow
