/*
 * Gathers sides of pieces into two groups and measures one group against the other. A mouse
 * position is turned into a side by the same rule in click and in paintLayer, so the dashed side
 * is the one a click would pick. The state is compare_: clicks change its groups, the keys change
 * its active index, and the painted lengths, the box and the seam link are worked out from it when
 * asked for. Sides are stored as a piece id and an index, and painting looks them up again in the
 * current draft.
 */
#include "ui/drafting/tools/compare_measures_tool.h"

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

} // namespace

void CompareMeasuresTool::toggleLinkGroup()
{
    // Flips 0 to 1 and 1 to 0. The value must stay in that range, because paintLayer uses it as an
    // index into its two colours.
    compare_.active = 1 - compare_.active;
    boundHost().refresh();
}

void CompareMeasuresTool::clearLinkGroups()
{
    // One assignment resets the groups and the active index together, so picking starts again in
    // group 1.
    compare_ = ComparePick{};
    boundHost().refresh();
}

double CompareMeasuresTool::linkGroupLength(int group, const std::string& size) const
{
    // Checked before the cast: a negative group would become a huge size_t and index far outside
    // the groups.
    if (group < 0 || group > 1)
        return 0;
    return groupLength(boundHost().draft(), compare_.groups[static_cast<size_t>(group)], size);
}

bool CompareMeasuresTool::linkFromGroups(pattern::SeamLink& out, QString* error) const
{
    // The qualifier is needed: inside the class the plain name finds this member, which hides the
    // free function that does the work.
    return drafting::linkFromGroups(boundHost().draft(), compare_, out, error);
}

void CompareMeasuresTool::click(ToolHost& host, core::Vec2, const pattern::SnapHit&)
{
    const core::Vec2 p = host.mousePos();
    const PiecePick pick = host.pickPiecePoint(p, QString());
    // A click away from the pieces finds no piece here; it is reported and leaves both groups as
    // they are.
    const pattern::PatternPiece* piece = host.draft().findPiece(pick.piece.toStdString());
    if (!piece) {
        host.report(tr("Clique num lado de um molde."));
        return;
    }
    // A vertex is shared by two sides, so there the mouse position decides between them.
    const int side = pick.vertex >= 0 ? pattern::pieceops::nearestOnContour(*piece, p) : pick.side;
    // The sign is tested before the cast, so a pick without a side (-1) adds nothing. On a piece
    // of four sides the indices 0 to 3 pass.
    if (side >= 0 && static_cast<size_t>(side) < piece->arestas.size())
        pickCompareSide(compare_, {piece->id, side});
    host.refresh();
}

bool CompareMeasuresTool::key(ToolHost&, int key, Qt::KeyboardModifiers)
{
    // False leaves the key unused here, so it can still serve elsewhere.
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        return false;
    toggleLinkGroup();
    return true;
}

// The picked sides in their group's colour with their lengths, and the side under the pointer
// dashed in the active group's colour.
void CompareMeasuresTool::paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                                     QString* caption) const
{
    // On other layers nothing is drawn and *caption keeps its value.
    if (layer != Layer::OverLinks)
        return;
    const pattern::Draft& draft = host.draft();
    painter.setBrush(Qt::NoBrush);
    paint::setFontSize(painter, 8.5);
    // Indexed by group, and further down by compare_.active: group 1 is teal, group 2 coral.
    const int entries[] = {theme::DraftInkTeal, theme::DraftInkCoral};
    for (int group = 0; group < 2; ++group) {
        for (const CompareSide& s : compare_.groups[static_cast<size_t>(group)]) {
            const pattern::PatternPiece* piece = draft.findPiece(s.piece);
            // The groups outlive drafts, so a stored side may have no piece or no such index in
            // this one. It is skipped, not removed from its group.
            if (!piece || s.side < 0 || static_cast<size_t>(s.side) >= piece->arestas.size())
                continue;
            const std::vector<core::Vec2> polyline = pattern::edgePolyline(*piece, s.side, 0.05);
            painter.setPen(pen(entries[group], 4));
            painter.drawPolyline(host.screenPolygon(polyline));
            const QPointF middle = host.toScreen(polyline[polyline.size() / 2]);
            painter.setPen(pen(entries[group], 1));
            // The offset is in widget coordinates, added after toScreen, so the label keeps its
            // distance from the side at every zoom.
            painter.drawText(QPointF(middle.x() + 8, middle.y() - 6),
                             units::format(pattern::edgeLength(*piece, s.side)));
        }
    }
    // The picked sides stay visible with the pointer outside; the dashed side and the caption need
    // it inside.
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
    // Drawn after the picked sides, so the dashes remain visible on a side that is already in a
    // group.
    painter.setPen(pen(entries[compare_.active], 2, Qt::DashLine));
    painter.drawPolyline(host.screenPolygon(pattern::edgePolyline(*piece, side, 0.05)));
    *caption = tr("grupo %1 · %2")
                   .arg(compare_.active + 1)
                   .arg(units::format(pattern::edgeLength(*piece, side)));
}

std::optional<PieceBoxView> CompareMeasuresTool::pieceBox(const ToolHost& host) const
{
    PieceBoxView view;
    view.show(PieceBoxPart::Info).show(PieceBoxPart::LinkButtons);
    view.header = tr("<b>Comparar medidas</b><br><span style='color:#7f8a96'>clique nos lados de "
                     "cada grupo (clique de novo tira). Espaço troca de grupo.</span>");
    view.info = comparePanelText(host.draft(), compare_, theme::palette().dark != 0);
    view.groupToggle = groupToggleText(compare_.active);
    // Asks just that neither group is empty. Whether the sides really make a link is decided in
    // linkFromGroups, which can still refuse with a reason.
    view.linkEnabled = !compare_.groups[0].empty() && !compare_.groups[1].empty();
    return view;
}

QString CompareMeasuresTool::hint(const HintContext& c) const
{
    // The group number comes from the context, not from compare_.
    return tr("Comparar: clique nos lados do grupo %1 (ex.: cava da frente e das costas); "
              "Espaço troca de grupo (ex.: cabeça da manga). A diferença aparece na caixa.")
        .arg(c.compareGroup);
}

std::unique_ptr<DraftingTool> makeCompareMeasuresTool()
{
    return std::make_unique<CompareMeasuresTool>();
}

} // namespace drafting
