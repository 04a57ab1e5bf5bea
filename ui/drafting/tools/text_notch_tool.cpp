// The text is drawn on the side under the mouse before the click puts it there.
#include "ui/drafting/tools/text_notch_tool.h"

#include <QPainter>

#include "pattern/ops/piece_edits.h"
#include "pattern/ops/stroke_font.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/piece_click_rules.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// The tool's steps over the options it keeps.
class TextNotchSteps final : public TextNotchTool
{
  public:
    std::optional<PieceBoxView> pieceBox(const ToolHost&) const override
    {
        PieceBoxView view;
        view.show(PieceBoxPart::Text)
            .show(PieceBoxPart::TextHeight)
            .show(PieceBoxPart::TextInset)
            .show(PieceBoxPart::ClearMarks);
        view.header =
            tr("<b>Pique texto</b><br><span style='color:#7f8a96'>escreva o texto e "
               "clique no lado do molde, onde ele fica (o texto vai para dentro).</span>");
        return view;
    }

    QString hint(const HintContext&) const override
    {
        return tr("Pique texto: escreva na caixa e clique no lado do molde onde o texto fica.");
    }

  protected:
    void apply(ToolHost& host, const SidePick& pick) override
    {
        const TextNotchOptions& options = options_;
        // Text of spaces alone counts as empty and gets the message, with no edit run. Otherwise
        // the outer spaces are dropped before the text is stored.
        const QString text = options.text.trimmed();
        if (text.isEmpty()) {
            host.report(tr("Escreva o texto na caixa primeiro."));
            return;
        }
        pattern::PieceText mark;
        // pos is a distance along the side and not the fraction pick.t; paintSide fills the same
        // field with pick.t times the length.
        mark.pos = distanceAlongSide(*pick.piece, pick.side, pick.t);
        mark.texto = text.toStdString();
        mark.altura = options.textHeight;
        mark.dentro = options.textInset;
        const std::string id = pick.id.toStdString();
        // The edit captures by reference, so it relies on running before apply returns. The side
        // goes in by its index, which is why aresta isn't filled in on the mark, unlike in the
        // preview.
        host.runInPlace("Pique texto", [&](pattern::Draft& d) {
            pattern::pieceops::addTextOnSide(d, id, pick.side, mark);
        });
        host.selectPiece(pick.id, -1);
    }
    // The text near where the click puts it, at t times the side's length along it.
    void paintSide(const ToolHost& host, QPainter& painter, const SidePick& pick,
                   QString*) const override
    {
        const TextNotchOptions& options = options_;
        // With nothing typed the preview stays blank without a message; the message comes with the
        // click, in apply.
        if (options.text.isEmpty())
            return;
        const pattern::PatternPiece& piece = *pick.piece;
        const size_t side = static_cast<size_t>(pick.side);
        const pattern::PieceEdge& e = piece.arestas[side];
        // Side i runs from vertex i to vertex i + 1, and the last one closes the outline: with 4
        // vertices, side 3 ends at (3 + 1) % 4 = 0.
        const size_t n = piece.vertices.size();
        // The distance between the two ends is the length of a straight side only; a curve is
        // longer than that, so it is measured by edgeLength.
        const double length =
            e.tipo == pattern::LineKind::Curva
                ? pattern::edgeLength(piece, pick.side)
                : (piece.vertices[(side + 1) % n].pos - piece.vertices[side].pos).length();
        // A local text that is never added to the piece. It names its side by id and takes the
        // height and inset that apply would store, so the drawing follows the current options.
        pattern::PieceText text;
        text.aresta = e.id;
        text.pos = pick.t * length;
        text.texto = options.text.toStdString();
        text.altura = options.textHeight;
        text.dentro = options.textInset;
        painter.setPen(paint::pen(theme::DraftInkOrange, 1.2));
        for (const std::vector<core::Vec2>& stroke : pattern::textAlongEdge(piece, text, 0.05))
            painter.drawPolyline(screenPolyline(host, stroke));
    }
};

} // namespace

void TextNotchTool::setText(const QString& text)
{
    // The options are replaced as a whole, with the height and inset carried over, so that
    // setOptions refreshes the host. The values must stay in the order of the fields of
    // TextNotchOptions.
    setOptions({text, options_.textHeight, options_.textInset});
}

std::unique_ptr<DraftingTool> makeTextNotchTool()
{
    return std::make_unique<TextNotchSteps>();
}

} // namespace drafting
