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
    EXPECT_EQ(t.placed, "Encaixadas 1/3 · 2 sobrepostas");
    EXPECT_TRUE(t.consumption.isEmpty()); // no garments in the grade
    EXPECT_EQ(markerMetricTexts(d, true).placed, "Encaixadas 1/3");
    d.setMolds({}, {{"M", {{"P", 2}}}}, {}, {}, false);
    t = markerMetricTexts(d, false);
    EXPECT_EQ(t.consumption, "Consumo 117,28 cm/roupa");
    EXPECT_TRUE(t.efficiency.startsWith("Aproveitamento ")) << t.efficiency.toStdString();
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
