// The drafting canvas's costs that a user feels: one painted frame of a busy drawing (2,000
// lines laid like a pattern sheet, fitted into a 1280 × 800 canvas, the mouse over it with the
// magnet on; a frame should take under 16.7 ms), and one typical edit of a draft whose 30 pieces
// follow the drawing (a corner point moved; the edit copies the draft for undo, relinks every
// linked piece and repaints). Offscreen platform, settings in a temporary folder.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>

#include "pattern/faces.h"
#include "pattern/ops/line_construction.h"
#include "pattern/piece_from_faces.h"
#include "pattern/testing/sheet_draft.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/testing/gui_app.h"

namespace {

void BM_PaintScene(benchmark::State& state)
{
    testing_support::guiApp();
    DraftCanvas canvas;
    canvas.resize(1280, 800);
    canvas.show();
    canvas.setDraft(pattern::testing::sheetDraft(static_cast<int>(state.range(0))));
    canvas.setTool(DraftCanvas::Tool::Line);
    canvas.hoverAt({500, 500});
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.render(&image); // the line cache is built by the first frame
    for (auto _ : state)
        canvas.render(&image);
    state.counters["lines"] = static_cast<double>(canvas.draft().lines.size());
}
BENCHMARK(BM_PaintScene)->Arg(2000)->Unit(benchmark::kMillisecond);

// 30 rectangles of lines, 6 by 5, each the region of a piece that follows it.
pattern::Draft linkedPieces()
{
    pattern::Draft d;
    for (int i = 0; i < 30; ++i)
        pattern::addRectangle(d, {(i % 6) * 400.0, (i / 6) * 500.0}, 300, 400);
    const std::vector<pattern::Face> faces = pattern::extractFaces(d, 0.01);
    for (const pattern::Face& face : faces) {
        pattern::PatternPiece piece = pattern::pieceFromFace(face, "", "", 10);
        piece.ligado = true;
        piece.pontoInterno = {(face.bounds.minX + face.bounds.maxX) / 2,
                              (face.bounds.minY + face.bounds.maxY) / 2};
        d.addPiece(std::move(piece));
    }
    return d;
}

void BM_EditWithLinkedPieces(benchmark::State& state)
{
    testing_support::guiApp();
    DraftCanvas canvas;
    canvas.resize(1280, 800);
    canvas.show();
    canvas.setDraft(linkedPieces());
    const int corner = canvas.draft().nearestPoint({300, 400}, 0.1);
    double x = 300;
    for (auto _ : state) {
        x = x == 300 ? 320 : 300;
        canvas.runNamed("Mover ponto", [&](pattern::Draft& d) { d.movePoint(corner, {x, 400}); });
    }
    state.counters["pieces"] = static_cast<double>(canvas.draft().pieces.size());
    // The piece of the moved corner follows it: its right side is where the corner went.
    double right = 0;
    for (const pattern::PieceVertex& v : canvas.draft().pieces.front().vertices)
        right = std::max(right, v.pos.x);
    state.counters["followed"] = right == x ? 1 : 0;
}
BENCHMARK(BM_EditWithLinkedPieces)->Unit(benchmark::kMillisecond);

} // namespace
