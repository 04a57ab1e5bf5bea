#include "marker/figures.h"

#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class MarkerFigures : public ::testing::Test
{
  protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// A figure with fewer decimals is the rounding of the one with more, never of the raw value.
TEST_F(MarkerFigures, EfficiencyRoundsOnceThenAgain)
{
    struct Case
    {
        double fraction;
        const char* two;
        const char* one;
        const char* waste;
    };
    const Case cases[] = {
        {0.6577, "65,77", "65,8", "34,23"},
        // Raw 65.749 % would give 65,7 beside 65,75.
        {0.65749, "65,75", "65,8", "34,25"},
        {0.657449, "65,74", "65,7", "34,26"},
        {0.85, "85,00", "85,0", "15,00"},
        {0.84999, "85,00", "85,0", "15,00"},
        {0, "0,00", "0,0", "100,00"},
        {1, "100,00", "100,0", "0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(marker_figures::efficiencyPercent(c.fraction, 2), c.two);
        EXPECT_EQ(marker_figures::efficiencyPercent(c.fraction, 1), c.one);
        EXPECT_EQ(marker_figures::wastePercent(c.fraction, 2), c.waste);
    }
}

TEST_F(MarkerFigures, LengthRoundsToATenthOfAMillimetreThenToTheUnit)
{
    struct Case
    {
        double mm;
        const char* cm2;
        const char* m3;
        const char* m2;
    };
    const Case cases[] = {
        {2492.54, "249,25", "2,493", "2,49"},
        // 2499.46 mm is 249,95 cm: the metres follow the centimetres, not the raw 2,49946.
        {2499.46, "249,95", "2,500", "2,50"},
        {2499.44, "249,94", "2,499", "2,50"},
        {731.1, "73,11", "0,731", "0,73"},
        {0, "0,00", "0,000", "0,00"},
        {12345678.9, "1.234.567,89", "12.345,679", "12.345,68"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mm);
        EXPECT_EQ(marker_figures::length(c.mm, 10, 2), c.cm2);
        EXPECT_EQ(marker_figures::length(c.mm, 1000, 3), c.m3);
        EXPECT_EQ(marker_figures::length(c.mm, 1000, 2), c.m2);
    }
    EXPECT_DOUBLE_EQ(marker_figures::shownLengthMm(2499.46), 2499.5);
    // A unit whose step is no whole number of tenths is written from the tenths directly.
    EXPECT_EQ(marker_figures::length(254, 25.4, 2), "10,00");
}

// Pieces off the fabric and pieces overlapping on it are named apart, in one short warning.
TEST_F(MarkerFigures, WarningNamesPiecesOffTheFabricAndOverlapping)
{
    struct Case
    {
        int off;
        int overlapping;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, ""},
        {1, 0, "Atenção: 1 peça fora do tecido"},
        {49, 0, "Atenção: 49 peças fora do tecido"},
        {0, 1, "Atenção: 1 peça sobreposta"},
        {0, 2, "Atenção: 2 peças sobrepostas"},
        {49, 2, "Atenção: 49 peças fora do tecido e 2 sobrepostas"},
        {1, 1, "Atenção: 1 peça fora do tecido e 1 sobreposta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(marker_figures::fabricWarning({c.off, c.overlapping}), QString::fromUtf8(c.text));
    }
}

TEST_F(MarkerFigures, ProblemsOfADocument)
{
    using marker_testing::square;
    Document d;
    d.setFabricWidth(500);
    // Two overlapping on the fabric, one lying on both but hanging over the far selvage, one
    // before the marker's start, one parked beyond the fabric, one clear.
    marker_testing::place(d, {square(100, 100, 100), square(100, 150, 120), square(100, 160, 480),
                              square(100, -20, 300), square(100, 400, 700), square(100, 400, 300)});
    const marker_figures::FabricProblems p = marker_figures::fabricProblems(d);
    EXPECT_EQ(p.offFabric, 3);
    EXPECT_EQ(p.overlapping, 2);
    EXPECT_EQ(marker_figures::fabricWarning(d),
              QStringLiteral("Atenção: 3 peças fora do tecido e 2 sobrepostas"));
}

} // namespace
