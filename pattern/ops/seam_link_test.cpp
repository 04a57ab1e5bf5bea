/*
 * Checks seam links from validation to application on small drafts whose lengths can be worked out
 * by hand. Fixtures build pieces and a link that validates; a test then spoils or changes one
 * thing and compares the exact message, length, name or order. The validation tests fix which
 * refusal comes first, and the loop and order tests follow dependencies from origin pieces to
 * destinations. Naming, lengths and layout are then read without applying anything, and the last
 * test applies a chain and edits it between calls. Tests refer to stored pieces and links by
 * index, so the order in which they are added matters.
 */
#include "pattern/ops/seam_link.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "pattern/ops/internal/seam_link_steps.h"
#include "pattern/ops/testing/piece_expect.h"
#include "pattern/ops/testing/seam_link_fixture.h"

namespace pattern {
namespace {

using namespace testing; // seam-link fixtures

const char* const kRunMessage =
    "os lados de destino precisam ser seguidos e não podem dar a volta no molde inteiro";

// Frente (120 along a1) and Costas (80 along a1) drive Gola; Oposto is the opposite side of
// Frente; Tira has only two edges.
struct CollarDraft
{
    Draft d;
    SeamLink link;

    // Stores the pieces but not the link, so a test can edit the link before adding it or pass it
    // on unstored. Costas must stay second, because a later test copies d.pieces[1].
    CollarDraft()
    {
        d.addPiece(originPiece("frente", "Frente", 120));
        d.addPiece(originPiece("costas", "Costas", 80));
        d.addPiece(destinationRectangle());
        PatternPiece opposite = destinationRectangle("oposto", "Oposto");
        // Naming another piece here is what makes this one an opposite side, which validateLink
        // refuses as a destination.
        opposite.ladoOpostoDe = "frente";
        d.addPiece(opposite);
        // Two vertices give two edges, one fewer than destinationRun needs, so even a single side
        // of this piece is no run.
        PatternPiece strip = polygonPiece({{0, 0}, {10, 0}});
        strip.id = "tira";
        strip.nome = "Tira";
        d.addPiece(strip);
        // The two origin sides add up to 200, the figure the length, status and layout tests start
        // from.
        link = stretchLink({{"frente", "a1", false}, {"costas", "a1", false}});
    }
};

TEST(ValidateLink, EachRefusalHasItsMessage)
{
    struct Case
    {
        const char* name;
        std::function<void(SeamLink&)> edit;
        std::string message; // empty: the link validates
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"valid", [](SeamLink&) {}, ""},
        {"no origin", [](SeamLink& l) { l.origem.clear(); },
         "escolha pelo menos um lado de origem"},
        {"no destination piece", [](SeamLink& l) { l.destinoMolde = "nada"; },
         "o molde de destino não existe mais"},
        {"opposite side", [](SeamLink& l) { l.destinoMolde = "oposto"; },
         "“Oposto” é lado oposto (acompanha o original): vincule o original"},
        {"origin piece gone", [](SeamLink& l) { l.origem[1].molde = "nada"; },
         "um molde de origem não existe mais"},
        {"origin side gone", [](SeamLink& l) { l.origem[1].lado = "a9"; },
         "um lado de origem de “Costas” não existe mais"},
        {"origin on the destination",
         [](SeamLink& l) {
             // The side exists, so only its being on the destination piece can cause the refusal.
             l.origem[1] = {"gola", "a1", false};
         },
         "a origem e o destino são do mesmo molde"},
        // The sides are checked one after the other, each fully before the next.
        {"first failing side wins",
         [](SeamLink& l) {
             // Both sides are wrong here. Expecting the first side's message shows that its
             // same-piece check comes before the second side's piece is even looked up.
             l.origem[0] = {"gola", "a1", false};
             l.origem[1].molde = "nada";
         },
         "a origem e o destino são do mesmo molde"},
        {"missing side before same piece",
         [](SeamLink& l) {
             // Gola is the destination and has no a9, so two refusals apply to one side; the
             // missing side is reported first.
             l.origem[0] = {"gola", "a9", false};
         },
         "um lado de origem de “Gola” não existe mais"},
        {"no destination sides", [](SeamLink& l) { l.destinoLados.clear(); },
         "escolha o lado de destino"},
        {"destination side gone",
         [](SeamLink& l) {
             // The list starts with a real side, so the missing one must be found by checking
             // every id, and its message takes precedence over the one about the run.
             l.destinoLados = {"a2", "a9"};
         },
         "um lado de destino de “Gola” não existe mais"},
        {"against contour order",
         [](SeamLink& l) {
             // Both sides exist and touch, but the contour goes from a3 to a4, so the sequence
             // breaks at the second id.
             l.destinoLados = {"a3", "a2"};
         },
         kRunMessage},
        {"whole contour",
         [](SeamLink& l) {
             // Four sides of four leave no edge outside the run, hence no two separate ends to
             // measure a chord between.
             l.destinoLados = {"a1", "a2", "a3", "a4"};
         },
         kRunMessage},
        {"two-edge piece",
         [](SeamLink& l) {
             // One side of two passes the test against the whole contour; the minimum of three
             // edges is what refuses it.
             l.destinoMolde = "tira";
             l.destinoLados = {"a1"};
         },
         kRunMessage},
        {"run wrapping past the last edge",
         [](SeamLink& l) {
             // a4 is the last edge and a1 follows it round the contour, so this is a run of two
             // sides starting at index 3.
             l.destinoLados = {"a4", "a1"};
         },
         ""},
        {"factor zero", [](SeamLink& l) { l.fator = 0; }, "o fator precisa ser maior que zero"},
        {"factor not a number", [nan](SeamLink& l) { l.fator = nan; },
         "o fator precisa ser maior que zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps one edit from leaking into the next.
        CollarDraft f;
        c.edit(f.link);
        // The marker text shows that a link that validates leaves the caller's string alone, not
        // merely that it ends up empty.
        std::string message = "untouched";
        EXPECT_EQ(validateLink(f.d, f.link, &message), c.message.empty());
        EXPECT_EQ(message, c.message.empty() ? "untouched" : c.message);
        // The message pointer is optional, and the verdict must be the same without it.
        EXPECT_EQ(validateLink(f.d, f.link, nullptr), c.message.empty());
    }
}

// X drives Y through link A; B would make Y drive X.
struct LoopDraft
{
    Draft d;
    SeamLink a;
    SeamLink b;

