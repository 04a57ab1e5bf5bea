// Small drafts with pattern pieces for the drafting canvas's tests: pieces from corner lists,
// a rectangle of drawing lines, and a garment with notches of every kind, a hem, a text notch, a
// graded piece and seam links in each of their states.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/ops/line_construction.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/piece_geometry.h"

namespace testing_support {

// A free piece through the corners, named, with the allowance and a vertical grain line through
// the middle of its box.
inline pattern::PatternPiece
namedPiece(const std::string& name, const std::vector<core::Vec2>& corners, double allowance = 10)
{
    pattern::PatternPiece p = pattern::testing::polygonPiece(corners, allowance);
    p.nome = name;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (core::Vec2 c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    p.fio.a = {(x0 + x1) / 2, y0 + (y1 - y0) * 0.2};
    p.fio.b = {(x0 + x1) / 2, y0 + (y1 - y0) * 0.8};
    return p;
}

// The area of the piece's contour, mm².
inline double outlineArea(const pattern::PatternPiece& piece)
{
    return std::abs(core::geom::signedArea(pattern::pieceOutline(piece, 0.05)));
}

inline std::vector<core::Vec2> box(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// A rectangle of four drawing lines.
inline pattern::Draft rectangleOfLines(double w = 400, double h = 300)
{
    pattern::Draft d;
    pattern::addRectangle(d, {0, 0}, w, h);
    return d;
}

inline pattern::PieceNotch notch(const std::string& edge, double pos, pattern::NotchKind kind,
                                 bool doubled = false)
{
    pattern::PieceNotch n;
    n.aresta = edge;
    n.pos = pos;
    n.tipo = kind;
    n.duplo = doubled;
    if (kind == pattern::NotchKind::X)
        n.largura = 6;
    if (kind == pattern::NotchKind::Botao)
        n.largura = 12;
    return n;
}

// A garment: "Frente" with notches of every kind, a two-fold hem and a text notch; "Manga"
// graded in P M G GG (base M); "Gola" and "Punho" with seam links in each state: one in step
// (Gola's bottom follows Frente's top), one whose origin piece is gone and one inactive.
inline pattern::Draft garment()
{
    using K = pattern::NotchKind;
    pattern::Draft d;
    pattern::PatternPiece front = namedPiece("Frente", box(0, 0, 260, 420));
    front.piques = {notch("a2", 80, K::V),  notch("a2", 160, K::T),
                    notch("a2", 240, K::I), notch("a2", 320, K::I, true),
                    notch("a4", 120, K::X), notch("a4", 260, K::Botao)};
    front.arestas[0].barraDobras = 2;
    front.arestas[0].margem = 40;
    front.arestas[0].barraVirada = 10;
    front.arestas[0].barraPiques = true;
    pattern::PieceText text;
    text.aresta = "a3";
    text.pos = 60;
    text.texto = "FRENTE";
    front.textos = {text};
    d.addPiece(front);

    pattern::PatternPiece sleeve =
        namedPiece("Manga", {{340, 0}, {560, 0}, {600, 300}, {450, 400}, {300, 300}});
    sleeve.margem = 8;
    const std::pair<const char*, double> steps[] = {{"P", -1}, {"G", 1}, {"GG", 2}};
    for (int v = 0; v < 5; ++v) {
        pattern::VertexGrading g;
        g.vertice = sleeve.vertices[static_cast<size_t>(v)].id;
        const core::Vec2 out =
            core::unit(sleeve.vertices[static_cast<size_t>(v)].pos - core::Vec2{450, 200});
        for (const auto& [size, k] : steps)
            g.deslocamentos[size] = out * (12.0 * k);
        sleeve.graduacao.push_back(g);
    }
    d.addPiece(sleeve);

    d.addPiece(namedPiece("Gola", box(0, 480, 260, 60), 0));
    d.addPiece(namedPiece("Punho", box(340, 480, 220, 60)));

    pattern::SeamLink inStep; // Gola's bottom as long as Frente's top: 260 = 260
    inStep.origem = {{d.pieces[0].id, "a3", false}};
    inStep.destinoMolde = d.pieces[2].id;
    inStep.destinoLados = {"a1"};
    d.addLink(inStep);
    pattern::SeamLink broken = inStep;
    broken.id.clear();
    broken.origem = {{"sumiu", "a1", false}};
    broken.destinoMolde = d.pieces[3].id;
    d.addLink(broken);
    pattern::SeamLink inactive = broken;
    inactive.id.clear();
    inactive.origem = {{d.pieces[1].id, "a1", false}};
    inactive.destinoLados = {"a3"};
    inactive.ativo = false;
    d.addLink(inactive);
    d.setSizes({"P", "M", "G", "GG"}, "M");
    return d;
}

} // namespace testing_support
