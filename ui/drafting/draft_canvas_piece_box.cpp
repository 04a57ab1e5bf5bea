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
    auto shown = [&](PieceBoxPart part) { return view->has(part); };
    bool finishing = false;
    for (int i = 0; i < drafting::kFinishRowCount; ++i) {
        const bool on = shown(static_cast<PieceBoxPart>(i));
        b.finishRow[static_cast<size_t>(i)]->setVisible(on);
        finishing = finishing || on;
    }
    b.fanDartRow[Boxes::FanAngle]->setVisible(shown(PieceBoxPart::FanAngle));
    b.fanDartRow[Boxes::FanOpening]->setVisible(shown(PieceBoxPart::FanOpening));
    b.fanDartRow[Boxes::DartWidth]->setVisible(shown(PieceBoxPart::DartWidth));
    b.fanDartRow[Boxes::DartLength]->setVisible(shown(PieceBoxPart::DartLength));
    b.apply->setVisible(shown(PieceBoxPart::Apply));
    b.info->setVisible(shown(PieceBoxPart::Info));
    for (QPushButton* button : {b.walkInvert, b.walkNotch, b.walkAttach})
        button->setVisible(shown(PieceBoxPart::WalkButtons));
    for (QPushButton* button : {b.groupToggle, b.link, b.clearGroups})
        button->setVisible(shown(PieceBoxPart::LinkButtons));
    b.pieceHeader->setText(theme::recolor(view->header));
    if (shown(PieceBoxPart::Info))
        b.info->setText(theme::recolor(view->info));
    if (shown(PieceBoxPart::LinkButtons)) {
        b.groupToggle->setText(view->groupToggle);
        b.link->setEnabled(view->linkEnabled);
    }
    if (finishing)
        syncNotchControls();
    if (shown(PieceBoxPart::FanAngle) && b.fanDartUpdating) {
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