    // Neither link is stored, so the test decides which of the two exists when the other is
    // validated.
    LoopDraft()
    {
        d.addPiece(destinationRectangle("x", "X"));
        d.addPiece(destinationRectangle("y", "Y"));
        a = stretchLink({{"x", "a4", false}}, "y");
        a.id = "A";
        a.nome = "A";
        b = stretchLink({{"y", "a4", false}}, "x");
        b.id = "B";
        b.nome = "B";
    }
};

TEST(ValidateLink, RefusesALoopThroughActiveLinksOnly)
{
    LoopDraft f;
    f.d.addLink(f.a);
    std::string message;
    EXPECT_FALSE(validateLink(f.d, f.b, &message));
    // The piece named is B's destination: X already drives Y through A, and Y is B's origin.
    EXPECT_EQ(message, "fecharia um laço: “X” já ajusta (direto ou em cadeia) um molde de origem");
    // A stored link is validated again without meeting itself.
    EXPECT_TRUE(validateLink(f.d, f.a, nullptr));

    // Validation follows active links only, so with A switched off nothing leads from X to Y and B
    // is accepted.
    f.d.links[0].ativo = false;
    EXPECT_TRUE(validateLink(f.d, f.b, nullptr));
    f.d.addLink(f.b);
    // Unlike validation, the order of application ignores ativo, so the inactive A still closes
    // the loop and both links are reported without changing a piece.
    const LinkApplyReport report = applyLinks(f.d, 0.05);
    EXPECT_EQ(report.adjusted, 0);
    EXPECT_EQ(report.messages, (std::vector<std::string>{"A: faz parte de um laço de vínculos",
                                                         "B: faz parte de um laço de vínculos"}));
}

// The stored links lead from x to y and from y to z, so x reaches z only through y. A check of
// direct links alone would accept zx.
TEST(ValidateLink, RefusesALoopDownAChain)
{
    Draft d;
    for (const char* id : {"x", "y", "z"})
        d.addPiece(destinationRectangle(id, id));
    SeamLink xy = stretchLink({{"x", "a4", false}}, "y");
    xy.id = "xy";
    SeamLink yz = stretchLink({{"y", "a4", false}}, "z");
    yz.id = "yz";
    d.addLink(xy);
    d.addLink(yz);
    SeamLink zx = stretchLink({{"z", "a4", false}}, "x");
    zx.id = "zx";
    std::string message;
    EXPECT_FALSE(validateLink(d, zx, &message));
    EXPECT_EQ(message, "fecharia um laço: “x” já ajusta (direto ou em cadeia) um molde de origem");
}

TEST(LinkOrder, ChainsComeInDependencyOrderAndCyclesAreLeftOut)
{
    Draft d;
    for (const char* id : {"x", "y", "z", "p", "q", "r"})
        d.addPiece(destinationRectangle(id, id));
    const auto link = [](const char* id, const char* from, const char* to) {
        SeamLink l = stretchLink({{from, "a4", false}}, to);
        l.id = id;
        return l;
    };
    d.addLink(link("B", "y", "z")); // needs A first
    d.addLink(link("A", "x", "y"));
    d.addLink(link("P", "p", "q")); // on a cycle with Q
    d.addLink(link("Q", "q", "p"));
    d.addLink(link("R", "q", "r")); // behind the cycle, so missing as well
    d.links.back().ativo = false;   // the order ignores ativo
    // B is stored first but waits for A, which has no link into its origin x. P and Q wait for
    // each other, and R waits for P, so none of the three ever becomes ready.
    EXPECT_EQ(linkOrder(d), (std::vector<std::string>{"A", "B"}));
}

TEST(DescribeLink, NamesTheDestinationAndEachOriginPieceOnce)
{
    CollarDraft f;
    // A second side of Frente must not repeat its name in the description.
    f.link.origem.push_back({"frente", "a3", false});
    EXPECT_EQ(describeLink(f.d, f.link), "Gola ← Frente + Costas");
    // Pieces that cannot be found are shown by their id, so a description can still be built for a
    // broken link.
    f.link.origem.push_back({"sumiu", "a1", false});
    f.link.destinoMolde = "perdido";
    EXPECT_EQ(describeLink(f.d, f.link), "perdido ← Frente + Costas + sumiu");
}

TEST(RenamePiece, TheLinksNamedByTheirPiecesFollowTheNewName)
{
    CollarDraft f;
    f.link.nome = describeLink(f.d, f.link); // "Gola ← Frente + Costas", as the canvas names it
    f.d.addLink(f.link);
    // The copy would repeat the first link's id, so it is cleared before adding.
    SeamLink named = f.link;
    named.id.clear();
    named.nome = "Gola da camisa";
    f.d.addLink(named);
    SeamLink stale = f.link; // named before an earlier rename, as an old file may hold it
    stale.id.clear();
    stale.nome = "Molde 3 ← Frente + Costas";
    f.d.addLink(stale);

    // Only the first link's text equals its description before the rename, and only that one is
    // rewritten. The stale text matches no current description, so it is kept just like a typed
    // name.
    ASSERT_TRUE(renamePiece(f.d, "gola", "Cós"));
    EXPECT_EQ(f.d.findPiece("gola")->nome, "Cós");
    EXPECT_EQ(f.d.links[0].nome, "Cós ← Frente + Costas");
    EXPECT_EQ(f.d.links[1].nome, "Gola da camisa");
    EXPECT_EQ(f.d.links[2].nome, "Molde 3 ← Frente + Costas");
    // This works on the name written by the rename before it, so the text must still be recognised
    // as the description after one change.
    ASSERT_TRUE(renamePiece(f.d, "costas", "Costas baixas"));
    EXPECT_EQ(f.d.links[0].nome, "Cós ← Frente + Costas baixas");
    EXPECT_FALSE(renamePiece(f.d, "sumiu", "X"));
}

// Every place shows linkName: the description as the pieces are now for a link named by them,
// whatever its stored text, and a typed name as typed.
TEST(LinkName, ALinkNamedByItsPiecesFollowsThemAndATypedNameStays)
{
    // Each row gives a change to the draft and the description expected afterwards for the link
    // named by its pieces.
    const struct
    {
        const char* what;
        std::function<void(Draft&)> change;
        const char* byPieces;
    } cases[] = {
        {"as made", [](Draft&) {}, "Gola ← Frente + Costas"},
        {"the destination renamed", [](Draft& d) { d.findPiece("gola")->nome = "Cós"; },
         "Cós ← Frente + Costas"},
        {"an origin piece renamed", [](Draft& d) { d.findPiece("costas")->nome = "Costas (2)"; },
         "Gola ← Frente + Costas (2)"},
        {"an origin side on another piece, as a join leaves it",
         [](Draft& d) {
             // Costas is copied under a new id and stays in the draft, so the new name can only
             // come from the origin sides pointing at the copy. Both links are redirected, to show
             // that the typed name survives this as well.
             PatternPiece yoke = d.pieces[1];
             yoke.id = "pala";
             yoke.nome = "Pala";
             d.addPiece(yoke);
             d.links[0].origem[1].molde = "pala";
             d.links[1].origem[1].molde = "pala";
         },
         "Gola ← Frente + Pala"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CollarDraft f;
        SeamLink described = f.link;
        // Sets both the text and the nome_automatico flag on this copy only; the typed link below
        // is made from the untouched f.link.
        nameByPieces(f.d, described);
        EXPECT_TRUE(described.nome_automatico);
        EXPECT_EQ(described.nome, "Gola ← Frente + Costas");
        f.d.addLink(described);
        SeamLink typed = f.link;
        typed.nome = "Gola da camisa";
        f.d.addLink(typed);
        c.change(f.d);
        // Read before refreshLinkNames, so the name must be right while the stored text is still
        // the old one.
        EXPECT_EQ(linkName(f.d, f.d.links[0]), c.byPieces);
        EXPECT_EQ(linkName(f.d, f.d.links[1]), "Gola da camisa");
        // The stored text catches up for the file, the typed one is left alone.
        EXPECT_EQ(refreshLinkNames(f.d), std::string(c.what) != "as made");
        EXPECT_EQ(f.d.links[0].nome, c.byPieces);
        EXPECT_EQ(f.d.links[1].nome, "Gola da camisa");
        // A second call finds the texts up to date and reports no change.
        EXPECT_FALSE(refreshLinkNames(f.d));
    }
}

TEST(LinkLengths, OriginAndDestinationInTheBaseAndInAGradedSize)
{
    CollarDraft f;
    // v2 is the end of a1, so moving it by 6 along x makes that side 126 in size G, and the origin
    // 126 + 80 = 206.
    f.d.findPiece("frente")->graduacao.push_back({"v2", {{"G", {6, 0}}}});
    bool found = false;
    EXPECT_NEAR(linkSourceLength(f.d, f.link.origem, "", &found), 200, 1e-9);
    EXPECT_TRUE(found);
    // Naming the base size gives the same length as the empty string.
    EXPECT_NEAR(linkSourceLength(f.d, f.link.origem, "M", &found), 200, 1e-9);
    EXPECT_NEAR(linkSourceLength(f.d, f.link.origem, "G", &found), 206, 1e-9);
    EXPECT_TRUE(found);

    f.link.fator = 1.5;
    f.link.folga = -10;
    // The factor applies first and the allowance after it: 206 * 1.5 - 10 = 299.
    EXPECT_NEAR(linkTargetLength(f.d, f.link, "G", &found), 206 * 1.5 - 10, 1e-9);
    f.link.destinoLados = {"a2", "a3"};
    EXPECT_NEAR(linkDestLength(f.d, f.link, "", &found), 150, 1e-9);
    EXPECT_TRUE(found);

    // A missing side counts nothing and clears the flag; the other sides are still summed.
    std::vector<LinkSide> sides = f.link.origem;
    sides.push_back({"costas", "a9", false});
    EXPECT_NEAR(linkSourceLength(f.d, sides, "", &found), 200, 1e-9);
    EXPECT_FALSE(found);
    // An empty list sums to 0 and also clears the flag, so found means that there was something to
    // measure.
    EXPECT_EQ(linkSourceLength(f.d, {}, "", &found), 0);
    EXPECT_FALSE(found);
    // Destination sides are measured as one run, so a wrong order gives 0 and not the sum of the
    // sides that exist.
    f.link.destinoLados = {"a3", "a2"};
    EXPECT_EQ(linkDestLength(f.d, f.link, "", &found), 0);
    EXPECT_FALSE(found);
}

TEST(LinkStatus, TargetAndCurrentOrTheValidationMessage)
{
    CollarDraft f;
    f.link.fator = 0.5;
    f.link.folga = 3;
    LinkStatus s = linkStatus(f.d, f.link);
    EXPECT_TRUE(s.ok);
    // 200 * 0.5 + 3 = 103, against a destination that is still 100 because linkStatus changes
    // nothing.
    EXPECT_NEAR(s.target, 103, 1e-9);
    EXPECT_NEAR(s.current, 100, 1e-9);
    EXPECT_EQ(s.message, "");

    f.link.destinoLados.clear();
    s = linkStatus(f.d, f.link);
    EXPECT_FALSE(s.ok);
    // When validation fails, both lengths stay 0 and the message carries the reason.
    EXPECT_EQ(s.target, 0);
    EXPECT_EQ(s.current, 0);
    EXPECT_EQ(s.message, "escolha o lado de destino");
}

// Marks are placed along the origin sides laid end to end, then scaled by 100 / 200. Costas starts
// at 120, so its reversed notch stands at 120 + 80 - 20 = 180 and lands at 90.
TEST(LinkLayout, SeamsAndNotchesAlongTheChainScaledToTheDestination)
{
    CollarDraft f; // Frente 120, Costas 80, destination run 100
    // The notches on a1 are given out of order to show that the marks come sorted. The one on a2
    // must not appear, since that side is not in the link.
    f.d.findPiece("frente")->piques = {notchAt("a1", 30), notchAt("a1", 10), notchAt("a2", 5)};
    f.d.findPiece("costas")->piques = {notchAt("a1", 20)};
    f.link.origem[1].inverte = true; // its notch at 20 lies 60 into the side
    // Inserted after the line above, which still finds Costas at index 1. The missing piece adds
    // no length, seam or side end.
    f.link.origem.insert(f.link.origem.begin() + 1, {"sumiu", "a1", false});

    LinkLayout layout = linkLayout(f.d, f.link);
    EXPECT_EQ(layout.sourceLength, 200);
    EXPECT_EQ(layout.destLength, 100);
    // The seam at 120 is the joint between the two sides; the end of the chain at 200 is listed in
    // sideEnds but is no mark.
    EXPECT_EQ(layout.sourceMarks, (std::vector<double>{10, 30, 120, 180}));
    EXPECT_EQ(layout.isSeam, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(layout.destMarks, (std::vector<double>{5, 15, 60, 90}));
    EXPECT_EQ(layout.sideEnds, (std::vector<double>{120, 200}));

    // Without seam marks the three notches remain, and all flags are false.
    f.link.piques_emendas = false;
    layout = linkLayout(f.d, f.link);
    EXPECT_EQ(layout.isSeam, (std::vector<bool>{false, false, false}));

    f.link.destinoMolde = "perdido"; // no run: nothing lands
    layout = linkLayout(f.d, f.link);
    EXPECT_EQ(layout.destMarks, (std::vector<double>{0, 0, 0}));
}

// The chain runs from X to Y to Z, so B's origin length depends on A having been applied first.
TEST(ApplyLinks, AppliesInDependencyOrderAndReportsEachLinkByName)
{
    // X's edge a1 (150) drives Y's top edge through A, and Y's top edge drives Z's through B;
    // they are stored B, A.
    Draft d;
    d.addPiece(originPiece("x", "X", 150));
    d.addPiece(destinationRectangle("y", "Y"));
    d.addPiece(destinationRectangle("z", "Z"));
    SeamLink a = stretchLink({{"x", "a1", false}}, "y", {"a2"});
    a.id = "A";
    SeamLink b = stretchLink({{"y", "a2", false}}, "z", {"a2"});
    b.id = "B";
    // With no name to show, the report falls back on the id, here "B".
    b.nome = "";
    b.folga = -200; // target 150 - 200: no length
    d.addLink(b);
    d.addLink(a);
    LinkApplyReport report = applyLinks(d, 0.05);
    // A's success and B's failure are reported side by side: a link that cannot be applied does
    // not undo the one before it.
    EXPECT_EQ(report.adjusted, 1);
    EXPECT_EQ(report.messages, (std::vector<std::string>{"B: a origem não tem comprimento"}));
    EXPECT_NEAR(linkDestLength(d, a, ""), 150, 0.01);

    // links[0] is B, stored first. Y already fits A, so only B counts as adjusted, and its target
    // is 150 + 10 = 160.
    d.links[0].folga = 10; // B now follows the stretched Y
    report = applyLinks(d, 0.05);
    EXPECT_EQ(report.adjusted, 1);
    EXPECT_TRUE(report.messages.empty());
    EXPECT_NEAR(linkDestLength(d, b, ""), 160, 0.01);

    // Inactive links are left to applyLink, which applies them all the same.
    d.links[1].ativo = false;
    // Moving both ends of the next side together lengthens a1 to 160 and leaves that side as it
    // was.
    d.findPiece("x")->vertices[1].pos.x += 10;
    d.findPiece("x")->vertices[2].pos.x += 10;
    // A is skipped, so Y stays at 150; Z already fits it, which leaves B nothing to adjust.
    EXPECT_EQ(applyLinks(d, 0.05).adjusted, 0);
    EXPECT_NEAR(linkDestLength(d, a, ""), 150, 0.01);
    EXPECT_EQ(applyLink(d, "A", 0.05).adjusted, 1);
    EXPECT_NEAR(linkDestLength(d, a, ""), 160, 0.01);
    // An unknown id yields an empty report, with no message.
    EXPECT_EQ(applyLink(d, "nada", 0.05).messages.size(), 0u);
}

} // namespace
} // namespace pattern
