// From imported pattern files to what a marker needs: the molds with their cutting grade, copies
// per garment and nesting properties (MoldImport, for Document::setMolds), and the piece copies
// to lay on the fabric (for Document::addPieces). The import dialog uses these for its counts,
// its footer and its result; the headless import of the program uses them with the grade of the
// command line, pairs on and no per-piece table. No widgets: this builds and tests headless.
//
// Inputs shared by the functions:
// - files: loaded and interpreted files; files that could not be read are skipped;
// - grade: garments to cut, keyed by model, unit separator (character 31) and size, or by the
//   bare size (which applies to every model without a key of its own); absent: the garments
//   the file holds (1 but for a plotted marker);
// - pairs: pieces are cut as mirrored pairs as the file gives their sides where it does (the
//   ASTM "Quantity: n,m", a plot read back), or else where they come in even numbers per
//   garment;
// - perPiece: copies per garment typed by the user, keyed by pieceKey; 0 leaves the piece out;
//   absent: the file's quantity (0 when the file says 0: the mold is kept, no copy is cut).
// Nothing here changes its inputs. Texts are UTF-8.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "io/import/loading/loaded_files.h"
#include "marker/document.h"
#include "marker/piece/marker_piece.h"

// The molds of an import, in the shape Document::setMolds takes them.
struct MoldImport
{
    std::vector<Mold> molds;           // one per piece of every readable file, in file order
    GarmentGrade garments;             // model -> size -> garments to cut
    CopiesPerGarment copiesPerGarment; // (model, piece, size) -> copies in one garment
    PropertiesMap properties;          // (model, piece) -> nesting properties
};

namespace import_pieces {

// Whether pieces that come in even numbers per garment are cut as mirrored pairs where the file
// does not give their sides: on, as the import dialog starts, the command line's import and the
// pattern page's import of pieces into a draft take it.
inline constexpr bool kPairsByDefault = true;

// The unit separator that joins the parts of a key.
inline constexpr char kKeySeparator = '\x1f';

// model, separator, piece, separator, size.
std::string pieceKey(const std::string& model, const std::string& piece, const std::string& size);

// model, separator, size: the dialog's key of the cutting grade.
std::string gradeKey(const std::string& model, const std::string& size);

// The piece's style when it has one, else the file's base name in capitals.
std::string modelName(const core::importer::LoadedDxf& file,
                      const core::importer::ImportedPiece& piece);

// The name the user typed for the piece's grade group, else the piece's own name.
std::string displayName(const core::importer::LoadedDxf& file,
                        const core::importer::ImportedPiece& piece);

// Copies of the piece in one garment as the file gives them: its quantity, 0 included.
int fileQuantity(const core::importer::ImportedPiece& piece);

// Copies of the piece in one garment: the perPiece entry under its key, else fileQuantity.
int copiesPerGarment(const core::importer::LoadedDxf& file,
                     const core::importer::ImportedPiece& piece,
                     const std::map<std::string, int>& perPiece);

// Garments of a model and size: the grade's entry under gradeKey, else under the bare size,
// else `fromFile` (the garments the file holds of them, ImportedPiece::garments).
int garmentsOf(const std::map<std::string, int>& grade, const std::string& model,
               const std::string& size, int fromFile = 1);

// Of `copies` copies of the piece in one garment, how many are cut mirrored: none with pairs
// off; the file's mirrored copies where it shows the sides and the copies are the file's;
// else half of an even number of copies (a pair) and none of an odd one.
int mirroredPerGarment(const core::importer::ImportedPiece& piece, int copies, bool pairs);

// Whether copy j (from 0) of a garment's `copies` copies, `mirrored` of them mirrored, is
// cut mirrored: the two sides alternate, the first copy as drawn, while both are left.
bool mirroredCopy(int j, int copies, int mirrored);

MoldImport buildMarkerPieces(const std::vector<core::importer::LoadedDxf>& files,
                             const std::map<std::string, int>& grade, bool pairs,
                             const std::map<std::string, int>& perPiece);

// garments x copies per garment copies of every piece, labelled "<name> · <size> (i/n)", not
// yet in a document (index -1, at the origin); within each garment's copies, those that
// mirroredPerGarment gives are mirrored, in the order of mirroredCopy (with pairs on and an
// even number c of copies, the 2nd, 4th, ... copy of each garment's c copies; n,m = 2,1:
// plain, mirrored, plain); a typed number of copies other than the file's goes by the even
// rule.
std::vector<MarkerPiece> listPieceCopies(const std::vector<core::importer::LoadedDxf>& files,
                                         const std::map<std::string, int>& grade, bool pairs,
                                         const std::map<std::string, int>& perPiece);

// What an import says when its molds come in without a copy to cut (every quantity 0, in the
// file or as typed): "%1 molde(s) com 0 peça por roupa (não são cortados): defina as
// quantidades por roupa para cortá-los." Empty when there is a copy or no mold. The import
// dialog's footer and the window's status after the import say it alike.
std::string moldsWithoutCopiesText(size_t molds, size_t copies);

} // namespace import_pieces
