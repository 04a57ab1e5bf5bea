// The pieces on the canvas: each piece's fill, cut and seam lines, notch and text strokes, graded
// sizes, grading points in the Grade tool, fold axis, inner lines, grain line and label; the
// selected side over the drawing; and the seam links with the colour of their state and chain
// marks on the sides they join. Model outlines come from the piece-geometry cache; this file
// only maps them to the screen.
#include "ui/drafting/draft_canvas.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>

#include "core/geometry/geom.h"
#include "pattern/ops/seam_link.h"
#include "pattern/piece_from_faces.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/piece_paint_rules.h"
#include "ui/drafting/model/point_grading.h"

using drafting::paint::colour;
using drafting::paint::pen;
using drafting::paint::setFontSize;

namespace {

// The entry of a piece's colour: the accent when selected, else the yellow ink.
int pieceEntry(bool selected)
{
    return selected ? theme::DraftInk : theme::DraftInkYellow;
}

} // namespace

QColor DraftCanvas::sizeColour(int i, int base)
{
    return drafting::paint::sizeColour(i, base);
}

void DraftCanvas::setDisplayFlags(const DisplayFlags& flags)
{
    // Replaces the flags as a whole, including any name or grain setting made through the two
    // setters below.
    display_ = flags;
    update();
}

void DraftCanvas::setShowNames(bool on)
{
    display_.name = on;
    update();
}

void DraftCanvas::setShowGrain(bool on)
{
    display_.grain = on;
    update();
}

void DraftCanvas::setShowSizes(bool on)
{
    // Kept apart from display_, so setDisplayFlags does not change it.
    showSizes_ = on;
    update();
}

void DraftCanvas::paintPieces(QPainter& painter)
{
    // Passed by reference through the loop, so pieces that need the hash share one computation per
    // repaint, and a repaint where none needs it pays nothing.
    std::uint64_t drawingHash = 0; // computed for the first piece that needs it
    // The id list counts only from two entries on; a single selection is recognised by sel_.piece.
    const bool multi = sel_.pieceIds.size() >= 2;
    for (const pattern::PatternPiece& piece : draft_.pieces) {
        const bool selected = QString::fromStdString(piece.id) == sel_.piece ||
                              (multi && std::find(sel_.pieceIds.begin(), sel_.pieceIds.end(),
                                                  piece.id) != sel_.pieceIds.end());
        paintPiece(painter, piece, selected, drawingHash);
    }
    painter.setBrush(Qt::NoBrush);
}

