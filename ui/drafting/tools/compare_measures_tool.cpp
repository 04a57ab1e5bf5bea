// The CompareMeasures tool: clicks pick the sides of pieces into two groups (a second click
// takes a side out), Space or Enter switches the group being picked, and the piece box shows the
// groups' lengths in every size, with the seam link that can be made of them. The groups live
// with the canvas, whose commands (the link button, the page) work on them and keep them when
// the tool ends.
#include <QPainter>

#include "core/units/units.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;
using paint::pen;

class CompareMeasuresTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::CompareMeasures; }
    int step() const override { return 0; }
    void cancel() override {}

    // The side is the one under the unsnapped mouse; on a vertex, the side nearest the mouse,
    // not the one that starts there.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        const core::Vec2 p = host.mousePos();
        const PiecePick pick = host.pickPiecePoint(p, QString());
        const pattern::PatternPiece* piece = host.draft().findPiece(pick.piece.toStdString());
        if (!piece) {
            host.report(tr("Clique num lado de um molde."));
            return;
        }
        const int side =
            pick.vertex >= 0 ? pattern::pieceops::nearestOnContour(*piece, p) : pick.side;
        if (side >= 0 && static_cast<size_t>(side) < piece->arestas.size())
            host.pickCompareSide({piece->id, side});
        host.refresh();
    }
    // A typed point clicks where the mouse is, as the tool takes no typed value of its own.
    bool typed(ToolHost& host, const QString& text, QString* error) override
    {
        return typedPoint(host, text, error);
    }

    bool key(ToolHost& host, int key, Qt::KeyboardModifiers) override
    {
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
            return false;
        host.toggleLinkGroup();
        return true;
    }

    // The picked sides in their group's colour with their lengths, and the side under the
    // pointer dashed in the active group's colour.
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                    QString* caption) const override
    {
        if (layer != Layer::OverLinks)
            return;
        const pattern::Draft& draft = host.draft();
        const ComparePick& compare = host.comparePick();
        painter.setBrush(Qt::NoBrush);
        paint::setFontSize(painter, 8.5);
        const int entries[] = {theme::DraftInkTeal, theme::DraftInkCoral};
        for (int group = 0; group < 2; ++group) {
            for (const CompareSide& s : compare.groups[static_cast<size_t>(group)]) {
                const pattern::PatternPiece* piece = draft.findPiece(s.piece);
                if (!piece || s.side < 0 || static_cast<size_t>(s.side) >= piece->arestas.size())
                    continue;
                const std::vector<core::Vec2> polyline =
                    pattern::edgePolyline(*piece, s.side, 0.05);
                painter.setPen(pen(entries[group], 4));
                painter.drawPolyline(host.screenPolygon(polyline));
                const QPointF middle = host.toScreen(polyline[polyline.size() / 2]);
                painter.setPen(pen(entries[group], 1));
                painter.drawText(QPointF(middle.x() + 8, middle.y() - 6),
                                 units::format(pattern::edgeLength(*piece, s.side)));
            }
        }
        if (!host.pointerInside())
            return;
        const core::Vec2 mouse = host.mousePos();
        const PiecePick pick = host.pickPiecePoint(mouse, QString());
        const pattern::PatternPiece* piece = draft.findPiece(pick.piece.toStdString());
        if (!piece)
            return;
        const int side =
            pick.vertex < 0 ? pick.side : pattern::pieceops::nearestOnContour(*piece, mouse);
        if (side < 0 || static_cast<size_t>(side) >= piece->arestas.size())
            return;
        painter.setPen(pen(entries[compare.active], 2, Qt::DashLine));
        painter.drawPolyline(host.screenPolygon(pattern::edgePolyline(*piece, side, 0.05)));
        *caption = tr("grupo %1 · %2")
                       .arg(compare.active + 1)
                       .arg(units::format(pattern::edgeLength(*piece, side)));
    }

    std::optional<PieceBoxView> pieceBox(const ToolHost& host) const override
    {
        const ComparePick& compare = host.comparePick();
        PieceBoxView view;
        view.show(PieceBoxPart::Info).show(PieceBoxPart::LinkButtons);
        view.header =
            tr("<b>Comparar medidas</b><br><span style='color:#7f8a96'>clique nos lados de "
               "cada grupo (clique de novo tira). Espaço troca de grupo.</span>");
        view.info = comparePanelText(host.draft(), compare, theme::palette().dark != 0);
        view.groupToggle = groupToggleText(compare.active);
        view.linkEnabled = !compare.groups[0].empty() && !compare.groups[1].empty();
        return view;
    }

    QString hint(const HintContext& c) const override
    {
        return tr("Comparar: clique nos lados do grupo %1 (ex.: cava da frente e das costas); "
                  "Espaço troca de grupo (ex.: cabeça da manga). A diferença aparece na caixa.")
            .arg(c.compareGroup);
    }
};

} // namespace

std::unique_ptr<DraftingTool> makeCompareMeasuresTool()
{
    return std::make_unique<CompareMeasuresTool>();
}

} // namespace drafting
