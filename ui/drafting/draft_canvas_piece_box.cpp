// What the piece box shows for the current tool and step: its header, the rows and buttons the
// tool needs, the walk or comparison text in its information label, and the canvas's notch
// style in the notch rows. Every text is written in the dark theme's colours and recoloured for
// the current theme each time it is set.
#include "ui/drafting/draft_canvas.h"

#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/model/compare_groups.h"
#include "ui/foundation/theme.h"

namespace {

bool isFinishingTool(DraftCanvas::Tool t)
{
    using Tool = DraftCanvas::Tool;
    return t == Tool::Notch || t == Tool::SeamAllowance || t == Tool::Hem || t == Tool::TextNotch;
}

bool isStepTool(DraftCanvas::Tool t)
{
    using Tool = DraftCanvas::Tool;
    return t == Tool::Fan || t == Tool::Dart || t == Tool::WalkPiece || t == Tool::CompareMeasures;
}

} // namespace

void DraftCanvas::refreshPieceBox()
{
    if (!boxes_ || !boxes_->piece)
        return;
    Boxes& b = *boxes_;
    if (!isFinishingTool(tool_) && !isStepTool(tool_)) {
        b.piece->hide();
        return;
    }
    b.piece->show();
    b.piece->raise();
    for (QWidget* row : b.finishRow)
        row->hide();
    auto setHeader = [&](const QString& text) { b.pieceHeader->setText(theme::recolor(text)); };
    auto row = [&](int index, bool on) { b.finishRow[static_cast<size_t>(index)]->setVisible(on); };
    if (isFinishingTool(tool_)) {
        for (QWidget* r : b.fanDartRow)
            r->hide();
        for (QWidget* w :
             std::initializer_list<QWidget*>{b.info, b.apply, b.walkInvert, b.walkNotch,
                                             b.walkAttach, b.groupToggle, b.link, b.clearGroups})
            w->hide();
        const int kind = notchStyle_.type;
        const bool mark = kind == 3 || kind == 4; // X and button sit inside the piece
        switch (tool_) {
        case Tool::SeamAllowance:
            row(Boxes::Margin, !finish_.fold);
            row(Boxes::Fold, true);
            row(Boxes::Convert, true);
            setHeader(tr("<b>Margem de costura</b><br><span style='color:#7f8a96'>clique nos lados "
                         "dos moldes que recebem esta margem (ou viram dobra).</span>"));
            break;
        case Tool::Hem:
            row(Boxes::HemFolds, true);
            row(Boxes::HemWidth, true);
            row(Boxes::HemTurn, finish_.hemFolds >= 2);
            row(Boxes::HemNotches, true);
            setHeader(tr("<b>Barra</b><br><span style='color:#7f8a96'>clique no lado da barra. As "
                         "laterais saem espelhadas nas dobras.</span>"));
            break;
        case Tool::Notch:
            row(Boxes::NotchShape, true);
            row(Boxes::NotchWidth, true);
            row(Boxes::NotchDepth, !mark);
            row(Boxes::NotchDouble, !mark);
            row(Boxes::NotchDistance, !mark && notchStyle_.doubled);
            row(Boxes::NotchInset, mark);
            row(Boxes::ClearMarks, true);
            setHeader(tr("<b>Pique</b><br><span style='color:#7f8a96'>clique no contorno do molde "
                         "para pôr; clique num pique que já existe para tirar.</span>"));
            break;
        default: // TextNotch
            row(Boxes::Text, true);
            row(Boxes::TextHeight, true);
            row(Boxes::TextInset, true);
            row(Boxes::ClearMarks, true);
            setHeader(
                tr("<b>Pique texto</b><br><span style='color:#7f8a96'>escreva o texto e "
                   "clique no lado do molde, onde ele fica (o texto vai para dentro).</span>"));
            break;
        }
        syncNotchControls();
        fitBoxToContents(b.piece);
        return;
    }
    const bool fan = tool_ == Tool::Fan;
    const bool dart = tool_ == Tool::Dart;
    const bool walk = tool_ == Tool::WalkPiece;
    const bool compare = tool_ == Tool::CompareMeasures;
    b.fanDartRow[Boxes::FanAngle]->setVisible(fan);
    b.fanDartRow[Boxes::FanOpening]->setVisible(fan);
    b.fanDartRow[Boxes::DartWidth]->setVisible(dart && dartMode_ != 1);
    b.fanDartRow[Boxes::DartLength]->setVisible(dart && dartMode_ != 1);
    b.apply->setVisible(fan || dart);
    b.info->setVisible(walk || compare);
    for (QPushButton* button : {b.walkInvert, b.walkNotch, b.walkAttach})
        button->setVisible(walk && step_ == 2);
    for (QPushButton* button : {b.groupToggle, b.link, b.clearGroups})
        button->setVisible(compare);
    if (compare) {
        setHeader(tr("<b>Comparar medidas</b><br><span style='color:#7f8a96'>clique nos lados de "
                     "cada grupo (clique de novo tira). Espaço troca de grupo.</span>"));
        b.info->setText(theme::recolor(
            drafting::comparePanelText(draft_, compare_, theme::palette().dark != 0)));
        b.groupToggle->setText(drafting::groupToggleText(compare_.active));
        b.link->setEnabled(!compare_.groups[0].empty() && !compare_.groups[1].empty());
        fitBoxToContents(b.piece);
        return;
    }
    if (walk) {
        setHeader(step_ == 0   ? tr("<b>Caminhar molde</b> · 1/3<br><span style='color:#7f8a96'>"
                                      "clique no contorno do molde que fica parado, onde a costura "
                                      "começa</span>")
                  : step_ == 1 ? tr("<b>Caminhar molde</b> · 2/3<br><span style='color:#7f8a96'>"
                                    "clique no contorno do outro molde, no ponto que costura com "
                                    "o primeiro</span>")
                               : tr("<b>Caminhar molde</b> · 3/3<br><span style='color:#7f8a96'>"
                                    "mova o mouse ao longo da costura (setas: 1 mm; Shift: 1 cm). "
                                    "Clique ou Esc termina.</span>"));
        b.info->setText(theme::recolor(walkReport()));
        fitBoxToContents(b.piece);
        return;
    }
    if (fan)
        setHeader(step_ == 0
                      ? tr("<b>Abrir em leque</b> · 1/2<br><span style='color:#7f8a96'>clique o "
                           "ponto que fica parado (ex.: cintura)</span>")
                      : tr("<b>Abrir em leque</b> · 2/2<br><span style='color:#7f8a96'>mova até "
                           "onde o corte chega (ex.: barra) e clique, ou Enter. A prévia mostra "
                           "como fica.</span>"));
    else if (dartMode_ == 1)
        setHeader(tr("<b>Transferir pence</b> · 2/2<br><span style='color:#7f8a96'>clique no "
                     "contorno onde a pence vai sair. Mesmo ângulo, mesmo bico.</span>"));
    else if (dartMode_ == 2)
        setHeader(tr("<b>Criar pence</b> · 2/2<br><span style='color:#7f8a96'>clique onde fica o "
                     "bico (dentro do molde), ou digite o comprimento e Enter.</span>"));
    else
        setHeader(tr("<b>Pence</b> · 1/2<br><span style='color:#7f8a96'>clique num bico (laranja) "
                     "para transferir a pence, ou em qualquer ponto do contorno para criar uma "
                     "pence nova.</span>"));
    if (fan && b.fanDartUpdating) {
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
