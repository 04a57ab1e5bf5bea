// Foreign pieces into a draft, the steps that need no widget: the files read and built with the
// draft's reading options, the census of their sizes and the size proposed for the draft, the
// outlines in the draft's orientation, and the report.
//
// The import reads the drawing with y negated and turns each piece to lay its grain along x
// (ImportedPiece::turn). In the draft a piece stands as it was drawn in the source system: the
// turn is undone and y negated again, so no piece comes mirrored (but one that the file cuts
// only mirrored, see Sides); then, when its grain line was not vertical, the piece turns by at most
// a quarter so that its grain runs vertically. A piece whose grain line points up comes upright as
// well as one whose grain points down (the import lays both the same way), and a piece without
// grain line keeps its drawn position. Lengths in millimetres.
//
// Sides. A piece comes cut as the marker page's import of the same file cuts it: the copies per
// garment of the file, of which those that import_pieces::mirroredPerGarment gives (pairs as that
// import starts, import_pieces::kPairsByDefault) are mirrored. In the draft that is the quantity
// of each side and the pair flag (see draftCut); so one file brought into a draft and sent to a
// marker, or imported on the marker page, cuts the same garments. Texts are Portuguese (the piece
// count's plural through the translation layer, context "DraftImport"). Calling thread only.
#pragma once

#include "io/import/import_records.h"
#include "io/import/loading/loaded_files.h"
#include "pattern/ops/polyline_import.h"
#include "pattern/piece_outline.h"

#include <QString>
#include <QStringList>

#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace pattern_page {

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

// A point of a piece that the import turned by `turn` radians, in the draft's orientation (see
// above). The import's quarter turn of a piece without grain line, −π/2, gives (x, y) → (−y, −x).
core::Vec2 uprightPoint(core::Vec2 p, double turn = -std::numbers::pi / 2);

// How the draft cuts a piece of the file, per garment: `quantity` copies, of each side when
// `pair` is set (a marker receives twice the quantity, every second copy mirrored), all of them
// mirrored when `mirrored` is set (the outline comes as its mirror image). n plain and m
// mirrored copies: none mirrored gives quantity n; as many of each side, quantity n and the
// pair; only mirrored ones, quantity m mirrored. Other mixes (2 plain and 1 mirrored, say) the
// draft cannot hold: `kept` is false and the n + m copies come plain.
struct DraftCut
{
    int quantity = 1;
    bool pair = false;
    bool mirrored = false;
    bool kept = true;
};
DraftCut draftCut(const core::importer::ImportedPiece& piece);

// The outlines for the canvas, file by file and piece by piece: with a chosen size only the
// pieces of that size and those without one; the name falls back to the file's base name; the
// quantity, the pair flag and the side of the outline as draftCut gives them.
std::vector<pattern::PieceOutline> draftOutlines(const DraftImportFiles& loaded,
                                                 const std::string& chosenSize);

// The question before a file of several sizes goes into the draft. A draft with a size table of
// its own (two sizes or more) keeps it, and the chosen size comes in as the draft's base size: the
// question says so. Otherwise the file's sizes become the draft's table, which it promises.
QString importSizeQuestion(std::size_t fileSizes, const std::vector<std::string>& draftSizes,
                           const std::string& draftBase);
// " A tabela de tamanhos da modelagem (P M G GG) ficou como estava; …" for the report when the
// draft kept its own table after a file with sizes came in; empty otherwise.
QString keptSizesNote(const std::vector<std::string>& fileSizes,
                      const std::vector<std::string>& draftSizes, const std::string& draftBase);

// What the report says of the sides of the pieces that draftOutlines brings in, where the draft
// does not cut them as a plain count: " Entraram espelhados, como o arquivo os corta: A." and
// " Cópias e espelhadas que a modelagem não guarda em par: B 2+1 (entraram todas sem espelhar;
// confira no Encaixe)."; empty when every piece is a plain count or a pair.
QString sidesNote(const DraftImportFiles& loaded, const std::string& chosenSize);

// "7 molde(s) importado(s) no tamanho 56: …", with the pieces made cut in pairs, the note on
// their sides (sidesNote), the pieces that did not close and the files that had problems.
QString draftImportReport(const pattern::ImportStats& stats, const std::string& chosenSize,
                          const QStringList& problems, const QString& sides = QString());

// "2 molde(s) digitalizado(s): …" for the pieces taken from a photo, with those that did not
// close.
QString digitizeReport(const pattern::ImportStats& stats);

} // namespace pattern_page
