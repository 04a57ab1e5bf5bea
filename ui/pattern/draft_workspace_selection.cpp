// The "Seleção" group: what is selected on the canvas, with its measures, and in the same pass
// every control of the side panel that depends on the selection.
#include "ui/pattern/draft_workspace.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "ui/foundation/theme.h"
#include "ui/pattern/model/selection_text.h"

void DraftWorkspace::refreshSelectionInfo()
{
    if (!selectionLabel_)
        return;
    const pattern::Draft& draft = canvas_->draft();
    pattern_page::SelectionState s;
    s.lineId = canvas_->selectedLineId();
    s.pointId = canvas_->selectedPointId();
    s.lineIds = canvas_->lineSelection();
    s.pointIds = canvas_->pointSelection();
    for (const QString& id : canvas_->selectedPieces())
        s.pieceIds.push_back(id.toStdString());
    s.pieceId = canvas_->selectedPieceId().toStdString();
    // The link states' colours are written for the dark theme.
    selectionLabel_->setText(theme::recolor(pattern_page::selectionText(
        draft, s, [this](const pattern::PatternPiece& p) -> const drafting::PieceGeometry& {
            return canvas_->pieceGeometry(p);
        })));

    const bool joins = pattern_page::pointJoinsTwoLines(draft, s.pointId);
    smoothButton_->setVisible(joins);
    joinButton_->setVisible(joins);
    const pattern::DraftLine* line = draft.findLine(s.lineId);
    auxiliaryCheck_->setVisible(line != nullptr);
    if (line) {
        const QSignalBlocker block(auxiliaryCheck_);
        auxiliaryCheck_->setChecked(line->auxiliar);
    }
    statisticsLabel_->setText(pattern_page::statisticsText(draft));
    refreshPiecePanel();
    refreshLengthGroup();
    updateActionStates();
}
