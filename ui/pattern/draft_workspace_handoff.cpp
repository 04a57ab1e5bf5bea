// The pieces of the current draft handed on as values: to a marker in one size, and to the
// technical sheet with their measures in every size. The base size reuses the canvas's cached
// piece geometry.
#include "ui/pattern/draft_workspace.h"

#include "ui/pattern/model/piece_handoff.h"

namespace {

std::vector<std::string> idsOf(const QStringList& ids)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(ids.size()));
    for (const QString& id : ids)
        out.push_back(id.toStdString());
    return out;
}

} // namespace

std::vector<MarkerPieceSpec> DraftWorkspace::markerPieces(bool selectedOnly)
{
    return markerPiecesOfSize(selectedOnly, std::string());
}

void DraftWorkspace::markerPieces(std::vector<MarkerPieceSpec>& out, bool selectedOnly)
{
    out = markerPieces(selectedOnly);
}

std::vector<MarkerPieceSpec> DraftWorkspace::markerPiecesOfSize(bool selectedOnly,
                                                                const std::string& size)
{
    const std::vector<std::string> selected = idsOf(canvas_->selectedPieces());
    return pattern_page::markerPiecesOfSize(
        canvas_->draft(), size, selectedOnly ? &selected : nullptr,
        [this](const pattern::PatternPiece& p) -> const drafting::PieceGeometry& {
            return canvas_->pieceGeometry(p);
        });
}

std::vector<TechSheetMould> DraftWorkspace::sheetPieces()
{
    return pattern_page::sheetPieces(
        canvas_->draft(), [this](const pattern::PatternPiece& p) -> const drafting::PieceGeometry& {
            return canvas_->pieceGeometry(p);
        });
}
