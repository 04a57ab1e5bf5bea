/*
 * Lets the user choose one contour point for grading and draws the grading of the pieces over
 * them. A click passes two checks, the draft's sizes and then a vertex under the mouse, before
 * selectGradingPoint stores the piece id and vertex index. Painting reads that same pair to
 * highlight the chosen point, so a change to it has to be followed by a refresh. Offsets are
 * looked up by size name and drawn from the vertex they belong to.
 */
#include "ui/drafting/tools/grade_tool.h"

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

} // namespace

void GradeTool::selectGradingPoint(const QString& pieceId, int vertex)
{
    piece_ = pieceId;
    vertex_ = vertex;
    // An empty id clears the chosen point but leaves the canvas's selected piece alone. The -1
    // selects the piece without a side.
    if (!pieceId.isEmpty())
        boundHost().selectPiece(pieceId, -1);
    boundHost().refresh();
}

void GradeTool::click(ToolHost& host, core::Vec2, const pattern::SnapHit&)
{
    // Sizes are checked before the pick, so with fewer than two the click only asks for them, even
    // when it lands on a vertex. The callback may be unset, and the click then does nothing.
    if (host.draft().sizes.size() < 2) {
        if (onSizesNeeded)
            onSizesNeeded();
        return;
    }
    const PiecePick pick = host.pickPiecePoint(host.mousePos(), QString());
    // A pick can name a piece and still have no vertex, as on the middle of a side; that must not
    // replace the point chosen before.
    if (pick.piece.isEmpty() || pick.vertex < 0) {
        host.report(tr("Clique num ponto numerado do contorno de um molde."));
        return;
    }
    selectGradingPoint(pick.piece, pick.vertex);
}

// The numbered points: the chosen one large in orange, graded ones green with a line to each
// size's position, points where the contour runs on as small rings without a number.
void GradeTool::paintOnPiece(const ToolHost& host, QPainter& painter,
                             const pattern::PatternPiece& piece) const
{
    const pattern::Draft& draft = host.draft();
    paint::setFontSize(painter, 8);
    const int base = draft.baseSizeIndex();
    const bool hasSizes = draft.sizes.size() >= 2;
    const bool edited = QString::fromStdString(piece.id) == piece_;
    for (int j = 0; j < static_cast<int>(piece.vertices.size()); ++j) {
        const core::Vec2 v = piece.vertices[static_cast<size_t>(j)].pos;
        const QPointF p = host.toScreen(v);
        const PointGrading grading = pointGradingOf(piece, j);
        if (!grading.empty() && hasSizes) {
            for (int k = 0; k < static_cast<int>(draft.sizes.size()); ++k) {
                const auto at = grading.find(draft.sizes[static_cast<size_t>(k)]);
                // A size without an entry in this point's grading gets no line or mark.
                if (at == grading.end())
                    continue;
                const QColor sc = paint::sizeColour(k, base);
                // The offset is added in draft coordinates before the conversion to the screen, so
                // the line scales with the zoom.
                const QPointF q = host.toScreen(v + at->second);
                painter.setPen(pen(sc, 1));
                painter.drawLine(p, q);
                paint::drawMark(painter, q, sc, 2.5, 0, true);
            }
        }
        int entry = theme::DraftInkGrey;
        double radius = 4, width = 1.4;
        // The order of these cases matters: chosen comes first, so a chosen point that is also
        // graded shows orange, and smooth comes last, so a smooth point that is chosen or graded
        // still gets its number.
        if (edited && j == vertex_) {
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
        // Labels count from 1 while vertex_ counts from 0: the point labelled 3 is vertex 2.
        painter.drawText(QPointF(p.x() + 6, p.y() - 6), QString::number(j + 1));
    }
}

QString GradeTool::hint(const HintContext& c) const
{
    return c.hasSizes ? tr("Graduar: clique num ponto numerado e diga quanto ele anda em cada "
                           "tamanho (tabela ou incremento). Copiar/Colar leva para outro ponto. "
                           "Pontinhos sem número (meio de curva) acompanham sozinhos.")
                      : tr("Graduar: primeiro defina os tamanhos (P M G GG…) no botão da caixa.");
}

std::unique_ptr<DraftingTool> makeGradeTool()
{
    return std::make_unique<GradeTool>();
}

} // namespace drafting
