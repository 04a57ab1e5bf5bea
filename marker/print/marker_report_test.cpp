/*
 * Compares whole report lines, spacing and decimal commas included, with text worked out by hand
 * from small markers. Most cases start from shirtMarker, which mixes pieces on and off the fabric
 * with a grade that does not match them, and then change one option or document setting. Further
 * tests narrow the fabric, ask for more garments than the pieces make, and leave models or the
 * whole document empty. Expected rows are built with cols rather than joinColumns, so that a
 * padding mistake cannot hide on both sides.
 */
#include "marker/print/marker_report.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include "core/units/testing/qt_printers.h"
#include "marker/document.h"
#include "marker/print/print_options.h"
#include "marker/print/testing/print_app.h"
#include "marker/testing/marker_fixtures.h"

namespace {

using marker_testing::rectangle;

// left padded to `width` characters (at least three spaces), then right.
QString cols(const QString& left, const QString& right, int width = 34)
{
    // Unlike joinColumns, this pads even when right is empty. Expected rows without a right column
    // are therefore written as plain strings.
    return left + QString(std::max<qsizetype>(width - left.size(), 3), QLatin1Char(' ')) + right;
}

// A shirt on a 1500 mm fabric: two 500 x 400 pieces on it (1000 mm used) and a 200 x 100
// sleeve parked beyond the far selvage; the grade also has trousers without pieces and sizes
// the marker does not hold (XG) or without a name.
void shirtMarker(Document& d)
{
    // The first two rectangles span x 0 to 500 and 500 to 1000, which gives the used length of
    // 1000 mm. The sleeve spans y 1650 to 1750, past the 1500 mm width.
    marker_testing::place(d, {rectangle(500, 400, 250, 300, "FRENTE", "CAMISA", "M"),
                              rectangle(500, 400, 750, 900, "COSTAS", "CAMISA", "G"),
                              rectangle(200, 100, 300, 1700, "MANGA", "CAMISA", "M")});
    // The grade adds up to 27 garments, the divisor of the per-garment figures below. CAMISA shows
    // only 20 bundles, because XG is outside the size order.
    const GarmentGrade grade = {{"CAMISA", {{"M", 12}, {"G", 6}, {"XG", 3}, {"", 2}}},
                                {"CALCA", {{"M", 4}}}};
    d.setMolds({}, grade, {}, {}, false);
}

// The report options without the date line, which changes with the clock.
PrintOptions undated()
{
    PrintOptions o;
    // The date is on by default, so tests that compare exact lines have to switch it off.
    o.date = false;
    return o;
}

class MarkerReportTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        print_testing::printApp();
        shirtMarker(doc);
        // The expected grade lines rely on this order: XG and the nameless size must not be in it.
        ASSERT_EQ(doc.sizeOrder(), (std::vector<std::string>{"M", "G"}));
        // Shown only while filePath is empty; the saved-file case sets a path to override it.
        info.markerName = QStringLiteral("Risco 1");
    }

    // Filled by SetUp for the default-lines test; the other tests build their own document and
    // share just info.
    Document doc;
    PrintJobInfo info;
};

