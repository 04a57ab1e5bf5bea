// The page's commands that run one of its dialogs over the canvas (sizes, grading rules, seam
// links, model data, restore points, notch series, photo digitizing) and the size separation.
// Every change reaches the draft through the canvas's undoable commands; outcomes and refusals
// go to the measure label, never to a message box.
#include "ui/pattern/draft_workspace.h"

#include "ui/pattern/dialogs/grading_rules_dialog.h"
#include "ui/pattern/dialogs/model_data_dialog.h"
#include "ui/pattern/dialogs/notch_series_dialog.h"
#include "ui/pattern/dialogs/restore_points_dialog.h"
#include "ui/pattern/dialogs/seam_link_manager.h"
#include "ui/pattern/dialogs/sizes_dialog.h"
#include "ui/pattern/model/draft_import.h"

bool DraftWorkspace::editSizes()
{
    const bool confirmed = pattern_page::editSizes(this, *canvas_);
    if (confirmed) {
        refreshSelectionInfo();
        emit titleChanged(titleText());
    }
    return confirmed;
}

void DraftWorkspace::showGradingRules()
{
    const QString outcome = pattern_page::showGradingRules(this, *canvas_);
    if (!outcome.isEmpty())
        showMeasure(outcome);
    refreshSelectionInfo();
}

void DraftWorkspace::showSeamLinks()
{
    seamlinks::showLinks(canvas_, [this] { startLinkPicking(); });
    refreshSelectionInfo();
    refreshPieceList();
}

void DraftWorkspace::editModelData()
{
    if (pattern_page::editModelData(this, *canvas_))
        emit titleChanged(titleText());
}

void DraftWorkspace::showRestorePoints()
{
    if (!pattern_page::showRestorePoints(this, *canvas_))
        return;
    refreshPieceList();
    refreshSelectionInfo();
}

void DraftWorkspace::notchSeries()
{
    if (canvas_->selectedPieceId().isEmpty() || canvas_->selectedEdge() < 0) {
        showMeasure(QStringLiteral("Selecione o molde e clique no lado onde vão os piques."));
        return;
    }
    if (const std::optional<pattern_page::NotchSeries> series =
            pattern_page::askNotchSeries(this)) {
        QString message;
        if (canvas_->addNotchSeries(series->count, series->spacing, &message) == 0 &&
            !message.isEmpty())
            showMeasure(message);
    }
    refreshSelectionInfo();
}

void DraftWorkspace::digitizePhoto()
{
    if (!photoPieces_)
        return;
    const std::vector<pattern::PieceOutline> pieces = photoPieces_(this);
    if (pieces.empty())
        return;
    const PieceImportStats stats = canvas_->importPieces(pieces, {}, {});
    refreshPieceList();
    refreshSelectionInfo();
    emit titleChanged(titleText());
    emit canvas_->measured(pattern_page::digitizeReport(stats));
}

void DraftWorkspace::separateSizes()
{
    QString message;
    if (canvas_->separateSizes(&message) == 0 && !message.isEmpty())
        showMeasure(message);
    refreshPieceList();
    refreshSelectionInfo();
}
