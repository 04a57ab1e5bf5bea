// The Grade tool: a click on a numbered contour point of a piece chooses the point whose offsets
// in every size the grading box edits (the draft needs two sizes first; without them the page is
// asked for them). While the tool is up, every piece shows its numbered points, each graded
// point with its offsets in the sizes' colours. The chosen point lives with the canvas, whose
// point grading commands and box work on it.
#include <QPainter>

#include "pattern/piece_geometry.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/point_grading.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;
using paint::colour;
using paint::pen;

class GradeTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Grade; }
    int step() const override { return 0; }
    void cancel() override {}

    // The point is the one under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        if (host.draft().sizes.size() < 2) {
            host.requestSizes();
            return;
        }
        const PiecePick pick = host.pickPiecePoint(host.mousePos(), QString());
        if (pick.piece.isEmpty() || pick.vertex < 0) {
            host.report(tr("Clique num ponto numerado do contorno de um molde."));
            return;
        }
        host.selectGradingPoint(pick.piece, pick.vertex);
    }
    // A typed point clicks where the mouse is, as the tool takes no typed value of its own.
    bool typed(ToolHost& host, const QString& text, QString* error) override
    {
        return typedPoint(host, text, error);
    }

    bool showsGradingBox() const override { return true; }

    // The numbered points: the chosen one large in orange, graded ones green with a line to
    // each size's position, points where the contour runs on as small rings without a number.
    void paintOnPiece(const ToolHost& host, QPainter& painter,
                      const pattern::PatternPiece& piece) const override
    {
        const pattern::Draft& draft = host.draft();
        paint::setFontSize(painter, 8);
        const int base = draft.baseSizeIndex();
        const bool hasSizes = draft.sizes.size() >= 2;
        const auto [gradingPiece, gradingVertex] = host.gradingSelection();
        const bool edited = QString::fromStdString(piece.id) == gradingPiece;
        for (int j = 0; j < static_cast<int>(piece.vertices.size()); ++j) {
            const core::Vec2 v = piece.vertices[static_cast<size_t>(j)].pos;
            const QPointF p = host.toScreen(v);
            const PointGrading grading = pointGradingOf(piece, j);
            if (!grading.empty() && hasSizes) {
                for (int k = 0; k < static_cast<int>(draft.sizes.size()); ++k) {
                    const auto at = grading.find(draft.sizes[static_cast<size_t>(k)]);
                    if (at == grading.end())
                        continue;
                    const QColor sc = paint::sizeColour(k, base);
                    const QPointF q = host.toScreen(v + at->second);
                    painter.setPen(pen(sc, 1));
                    painter.drawLine(p, q);
                    paint::drawMark(painter, q, sc, 2.5, 0, true);
                }
            }
            int entry = theme::DraftInkGrey;
            double radius = 4, width = 1.4;
            if (edited && j == gradingVertex) {
                entry = theme::DraftInkOrange;
                radius = 6;
                width = 2.4;
            } else if (!grading.empty()) {
                entry = theme::DraftInkGreen;
            } else if (pattern::isSmoothVertex(piece, j, 12)) {
                paint::drawMark(painter, p, colour(theme::DraftRulerTick), 2, 1, false);
                continue;
            }
            paint::drawMark(painter, p, colour(entry), radius, width, false);
            painter.setPen(pen(entry, width));
            painter.drawText(QPointF(p.x() + 6, p.y() - 6), QString::number(j + 1));
        }
    }

    QString hint(const HintContext& c) const override
    {
        return c.hasSizes
                   ? tr("Graduar: clique num ponto numerado e diga quanto ele anda em cada "
                        "tamanho (tabela ou incremento). Copiar/Colar leva para outro ponto. "
                        "Pontinhos sem número (meio de curva) acompanham sozinhos.")
                   : tr("Graduar: primeiro defina os tamanhos (P M G GG…) no botão da caixa.");
    }
};

} // namespace

std::unique_ptr<DraftingTool> makeGradeTool()
{
    return std::make_unique<GradeTool>();
}

} // namespace drafting
