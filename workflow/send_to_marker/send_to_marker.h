// Pattern pieces sent to a marker, without widgets: from the pieces of a draft in every size
// that gets garments, the molds, copies per garment, properties, cutting grade and numbered
// piece copies that Document::replaceModel takes; the remembered garments per size; the texts
// of the outcome. The window asks for the grade and where to put the pieces.
//
// Names. Every piece gets a unique name from the base-size list: its own, or "MOLDE" when it
// has none; the second piece of a name gets " (2)", the third " (3)" and so on. The k-th piece
// of every size takes the k-th name (a size with fewer pieces sends fewer).
// A piece cut on the fold comes opened (MarkerPieceSpec::centreLine), as open fabric cuts it.
// Copies. Garments x count copies of each piece per size, copy k of n labelled
// "<name> <size> (k/n)" (no size part for an unnamed size, no count for a single copy); the
// even copies of a paired piece are mirrored, so copies alternate left and right.
//
// Settings: "encaixe/gradeModelagem/<size>", the garments last given for a size (default 1).
// Pure functions apart from the settings; any thread.
#pragma once

#include "marker/document.h"
#include "marker/piece/marker_piece.h"
#include "pattern/marker_piece_spec.h"

#include <QString>

#include <map>
#include <string>
#include <vector>

namespace send_to_marker {

// The internal lines of a marker piece made from a spec, with their kinds side by side: the
// spec's lines with their kinds (the seam line Seam, the others unknown, judged by their shape
// as before), then the centre line of a piece opened on its fold, of kind Fold.
struct MarkerLines
{
    std::vector<std::vector<core::Vec2>> lines;
    std::vector<core::LineKind> kinds;
};
MarkerLines markerLines(const MarkerPieceSpec& spec);

// The unique names of the base-size pieces, in their order.
std::vector<std::string> uniqueNames(const std::vector<MarkerPieceSpec>& base);

// "GOLA M (3/4)": the name, the size when it has one, "(copy/copies)" when copies > 1.
std::string copyLabel(const std::string& name, const std::string& size, int copy, int copies);

// What Document::replaceModel takes for one model.
struct ModelPieces
{
    std::vector<MarkerPiece> pieces;
    std::vector<Mold> molds;
    CopiesPerGarment copiesPerGarment;
    PropertiesMap properties;
    std::map<std::string, int> grade; // sizes with garments only
};

// The graded pieces of a draft: size name -> the pieces of that size, in the base list's order.
using SizedPieces = std::map<std::string, std::vector<MarkerPieceSpec>>;

// The sizes of the grade whose pieces buildModelPieces takes from SizedPieces: those with
// garments and a name, in byte order.
std::vector<std::string> gradedSizes(const std::map<std::string, int>& grade);

// The pieces of `model` for the grade (size -> garments; sizes with 0 or fewer are skipped,
// in byte order of the names). `graded` holds the pieces of the named sizes (a size it lacks
// sends no piece); an empty size name takes the base list.
ModelPieces buildModelPieces(const std::string& model, const std::vector<MarkerPieceSpec>& base,
                             const std::map<std::string, int>& grade, const SizedPieces& graded);

// The grade the dialog starts from: each size with its remembered garments (default 1).
std::map<std::string, int> rememberedGrade(const std::vector<std::string>& sizes);
void rememberGrade(const std::map<std::string, int>& grade);

// The one-entry grade of a draft without sizes: the base size, one garment.
std::map<std::string, int> baseSizeGrade();

// Garments of the sizes that have some.
int garmentCount(const std::map<std::string, int>& grade);

// The status line after sending: "<n> molde(s) de "<model>" no Encaixe: <copies> peça(s)[ em <s>
// tamanho(s)]. Use o encaixe automático para arrumar."; the sizes part only when the draft has
// sizes.
QString sentMessage(int specs, const QString& model, int copies, int sizes, bool draftHasSizes);

} // namespace send_to_marker
