// The canvas's selection commands and hit tests, with the closed regions of the drawing and the
// piece already made of one; the rules themselves are in ui/drafting/model/draft_selection.h,
// hit_tests.h and piece_click_rules.h.
#include "ui/drafting/draft_canvas.h"

#include "ui/drafting/model/piece_click_rules.h"

void DraftCanvas::select(int lineId, int pointId)
{
    // A false result means there is nothing to show or tell, so both the repaint and the signal
    // are skipped. The piece selections below have no such test and announce themselves at every
    // call, even for the piece already selected.
    if (!drafting::selectItems(sel_, lineId, pointId))
        return;
    update();
    emit selectionChanged();
}

void DraftCanvas::selectPiece(const QString& id, int side)
{
    drafting::selectPiece(sel_, id, side);
    update();
    emit selectionChanged();
}

void DraftCanvas::selectPieces(const QStringList& ids)
{
    drafting::selectPieces(sel_, ids);
    update();
    emit selectionChanged();
}

std::vector<int> DraftCanvas::selectedLines() const
{
    return drafting::selectedLines(sel_, draft());
}

QStringList DraftCanvas::selectedPieces() const
{
    return drafting::selectedPieces(sel_, draft());
}

// The signal goes out even when the count is 0, so listeners may hear of a selection that looks
// the same.
int DraftCanvas::selectInRect(core::Vec2 a, core::Vec2 b, bool crossing, bool add)
{
    const int count = drafting::selectInRect(sel_, draft(), a, b, crossing, add);
    update();
    emit selectionChanged();
    return count;
}

void DraftCanvas::selectAll()
{
    const core::geom::Bounds box = draft().bounds();
    // With nothing drawn there is no rectangle to build, so the selection stays as it was and no
    // message appears.
    if (box.empty())
        return;
    // The rectangle is one unit larger on every side, so items on the very edge of the drawing lie
    // inside it: bounds of 0 to 200 become -1 to 201. The repaint and the signal come from
    // selectInRect.
    const int count =
        selectInRect({box.minX - 1, box.minY - 1}, {box.maxX + 1, box.maxY + 1}, false, false);
    emit measured(
        tr("%1 linha(s) e pontos selecionados (os moldes não entram). Delete apaga.").arg(count));
}

void DraftCanvas::invertSelection()
{
    const int lines = drafting::invertSelection(sel_, draft());
    update();
    emit selectionChanged();
    emit measured(tr("Seleção invertida: %1 linha(s).").arg(lines));
}

QString DraftCanvas::pieceAt(core::Vec2 p)
{
    return drafting::pieceAt(draft(), document_->geometryCache(), p);
}

double DraftCanvas::distanceToPolyline(const std::vector<core::Vec2>& polyline, core::Vec2 p,
                                       double& along, core::Vec2& foot)
{
    return drafting::distanceToPolyline(polyline, p, along, foot);
}

const std::vector<pattern::Face>& DraftCanvas::regions()
{
    return document_->regions();
}
