// Foreign pieces into a draft, the steps that need no widget: the files read and built with the
// draft's reading options, the census of their sizes and the size proposed for the draft, the
// outlines in the draft's orientation, and the report.
//
// The import lays a piece with its length along x; in the draft it stands upright: every point
// (x, y) becomes (−y, −x), a mirror about the line y = −x. Lengths in millimetres. Texts are
// Portuguese (the piece count's plural through the translation layer, context "DraftImport").
// Calling thread only.
#pragma once

#include "io/import/loading/loaded_files.h"
#include "pattern/ops/polyline_import.h"
#include "pattern/piece_outline.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace pattern_page {

// Grain rule 0, automatic unit, 20 mm noise, y flipped, no size names.
core::importer::ImportOptions draftImportOptions();

// The files that yielded pieces, in the order given, and one problem line for each of the
// others: "name.ext: <reader's message>" or "name.ext: nenhum molde encontrado".
struct DraftImportFiles
{
    std::vector<core::importer::LoadedDxf> files;
    QStringList problems;
};
DraftImportFiles loadDraftImport(const QStringList& paths);

// Pieces per size name over all files (pieces without a size are not counted), and the names
// in garment-size order.
std::map<std::string, int> sizeCensus(const DraftImportFiles& loaded);
std::vector<std::string> importedSizes(const DraftImportFiles& loaded);
// The middle size, index count / 2; empty without sizes.
std::string proposedSize(const std::vector<std::string>& sizes);

// (x, y) → (−y, −x).
core::Vec2 uprightPoint(core::Vec2 p);

// The outlines for the canvas, file by file and piece by piece: with a chosen size only the
// pieces of that size and those without one; the name falls back to the file's base name.
std::vector<pattern::PieceOutline> draftOutlines(const DraftImportFiles& loaded,
                                                 const std::string& chosenSize);

// "7 molde(s) importado(s) no tamanho 56: …", with the pieces that did not close and the files
// that had problems.
QString draftImportReport(const pattern::ImportStats& stats, const std::string& chosenSize,
                          const QStringList& problems);

// "2 molde(s) digitalizado(s): …" for the pieces taken from a photo, with those that did not
// close.
QString digitizeReport(const pattern::ImportStats& stats);

} // namespace pattern_page
