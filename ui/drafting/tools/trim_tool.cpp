// The Trim tool: a click takes away the piece of the line under the mouse between its nearest
// crossings with other lines; the piece is drawn in red before.
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <vector>

#include "pattern/ops/line_construction.h"
#include "pattern/ops/line_editing.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// The tool keeps no state: each preview is worked out afresh from the host's hovered line and
// mouse position, so there is one step and nothing for cancel to clear.
class TrimTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Trim; }
    int step() const override { return 0; }
    void cancel() override {}

    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        // The click's own point and snap go unused; the helper gets the host and the trimming
        // operation, and "Aparar" becomes the label of the undo step.
        editHoveredLine(host, "Aparar", tr("Clique no pedaço da linha que vai sair."),
                        pattern::trimLine);
    }
    bool picksLines() const override { return true; }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override
    {
        const pattern::Draft& draft = host.draft();
        const pattern::DraftLine* hovered = draft.findLine(host.hoveredLine());
        if (!hovered)
            return;
        const std::vector<double> crossings = pattern::lineCrossings(draft, hovered->id);
        if (crossings.empty()) {
            *caption = tr("sem cruzamento: nada para aparar");
            return;
        }
        const double t = pattern::nearestOnLine(draft, *hovered, host.mousePos());
        // The bounds start at the line's two ends and close in on t. Crossings at 0.3 and 0.7 with
        // the mouse at 0.5 leave 0.3 to 0.7; with only 0.3 the piece runs on to the end at 1.
        double lo = 0, hi = 1;
        for (double x : crossings) {
            if (x > t)
                hi = std::min(hi, x);
            if (x < t)
                lo = std::max(lo, x);
        }
        QPolygonF piece;
        // Sampled in 48 equal parameter steps, both ends included, so that a curved piece is
        // followed too.
        for (int j = 0; j <= 48; ++j)
            piece.append(host.toScreen(draft.pointOnLine(*hovered, lo + j * (hi - lo) / 48)));
        painter.setPen(paint::pen(theme::CutAway, 3));
        painter.drawPolyline(piece);
        *caption = tr("este pedaço sai");
    }

    QString hint(const HintContext&) const override
    {
        return tr("Aparar: clique no pedaço da linha que vai sair (entre cruzamentos). O pedaço "
                  "fica vermelho antes.");
    }
};

} // namespace

std::unique_ptr<DraftingTool> makeTrimTool()
{
    return std::make_unique<TrimTool>();
}

} // namespace drafting
