#include "app/shell/marker_metrics.h"

#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/print/marker_report.h"
#include "marker/print/print_options.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/marker/side_panel.h"
#include "ui/marker/testing/gl_app.h"

#include <QJsonDocument>
#include <QJsonObject>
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

// The consumption per garment a cutting room orders by: the status bar, the result card and the
// report (the print preview, the PDF and the plot's information block) give one figure, spread
// margins and losses included, over the garments of the pieces on the fabric.
TEST(MarkerMetrics, OneConsumptionEverywhere)
{
    testing_support::glApp();
    struct Case
    {
        const char* what;
        MarkerMargins margins;
        bool oneParked; // the fourth garment's piece beyond the far selvage
        const char* status;
        const char* metres; // the card and the report
    };
    const Case cases[] = {
        // 1000 mm over 4 garments.
        {"no margins", {}, false, "Consumo 25,00 cm/roupa", "0,250"},
        // (1000 + 10 + 20) / 4.
        {"margins", {10, 20, 0, 0, 0}, false, "Consumo 25,75 cm/roupa", "0,258"},
        // 1000 x 1.1 / 4; the selvages never enter.
        {"losses", {0, 0, 15, 15, 10}, false, "Consumo 27,50 cm/roupa", "0,275"},
        // (1000 + 30) x 1.03 / 4 = 265.225.
        {"both", {10, 20, 0, 0, 3}, false, "Consumo 26,52 cm/roupa", "0,265"},
        // (750 + 30) x 1.03 / 3 = 267.8: three garments lie on the fabric.
        {"a piece off the fabric", {10, 20, 0, 0, 3}, true, "Consumo 26,78 cm/roupa", "0,268"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        std::vector<MarkerPiece> pieces;
        for (int k = 0; k < 4; ++k)
            pieces.push_back(marker_testing::rectangle(250, 400, 125 + 250 * k, 200));
        if (c.oneParked)
            pieces.back().state.y = 1500 + 80 + 200;
        pieces.back().updateOutline();
        place(d, pieces);
        d.applyGrade({{"M", {{"", 4}}}}, {{{"M", "P", ""}, 1}}, {});
        d.setMargins(c.margins);
        // A last nest, so that the card shows its figures.
        QJsonObject root = QJsonDocument::fromJson(d.toJson({})).object();
        root["ultimoEncaixe"] = QJsonObject{{"largura", 1500},
                                            {"comprimento", 1000},
                                            {"aproveitamento", 0.5},
                                            {"encaixadas", 4},
                                            {"total", 4}};
        QString error;
        ASSERT_TRUE(d.fromJson(QJsonDocument(root).toJson(), false, nullptr, &error));

        const MarkerMetricTexts t = markerMetricTexts(d, false);
        EXPECT_EQ(t.consumption, QString::fromUtf8(c.status));
        EXPECT_TRUE(t.consumptionTip.contains("com as margens e as perdas"))
            << t.consumptionTip.toStdString();

        SidePanel panel(&d);
        const QString card = panel.findChild<QLabel*>("nestCard")->text();
        const QString cardFigure =
            QStringLiteral("Consumo por roupa: <b>%1&nbsp;m</b>").arg(c.metres);
        EXPECT_TRUE(card.contains(cardFigure)) << card.toStdString();

        PrintOptions options;
        options.date = false;
        const QStringList report = buildMarkerReport(d, PrintJobInfo{}, options);
        const QString reportFigure = QStringLiteral("Consumo por roupa: %1 m").arg(c.metres);
        EXPECT_TRUE(report.join('\n').contains(reportFigure)) << report.join('\n').toStdString();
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