TEST_F(MarkerReportTest, DefaultLines)
{
    // The two pieces on the fabric cover 0.4 m² of 1.5 m², hence 26.67%, and 1 m over 27 garments
    // gives 0.037. The model area of 0.42 m² includes the parked sleeve. CAMISA holds all the
    // area, so its yield is 1 m over 20 bundles; CALCA has no pieces and shows zeros.
    const QStringList expected = {
        cols(cols("Tecido: -", "Tipo: PLANO", 22), "Sentido único: Não", 40),
        "Atenção: 1 peça fora do tecido",
        cols("Aproveitamento: 26,67%", "Encaixados: 2/3"),
        cols("Comprimento: 100,00 cm", "Largura: 150,0 cm"),
        cols("Enfesto: 1,000 m", "Consumo por roupa: 0,037 m"),
        cols("Modelo: CALCA", "4-M"),
        "Área usada modelo CALCA: 0,00 m² (0,00%)",
        "Rendimento por pacotes do modelo CALCA: 0,000 m",
        cols("Modelo: CAMISA", "12-M  6-G  2-s/tam"),
        "Área usada modelo CAMISA: 0,42 m² (100,00%)",
        "Rendimento por pacotes do modelo CAMISA: 0,050 m",
    };
    EXPECT_EQ(buildMarkerReport(doc, info, undated()), expected);

    // The date line comes first, alone, without the spaces of its empty left column.
    const QStringList dated = buildMarkerReport(doc, info, PrintOptions());
    ASSERT_EQ(dated.size(), expected.size() + 1);
    // The clock makes the exact text unpredictable, so just its shape is checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Data: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"))
                    .match(dated[0])
                    .hasMatch())
        << dated[0].toStdString();
    EXPECT_EQ(dated.mid(1), expected);
}

