/*
 * Checks the merge window for keyed edits and then runs syncDerived over small drafts: a piece
 * linked to drawn lines, a seam link that cannot be applied, and an opposite side. The sync tests
 * keep one DerivedSync across several calls, because what a pass reports or rebuilds depends on
 * what the previous one stored.
 */
#include "ui/drafting/model/derived_sync.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pattern/faces.h"
#include "pattern/ops/line_construction.h"
#include "pattern/ops/opposite_side.h"
#include "pattern/ops/testing/seam_link_fixture.h"
#include "pattern/piece_from_faces.h"
#include "core/units/testing/qt_printers.h"

namespace drafting {
namespace {

TEST(EditMerge, SameKeyWithinTheWindowOnly)
{
    struct Case
    {
        const char* name;
        const char* key;
        const char* lastKey;
        qint64 now;
        bool merges;
    };
    // The previous edit is at time 0 throughout, so the fourth column is the elapsed time. The two
    // key cases use 100 ms, well inside the window, so that only the key can refuse the merge.
    const Case cases[] = {{"1.2 s later", "margem", "margem", 1200, true},
                          {"1.6 s later", "margem", "margem", 1600, false},
                          {"at 1499 ms", "margem", "margem", 1499, true},
                          {"at 1500 ms", "margem", "margem", 1500, false},
                          {"other key", "nome", "margem", 100, false},
                          {"empty key", "", "", 100, false},
                          {"clock went back", "margem", "margem", -5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mergesWithLastEdit(c.key, c.lastKey, c.now, 0), c.merges);
    }
}

// A draft with a 100 × 50 rectangle of lines and a piece linked to its region.
pattern::Draft linkedRectangle()
{
    pattern::Draft d;
    pattern::addRectangle(d, {0, 0}, 100, 50);
    // The lines enclose one region. at(0) throws if none was found, which stops the test instead
    // of building a piece from nothing.
    const std::vector<pattern::Face> faces = pattern::extractFaces(d, 0.01);
    pattern::PatternPiece p = pattern::pieceFromFace(faces.at(0), "", "", 10);
    p.ligado = true;
    // The centre of the rectangle; it still lies inside the outline once the corner (100, 50) has
    // been pulled out to (140, 50).
    p.pontoInterno = {50, 25};
    d.addPiece(p);
    return d;
}

TEST(DerivedSync, LinkedPiecesFollowTheDrawingWhenItChanges)
{
    pattern::Draft d = linkedRectangle();
    DerivedSync state;
    syncDerived(d, state);
    // The stored hash must match the draft as the pass left it, or the next pass would relink
    // without need.
    EXPECT_EQ(state.drawingHash, d.geometryHash());
    const int corner = d.nearestPoint({100, 50}, 0.1);
    // Without a successful move the check below would say nothing about relinking.
    ASSERT_TRUE(d.movePoint(corner, {140, 50}));
    syncDerived(d, state);
    const auto& v = d.pieces.at(0).vertices;
    // No corner of the drawn rectangle had x = 140, so finding it in the piece shows that the
    // outline was rebuilt.
    EXPECT_TRUE(std::any_of(v.begin(), v.end(), [](const auto& x) { return x.pos.x == 140; }));
}

TEST(DerivedSync, ALinkFailureIsReportedOncePerChangeOfTheFailures)
{
    pattern::testing::LinkDraft f;
    // No piece has the id "nada", so this link fails in each pass while it is active.
    f.link = pattern::testing::stretchLink({{"frente", "a1", false}}, "nada");
    f.d.addLink(f.link);
    DerivedSync state;
    const QString expected = QString::fromUtf8(
        "Vínculo de costura não ajustado — Gola: o molde de destino não existe mais");
    EXPECT_EQ(syncDerived(f.d, state).linkFailure, expected);
    EXPECT_TRUE(syncDerived(f.d, state).linkFailure.isEmpty()); // same failures: quiet
    // An inactive link gives no message, and this pass empties the remembered list. Without it the
    // last call would see the same failures and stay quiet.
    f.d.links[0].ativo = false;
    EXPECT_TRUE(syncDerived(f.d, state).linkFailure.isEmpty()); // a clean pass
    EXPECT_TRUE(state.linkFailures.isEmpty());
    f.d.links[0].ativo = true;
    EXPECT_EQ(syncDerived(f.d, state).linkFailure, expected); // back again: told again
    // A guard left raised would make later passes skip the links.
    EXPECT_FALSE(state.applyingLinks);
}

TEST(DerivedSync, AnOppositeSideEditedDirectlyBecomesIndependent)
{
    pattern::testing::LinkDraft f;
    pattern::PatternPiece opposite = pattern::makeOppositePiece(*f.d.findPiece("frente"));
    opposite.nome = "Frente direita";
    const std::string id = f.d.addPiece(opposite);
    DerivedSync state;
    // The first pass must leave an untouched opposite side attached; otherwise the message below
    // would prove nothing.
    EXPECT_TRUE(syncDerived(f.d, state).detachedOpposite.isEmpty());
    // The opposite side itself is moved, not its source "frente", so it no longer matches what its
    // source would give.
    f.d.findPiece(id)->vertices[0].pos.x += 7;
    EXPECT_EQ(syncDerived(f.d, state).detachedOpposite,
              QString::fromUtf8("“Frente direita” foi mexido direto e agora é um molde "
                                "independente (não acompanha mais o original). Ctrl+Z volta."));
    // The empty source is what frees the piece: later passes no longer count it as an opposite
    // side.
    EXPECT_TRUE(f.d.findPiece(id)->ladoOpostoDe.empty());
}

} // namespace
} // namespace drafting
