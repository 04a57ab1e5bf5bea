/*
 * Turns loaded pattern files into two results that must agree: the molds with their counts and
 * properties, and the separate copies to lay. Both builders run the same walk, which settles
 * model, shown name and copies per garment before the callback sees a piece, so a key or a typed
 * number means the same in both. From there garmentsOf gives the garments, mirroredPerGarment how
 * many copies of one garment are mirrored, and mirroredCopy which ones. Nothing is kept between
 * calls.
 */
#include "workflow/import_pieces/marker_pieces.h"

#include <QString>

#include <algorithm>

namespace import_pieces {

namespace {

// Calls visit(file, piece, model, name, copies per garment) for every piece of every readable
// file, in file order and piece order.
template <typename Visit>
void forEachPiece(const std::vector<core::importer::LoadedDxf>& files,
                  const std::map<std::string, int>& perPiece, Visit visit)
{
    for (const core::importer::LoadedDxf& file : files) {
        if (!file.ok)
            continue;
        // Pieces with 0 copies are visited too: the mold builder keeps them, the copy list drops
        // them.
        for (const core::importer::ImportedPiece& piece : file.result.pieces)
            visit(piece, modelName(file, piece), displayName(file, piece),
                  copiesPerGarment(file, piece, perPiece));
    }
}

} // namespace

std::string pieceKey(const std::string& model, const std::string& piece, const std::string& size)
{
    // The separator keeps "AB" + "C" apart from "A" + "BC". An empty size still leaves the
    // trailing separator.
    return model + kKeySeparator + piece + kKeySeparator + size;
}

std::string gradeKey(const std::string& model, const std::string& size)
{
    return model + kKeySeparator + size;
}

std::string modelName(const core::importer::LoadedDxf& file,
                      const core::importer::ImportedPiece& piece)
{
    if (!piece.style.empty())
        return piece.style;
    // Capitals are made while the name is still a QString, so accented letters change too:
    // "camisa_básica" gives "CAMISA_BÁSICA".
    return file.baseName.toUpper().toStdString();
}

std::string displayName(const core::importer::LoadedDxf& file,
                        const core::importer::ImportedPiece& piece)
{
    // A negative group means the piece belongs to none, and an empty typed name counts as not
    // typed.
    if (piece.gradeGroup >= 0) {
        const auto it = file.pieceNames.find(piece.gradeGroup);
        if (it != file.pieceNames.end() && !it->second.empty())
            return it->second;
    }
    return piece.name;
}

int fileQuantity(const core::importer::ImportedPiece& piece)
{
    // 0 is the file's word for a piece the style does not cut; below that there is no meaning.
    return std::max(piece.quantity, 0);
}

int copiesPerGarment(const core::importer::LoadedDxf& file,
                     const core::importer::ImportedPiece& piece,
                     const std::map<std::string, int>& perPiece)
{
    // The key holds the shown name, not piece.name, so a table filled under a piece's own name is
    // not found once its group has been renamed.
    const auto it =
        perPiece.find(pieceKey(modelName(file, piece), displayName(file, piece), piece.size));
    return it != perPiece.end() ? it->second : fileQuantity(piece);
}

int garmentsOf(const std::map<std::string, int>& grade, const std::string& model,
               const std::string& size, int fromFile)
{
    // An entry of 0 is an answer and ends the search: no garment is cut, and neither the bare size
    // nor the file is asked.
    if (const auto it = grade.find(gradeKey(model, size)); it != grade.end())
        return it->second;
    if (const auto it = grade.find(size); it != grade.end())
        return it->second;
    return fromFile;
}

int mirroredPerGarment(const core::importer::ImportedPiece& piece, int copies, bool pairs)
{
    if (!pairs || copies <= 0)
        return 0;
    // The file's sides describe the file's own number of copies, so they hold only while that
    // number does. A negative mirroredCopies means the file shows no sides. The min keeps the
    // result within copies, as mirroredCopy needs.
    if (piece.mirroredCopies >= 0 && copies == fileQuantity(piece))
        return std::min(piece.mirroredCopies, copies);
    return copies % 2 == 0 ? copies / 2 : 0;
}

bool mirroredCopy(int j, int copies, int mirrored)
{
    // With 3 copies, 2 of them mirrored, alternating is 2: copy 0 is plain, copy 1 mirrored, and
    // copy 2 takes the side with more copies, here mirrored.
    const int alternating = 2 * std::min(mirrored, copies - mirrored);
    return j < alternating ? j % 2 == 1 : mirrored > copies - mirrored;
}

MoldImport buildMarkerPieces(const std::vector<core::importer::LoadedDxf>& files,
                             const std::map<std::string, int>& grade, bool pairs,
                             const std::map<std::string, int>& perPiece)
{
    MoldImport out;
    forEachPiece(
        files, perPiece,
        [&](const core::importer::ImportedPiece& piece, const std::string& model,
            const std::string& name, int copies) {
            out.molds.push_back(Mold{model, name, piece.size, piece.outline, piece.internals,
                                     piece.internalKinds});
            // Added, because two pieces may share model, name and size; the garments below are
            // assigned, since they belong to the model and size and must not grow with each piece.
            out.copiesPerGarment[PieceSizeKey{model, name, piece.size}] += copies;
            out.garments[model][piece.size] = garmentsOf(grade, model, piece.size, piece.garments);
            // The entry is shared by all sizes of the piece and is created even when nothing is
            // set on it. One size cut in pairs is enough to mark it, and no later size clears the
            // mark.
            MoldProperties& props = out.properties[PieceKey{model, name}];
            const int mirrored = mirroredPerGarment(piece, copies, pairs);
            // A pair needs both sides: 2 copies with 0 mirrored, or with 2 mirrored, are no pair.
            if (mirrored > 0 && mirrored < copies)
                props.pair = true;
            if (props.fabric == 0)
                props.fabric = Document::defaultFabricForPiece(name);
        });
    return out;
}

std::vector<MarkerPiece> listPieceCopies(const std::vector<core::importer::LoadedDxf>& files,
                                         const std::map<std::string, int>& grade, bool pairs,
                                         const std::map<std::string, int>& perPiece)
{
    std::vector<MarkerPiece> out;
    forEachPiece(files, perPiece,
                 [&](const core::importer::ImportedPiece& piece, const std::string& model,
                     const std::string& name, int copies) {
                     if (copies <= 0)
                         return;
                     // In 64 bits: a typed 999 garments times a large file quantity must not wrap.
                     const long long total = static_cast<long long>(garmentsOf(
                                                 grade, model, piece.size, piece.garments)) *
                                             copies;
                     const int mirrored = mirroredPerGarment(piece, copies, pairs);
                     for (long long i = 0; i < total; ++i) {
                         MarkerPiece p;
                         p.index = -1;
                         p.name = name;
                         if (!piece.size.empty())
                             p.name += " · " + piece.size;
                         // The numbering runs through all garments: 3 garments of 2 copies are
                         // labelled 1/6 to 6/6. A single copy gets no number.
                         if (total > 1)
                             p.name +=
                                 " (" + std::to_string(i + 1) + "/" + std::to_string(total) + ")";
                         p.piece = name;
                         p.size = piece.size;
                         p.model = model;
                         p.copy = static_cast<int32_t>(i + 1);
                         p.copies = static_cast<int32_t>(total);
                         p.contour = piece.outline;
                         p.internals = piece.internals;
                         p.internalKinds = piece.internalKinds;
                         // The remainder restarts the sides at each garment: with 3 copies, the
                         // fourth copy overall is copy 0 of the second garment and is plain again.
                         p.state.mirrored =
                             mirroredCopy(static_cast<int>(i % copies), copies, mirrored);
                         // Needs the contour and the mirrored state set above, as the outline is
                         // computed from them.
                         p.updateOutline();
                         out.push_back(std::move(p));
                     }
                 });
    return out;
}

std::string moldsWithoutCopiesText(size_t molds, size_t copies)
{
    if (molds == 0 || copies > 0)
        return {};
    return std::to_string(molds) +
           " molde(s) com 0 peça por roupa (não são cortados): defina as quantidades por "
           "roupa para cortá-los.";
}

} // namespace import_pieces
