/*
 * Checks the pattern page's rules as plain functions: panel widths, status and help texts, grain,
 * hem, allowance and notch choices, and the text and signature of the piece list. Many expected
 * texts depend on the process-wide locale and display unit, so the fixture sets both and clears
 * the stored settings before a test runs. A test may therefore switch the unit and leave it
 * switched.
 */
#include "ui/pattern/model/page_rules.h"

#include <gtest/gtest.h>

#include "core/settings/testing/settings_sandbox.h"
#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "pattern/ops/testing/piece_fixture.h"

#include <QLocale>

namespace {

using namespace pattern_page;
using pattern::testing::polygonPiece;

class PageRules : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testing_support::clearSettings();
        // The decimal comma in texts such as "12,50" comes from this locale; under one with a
        // decimal point the comparisons fail.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        units::setCurrent(units::Unit::Cm);
    }
};

TEST_F(PageRules, PanelSizes)
{
    const struct
    {
        // Left, centre and right add up to the width (194 + 1006 + 299 = 1499) until the minimums
        // win: at 600 they make 730. The rows 1499 and 1500 sit on either side of the change from
        // narrow to wide.
        int width, left, centre, right;
        bool narrow;
    } cases[] = {
        {1000, 190, 570, 240, true},  {600, 190, 300, 240, true}, // the centre never goes below 300
        {1499, 194, 1006, 299, true}, {1500, 195, 1005, 300, false}, {2560, 230, 2010, 320, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const PanelSizes s = panelSizes(c.width);
        EXPECT_EQ(s.left, c.left);
        EXPECT_EQ(s.centre, c.centre);
        EXPECT_EQ(s.right, c.right);
        EXPECT_EQ(s.narrow, c.narrow);
        EXPECT_EQ(s.sidePanelMinimum, c.narrow ? 240 : 270);
        EXPECT_EQ(s.pieceListMinimum, c.narrow ? 130 : 150);
        EXPECT_EQ(s.iconSize, c.narrow ? 36 : 52);
    }
    EXPECT_EQ(clampStoredSection(7), 4);
    EXPECT_EQ(clampStoredSection(-2), 0);
    EXPECT_EQ(clampStoredSection(2), 2);
}

TEST_F(PageRules, StatusLine)
{
    const QString plain = cursorStatusText(125, 40, QString());
    EXPECT_EQ(plain, QStringLiteral("X 12,50  Y 4,00 cm"));
    const QString snapped = cursorStatusText(125, 40, QStringLiteral("ponta"));
    EXPECT_EQ(snapped, QStringLiteral("X 12,50  Y 4,00 cm  ·  ímã: ponta"));
    EXPECT_EQ(statusLine(plain, QStringLiteral("L 3,00 cm")),
              QStringLiteral("X 12,50  Y 4,00 cm  ·  L 3,00 cm"));
    EXPECT_EQ(statusLine(plain, QString()), plain);
}

// The help's examples are lengths in the unit the user types in: 50 is half a metre in
// centimetres, where it had said 500.
TEST_F(PageRules, TypedMeasureHelpGivesExamplesInTheDisplayUnit)
{
    const struct
    {
        units::Unit unit;
        // The help is rich text, so the less-than sign has to arrive escaped. The bold tags around
        // a number stop 50 from matching inside 500. The inch row holds round figures: 20, not the
        // 19.7 that 50 cm converts to.
        const char* examples[3];
    } cases[] = {{units::Unit::Cm, {"<b>50</b> —", "<b>30&lt;90</b>", "<b>@20;-5</b>"}},
                 {units::Unit::Mm, {"<b>500</b> —", "<b>300&lt;90</b>", "<b>@200;-50</b>"}},
                 {units::Unit::Inch, {"<b>20</b> —", "<b>12&lt;90</b>", "<b>@8;-2</b>"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(units::unitName(c.unit).toStdString());
        units::setCurrent(c.unit);
        const QString help = typedMeasureHelp();
        for (const char* example : c.examples)
            EXPECT_TRUE(help.contains(QString::fromUtf8(example))) << help.toStdString();
        EXPECT_TRUE(help.contains(QStringLiteral("<b>0;0</b>")));
    }
}

TEST_F(PageRules, GrainChoices)
{
    pattern::GrainLine g{{10, 10}, {15, 10}, pattern::GrainMode::Reto};
    applyGrainChoice(g, 2); // "Atravessado (horizontal)": at least 20 mm, about the midpoint
    EXPECT_NEAR((g.b - g.a).length(), 20, 1e-9);
    EXPECT_NEAR(g.a.y, 10, 1e-9);
    EXPECT_NEAR(g.b.y, 10, 1e-9);
    EXPECT_NEAR((g.a.x + g.b.x) / 2, 12.5, 1e-9);
    // Horizontal has no mode of its own: it is stored as Livre, and grainChoiceOf, which sees the
    // mode alone, reads Livre back as 2.
    EXPECT_EQ(g.modo, pattern::GrainMode::Livre);
    EXPECT_EQ(grainChoiceOf(g.modo), 2);

    // Longer than the minimum, so the length of 100 survives the turn to 45°, where x and y each
    // change by about 70.7.
    g = {{0, 0}, {0, 100}, pattern::GrainMode::Livre};
    applyGrainChoice(g, 1);
    EXPECT_NEAR((g.b - g.a).length(), 100, 1e-9);
    EXPECT_NEAR(g.b.x - g.a.x, g.b.y - g.a.y, 1e-9);
    EXPECT_EQ(g.modo, pattern::GrainMode::Vies45);
    applyGrainChoice(g, 0);
    EXPECT_NEAR(g.b.x - g.a.x, 0, 1e-9);
    EXPECT_EQ(g.modo, pattern::GrainMode::Reto);
    EXPECT_EQ(grainChoiceOf(g.modo), 0);
}

TEST_F(PageRules, HemChoice)
{
    const struct
    {
        // An edge allowance of -1 means the edge has none of its own and follows the piece's.
        double edgeAllowance, pieceAllowance;
        bool sewn;
        // The number of folds is stored as given. One or more also makes the edge sewn, as the row
        // with 15 shows.
        int folds;
        double allowanceAfter;
        bool sewnAfter;
    } cases[] = {
        {-1, 10, true, 1, 30, true}, // uses a small piece allowance: gets 30 of its own
        {-1, 20, true, 1, -1, true}, // a piece allowance of 20 is kept
        {15, 10, false, 2, 15, true},
        {-1, 10, false, 0, -1, false}, // "Não é barra" changes nothing else
    };
    for (const auto& c : cases) {
        pattern::PieceEdge e;
        e.margem = c.edgeAllowance;
        e.costura = c.sewn;
        applyHemChoice(e, c.pieceAllowance, c.folds);
        EXPECT_EQ(e.barraDobras, c.folds);
        EXPECT_DOUBLE_EQ(e.margem, c.allowanceAfter);
        EXPECT_EQ(e.costura, c.sewnAfter);
    }
}

TEST_F(PageRules, NoAllowanceAndNotchStyle)
{
    pattern::PatternPiece p = polygonPiece({{0, 0}, {50, 0}, {50, 50}}, 0);
    EXPECT_TRUE(showsNoAllowance(p));
    p.arestas[1].margem = 15;
    EXPECT_FALSE(showsNoAllowance(p));
    p.arestas[1].costura = false; // a fold's own allowance does not count
    EXPECT_TRUE(showsNoAllowance(p));
    p.margem = 5;
    EXPECT_FALSE(showsNoAllowance(p));
    EXPECT_DOUBLE_EQ(restoredNewPieceAllowance(0.2), 0.5);
    EXPECT_DOUBLE_EQ(restoredNewPieceAllowance(12), 12);

    // Four of the values lie outside their limits, and each is pulled to the nearest limit by
    // itself: 9 to 4, 25 to 20, 0.1 to 0.5 and 40 to 30.
    const NotchSettings s = clampedNotchSettings({9, 25, 0.1, true, 40});
    EXPECT_EQ(s.typeIndex, 4);
    EXPECT_DOUBLE_EQ(s.width, 20);
    EXPECT_DOUBLE_EQ(s.depth, 0.5);
    EXPECT_DOUBLE_EQ(s.distance, 30);
}

TEST_F(PageRules, PieceListTexts)
{
    pattern::Draft d;
    pattern::PatternPiece front = polygonPiece({{0, 0}, {50, 0}, {50, 50}}, 10);
    front.id = "m1";
    front.nome = "Frente";
    front.quantidade = 0;
    d.pieces.push_back(front);
    EXPECT_EQ(pieceListText(d, d.pieces[0]),
              QStringLiteral("Frente\n1× por roupa\nmargem 1,00 cm"));

    pattern::PatternPiece back = front;
    back.id = "m2";
    back.nome = "Costas";
    // Quantity 2 as a pair is listed as 2 × 2 = 4.
    back.quantidade = 2;
    back.par = true;
    back.margem = 0;
    back.ligado = true;
    back.detached = true;
    back.ladoOpostoDe = "m1";
    d.pieces.push_back(back);
    EXPECT_EQ(pieceListText(d, d.pieces[1]),
              QStringLiteral("Costas\n4× por roupa (par)\nsem margem\ndesligado do desenho\n"
                             "lado oposto de Frente"));
    // Removes the piece that "m1" refers to. The back, now at index 0, must lose its line about
    // the opposite side.
    d.pieces.erase(d.pieces.begin());
    EXPECT_EQ(pieceListText(d, d.pieces[0]).count(QStringLiteral("lado oposto")), 0);

    // Millimetres are shown with one decimal, centimetres with two.
    units::setCurrent(units::Unit::Mm);
    EXPECT_EQ(pieceListText(d, front), QStringLiteral("Frente\n1× por roupa\nmargem 10,0 mm"));
}

TEST_F(PageRules, PieceListSignature)
{
    pattern::Draft d;
    pattern::PatternPiece p = polygonPiece({{0, 0}, {50, 0}, {50, 50}}, 10);
    p.id = "m1";
    p.nome = "Frente";
    d.pieces.push_back(p);
    // Follows margem alone, so a change of name, quantity, pair or id reaches the signature only
    // if pieceListSignature reads those fields itself.
    auto hash = [](const pattern::PatternPiece& piece) {
        return static_cast<std::uint64_t>(piece.margem * 1000);
    };
    const std::uint64_t base = pieceListSignature(d, 0, hash);
    EXPECT_EQ(pieceListSignature(d, 0, hash), base);
    EXPECT_NE(pieceListSignature(d, 1, hash), base); // a unit change re-formats the allowances
    const std::function<void(pattern::PatternPiece&)> edits[] = {
        [](pattern::PatternPiece& x) { x.nome = "Frentes"; },
        [](pattern::PatternPiece& x) { x.quantidade = 2; },
        [](pattern::PatternPiece& x) { x.par = true; },
        [](pattern::PatternPiece& x) { x.margem = 12; },
        [](pattern::PatternPiece& x) { x.id = "m9"; },
    };
    for (const auto& edit : edits) {
        pattern::Draft changed = d;
        edit(changed.pieces[0]);
        EXPECT_NE(pieceListSignature(changed, 0, hash), base);
    }
    // The added piece equals the first, id included, so the signature has to depend on how many
    // pieces there are as well as on their contents.
    pattern::Draft more = d;
    more.pieces.push_back(p);
    EXPECT_NE(pieceListSignature(more, 0, hash), base);
}

} // namespace
