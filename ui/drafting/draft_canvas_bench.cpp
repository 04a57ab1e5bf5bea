// The drafting canvas's costs that a user feels: one painted frame of a busy drawing (2,000
// lines laid like a pattern sheet, fitted into a 1280 × 800 canvas, the mouse over it with the
// magnet on; a frame should take under 16.7 ms), one typical edit of a draft whose 30 pieces
// follow the drawing (a corner point moved; the edit copies the draft for undo, relinks every
// linked piece and repaints), one frame of 60 graded pieces with all their marks, and one step
// of a walk of a 200-vertex piece along another (the mouse moves, the walk follows it with its
// report, the frame is painted). Offscreen platform, settings in a temporary folder.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pattern/faces.h"
#include "pattern/ops/line_construction.h"
#include "pattern/piece_from_faces.h"
#include "pattern/testing/sheet_draft.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/drafting/tools/walk_piece_tool.h"
#include "ui/testing/gui_app.h"

namespace {

// The canvas shown at 1280 × 800 with the draft fitted into it.
void showOn(DraftCanvas& canvas, pattern::Draft draft)
{
    canvas.resize(1280, 800);
    canvas.show();
    canvas.setDraft(std::move(draft));
}

// The benchmark's frames of the canvas as it stands; the first one, which fills the caches
// (drawing lines, piece geometry), is not timed.
void paintFrames(DraftCanvas& canvas, benchmark::State& state)
{
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.render(&image);
    for (auto _ : state)
        canvas.render(&image);
}

void BM_PaintScene(benchmark::State& state)
{
    testing_support::guiApp();
    DraftCanvas canvas;
    showOn(canvas, pattern::testing::sheetDraft(static_cast<int>(state.range(0))));
    canvas.setTool(DraftCanvas::Tool::Line);
    canvas.hoverAt({500, 500});
    paintFrames(canvas, state);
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
    showOn(canvas, linkedPieces());
    const int corner = canvas.draft().nearestPoint({300, 400}, 0.1);
    double x = 300;
    for (auto _ : state) {
        x = x == 300 ? 320 : 300;
        canvas.document()->runNamed("Mover ponto", [&](pattern::Draft& d) {
            d.movePoint(corner, {x, 400});
        });
    }
    state.counters["pieces"] = static_cast<double>(canvas.draft().pieces.size());
    // The piece of the moved corner follows it: its right side is where the corner went.
    double right = 0;
    for (const pattern::PieceVertex& v : canvas.draft().pieces.front().vertices)
        right = std::max(right, v.pos.x);
    state.counters["followed"] = right == x ? 1 : 0;
}
BENCHMARK(BM_EditWithLinkedPieces)->Unit(benchmark::kMillisecond);

// A round piece of n vertices of radius r about c, every side notched, with a text and a hem.
pattern::PatternPiece roundPiece(int n, double r, core::Vec2 c)
{
    std::vector<core::Vec2> corners;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        corners.push_back(c + core::Vec2{std::cos(a), std::sin(a) * 1.4} * r);
    }
    pattern::PatternPiece p = testing_support::namedPiece("Molde", corners);
    for (size_t i = 0; i < p.arestas.size(); ++i)
        p.piques.push_back(
            testing_support::notch(p.arestas[i].id, 2, static_cast<pattern::NotchKind>(i % 5)));
    pattern::PieceText text;
    text.aresta = p.arestas[0].id;
    text.pos = 1;
    text.texto = "FRENTE";
    text.altura = 4;
    p.textos = {text};
    p.arestas[n / 2].barraDobras = 2;
    p.arestas[n / 2].margem = 30;
    p.arestas[n / 2].barraPiques = true;
    return p;
}

void BM_PaintGradedPieces(benchmark::State& state)
{
    testing_support::guiApp();
    pattern::Draft d;
    const std::vector<std::string> sizes = {"PP", "P", "M", "G", "GG"};
    for (int i = 0; i < 60; ++i) {
        pattern::PatternPiece p = roundPiece(24, 90, {(i % 10) * 260.0, (i / 10) * 330.0});
        for (const pattern::PieceVertex& v : p.vertices) {
            pattern::VertexGrading g;
            g.vertice = v.id;
            for (int k = 0; k < 5; ++k)
                if (k != 2)
                    g.deslocamentos[sizes[size_t(k)]] = core::unit(v.pos) * (4.0 * (k - 2));
            p.graduacao.push_back(g);
        }
        d.addPiece(std::move(p));
    }
    d.setSizes(sizes, "M");
    DraftCanvas canvas;
    showOn(canvas, d);
    canvas.setDisplayFlags({true, true, true, true, true, true, true});
    canvas.setTool(DraftCanvas::Tool::Grade);
    canvas.hoverAt({500, 500});
    paintFrames(canvas, state);
    state.counters["pieces"] = static_cast<double>(canvas.draft().pieces.size());
}
BENCHMARK(BM_PaintGradedPieces)->Unit(benchmark::kMillisecond);

void BM_WalkStep(benchmark::State& state)
{
    testing_support::guiApp();
    pattern::Draft d;
    d.addPiece(roundPiece(200, 150, {0, 0}));
    d.addPiece(roundPiece(200, 150, {400, 0}));
    DraftCanvas canvas;
    showOn(canvas, d);
    canvas.setTool(DraftCanvas::Tool::WalkPiece);
    canvas.clickAt({150, 0});
    canvas.clickAt({250, 0});
    QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    double angle = 0;
    for (auto _ : state) {
        angle += 0.01;
        canvas.hoverAt(core::Vec2{std::cos(angle), std::sin(angle) * 1.4} * 150.0);
        canvas.render(&image);
    }
    state.counters["walked"] = canvas.tool<drafting::WalkPieceTool>()->walking() ? 1 : 0;
}
BENCHMARK(BM_WalkStep)->Unit(benchmark::kMillisecond);

} // namespace