// Paints from the bottom up: fill, cut, seam, notches, other sizes, the tool's marks, fold, inner
// lines, grain and finally the label. Moving a step changes what covers what.
void DraftCanvas::paintPiece(QPainter& painter, const pattern::PatternPiece& piece, bool selected,
                             std::uint64_t& drawingHash)
{
    const PieceGeometry& g = pieceGeometry(piece);
    // Fewer than three points enclose no area, so the piece is skipped entirely, its grain line
    // and label included.
    if (g.cut.size() < 3)
        return;
    const QColor c = colour(pieceEntry(selected));
    const QPen outline = pen(c, selected ? 1.8 : 1.2);
    const bool dark = theme::palette().dark != 0;
    const QPolygonF cut = toScreenPolygon(g.cut);
    QColor fill = c;
    fill.setAlpha(selected ? 34 : (dark ? 22 : 30));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(cut, Qt::OddEvenFill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(outline);
    painter.drawPolygon(cut);
    // The seam line shows only where an allowance sets it apart from the cut line.
    if (display_.seam && std::abs(std::abs(core::geom::signedArea(g.cut)) -
                                  std::abs(core::geom::signedArea(g.seam))) > 0.01) {
        // Areas are compared without sign, so opposite winding does not count as a difference. A
        // 100 × 200 seam in a 120 × 220 cut differs by 6400 and is drawn; with no allowance the
        // dashes would only lie on the solid cut line.
        painter.setPen(pen(c, 0.8, Qt::DashLine));
        painter.drawPolygon(toScreenPolygon(g.seam));
    }
    if (display_.notches) {
        // Set again because the seam line may have left the thin dashed pen.
        painter.setPen(outline);
        for (const std::vector<core::Vec2>& mark : g.marks)
            painter.drawPolyline(toScreenPolygon(mark));
    }
    if (showSizes_ && !piece.graduacao.empty() && draft_.sizes.size() >= 2) {
        const int base = draft_.baseSizeIndex();
        for (int j = 0; j < static_cast<int>(draft_.sizes.size()); ++j) {
            // The base size is already on screen as the cut line drawn above.
            if (j == base)
                continue;
            // Builds a separate piece for each other size on each repaint, so the cost grows with
            // graded pieces times sizes.
            const pattern::PatternPiece sized =
                pattern::pieceInSize(piece, draft_.sizes[static_cast<size_t>(j)]);
            painter.setPen(pen(sizeColour(j, base), 1));
            painter.drawPolygon(toScreenPolygon(pattern::pieceOutline(sized, 0.2)));
        }
    }
    // The tool shares this painter. The steps after it set their own pens and draw only lines and
    // text, so a changed pen or brush does no harm, but a transform or clip left behind would
    // carry over to them.
    currentTool_->paintOnPiece(*this, painter, piece);
    if (piece.dobraAberta && display_.fold) {
        painter.setPen(pen(c, 1, Qt::DashDotLine));
        painter.drawLine(toScreen(piece.dobraA), toScreen(piece.dobraB));
    }
    if (display_.inner) {
        painter.setPen(pen(c, 1, Qt::DashLine));
        if (piece.linhasInternas &&
            (piece.deslocamento.length() > 1e-6 || !piece.ladoOpostoDe.empty())) {
            // The drawing's own lines do not show inside a piece moved away from them.
            if (drawingHash == 0)
                drawingHash = draft_.geometryHash() | 1u;
            // The key joins the drawing's hash with the piece's own, so a change to either one
            // asks for different lines.
            const auto& lines =
                geometryCache_.innerLines(piece, drafting::innerLinesKey(drawingHash, g.hash),
                                          [&] { return pattern::pieceInnerLines(draft_, piece); });
            for (const std::vector<core::Vec2>& line : lines)
                painter.drawPolyline(toScreenPolygon(line));
        } else {
            // Also reached by a piece that has linhasInternas on but still sits in its place,
            // where the drawing's own lines show through.
            for (const pattern::PieceMark& mark : piece.marcasInternas)
                if (mark.tipo == 4 && mark.pontos.size() >= 2)
                    painter.drawPolyline(toScreenPolygon(mark.pontos));
        }
    }
    const QPointF a = toScreen(piece.fio.a);
    const QPointF b = toScreen(piece.fio.b);
    // Measured in screen pixels, so zooming out hides a grain line too short for its two 9-pixel
    // arrowheads. The limit of 12 also keeps the division below away from zero.
    const double grainLength = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (display_.grain && grainLength > 12) {
        painter.setPen(pen(c, 1.2));
        painter.drawLine(a, b);
        // u points along the line and n across it. For a = (0, 0) and b = (100, 0), u is (1, 0)
        // and n is (0, 1), so the strokes at b end at (91, 4) and (91, -4), and those at a end at
        // (9, 4) and (9, -4).
        const QPointF u = (b - a) / grainLength;
        const QPointF n(-u.y(), u.x());
        painter.drawLine(b, b - 9 * u + 4 * n);
        painter.drawLine(b, b - 9 * u - 4 * n);
        painter.drawLine(a, a + 9 * u + 4 * n);
        painter.drawLine(a, a + 9 * u - 4 * n);
        if (piece.fio.modo == pattern::GrainMode::Vies45) {
            setFontSize(painter, 8);
            painter.drawText(QPointF(b.x() + 6, b.y()), tr("viés"));
        }
    }
    if (display_.name)
        paintPieceLabel(painter, piece, g, c);
}

// Hands placeLabel the seam in screen coordinates and callbacks that measure text, gets back a
// layout, box and font scale, and draws accordingly. Outline and text must be in the same pixel
// units for the fit to mean anything.
void DraftCanvas::paintPieceLabel(QPainter& painter, const pattern::PatternPiece& piece,
                                  const PieceGeometry& g, const QColor& c)
{
    // The fonts at a scale of the label's size, made once for each scale the placement tries.
    struct Fonts
    {
        QFont name, details;
        QFontMetricsF nameMetrics, detailsMetrics;
    };
    // Held by pointer because fontsAt returns references: the vector may move its elements as it
    // grows, but the Fonts objects stay put.
    std::vector<std::pair<double, std::unique_ptr<Fonts>>> made;
    // Size and boldness are set anew below, so the small font left by the grain text does not
    // shrink the label.
    const QFont base = painter.font();
    const auto fontsAt = [&](double f) -> const Fonts& {
        // Exact comparison is enough: a scale that differs in the last bit merely gets an entry of
        // its own.
        for (const auto& [scale, fonts] : made)
            if (scale == f)
                return *fonts;
        QFont name = base;
        name.setPointSizeF(9.5 * f);
        name.setBold(true);
        QFont details = name;
        details.setPointSizeF(8.5 * f);
        details.setBold(false);
        made.emplace_back(f, std::make_unique<Fonts>(Fonts{name, details, QFontMetricsF(name),
                                                           QFontMetricsF(details)}));
        return *made.back().second;
    };
    drafting::LabelMetrics metrics;
    // These callbacks capture locals by reference, so metrics must not be kept beyond this call.
    metrics.nameAdvance = [&](const QString& t, double f) {
        return fontsAt(f).nameMetrics.horizontalAdvance(t);
    };
    metrics.detailsAdvance = [&](const QString& t, double f) {
        return fontsAt(f).detailsMetrics.horizontalAdvance(t);
    };
    metrics.nameHeight = [&](double f) { return fontsAt(f).nameMetrics.height(); };
    metrics.detailsHeight = [&](double f) { return fontsAt(f).detailsMetrics.height(); };
    const QString details = drafting::pieceDetailsText(piece, display_.perimeter);
    std::vector<core::Vec2> seam;
    seam.reserve(g.seam.size());
    for (core::Vec2 p : g.seam) {
        const QPointF s = toScreen(p);
        seam.push_back({s.x(), s.y()});
    }
    const drafting::LabelPlacement place = drafting::placeLabel(
        seam, toScreen(piece.fio.a), toScreen(piece.fio.b), QString::fromStdString(piece.nome),
        details, toScreen(g.labelAt), metrics);
    const Fonts& fonts = fontsAt(place.fontScale);
    // Rotation, clip and font below must not reach the next piece, so both ways out of the
    // function restore the painter.
    painter.save();
    painter.setPen(c);
    painter.setFont(fonts.name);
    const QRectF& box = place.box;
    // After turning by -90 about the box centre, local x runs up the screen, so the box height
    // becomes the text's length. For a box 20 wide and 80 high the text starts at 1 - 40 = -39
    // with its baseline at ascent - 10. Only the first name line is drawn, without details, so
    // place.name must not be empty.
    if (place.layout == drafting::LabelLayout::Upright) {
        painter.translate(box.center());
        painter.rotate(-90);
        painter.drawText(
            QPointF(1 - box.height() / 2, fonts.nameMetrics.ascent() - box.width() / 2),
            place.name.front());
        painter.restore();
        return;
    }
    // Cuts the text off at the seam line, not the cut line, so a clipped label stays out of the
    // allowance.
    if (place.clipped) {
        QPainterPath clip;
        QPolygonF polygon;
        for (core::Vec2 p : seam)
            polygon << QPointF(p.x, p.y);
        clip.addPolygon(polygon);
        painter.setClipPath(clip);
    }
    double top = box.top();
    for (const QString& line : place.name) {
        painter.drawText(QPointF(box.left() + 1, top + fonts.nameMetrics.ascent()), line);
        top += fonts.nameMetrics.height();
    }
    if (place.layout == drafting::LabelLayout::TwoLines) {
        painter.setFont(fonts.details);
        painter.drawText(QPointF(box.left() + 1, top + 2 + fonts.detailsMetrics.ascent()), details);
    }
    painter.restore();
}

void DraftCanvas::paintSelectedSide(QPainter& painter)
{
    const pattern::PatternPiece* piece = draft_.findPiece(sel_.piece.toStdString());
    // A negative side means the piece is selected as a whole. The range check below covers an
    // index that the current geometry no longer has.
    if (!piece || sel_.side < 0)
        return;
    const PieceGeometry& g = pieceGeometry(*piece);
    if (static_cast<size_t>(sel_.side) >= g.edges.size())
        return;
    QPen side = pen(theme::DraftInk, 3.2);
    side.setCapStyle(Qt::RoundCap);
    painter.setPen(side);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(toScreenPolygon(g.edges[static_cast<size_t>(sel_.side)]));
}

void DraftCanvas::paintSeamLinks(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    // Worked out once for the whole loop, as the status lookup needs the same value for each link,
    // and skipped when there are no links.
    const std::uint64_t fingerprint = draft_.links.empty() ? 0 : draft_.fingerprint();
    for (const pattern::SeamLink& link : draft_.links) {
        const QColor c = colour(
            drafting::linkColourEntry(linkStatuses_.get(draft_, fingerprint, link), link.ativo));
        // If the destination piece is gone, its run is skipped but the origin sides below still
        // get their marks.
        if (const pattern::PatternPiece* dest = draft_.findPiece(link.destinoMolde)) {
            const PieceGeometry& g = pieceGeometry(*dest);
            std::vector<core::Vec2> run;
            // Strings the sides together in the order the link lists them, so the run is drawn as
            // one line with one mark at its middle. Side ids come from arestas and points from
            // g.edges, paired by index, so the loop stops at the shorter of the two.
            for (const std::string& side : link.destinoLados)
                for (size_t e = 0; e < dest->arestas.size() && e < g.edges.size(); ++e)
                    if (dest->arestas[e].id == side)
                        run.insert(run.end(), g.edges[e].begin(), g.edges[e].end());
            if (run.size() >= 2) {
                painter.setPen(pen(c, 2, Qt::DotLine));
                painter.drawPolyline(toScreenPolygon(run));
                drawLinkMark(painter, toScreen(drafting::polylineMidpoint(run)), c, 1);
            }
        }
        // Origin sides get only a smaller mark at the middle of each side, with no dotted line. A
        // missing piece is passed over without stopping the rest.
        for (const pattern::LinkSide& origin : link.origem) {
            const pattern::PatternPiece* from = draft_.findPiece(origin.molde);
            if (!from)
                continue;
            const PieceGeometry& g = pieceGeometry(*from);
            for (size_t e = 0; e < from->arestas.size() && e < g.edges.size(); ++e)
                if (from->arestas[e].id == origin.lado && !g.edges[e].empty())
                    drawLinkMark(painter, toScreen(drafting::polylineMidpoint(g.edges[e])), c,
                                 0.75);
        }
    }
}

// Takes a screen position, so the mark keeps its size at any zoom; k scales it as a whole. The
// save and restore also bring back the empty brush set by the caller.
void DraftCanvas::drawLinkMark(QPainter& painter, QPointF at, const QColor& c, double k)
{
    painter.save();
    painter.translate(at);
    painter.rotate(-35);
    painter.setBrush(colour(theme::DraftBg));
    painter.setPen(pen(c, k * 1.6));
    // Two overlapping links of a chain.
    painter.drawRoundedRect(QRectF(-8 * k, -3 * k, 9 * k, 6 * k), 3 * k, 3 * k);
    // The first ring spans -8k … k and this one -k … 8k, so they overlap by 2k around the marked
    // point. The background fill lets this ring cover the end of the first, and the 3k radius,
    // half the height, rounds the ends fully.
    painter.drawRoundedRect(QRectF(-k, -3 * k, 9 * k, 6 * k), 3 * k, 3 * k);
    painter.restore();
}
