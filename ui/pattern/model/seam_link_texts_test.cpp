#include "ui/pattern/model/seam_link_texts.h"

#include <gtest/gtest.h>

#include "core/settings/testing/settings_sandbox.h"
#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "pattern/ops/testing/piece_fixture.h"

#include <QLocale>

namespace {

using pattern::testing::polygonPiece;

// "Frente": edges a3 (120 mm) and a4 (80 mm) among others; "Costas": a1 of 100 mm; "Gola" a
// 300 × 60 rectangle whose a1 runs along its bottom.
class SeamLinkTexts : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testing_support::clearSettings();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        units::setCurrent(units::Unit::Cm);
        pattern::PatternPiece front =
            polygonPiece({{0, 0}, {50, 0}, {50, 30}, {50, 150}, {-30, 150}});
        front.id = "f";
        front.nome = "Frente";
        draft.addPiece(front);
        pattern::PatternPiece back = polygonPiece({{0, 0}, {100, 0}, {100, 50}});
        back.id = "c";
        back.nome = "Costas";
        draft.addPiece(back);
        pattern::PatternPiece collar = polygonPiece({{0, 300}, {300, 300}, {300, 360}, {0, 360}});
        collar.id = "g";
        collar.nome = "Gola";
        draft.addPiece(collar);
        link.destinoMolde = "g";
        link.destinoLados = {"a1"};
    }

    pattern::Draft draft;
    pattern::SeamLink link;
};

TEST_F(SeamLinkTexts, SidesOfOnePiece)
{
    const struct
    {
        const char* piece;
        std::vector<std::string> sides;
        const char* text;
    } cases[] = {
        {"f", {"a3", "a4"}, "Frente (lados 3, 4, 20,00 cm)"},
        {"f", {"a4", "a3"}, "Frente (lados 4, 3, 20,00 cm)"}, // in the order given
        {"c", {"a1"}, "Costas (lado 1, 10,00 cm)"},
        {"c", {"a9"}, "Costas (lado , 0,00 cm)"}, // no such side: nothing counted
        {"c", {"a1", "a9"}, "Costas (lado 1, 10,00 cm)"},
        {"sumiu", {"a1"}, "molde apagado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(seamlinks::describeSides(draft, c.piece, c.sides), QString::fromUtf8(c.text));
    }
}

TEST_F(SeamLinkTexts, OriginGroupsTheSidesOfEachPiece)
{
    EXPECT_EQ(seamlinks::describeOrigin(draft, link), QString());
    // A1, B1, A2: both sides of A together, then B; a deleted piece keeps its place.
    link.origem = {{"f", "a3", false}, {"c", "a1", true}, {"f", "a4", false}, {"x", "a1", false}};
    EXPECT_EQ(seamlinks::describeOrigin(draft, link),
              QString::fromUtf8("Frente (lados 3, 4, 20,00 cm) + Costas (lado 1, 10,00 cm) + "
                                "molde apagado"));
}

TEST_F(SeamLinkTexts, ResultLine)
{
    link.origem = {{"f", "a3", false}, {"c", "a1", false}}; // 220 mm
    link.fator = 1.5;
    link.folga = -5;
    EXPECT_EQ(seamlinks::resultLine(draft, link),
              QString::fromUtf8("origem 22,00 cm × 1,500 \u2212 0,50 cm = <b>32,50 cm</b> "
                                "&nbsp;<span style='color:#7f8a96'>(agora: 30,00 cm)</span>"));
    link.folga = 5;
    EXPECT_TRUE(
        seamlinks::resultLine(draft, link)
            .startsWith(QString::fromUtf8("origem 22,00 cm × 1,500 + 0,50 cm = <b>33,50 cm</b>")));
    for (const std::vector<pattern::LinkSide>& origin :
         {std::vector<pattern::LinkSide>{}, {{"f", "a3", false}, {"c", "a7", false}}}) {
        link.origem = origin;
        EXPECT_TRUE(seamlinks::resultLine(draft, link)
                        .contains(QString::fromUtf8("um lado não existe mais")));
    }
}

TEST_F(SeamLinkTexts, SituationByDifference)
{
    const struct
    {
        double ease;
        const char* text;
        QColor colour;
    } cases[] = {
        {180, "ok · 30,00 cm", QColor(60, 192, 122)},                        // 120 + 180 = 300
        {180.4, "ok · 30,00 cm", QColor(60, 192, 122)},                      // within 0.5 mm
        {180.5, "diferença -0,05 cm (alvo 30,05 cm)", QColor(232, 181, 74)}, // 0.5 is a difference
        {177, "diferença +0,30 cm (alvo 29,70 cm)", QColor(232, 181, 74)},   // 3 mm too long
    };
    link.origem = {{"f", "a3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        link.folga = c.ease;
        const seamlinks::Situation s = seamlinks::situation(draft, link);
        EXPECT_EQ(s.text, QString::fromUtf8(c.text));
        EXPECT_EQ(s.colour, c.colour);
    }
    link.destinoMolde = "sumiu";
    const seamlinks::Situation broken = seamlinks::situation(draft, link);
    EXPECT_FALSE(broken.text.isEmpty());
    EXPECT_EQ(broken.colour, QColor(232, 119, 74));
}

// A graded link whose base size holds but another size does not: the editor names the size
// under its result line with that size's target and length, the manager's situation names it.
TEST_F(SeamLinkTexts, ASizeThatDoesNotHoldIsNamed)
{
    draft.setSizes({"M", "G"}, "M");
    // a3 is 136 in G: its end 20 higher, its start (a smooth vertex) interpolated 4 higher.
    draft.findPiece("f")->graduacao.push_back({"v4", {{"G", {0, 20}}}});
    link.origem = {{"f", "a3", false}};
    link.folga = 180; // 300 in M, as the collar is; 316 in G, where the collar is 300
    link.gradua = true;
    EXPECT_TRUE(seamlinks::resultLine(draft, link)
                    .endsWith(QString::fromUtf8(
                        "<br><span style='color:#e8774a'>⚠ o tamanho G não chega no comprimento "
                        "pedido (alvo 31,60 cm, agora 30,00 cm)</span>")))
        << seamlinks::resultLine(draft, link).toStdString();
    const seamlinks::Situation s = seamlinks::situation(draft, link);
    EXPECT_EQ(s.text, QString::fromUtf8("o tamanho G não chega no comprimento pedido"));
    EXPECT_EQ(s.colour, QColor(232, 119, 74));
    // Without grading the link asks nothing of G.
    link.gradua = false;
    EXPECT_FALSE(seamlinks::resultLine(draft, link).contains(QStringLiteral("<br>")));
    EXPECT_EQ(seamlinks::situation(draft, link).text, QString::fromUtf8("ok · 30,00 cm"));
}

} // namespace
