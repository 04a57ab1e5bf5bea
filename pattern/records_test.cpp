/*
 * Pins the values a default-constructed record starts with and checks that a copied piece shares
 * nothing with its source. A changed default fails here before it can silently alter records that
 * leave the field unset.
 */
#include "pattern/records.h"

#include <gtest/gtest.h>

namespace {

using core::Vec2;

TEST(PatternRecords, Defaults)
{
    const pattern::PatternPiece p;
    EXPECT_EQ(p.quantidade, 1);
    EXPECT_EQ(p.tecido, 1);
    EXPECT_EQ(p.margem, 10.0);
    EXPECT_EQ(p.baseSize, "M");
    EXPECT_TRUE(p.linhasInternas);
    EXPECT_FALSE(p.par || p.ligado || p.detached || p.dobraAberta);
    EXPECT_TRUE(p.vertices.empty() && p.arestas.empty() && p.graduacao.empty());
    EXPECT_EQ(p.deslocamento, (Vec2{0, 0}));

    const pattern::PieceEdge e;
    // Negative on purpose: 0 would be a real allowance of no width, while -1 lets the piece's
    // margem apply.
    EXPECT_EQ(e.margem, -1.0);
    EXPECT_TRUE(e.costura);
    EXPECT_EQ(e.origem, -1);
    EXPECT_EQ(e.barraDobras, 0);
    EXPECT_EQ(e.barraVirada, 10.0);
    EXPECT_EQ(e.canto, pattern::CornerKind::Prolongado);

    const pattern::PieceNotch n;
    EXPECT_EQ(n.tipo, pattern::NotchKind::I);
    EXPECT_EQ(n.largura, 2.0);
    EXPECT_EQ(n.profundidade, 5.0);
    EXPECT_EQ(n.distancia, 5.0);
    EXPECT_EQ(n.dentro, 15.0);

    const pattern::PieceText t;
    EXPECT_EQ(t.altura, 8.0);
    EXPECT_EQ(t.dentro, 6.0);
    const pattern::Dimension d;
    EXPECT_EQ(d.pa, -1);
    EXPECT_EQ(d.pb, -1);
    EXPECT_EQ(d.afastamento, 10.0);
    EXPECT_EQ(pattern::PieceMark().tipo, 4);

    const pattern::SeamLink l;
    EXPECT_EQ(l.fator, 1.0);
    EXPECT_EQ(l.corte, 0.5);
    EXPECT_TRUE(l.anda_fim && l.gradua && l.ativo && l.piques && l.piques_emendas);
}

TEST(PatternRecords, CopiesAreDeep)
{
    pattern::PatternPiece a;
    a.vertices = {{"v1", {0, 0}}, {"v2", {1, 0}}, {"v3", {0, 1}}};
    // Three edges for three vertices, as the piece's invariant asks.
    a.arestas.resize(3);
    a.graduacao = {{"v1", {{"G", {1, 1}}}}};
    // The copy is then changed at three depths: a vertex, an edge and a map inside a grading
    // entry. The source must keep its values at each.
    pattern::PatternPiece b = a;
    b.vertices[0].pos = {5, 5};
    b.arestas[2].canto = pattern::CornerKind::Espelhado;
    b.graduacao[0].deslocamentos["G"] = {9, 9};
    EXPECT_EQ(a.vertices[0].pos, (Vec2{0, 0}));
    EXPECT_EQ(a.arestas[2].canto, pattern::CornerKind::Prolongado);
    EXPECT_EQ(a.graduacao[0].deslocamentos["G"], (Vec2{1, 1}));
}

} // namespace
