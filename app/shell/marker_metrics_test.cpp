#include "app/shell/marker_metrics.h"

#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/marker/testing/gl_app.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using marker_testing::place;
using marker_testing::rectangle;

TEST(MarkerMetrics, Texts)
{
    testing_support::glApp();
    Document d;
    d.setFabricWidth(1500);
    // Two pieces overlapping, one far right: used length 2345.6 mm.
    place(d, {rectangle(200, 100, 150, 100), rectangle(200, 100, 250, 100),
              rectangle(91.2, 100, 2300, 500)});
    MarkerMetricTexts t = markerMetricTexts(d, false);
    EXPECT_EQ(t.width, "Largura 150 cm");
    EXPECT_EQ(t.length, "Comprimento 234,56 cm");
    EXPECT_EQ(t.area, "Área 0,05 m²");
    EXPECT_EQ(t.placed, "Encaixadas 1/3 · Atenção: 2 peças sobrepostas");
    EXPECT_TRUE(t.consumption.isEmpty()); // no garments in the grade
    EXPECT_EQ(markerMetricTexts(d, true).placed, "Encaixadas 1/3");
    d.setMolds({}, {{"M", {{"P", 2}}}}, {}, {}, false);
    t = markerMetricTexts(d, false);
    EXPECT_EQ(t.consumption, "Consumo 117,28 cm/roupa");
    EXPECT_TRUE(t.efficiency.startsWith("Aproveitamento ")) << t.efficiency.toStdString();
}

// A marker nested on 1000 mm, the width then typed narrower: the figures count the pieces that
// still lie on the fabric, the efficiency stays at 100 % or less and the bar says what is off.
TEST(MarkerMetrics, NarrowerFabricLeavesPiecesOff)
{
    testing_support::glApp();
    struct Case
    {
        double width;
        const char* efficiency;
        const char* placed;
        const char* length;
        const char* consumption;
        bool warned;
    };
    const Case cases[] = {
        {1000, "Aproveitamento 98,01%", "Encaixadas 4/4", "Comprimento 1.000,00 cm",
         "Consumo 250,00 cm/roupa", false},
        {700, "Aproveitamento 70,01%", "Encaixadas 2/4 · Atenção: 2 peças fora do tecido",
         "Comprimento 1.000,00 cm", "Consumo 500,00 cm/roupa", true},
        {300, "Aproveitamento 0,00%", "Encaixadas 0/4 · Atenção: 4 peças fora do tecido",
         "Comprimento 0,00 cm", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Document d;
        d.setFabricWidth(1000);
        // Four garments of one 4950 x 495 mm piece, in two rows across the width.
        place(d, marker_testing::twoRowsOnAMetre());
        d.applyGrade({{"M", {{"", 4}}}}, {{{"M", "P", ""}, 1}}, {});
        d.setFabricWidth(c.width);
        const MarkerMetricTexts t = markerMetricTexts(d, false);
        EXPECT_EQ(t.efficiency, c.efficiency);
        EXPECT_EQ(t.placed, c.placed);
        EXPECT_EQ(t.length, c.length);
        EXPECT_EQ(t.consumption, c.consumption);
        EXPECT_EQ(t.warned, c.warned);
        // A live view overlaps and parks pieces on purpose: no warning while it shows.
        EXPECT_FALSE(markerMetricTexts(d, true).warned);
    }
}

TEST(MarkerMetrics, LabelsNeverShrink)
{
    testing_support::glApp();
    MarkerMetrics m(nullptr);
    Document d;
    place(d, {rectangle(200, 100, 12000, 100)});
    m.update(d, false);
    const int wide = m.lengthLabel->minimumWidth();
    EXPECT_GT(wide, 0);
    Document small;
    m.update(small, false);
    EXPECT_EQ(m.lengthLabel->text(), "Comprimento 0,00 cm");
    EXPECT_EQ(m.lengthLabel->minimumWidth(), wide);
    m.showZoom(0.5);
    EXPECT_EQ(m.zoomLabel->text(), "Zoom 0,500 px/mm");
    for (QWidget* w : m.widgets())
        delete w;
}

} // namespace
