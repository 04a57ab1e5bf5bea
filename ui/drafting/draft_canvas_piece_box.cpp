// What the piece box shows for the current tool and step: the tool describes its header, rows,
// buttons and information text (PieceBoxView), and the box shows that, with the canvas's notch
// style in the notch rows and the fan's values in its rows. Every text is written in the dark
// theme's colours and recoloured for the current theme each time it is set.
#include "ui/drafting/draft_canvas.h"

#include "ui/drafting/internal/floating_boxes.h"
#include "ui/foundation/theme.h"

using drafting::PieceBoxPart;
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
    bool finishing = false;
    for (int i = 0; i < drafting::kFinishRowCount; ++i)
        finishing = finishing || view->has(static_cast<PieceBoxPart>(i));
    if (finishing)
        syncNotchControls();
    if (view->has(PieceBoxPart::FanAngle) && b.fanDartUpdating) {
        QDoubleSpinBox* angle = b.fanDartField[Boxes::FanAngle];
        QDoubleSpinBox* opening = b.fanDartField[Boxes::FanOpening];
        if (!angle->hasFocus() && !boxValues_.fanDart.byMeasure)
            angle->setValue(boxValues_.fanDart.fanAngle);
        if (!opening->hasFocus() && boxValues_.fanDart.byMeasure)
            opening->setValue(boxValues_.fanDart.fanOpening);
        b.fanDartUpdating = false;
    }
    fitBoxToContents(b.piece);
}
