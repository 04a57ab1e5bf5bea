// A shirt's front and back with curved necklines and a collar that follows them: the collar's
// bottom (side 1) is linked to the front neckline (side 4) and then the back neckline (side 3),
// stretched at its middle with the end that moves at the front, notches matched and graded in
// P M G (base M). The pieces are free (not linked to the drawing); the link is stored and in
// step after seamLinkedCollar().
#pragma once

#include "pattern/draft.h"
#include "pattern/ops/seam_link.h"
#include "pattern/ops/testing/piece_fixture.h"

#include <string>

namespace testing_support {

inline pattern::Draft collarDraft()
{
    using pattern::testing::polygonPiece;
    pattern::Draft d;
    pattern::PatternPiece front = polygonPiece({{0, 0}, {250, 0}, {250, 480}, {80, 540}, {0, 460}});
    front.id = "frente";
    front.nome = "Frente";
    front.arestas[3].tipo = pattern::LineKind::Curva; // the neckline
    front.arestas[3].c1 = {75, 500};
    front.arestas[3].c2 = {35, 460};
    front.fio = {{125, 100}, {125, 380}, pattern::GrainMode::Reto};
    d.addPiece(front);
    pattern::PatternPiece back =
        polygonPiece({{400, 0}, {650, 0}, {650, 525}, {570, 545}, {400, 485}});
    back.id = "costas";
    back.nome = "Costas";
    back.arestas[2].tipo = pattern::LineKind::Curva; // the neckline
    back.arestas[2].c1 = {620, 525};
    back.arestas[2].c2 = {585, 537};
    back.fio = {{525, 100}, {525, 380}, pattern::GrainMode::Reto};
    d.addPiece(back);
    pattern::PatternPiece collar = polygonPiece({{0, 650}, {180, 650}, {180, 690}, {0, 690}}, 0);
    collar.id = "gola";
    collar.nome = "Gola";
    d.addPiece(collar);
    d.setSizes({"P", "M", "G"}, "M");
    return d;
}

// The collar's link, not stored.
inline pattern::SeamLink collarLink()
{
    pattern::SeamLink link;
    link.origem = {{"frente", "a4", false}, {"costas", "a3", false}};
    link.destinoMolde = "gola";
    link.destinoLados = {"a1"};
    link.modo = pattern::LinkMode::Alongar;
    link.anda_fim = true;
    link.corte = 0.5;
    link.gradua = false;
    return link;
}

// collarDraft with the link stored (id "v" + counter) and applied once, so it is in step.
inline pattern::Draft seamLinkedCollar()
{
    pattern::Draft d = collarDraft();
    pattern::SeamLink link = collarLink();
    link.nome = "Gola";
    const std::string id = d.addLink(link);
    pattern::applyLink(d, id, 0.05);
    return d;
}

} // namespace testing_support
