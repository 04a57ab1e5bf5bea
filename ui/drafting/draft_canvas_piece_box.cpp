// What the piece box shows for the current tool and step: the tool describes its header, rows,
// buttons and information text (PieceBoxView), and the box shows that, with the canvas's notch
// style in the notch rows and the fan's values in its rows. Every text is written in the dark
// theme's colours and recoloured for the current theme each time it is set. The tools that are
// not objects of their own yet are described here.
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
    const std::optional<PieceBoxView> view =
        currentTool_ ? currentTool_->pieceBox(*this) : pieceBoxView();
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
        if (!angle->hasFocus() && !fanDart_.byMeasure)
            angle->setValue(fanDart_.fanAngle);
        if (!opening->hasFocus() && fanDart_.byMeasure)
            opening->setValue(fanDart_.fanOpening);
        b.fanDartUpdating = false;
    }
    fitBoxToContents(b.piece);
}

std::optional<PieceBoxView> DraftCanvas::pieceBoxView() const
{
    PieceBoxView view;
    const int kind = notchStyle_.type;
    const bool mark = kind == 3 || kind == 4; // X and button sit inside the piece
    switch (tool_) {
    case Tool::SeamAllowance:
        view.show(PieceBoxPart::Margin, !finish_.fold)
            .show(PieceBoxPart::Fold)
            .show(PieceBoxPart::Convert);
        view.header = tr("<b>Margem de costura</b><br><span style='color:#7f8a96'>clique nos lados "
                         "dos moldes que recebem esta margem (ou viram dobra).</span>");
        return view;
    case Tool::Hem:
        view.show(PieceBoxPart::HemFolds)
            .show(PieceBoxPart::HemWidth)
            .show(PieceBoxPart::HemTurn, finish_.hemFolds >= 2)
            .show(PieceBoxPart::HemNotches);
        view.header = tr("<b>Barra</b><br><span style='color:#7f8a96'>clique no lado da barra. As "
                         "laterais saem espelhadas nas dobras.</span>");
        return view;
    case Tool::Notch:
        view.show(PieceBoxPart::NotchShape)
            .show(PieceBoxPart::NotchWidth)
            .show(PieceBoxPart::NotchDepth, !mark)
            .show(PieceBoxPart::NotchDouble, !mark)
            .show(PieceBoxPart::NotchDistance, !mark && notchStyle_.doubled)
            .show(PieceBoxPart::NotchInset, mark)
            .show(PieceBoxPart::ClearMarks);
        view.header = tr("<b>Pique</b><br><span style='color:#7f8a96'>clique no contorno do molde "
                         "para pôr; clique num pique que já existe para tirar.</span>");
        return view;
    case Tool::TextNotch:
        view.show(PieceBoxPart::Text)
            .show(PieceBoxPart::TextHeight)
            .show(PieceBoxPart::TextInset)
            .show(PieceBoxPart::ClearMarks);
        view.header = tr("<b>Pique texto</b><br><span style='color:#7f8a96'>escreva o texto e "
                         "clique no lado do molde, onde ele fica (o texto vai para dentro).</span>");
        return view;
    case Tool::Fan:
        view.show(PieceBoxPart::FanAngle).show(PieceBoxPart::FanOpening).show(PieceBoxPart::Apply);
        view.header =
            step_ == 0 ? tr("<b>Abrir em leque</b> · 1/2<br><span style='color:#7f8a96'>clique o "
                            "ponto que fica parado (ex.: cintura)</span>")
                       : tr("<b>Abrir em leque</b> · 2/2<br><span style='color:#7f8a96'>mova até "
                            "onde o corte chega (ex.: barra) e clique, ou Enter. A prévia mostra "
                            "como fica.</span>");
        return view;
    case Tool::Dart:
        view.show(PieceBoxPart::DartWidth, dartMode_ != 1)
            .show(PieceBoxPart::DartLength, dartMode_ != 1)
            .show(PieceBoxPart::Apply);
        if (dartMode_ == 1)
            view.header = tr("<b>Transferir pence</b> · 2/2<br><span style='color:#7f8a96'>clique "
                             "no contorno onde a pence vai sair. Mesmo ângulo, mesmo bico.</span>");
        else if (dartMode_ == 2)
            view.header = tr("<b>Criar pence</b> · 2/2<br><span style='color:#7f8a96'>clique onde "
                             "fica o bico (dentro do molde), ou digite o comprimento e "
                             "Enter.</span>");
        else
            view.header = tr("<b>Pence</b> · 1/2<br><span style='color:#7f8a96'>clique num bico "
                             "(laranja) para transferir a pence, ou em qualquer ponto do contorno "
                             "para criar uma pence nova.</span>");
        return view;
    default:
        return std::nullopt;
    }
}
