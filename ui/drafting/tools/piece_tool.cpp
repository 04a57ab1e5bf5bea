// The Piece tool: a click inside a closed region of the drawing's lines makes the region a piece
// with the new pieces' allowance, or selects the piece already made of it. The region under the
// pointer is filled before the click.
#include <QPainter>
#include <QPolygonF>

#include "core/units/units.h"
#include "pattern/ops/piece_edits.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/piece_click_rules.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class PieceTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Piece; }
    int step() const override { return 0; }
    void cancel() override {}

    // The region is the one under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        const core::Vec2 p = host.mousePos();
        const std::vector<pattern::Face>& faces = host.regions();
        const int index = pattern::faceAt(faces, p);
        if (index < 0) {
            host.report(tr("Clique dentro de uma área fechada pelas linhas."));
            return;
        }
        const pattern::Face face = faces[static_cast<size_t>(index)]; // the edit rebuilds the list
        if (const int existing = pieceOfRegion(host.draft(), host.geometry(), face);
            existing >= 0) {
            const pattern::PatternPiece& piece = host.draft().pieces[static_cast<size_t>(existing)];
            const QString name = QString::fromStdString(piece.nome);
            host.selectPiece(QString::fromStdString(piece.id), -1);
            host.report(tr("Esse molde já existe: %1.").arg(name));
            return;
        }
        std::string id;
        const pattern::PatternPiece made =
            pattern::pieceops::regionPiece(face, p, shared().newPieceAllowance);
        host.runInPlace("Molde", [&](pattern::Draft& d) { id = d.addPiece(made); });
        const pattern::PatternPiece* piece = host.draft().findPiece(id);
        if (!piece)
            return;
        const QString name = QString::fromStdString(piece->nome);
        const qsizetype sides = static_cast<qsizetype>(piece->arestas.size());
        host.selectPiece(QString::fromStdString(id), -1);
        host.report(tr("Molde criado: %1 (%2 lados, %3).")
                        .arg(name)
                        .arg(sides)
                        .arg(units::formatArea(face.area)));
    }

    std::optional<core::Vec2> hover(ToolHost& host, core::Vec2 pointer) override
    {
        region_ = pattern::faceAt(host.regions(), pointer);
        return std::nullopt;
    }
    void paintUnderLines(ToolHost& host, QPainter& painter) const override
    {
        if (region_ < 0 || !host.pointerInside())
            return;
        const std::vector<pattern::Face>& faces = host.regions();
        if (static_cast<size_t>(region_) >= faces.size())
            return;
        QPolygonF outline;
        for (core::Vec2 p : faces[static_cast<size_t>(region_)].outline)
            outline.append(host.toScreen(p));
        painter.setPen(paint::pen(theme::DraftInk, 2));
        painter.setBrush(paint::colour(theme::DraftInk, 60));
        painter.drawPolygon(outline);
        painter.setBrush(Qt::NoBrush);
    }

    QString hint(const HintContext&) const override
    {
        return tr("Molde: clique dentro de uma área fechada pelas linhas. O molde nasce com a "
                  "margem padrão; depois selecione uma aresta para mudar a margem e o canto.");
    }

  private:
    int region_ = -1; // the index of the region under the pointer among the host's regions
};

} // namespace

std::unique_ptr<DraftingTool> makePieceTool()
{
    return std::make_unique<PieceTool>();
}

} // namespace drafting
