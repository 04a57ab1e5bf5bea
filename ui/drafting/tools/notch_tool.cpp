// The Notch tool: a click on a piece's seam line puts a notch of the piece box's style there
// (the magnet catches the middle and the ends of the side), a click on an existing notch takes
// it off. The place under the pointer holds the cursor and is ringed with what the click does.
#include <QPainter>

#include "core/units/units.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class NotchTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Notch; }
    int step() const override { return 0; }
    // The place under the pointer stays until the pointer moves.
    void cancel() override {}

    // The place is the one at the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        const NotchTarget target = targetAt(host, host.mousePos());
        const std::string id = target.piece.toStdString();
        const pattern::PatternPiece* piece = host.draft().findPiece(id);
        if (!piece || target.side < 0 ||
            static_cast<size_t>(target.side) >= piece->arestas.size()) {
            host.report(tr("Clique na linha de costura de um molde."));
            return;
        }
        if (target.notch < 0) {
            const pattern::PieceNotch notch =
                styledNotch(shared().notch, shared().notchInset,
                            piece->arestas[static_cast<size_t>(target.side)].id, target.along);
            host.runInPlace("Pique",
                            [&](pattern::Draft& d) { d.findPiece(id)->piques.push_back(notch); });
        } else {
            host.runInPlace("Tirar pique", [&](pattern::Draft& d) {
                std::vector<pattern::PieceNotch>& notches = d.findPiece(id)->piques;
                if (static_cast<size_t>(target.notch) < notches.size())
                    notches.erase(notches.begin() + target.notch);
            });
        }
        host.selectPiece(target.piece, target.side);
        target_ = targetAt(host, host.mousePos());
    }

    // The cursor sits on the place of the seam line under the pointer.
    std::optional<core::Vec2> hover(ToolHost& host, core::Vec2 pointer) override
    {
        target_ = targetAt(host, pointer);
        if (target_.piece.isEmpty())
            return std::nullopt;
        return target_.point;
    }
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer, QString*) const override
    {
        if (layer != Layer::UnderPoints || target_.piece.isEmpty() || !host.pointerInside())
            return;
        const QPointF p = host.toScreen(target_.point);
        const bool removes = target_.notch >= 0;
        painter.setPen(paint::pen(removes ? theme::CutAway : theme::DraftMarked, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(p, 6, 6);
        paint::setFontSize(painter, 8.5);
        painter.drawText(QPointF(p.x() + 9, p.y() - 8),
                         removes ? tr("tirar pique")
                                 : tr("pique a %1").arg(units::format(target_.along)));
    }

    std::optional<PieceBoxView> pieceBox(const ToolHost&) const override
    {
        const NotchStyle& style = shared().notch;
        const bool mark = style.type == 3 || style.type == 4; // X and button sit inside the piece
        PieceBoxView view;
        view.show(PieceBoxPart::NotchShape)
            .show(PieceBoxPart::NotchWidth)
            .show(PieceBoxPart::NotchDepth, !mark)
            .show(PieceBoxPart::NotchDouble, !mark)
            .show(PieceBoxPart::NotchDistance, !mark && style.doubled)
            .show(PieceBoxPart::NotchInset, mark)
            .show(PieceBoxPart::ClearMarks);
        view.header = tr("<b>Pique</b><br><span style='color:#7f8a96'>clique no contorno do molde "
                         "para pôr; clique num pique que já existe para tirar.</span>");
        return view;
    }

    QString hint(const HintContext&) const override
    {
        return tr("Pique: clique na linha de costura de um molde (ímã no meio e nas pontas da "
                  "aresta). Clicar num pique tira. Tipo e medidas no painel.");
    }

  private:
    static NotchTarget targetAt(const ToolHost& host, core::Vec2 p)
    {
        return notchTargetAt(host.draft(), host.geometry(), p, host.pickRadius());
    }

    NotchTarget target_; // the place under the pointer; an empty piece for none
};

} // namespace

std::unique_ptr<DraftingTool> makeNotchTool()
{
    return std::make_unique<NotchTool>();
}

} // namespace drafting