// Each case changes the options or the marker and names the lines that must appear (in
// order, as a contiguous run) and the texts that must not appear anywhere.
TEST_F(MarkerReportTest, LinesFollowTheOptionsAndTheMarker)
{
    struct Case
    {
        const char* name;
        // Runs on fresh copies before the report is built, so a case may alter options, job info
        // and document freely.
        std::function<void(PrintOptions&, PrintJobInfo&, Document&)> change;
        QStringList present;
        QStringList absent;
    };
    // Figures a case leaves alone are those of shirtMarker. The perimeter of 3.60 m comes from the
    // two pieces on the fabric, 1800 mm each, while the total area of 0.420 m² takes in the
    // sleeve.
    const Case cases[] = {
        {"unsaved marker name",
         [](PrintOptions& o, PrintJobInfo&, Document&) { o.fileName = true; },
         {"Encaixe: Risco 1"},
         {}},
        {"saved file name",
         [](PrintOptions& o, PrintJobInfo& i, Document&) {
             o.fileName = true;
             // The folder name must not reach the report, hence "pedidos" among the absent texts.
             i.filePath = QStringLiteral("/pedidos/2026/camisa.tlx");
         },
         {"Encaixe: camisa.tlx"},
         {"Risco 1", "pedidos"}},
        {"client and description",
         [](PrintOptions& o, PrintJobInfo&, Document&) {
             o.client = o.description = true;
             o.clientText = QStringLiteral("Loja Azul");
             o.descriptionText = QStringLiteral("Pedido de verão");
         },
         {cols("Cliente: Loja Azul", "Descrição: Pedido de verão")},
         {}},
        {"description alone is trimmed",
         [](PrintOptions& o, PrintJobInfo&, Document&) {
             o.client = o.description = true;
             // The client flag is on but its text is empty, so the description has to start at the
             // margin with no "Cliente" label.
             o.descriptionText = QStringLiteral("Pedido");
         },
         {"Descrição: Pedido"},
         {"Cliente"}},
        {"fabric upper case, single direction",
         [](PrintOptions& o, PrintJobInfo& i, Document&) {
             o.fabricName = QStringLiteral("jeans");
             i.singleDirection = true;
         },
         {cols(cols("Tecido: JEANS", "Tipo: PLANO", 22), "Sentido único: Sim", 40)},
         {}},
        {"perimeter and area",
         [](PrintOptions& o, PrintJobInfo&, Document&) { o.perimeterArea = true; },
         {cols("Perímetro total: 3,60 m", "Área total: 0,420 m²")},
         {}},
        {"loss without margins",
         [](PrintOptions&, PrintJobInfo&, Document& d) {
             MarkerMargins m;
             // Five percent on 1000 mm gives a spread of 1050 mm, and 1.05 m over 27 garments
             // rounds to 0.039.
             m.lossPercent = 5;
             d.setMargins(m);
         },
         {cols("Enfesto: 1,050 m (margens 0,0 cm, perdas 5,0%)", "Consumo por roupa: 0,039 m")},
         {}},
        {"weight with selvages",
         [](PrintOptions& o, PrintJobInfo&, Document& d) {
             // The spread weighs 10 m x 1.52 m x 0.2 kg/m² = 3.04 kg, or 0.113 kg for each of 27
             // garments. CAMISA's net weight is 0.42 x 0.2 = 0.084 kg, shown as 0,08; over 20
             // bundles it is 0.0042 kg, shown as 0,004.
             o.weightGm2 = 200;
             MarkerMargins m;
             m.end = 9000; // a spread of 10 m
             m.topSelvage = m.bottomSelvage = 10;
             d.setMargins(m);
         },
         {cols(cols("Tecido: -", "Tipo: PLANO", 22), "Sentido único: Não", 40) +
              "    Peso: 0,200 kg/m²",
          "Atenção: 1 peça fora do tecido", cols("Aproveitamento: 26,67%", "Encaixados: 2/3"),
          cols("Comprimento: 100,00 cm", "Largura: 150,0 cm"),
          cols("Enfesto: 10,000 m (margens 900,0 cm, perdas 0,0%)", "Consumo por roupa: 0,370 m"),
          cols("Peso do enfesto: 3,04 kg", "Peso por roupa: 0,113 kg"),
          cols("Modelo: CALCA", "4-M"), "Área usada modelo CALCA: 0,00 m² (0,00%)",
          "Peso líquido modelo CALCA: 0,00 kg", "Rendimento por pacotes do modelo CALCA: 0,000 kg",
          cols("Modelo: CAMISA", "12-M  6-G  2-s/tam"),
          "Área usada modelo CAMISA: 0,42 m² (100,00%)", "Peso líquido modelo CAMISA: 0,08 kg",
          "Rendimento por pacotes do modelo CAMISA: 0,004 kg"},
         {}},
        {"no weight, no weight texts",
         [](PrintOptions& o, PrintJobInfo&, Document&) {
             // Every block able to print a weight is on while the weight keeps its default, so a
             // stray "kg" would show here.
             o.perModel = o.bundleYield = o.consumption = true;
         },
         {},
         {"Peso", "kg"}},
        {"no garments",
         [](PrintOptions& o, PrintJobInfo&, Document& d) {
             o.weightGm2 = 200;
             // Without a grade there are no garments to divide by, so the per-garment columns and
             // the bundle yield vanish. CAMISA keeps its area and weight lines because it still
             // has pieces; CALCA existed only in the grade and disappears.
             d.setMolds({}, {}, {}, {}, false);
         },
         {"Enfesto: 1,000 m", "Peso do enfesto: 0,30 kg", "Modelo: CAMISA",
          "Área usada modelo CAMISA: 0,42 m² (100,00%)", "Peso líquido modelo CAMISA: 0,08 kg"},
         {"Consumo por roupa", "Peso por roupa", "Rendimento", "CALCA"}},
        {"observation",
         [](PrintOptions& o, PrintJobInfo&, Document&) {
             o.observation = true;
             o.observationText = QStringLiteral("lote 245, 40 folhas");
         },
         {"Rendimento por pacotes do modelo CAMISA: 0,050 m", "Observação: lote 245, 40 folhas"},
         {}},
        {"empty observation is left out",
         [](PrintOptions& o, PrintJobInfo&, Document&) { o.observation = true; },
         {},
         {"Observação"}},
        {"every flag off",
         [](PrintOptions& o, PrintJobInfo&, Document&) {
             // The flags are switched off through the key table, so a key added there is covered
             // without touching this case.
             for (const PltInfoKey& row : pltInfoKeys)
                 o.flagForKey(row.key) = false;
         },
         {},
         {"Tecido", "Modelo", "Enfesto", "Área", "Rendimento"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document per case keeps margins or grades set by one from reaching the next.
        Document d;
        shirtMarker(d);
        PrintOptions o = undated();
        PrintJobInfo i = info;
        c.change(o, i, d);
        const QStringList lines = buildMarkerReport(d, i, o);
        if (!c.present.isEmpty()) {
            // The first expected line locates the run. mid stops at the end of the list, so a
            // report that ends too early fails the comparison instead of reading past it.
            const qsizetype at = lines.indexOf(c.present[0]);
            ASSERT_GE(at, 0) << lines.join('\n').toStdString();
            EXPECT_EQ(lines.mid(at, c.present.size()), c.present);
        }
        for (const QString& text : c.absent)
            for (const QString& line : lines)
                EXPECT_FALSE(line.contains(text)) << line.toStdString();
        // Checked for every case, as different options leave different parts blank.
        EXPECT_FALSE(lines.contains(QString()));
    }
}

// The report (and the plot's information block, made of the same lines) of a marker nested on
// 1000 mm whose width was typed narrower: its figures count the pieces lying on the fabric and
// the garments they make, and a warning comes before them.
TEST_F(MarkerReportTest, NarrowerFabricLeavesPiecesOff)
{
    struct Case
    {
        double width;
        QStringList figures; // from the warning, or the utilisation line, to the grade line
    };
    // The four pieces total 9.801 m², so they fill 98.01% of 10 m x 1 m. At 700 mm two remain,
    // 4.9005 m² of 7 m², or 70.01%, and the same 10 m now serves two garments, so consumption
    // doubles. At 300 mm none remains: no length, no garments, and therefore no right column on
    // the last two rows.
    const Case cases[] = {
        {1000,
         {cols("Aproveitamento: 98,01%", "Encaixados: 4/4"),
          cols("Comprimento: 1.000,00 cm", "Largura: 100,0 cm"),
          cols("Enfesto: 10,000 m", "Consumo por roupa: 2,500 m"), cols("Modelo: M", "4-s/tam")}},
        {700,
         {"Atenção: 2 peças fora do tecido", cols("Aproveitamento: 70,01%", "Encaixados: 2/4"),
          cols("Comprimento: 1.000,00 cm", "Largura: 70,0 cm"),
          cols("Enfesto: 10,000 m", "Consumo por roupa: 5,000 m"), cols("Modelo: M", "2-s/tam")}},
        {300,
         {"Atenção: 4 peças fora do tecido", cols("Aproveitamento: 0,00%", "Encaixados: 0/4"),
          cols("Comprimento: 0,00 cm", "Largura: 30,0 cm"), "Enfesto: 0,000 m", "Modelo: M"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Document d;
        // The marker is placed and graded at full width first; narrowing comes last, so that the
        // pieces keep their positions and some end up off the fabric.
        d.setFabricWidth(1000);
        marker_testing::place(d, marker_testing::twoRowsOnAMetre());
        d.applyGrade({{"M", {{"", 4}}}}, {{{"M", "P", ""}, 1}}, {});
        d.setFabricWidth(c.width);
        PrintOptions o = undated();
        // With the area and yield lines off, the grade line is the last one and the lists can be
        // compared to their end.
        o.perModel = o.bundleYield = false;
        const QStringList lines = buildMarkerReport(d, info, o);
        // Skips the fabric line, which is the same at each width.
        EXPECT_EQ(lines.mid(1), c.figures) << lines.join('\n').toStdString();
    }
}

// A file whose grade asks for 999 garments while its pieces make 4 is reported by the 4.
TEST_F(MarkerReportTest, GarmentsAreThoseThePiecesMake)
{
    Document d;
    d.setFabricWidth(1000);
    marker_testing::place(d, marker_testing::twoRowsOnAMetre());
    // One piece per garment is declared for model M, so the four pieces make four garments
    // whatever the stored 999 says.
    d.setMolds({}, {{"M", {{"", 999}}}}, {{{"M", "P", ""}, 1}}, {}, false);
    PrintOptions o = undated();
    // The spread weighs 10 m x 1 m x 0.2 kg/m² = 2 kg, or 0.5 kg per garment. The bundle yield
    // uses net piece area instead: 9.801 x 0.2 / 4 = 0.490 kg.
    o.weightGm2 = 200;
    const QStringList lines = buildMarkerReport(d, info, o);
    for (const QString& line : {cols("Enfesto: 10,000 m", "Consumo por roupa: 2,500 m"),
                                cols("Peso do enfesto: 2,00 kg", "Peso por roupa: 0,500 kg"),
                                cols("Modelo: M", "4-s/tam"),
                                QStringLiteral("Rendimento por pacotes do modelo M: 0,490 kg")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin\n"
                                          << lines.join('\n').toStdString();
}

TEST_F(MarkerReportTest, ModelsOnlyInThePiecesOrOnlyInTheGrade)
{
    Document d;
    marker_testing::place(d, {rectangle(100, 100, 50, 50, "FRENTE", "", "P"),
                              rectangle(100, 100, 150, 50, "FRENTE", "BLUSA", "P")});
    // SAIA has no pieces, and XG is a size no piece carries, so its 5 garments must not show up.
    d.setMolds({}, {{"SAIA", {{"P", 2}, {"XG", 5}}}}, {}, {}, false);
    const QStringList lines = buildMarkerReport(d, info, undated());
    // The colon and the capital letter pick out the grade lines; area and yield lines have
    // "modelo" in lower case followed by a space.
    const QStringList models = lines.filter(QStringLiteral("Modelo:"));
    // Byte order: the empty model first, shown as "(sem nome)"; sizes outside the marker's size
    // list are neither shown nor counted.
    EXPECT_EQ(models,
              (QStringList{"Modelo: (sem nome)", "Modelo: BLUSA", cols("Modelo: SAIA", "2-P")}));
    // Each of the two pieces covers 0.01 m², half of the total.
    EXPECT_TRUE(lines.contains("Área usada modelo (sem nome): 0,01 m² (50,00%)"));
    EXPECT_TRUE(lines.contains("Área usada modelo SAIA: 0,00 m² (0,00%)"));
    // The two models with pieces have no garments and so no yield line. SAIA has two bundles but
    // no area, which gives zero metres.
    EXPECT_EQ(lines.filter(QStringLiteral("Rendimento")),
              QStringList{"Rendimento por pacotes do modelo SAIA: 0,000 m"});
}

// No pieces and no grade means zero area, length and garments: the percentages must come out as
// 0,00, and no warning, per-garment or model line may appear.
TEST_F(MarkerReportTest, EmptyMarkerGivesZeros)
{
    Document d;
    const QStringList lines = buildMarkerReport(d, info, undated());
    EXPECT_EQ(lines, (QStringList{
                         cols(cols("Tecido: -", "Tipo: PLANO", 22), "Sentido único: Não", 40),
                         cols("Aproveitamento: 0,00%", "Encaixados: 0/0"),
                         cols("Comprimento: 0,00 cm", "Largura: 150,0 cm"),
                         "Enfesto: 0,000 m",
                     }));
}

TEST(JoinColumns, PadsToTheWidthWithAtLeastThreeSpaces)
{
    struct Case
    {
        const char* left;
        const char* right;
        int width;
        const char* joined;
    };
    // The first text has 18 characters, so width 22 leaves four spaces. "abc" at width 6 is the
    // boundary where padding to the width and the three-space minimum agree. An empty left text
    // still yields its full padding, which is why the report trims such rows itself.
    const Case cases[] = {
        {"Aproveitamento: 1%", "Encaixados: 2/3", 22, "Aproveitamento: 1%    Encaixados: 2/3"},
        {"abc", "x", 6, "abc   x"},
        {"abcd", "x", 6, "abcd   x"}, // longer than width - 3: exactly three spaces
        {"abcdefghij", "x", 6, "abcdefghij   x"},
        {"abc", "", 10, "abc"},
        {"", "Data: 1", 5, "     Data: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined);
        EXPECT_EQ(joinColumns(QString::fromUtf8(c.left), QString::fromUtf8(c.right), c.width),
                  QString::fromUtf8(c.joined));
    }
}

} // namespace
