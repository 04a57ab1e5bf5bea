/*
 * Checks how clicked sides move between the two comparison groups, which pairs of groups can
 * become a seam link, and what the panel prints for them. The link and panel tests share the draft
 * built by twoPieces and wrap their side lists with groups, so the expected lengths and edge ids
 * come from that fixture. Changing a coordinate there shifts the numbers expected in several
 * tests.
 */
#include "ui/drafting/model/compare_groups.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "ui/drafting/model/testing/unit_sandbox.h"

namespace drafting {
namespace {

// A hexagon "h" (six straight sides) and a rectangle "r" whose bottom is `bottom` long.
pattern::Draft twoPieces(double bottom = 100)
{
    pattern::Draft d;
    // Side 0 runs from (0, 0) to (100, 0) and is 100 mm long; the panel test sets it against the
    // rectangle's bottom.
    pattern::PatternPiece h = pattern::testing::polygonPiece(
        {{0, 0}, {100, 0}, {150, 80}, {100, 160}, {0, 160}, {-50, 80}});
    h.id = "h";
    h.nome = "Hexágono";
    d.addPiece(h);
    pattern::PatternPiece r = pattern::testing::polygonPiece(
        {{300, 0}, {300 + bottom, 0}, {300 + bottom, 50}, {300, 50}});
    r.id = "r";
    r.nome = "Tira";
    d.addPiece(r);
    return d;
}

ComparePick groups(std::vector<CompareSide> one, std::vector<CompareSide> two)
{
    // The active group keeps its default, group 1. The lists keep the order given, as if the sides
    // had been clicked in that order.
    ComparePick pick;
    pick.groups = {std::move(one), std::move(two)};
    return pick;
}

TEST(CompareGroups, ASideBelongsToOneGroupAndASecondClickTakesItOut)
{
    ComparePick pick;
    pickCompareSide(pick, {"h", 0});
    pickCompareSide(pick, {"h", 1});
    // The same side again while its group is active: it is removed, not added twice, so side 1
    // alone remains.
    pickCompareSide(pick, {"h", 0});
    EXPECT_EQ(pick.groups[0], (std::vector<CompareSide>{{"h", 1}}));
    // Switching the active group moves nothing by itself; it decides where the next click puts its
    // side.
    pick.active = 1;
    pickCompareSide(pick, {"h", 1}); // moves to group 2
    EXPECT_TRUE(pick.groups[0].empty());
    EXPECT_EQ(pick.groups[1], (std::vector<CompareSide>{{"h", 1}}));
}

TEST(CompareGroups, TheDestinationMustBeOneRunOfOnePiece)
{
    const pattern::Draft d = twoPieces();
    struct Case
    {
        const char* what;
        std::vector<CompareSide> two;
        const char* error; // empty: a link with these destination sides
        // Edge ids count from 1 and side indexes from 0, so index 5 is "a6". Side 5 ends at vertex
        // 0, where side 0 begins, so the picks 0 and 5 come out in contour order as "a6", "a1".
        std::vector<std::string> sides;
    };
    // The case mixing "h" with "gone" fixes the order of the checks: it must be refused for naming
    // two pieces, not for the missing one.
    const Case cases[] = {
        {"3 and 5 are not neighbours",
         {{"h", 3}, {"h", 5}},
         "Os lados do grupo 2 precisam ser seguidos (um encostado no outro).",
         {}},
        {"5 and 0 run round the start", {{"h", 0}, {"h", 5}}, "", {"a6", "a1"}},
        {"the whole contour",
         {{"h", 0}, {"h", 1}, {"h", 2}, {"h", 3}, {"h", 4}, {"h", 5}},
         "O grupo 2 não pode ser o contorno inteiro do molde.",
         {}},
        {"two pieces, before any lookup",
         {{"h", 0}, {"gone", 1}},
         "O grupo 2 precisa ter lados de um molde só (o molde que se ajusta).",
         {}},
        {"a piece that is gone", {{"gone", 0}}, "O molde do grupo 2 não existe mais.", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pattern::SeamLink link;
        // A marker: a refused call must leave it alone, and a successful one must replace it with
        // the generated name.
        link.nome = "unchanged";
        QString error;
        const bool made = linkFromGroups(d, groups({{"r", 0}}, c.two), link, &error);
        EXPECT_EQ(made, !*c.error);
        if (made) {
            EXPECT_EQ(link.destinoMolde, "h");
            EXPECT_EQ(link.destinoLados, c.sides);
            EXPECT_EQ(link.origem.size(), 1u);
            EXPECT_EQ(link.origem[0].lado, "a1");
            EXPECT_EQ(link.modo, pattern::LinkMode::Alongar) << "straight sides stretch";
            EXPECT_EQ(link.nome, QString::fromUtf8("Hexágono ← Tira").toStdString());
        } else {
            EXPECT_EQ(error, QString::fromUtf8(c.error));
            EXPECT_EQ(link.nome, "unchanged");
        }
    }
    QString error;
    pattern::SeamLink link;
    // Side 0 of "h" is a valid destination by itself, so the refusal can come only from the empty
    // origin.
    EXPECT_FALSE(linkFromGroups(d, groups({}, {{"h", 0}}), link, &error));
    EXPECT_EQ(error, QString::fromUtf8("Escolha no grupo 1 os lados de origem (ex.: decote da "
                                       "frente e das costas)."));
}

TEST(CompareGroups, ACurvedDestinationSideReshapesTheCurve)
{
    pattern::Draft d = twoPieces();
    pattern::PatternPiece& h = *d.findPiece("h");
    // Entry 1 is the side from (100, 0) to (150, 80). Side 0 of the destination stays straight, so
    // one curved side in the run is enough to change the mode.
    h.arestas[1].tipo = pattern::LineKind::Curva;
    h.arestas[1].c1 = {130, 20};
    h.arestas[1].c2 = {150, 60};
    pattern::SeamLink link;
    ASSERT_TRUE(linkFromGroups(d, groups({{"r", 0}}, {{"h", 0}, {"h", 1}}), link, nullptr));
    EXPECT_EQ(link.modo, pattern::LinkMode::Curva);
}

TEST(ComparePanel, LengthsDifferenceAndPerSize)
{
    // The expected texts contain "mm" and one decimal, so the display unit is set before any text
    // is made.
    testing_support::useUnit(units::Unit::Mm);
    struct Case
    {
        double bottom;
        bool equal;
    };
    // Against the hexagon's 100 mm these bottoms differ by 0.4 and 0.6 mm, one on each side of the
    // 0.5 mm limit for "iguais".
    for (const Case c : {Case{100.4, true}, Case{100.6, false}}) {
        SCOPED_TRACE(c.bottom);
        const pattern::Draft d = twoPieces(c.bottom);
        const QString text = comparePanelText(d, groups({{"h", 0}}, {{"r", 0}}), true);
        EXPECT_TRUE(text.contains(QStringLiteral("Grupo 1: <b>100,0 mm</b> (1 lados)")));
        EXPECT_EQ(text.contains(QStringLiteral("iguais")), c.equal) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Por tamanho"))) << "nothing graded";
    }
    // Graded, with sizes whose names are markup characters: they stay text.
    pattern::Draft d = twoPieces();
    // The size "<G&" moves vertex "v2" by 10 mm in x, so the rectangle's bottom grows from 100 to
    // 110 mm. The hexagon is not graded and stays at 100, and the difference is group 2 minus
    // group 1: -10.
    d.findPiece("r")->graduacao.push_back({"v2", {{"<G&", {10, 0}}}});
    d.setSizes({"P", "M", "<G&"}, "M");
    const QString text = comparePanelText(d, groups({{"r", 0}}, {{"h", 0}}), false);
    EXPECT_TRUE(text.contains(QStringLiteral("<b>Por tamanho</b>")));
    EXPECT_TRUE(text.contains(QStringLiteral("color:#2a2a2a'>■</span> M: 100,0 mm / 100,0 mm")))
        << "the base in the light theme's grey";
    EXPECT_TRUE(
        text.contains(QStringLiteral("■</span> &lt;G&amp;: 110,0 mm / 100,0 mm / <b>-10,0 mm</b>")))
        << text.toStdString();
    // The raw name must not appear anywhere, because rich text would read its "<" as the start of
    // a tag.
    EXPECT_FALSE(text.contains(QStringLiteral("<G&")));
}

} // namespace
} // namespace drafting
