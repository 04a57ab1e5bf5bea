#include "ui/pattern/model/piece_handoff.h"

#include <gtest/gtest.h>

#include "core/geometry/geom.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/testing/piece_fixture.h"

#include <cmath>
#include <functional>

#include <unordered_map>

namespace {

using pattern::testing::polygonPiece;
using pattern_page::markerPiecesOfSize;
using pattern_page::sheetPieces;

pattern::PatternPiece square(const std::string& id, double side, double margin)
{
    pattern::PatternPiece p = polygonPiece({{0, 0}, {side, 0}, {side, side}, {0, side}}, margin);
    p.id = id;
    p.nome = "Molde " + id;
    p.fio = {{side / 2, 10}, {side / 2, side - 10}, pattern::GrainMode::Reto};
    return p;
}

// Geometry built once per piece id, as the canvas's cache hands it.
struct Cache
{
    std::unordered_map<std::string, drafting::PieceGeometry> entries;
    int builds = 0;
    pattern_page::BaseGeometry fn()
    {
        return [this](const pattern::PatternPiece& p) -> const drafting::PieceGeometry& {
            auto it = entries.find(p.id);
            if (it == entries.end()) {
                ++builds;
                it = entries.emplace(p.id, drafting::buildPieceGeometry(p)).first;
            }
            return it->second;
        };
    }
};

core::geom::Bounds box(const std::vector<core::Vec2>& points)
{
    return core::geom::bbox(points);
}

TEST(MarkerPieces, GrainTurnedAlongXAndOutlineCentred)
{
    pattern::Draft d;
    pattern::PatternPiece p = polygonPiece({{0, 0}, {40, 0}, {40, 100}, {0, 100}}, 0);
    p.fio = {{0, 0}, {0, 100}, pattern::GrainMode::Reto};
    d.pieces.push_back(p);
    Cache cache;
    const auto specs = markerPiecesOfSize(d, "", nullptr, cache.fn());
    ASSERT_EQ(specs.size(), 1u);
    // A vertical grain maps (x, y) to (y, x): the 40 × 100 piece lies 100 along x.
    const core::geom::Bounds b = box(specs[0].outline);
    EXPECT_NEAR(b.maxX - b.minX, 100, 1e-9);
    EXPECT_NEAR(b.maxY - b.minY, 40, 1e-9);
    EXPECT_NEAR(b.minX + b.maxX, 0, 1e-9);
    EXPECT_NEAR(b.minY + b.maxY, 0, 1e-9);
    // Corner (40, 100) lands at (100, 40) before centring on (50, 20).
    bool found = false;
    for (core::Vec2 q : specs[0].outline)
        found = found || ((q - core::Vec2{50, 20}).length() < 1e-9);
    EXPECT_TRUE(found);
    // Allowance 0: the seam line is the cut outline and is not repeated as an inner line.
    EXPECT_TRUE(specs[0].innerLines.empty());
}

TEST(MarkerPieces, NoGrainOnlyFlipsY)
{
    pattern::Draft d;
    pattern::PatternPiece p = polygonPiece({{0, 0}, {60, 0}, {60, 20}}, 0);
    p.fio = {{5, 5}, {5, 5}, pattern::GrainMode::Reto};
    d.pieces.push_back(p);
    Cache cache;
    const auto specs = markerPiecesOfSize(d, "", nullptr, cache.fn());
    ASSERT_EQ(specs.size(), 1u);
    // The box centre (30, -10) of the flipped triangle is taken off: (60, 20) → (30, -10).
    bool found = false;
    for (core::Vec2 q : specs[0].outline)
        found = found || ((q - core::Vec2{30, -10}).length() < 1e-9);
    EXPECT_TRUE(found);
    const auto moulds = sheetPieces(d, cache.fn());
    ASSERT_EQ(moulds.size(), 1u);
    EXPECT_FALSE(moulds[0].hasGrain);
}

TEST(MarkerPieces, CountsQuantityAndPairs)
{
    struct Case
    {
        int quantity;
        bool pair;
        int count;
        int perGarment;
    };
    const Case cases[] = {{0, false, 1, 1}, {-2, true, 2, 1}, {1, false, 1, 1}, {3, true, 6, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        pattern::Draft d;
        pattern::PatternPiece p = square("m1", 50, 10);
        p.quantidade = c.quantity;
        p.par = c.pair;
        d.pieces.push_back(p);
        Cache cache;
        const auto specs = markerPiecesOfSize(d, "", nullptr, cache.fn());
        ASSERT_EQ(specs.size(), 1u);
        EXPECT_EQ(specs[0].count, c.count);
        EXPECT_EQ(specs[0].paired, c.pair);
        EXPECT_TRUE(specs[0].turn180);
        EXPECT_EQ(sheetPieces(d, cache.fn())[0].porPeca, c.perGarment);
    }
}

TEST(MarkerPieces, SelectionSizesAndDegeneratePieces)
{
    pattern::Draft d;
    d.pieces = {square("m1", 50, 10), square("m2", 60, 10), square("m3", 70, 10)};
    pattern::PatternPiece flat = polygonPiece({{0, 0}, {10, 0}}, 0); // two edges: no outline
    flat.id = "m4";
    d.pieces.push_back(flat);
    d.setSizes({"P", "M", "G"}, "M");
    // m2 grows 10 mm to the right in G at its corners on x = 60.
    d.pieces[1].graduacao = {{"v2", {{"G", {10, 0}}}}, {"v3", {{"G", {10, 0}}}}};
    Cache cache;

    const auto all = markerPiecesOfSize(d, "", nullptr, cache.fn());
    ASSERT_EQ(all.size(), 3u); // m4 has fewer than 3 cut points
    const auto base = markerPiecesOfSize(d, "M", nullptr, cache.fn());
    ASSERT_EQ(base.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(base[i].outline, all[i].outline);

    const std::vector<std::string> none;
    EXPECT_TRUE(markerPiecesOfSize(d, "", &none, cache.fn()).empty());
    const std::vector<std::string> two = {"m3", "m1"};
    const auto chosen = markerPiecesOfSize(d, "", &two, cache.fn());
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].name, "Molde m1"); // draft order
    EXPECT_EQ(chosen[1].name, "Molde m3");

    const int builds = cache.builds;
    const auto large = markerPiecesOfSize(d, "G", nullptr, cache.fn());
    EXPECT_EQ(cache.builds, builds); // graded copies do not go through the cache
    ASSERT_EQ(large.size(), 3u);
    // The grain is vertical, so the piece's width runs along y in the marker frame.
    const core::geom::Bounds b = box(large[1].outline);
    EXPECT_NEAR(b.maxY - b.minY, 90, 1e-6); // 70 + 2 × 10 allowance
}

TEST(MarkerPieces, InnerLinesInOrder)
{
    pattern::Draft d;
    pattern::PatternPiece p = square("m1", 100, 10);
    pattern::PieceNotch notch;
    notch.aresta = "a1";
    notch.pos = 50;
    p.piques.push_back(notch);
    pattern::PieceMark mark;
    mark.pontos = {{20, 20}, {80, 80}};
    p.marcasInternas.push_back(mark);
    p.dobraAberta = true;
    p.dobraA = {0, 0};
    p.dobraB = {0, 100};
    d.pieces.push_back(p);
    Cache cache;
    const auto spec = markerPiecesOfSize(d, "", nullptr, cache.fn()).at(0);
    // The closed seam line, the notch's stroke, the free-line mark; the fold axis apart.
    ASSERT_EQ(spec.innerLines.size(), 3u);
    EXPECT_EQ(spec.innerLines[0].size(), 5u);
    EXPECT_EQ(spec.innerLines[0].front(), spec.innerLines[0].back());
    // Only the seam line is of a known kind: a plot draws it dashed.
    EXPECT_EQ(spec.innerKinds, std::vector<core::LineKind>{core::LineKind::Seam});
    ASSERT_EQ(spec.centreLine.size(), 2u);
    // Every line is in the outline's frame: the fold axis (0, 0)-(0, 100) of a piece with a
    // vertical grain runs along x at the piece's side.
    EXPECT_NEAR(std::abs(spec.centreLine[0].x - spec.centreLine[1].x), 100, 1e-9);
}

TEST(MarkerPieces, APieceCutOnTheFoldOpensForTheMarkerAndKeepsItsHalfForThePlot)
{
    // A 100 × 300 half with its left side a fold and a drawing line (a dart) inside the half.
    pattern::Draft d;
    pattern::PatternPiece half = polygonPiece({{0, 0}, {100, 0}, {100, 300}, {0, 300}}, 10);
    half.id = "m1";
    half.fio = {{50, 20}, {50, 280}, pattern::GrainMode::Reto};
    half.arestas[3].costura = false;
    const int a = d.addPoint({60, 300});
    d.addLine(a, d.addPoint({60, 200}));
    d.pieces.push_back(half);
    Cache cache;

    const MarkerPieceSpec open = markerPiecesOfSize(d, "", nullptr, cache.fn()).at(0);
    // Whole: 200 wide plus the allowance of the sides that are sewn, 300 + 20 long.
    const core::geom::Bounds b = box(open.outline);
    EXPECT_NEAR(b.maxX - b.minX, 320, 1e-6);
    EXPECT_NEAR(b.maxY - b.minY, 220, 1e-6);
    // The centre line runs the length of the piece through its middle.
    ASSERT_EQ(open.centreLine.size(), 2u);
    EXPECT_NEAR(std::abs(open.centreLine[0].x - open.centreLine[1].x), 300, 1e-6);
    EXPECT_NEAR(open.centreLine[0].y, 0, 1e-6);
    EXPECT_NEAR(open.centreLine[1].y, 0, 1e-6);
    // The seam line, then the dart on both halves.
    ASSERT_EQ(open.innerLines.size(), 3u);
    EXPECT_NEAR(open.innerLines[1][0].y, -open.innerLines[2][0].y, 1e-6);
    EXPECT_NEAR(std::abs(open.innerLines[1][0].y), 60, 1e-6);
    EXPECT_EQ(open.count, 1);

    const MarkerPieceSpec kept =
        markerPiecesOfSize(d, "", nullptr, cache.fn(), pattern_page::FoldPieces::KeepOnFold).at(0);
    const core::geom::Bounds k = box(kept.outline);
    EXPECT_NEAR(k.maxY - k.minY, 110, 1e-6); // the half, allowance on the sewn side only
    EXPECT_TRUE(kept.centreLine.empty());
    // The seam line, the dart, then the fold mark (the bracket, its arrowheads, "DOBRA").
    EXPECT_GT(kept.innerLines.size(), 2u + 5u);
}

TEST(SheetPieces, MeasuresPerSize)
{
    pattern::Draft d;
    d.pieces = {square("m1", 100, 0)};
    Cache cache;
    auto moulds = sheetPieces(d, cache.fn());
    ASSERT_EQ(moulds.size(), 1u);
    ASSERT_EQ(moulds[0].medidas.size(), 1u);
    const PieceMeasures m = moulds[0].medidas.at(d.baseSize);
    EXPECT_NEAR(m.height, 100, 1e-9);
    EXPECT_NEAR(m.width, 100, 1e-9);
    EXPECT_NEAR(m.perimeter, 400, 1e-9);
    EXPECT_NEAR(m.area, 10000, 1e-9);
    EXPECT_EQ(moulds[0].costura, moulds[0].corte);
    EXPECT_TRUE(moulds[0].straightGrain);

    d.setSizes({"P", "M", "G"}, "M");
    d.pieces[0].graduacao = {{"v2", {{"G", {20, 0}}}}, {"v3", {{"G", {20, 0}}}}};
    moulds = sheetPieces(d, cache.fn());
    ASSERT_EQ(moulds[0].medidas.size(), 3u);
    EXPECT_NEAR(moulds[0].medidas.at("M").width, 100, 1e-9);
    EXPECT_NEAR(moulds[0].medidas.at("G").width, 120, 1e-9);
    EXPECT_NEAR(moulds[0].medidas.at("G").area, 12000, 1e-6);
}

TEST(SheetPieces, DraftCoordinatesAndLines)
{
    pattern::Draft d;
    pattern::PatternPiece p = square("m1", 100, 10);
    p.tecido = 2;
    p.fio.modo = pattern::GrainMode::Vies45;
    d.pieces.push_back(p);
    Cache cache;
    const TechSheetMould m = sheetPieces(d, cache.fn()).at(0);
    EXPECT_EQ(m.id, "m1");
    EXPECT_EQ(m.tecido, 2);
    EXPECT_DOUBLE_EQ(m.margem, 10);
    EXPECT_FALSE(m.straightGrain);
    EXPECT_TRUE(m.hasGrain);
    const core::geom::Bounds cut = box(m.corte);
    EXPECT_NEAR(cut.minX, -10, 1e-9); // not moved or turned
    EXPECT_NEAR(cut.maxY, 110, 1e-9);
    EXPECT_EQ(m.costura.size(), 4u);
    EXPECT_TRUE(m.linhas.empty()); // the seam line is costura, not a line
    EXPECT_FALSE(m.naDobra);

    // Kept on its fold: the half, the fold mark among the lines.
    d.pieces[0].arestas[3].costura = false;
    Cache changed;
    const TechSheetMould onFold = sheetPieces(d, changed.fn()).at(0);
    EXPECT_TRUE(onFold.naDobra);
    EXPECT_FALSE(onFold.linhas.empty());
    EXPECT_NEAR(box(onFold.corte).minX, 0, 1e-9);
}

// The sheet gives a piece's own length along its grain and its width across it, in every size,
// however the piece lies in the draft: a 160 × 300 mm pocket bag turned by 45° is still
// 300 × 160, not the 325 × 325 of its box.
TEST(SheetPieces, MeasuresAlongTheGrainHoweverThePieceLies)
{
    const auto bag = [] {
        pattern::PatternPiece p = polygonPiece({{0, 0}, {160, 0}, {160, 300}, {0, 300}}, 10);
        p.id = "m1";
        p.fio = {{80, 50}, {80, 250}, pattern::GrainMode::Reto};
        // Sizes P and G are 20 mm shorter and longer at the bottom.
        p.graduacao = {{"v1", {{"P", {0, 20}}, {"G", {0, -20}}}},
                       {"v2", {{"P", {0, 20}}, {"G", {0, -20}}}}};
        return p;
    };
    const double quarter = std::acos(-1.0) / 4;
    struct Case
    {
        const char* name;
        std::function<void(pattern::PatternPiece&)> change;
        double length, width; // in the base size M
    };
    const std::vector<Case> cases = {
        {"upright", [](pattern::PatternPiece&) {}, 300, 160},
        {"turned by 45°",
         [&](pattern::PatternPiece& p) {
             pattern::pieceops::rotate(p, {80, 150}, quarter);
         },
         300, 160},
        {"turned by 100°",
         [&](pattern::PatternPiece& p) {
             pattern::pieceops::rotate(p, {0, 0}, 4 * quarter / 0.9);
         },
         300, 160},
        {"mirrored across a slanted line",
         [](pattern::PatternPiece& p) {
             pattern::pieceops::mirror(p, {0, 0}, {100, 60});
         },
         300, 160},
        {"grain across the piece",
         [](pattern::PatternPiece& p) {
             p.fio = {{30, 150}, {130, 150}, p.fio.modo};
         },
         160, 300},
        {"without a grain line, turned by 30°: along its long side",
         [&](pattern::PatternPiece& p) {
             p.fio = {};
             pattern::pieceops::rotate(p, {0, 0}, 4 * quarter / 3);
         },
         300, 160},
        // A piece cut on the bias is drawn upright with its grain line at 45°: its own axes
        // lie at 45° to the grain, the length along the longer one.
        {"on the bias",
         [](pattern::PatternPiece& p) {
             p.fio = {{30, 100}, {130, 200}, pattern::GrainMode::Vies45};
         },
         300, 160},
        {"on the bias, turned by 30°",
         [&](pattern::PatternPiece& p) {
             p.fio = {{130, 100}, {30, 200}, pattern::GrainMode::Vies45};
             pattern::pieceops::rotate(p, {80, 150}, 4 * quarter / 3);
         },
         300, 160},
        {"on the fold, turned by 45°",
         [&](pattern::PatternPiece& p) {
             p.arestas[3].costura = false;
             pattern::pieceops::rotate(p, {80, 150}, -quarter);
         },
         300, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern::Draft d;
        d.pieces = {bag()};
        d.setSizes({"P", "M", "G"}, "M");
        c.change(d.pieces[0]);
        Cache cache;
        const TechSheetMould m = sheetPieces(d, cache.fn()).at(0);
        ASSERT_EQ(m.medidas.size(), 3u);
        for (const auto& [size, grown] :
             std::vector<std::pair<std::string, double>>{{"P", -20}, {"M", 0}, {"G", 20}}) {
            SCOPED_TRACE(size);
            const PieceMeasures& v = m.medidas.at(size);
            EXPECT_NEAR(v.height, c.length + (c.length == 300 ? grown : 0), 1e-6);
            EXPECT_NEAR(v.width, c.width + (c.width == 300 ? grown : 0), 1e-6);
            EXPECT_NEAR(v.perimeter, 920 + 2 * grown, 1e-6);
            EXPECT_NEAR(v.area, 160 * (300 + grown), 1e-6);
        }
    }
}

} // namespace
