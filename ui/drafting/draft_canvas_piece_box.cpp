// What the piece box shows for the current tool and step: the tool describes its header, rows,
// buttons and information text (PieceBoxView), and the box shows that, with the canvas's notch
// style in the notch rows and the tools' options in theirs. Every text is written in the dark
// theme's colours and recoloured for the current theme each time it is set.
#include "ui/drafting/draft_canvas.h"

#include "ui/drafting/internal/floating_boxes.h"

using drafting::PieceBoxView;

void DraftCanvas::refreshPieceBox()
{
    if (!boxes_ || !boxes_->piece)
        return;
    Boxes& b = *boxes_;
    const std::optional<PieceBoxView> view = currentTool_->pieceBox(*this);
    if (!view) {
        b.piece->hide();
        return;
    }
    b.piece->show();
    b.piece->raise();
    b.piece->showView(*view);
    b.piece->showFinishValues(*view, finishValues());
    syncFanDartFields();
    fitBoxToContents(b.piece);
}
