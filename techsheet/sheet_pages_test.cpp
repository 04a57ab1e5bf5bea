// Page 1 of the sheet and the primitives every page shares, read from a recording device.
#include "techsheet/sheet_pages.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include "marker/print/testing/print_app.h"
#include "marker/print/testing/recording_device.h"
#include "pattern/model_fields.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "techsheet/testing/shirt_sheet.h"

#include <cmath>
#include <functional>

namespace {

using print_testing::Drawn;
using print_testing::RecordingDevice;
using techsheet::MouldCell;

// The content area of an A4 portrait page at 300 dots per inch.
constexpr int kContentW = 2244;
constexpr int kContentH = 3272;

TechSheetMould rectangleMould(double w, double h, double margin = 0)
{
    TechSheetMould m;
    m.nome = "R";
    m.corte = {
        {-margin, -margin}, {w + margin, -margin}, {w + margin, h + margin}, {-margin, h + margin}};
    m.costura = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    return m;
}

std::vector<MouldCell> cellsOf(const std::vector<TechSheetMould>& moulds)
{
    std::vector<MouldCell> cells;
    for (const TechSheetMould& m : moulds)
        cells.push_back({&m});
    return cells;
}

QStringList textsOf(const RecordingDevice& device)
{
    QStringList out;
    for (const Drawn& d : device.of(Drawn::Text))
        out << d.text;
    return out;
}

// Page `index` of the sheet as painted.
std::unique_ptr<RecordingDevice> paint(const TechSheet& sheet, int index = 0)
{
    auto device = std::make_unique<RecordingDevice>(kContentW, kContentH);
    QPainter p(device.get());
    techsheet::drawPage(p, QRectF(0, 0, kContentW, kContentH), sheet, index);
    return device;
}

class SheetPages : public ::testing::Test
{
  protected:
    void SetUp() override { print_testing::printApp(); }
};

TEST_F(SheetPages, ScaleIsTheLargestStandardOneThatFits)
{
    // Three 180 mm squares in one row of 190 mm fit at 1:4 (3 × 57 + 8 mm) but not at 1:3.5,
    // and a second row does not fit under 100 mm.
    const std::vector<TechSheetMould> three(3, rectangleMould(180, 180));
    std::vector<MouldCell> cells = cellsOf(three);
    EXPECT_DOUBLE_EQ(techsheet::chooseMouldScale(cells, 190, 100), 0.25);
    EXPECT_TRUE(techsheet::layoutMouldCells(cells, 0.25, false, 190, 100));
    EXPECT_FALSE(techsheet::layoutMouldCells(cells, 1 / 3.5, false, 190, 100));
    // A 20 m piece fits only below 1:100: the best fit is used as it is.
    const std::vector<TechSheetMould> one = {rectangleMould(20000, 300)};
    cells = cellsOf(one);
    EXPECT_NEAR(1 / techsheet::chooseMouldScale(cells, 190, 100), 20000 / 178.0, 1e-6);

    struct Note
    {
        double denominator;
        const char* text;
    };
    for (const Note& n : {Note{4, "Escala 1:4"}, Note{112.53, "Escala 1:112,5"},
                          Note{250.004, "Escala 1:250"}, Note{2000, "Escala 1:2.000"}}) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(techsheet::scaleNote(1 / n.denominator), QString::fromUtf8(n.text));
    }
}

TEST_F(SheetPages, RowsFillLeftToRightTallestFirst)
{
    const std::vector<TechSheetMould> moulds = {rectangleMould(100, 100), rectangleMould(100, 400),
                                                rectangleMould(1000, 100)};
    std::vector<MouldCell> cells = cellsOf(moulds);
    // At 1:10 the third cell is 112 mm wide: too wide for 100 mm.
    EXPECT_FALSE(techsheet::layoutMouldCells(cells, 0.1, false, 100, 200));
    // At 1:20 the cells are 30 × 22.5, 30 × 37.5 (placed first, the tallest) and 62 × 22.5.
    ASSERT_TRUE(techsheet::layoutMouldCells(cells, 0.05, true, 200, 200));
    EXPECT_EQ(cells[1].x, 0);
    EXPECT_EQ(cells[0].x, 34);
    EXPECT_EQ(cells[2].x, 68);
    EXPECT_EQ(cells[2].w, 62);
    EXPECT_EQ(cells[1].h, 37.5);
    // At 180 mm the third wraps under the row of the tallest.
    ASSERT_TRUE(techsheet::layoutMouldCells(cells, 0.05, true, 120, 200));
    EXPECT_EQ(cells[2].x, 0);
    EXPECT_EQ(cells[2].y, 40.5);
}

TEST_F(SheetPages, FirstPageOfTheShirt)
{
    const TechSheet sheet = techsheet::testing::shirtSheet();
    const auto device = paint(sheet);
    const QStringList texts = textsOf(*device);
    for (const char* expected :
         {"FICHA TÉCNICA", "Ref. CL-2041", "REFERÊNCIA", "CL-2041", "MODELISTA", "Ana Souza",
          "GRADE", "P · M · G", "TAMANHO BASE", "MOLDES",
          "tamanho M · medidas na linha de costura (cm)", "Frente", "Cortar 2 (par) · tecido 1",
          "Punho", "Cortar 2 · tecido 1", "Escala 1:10"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_FALSE(texts.contains("DESENHO TÉCNICO"));
    // One filled cut outline and one dashed seam line per mould (all have an allowance).
    int cuts = 0, seams = 0;
    for (const Drawn& d : device->of(Drawn::Polygon)) {
        if (d.brush.color() == techsheet::colors::mouldFill)
            ++cuts;
        else if (d.pen.style() == Qt::CustomDashLine)
            ++seams;
    }
    EXPECT_EQ(cuts, 5);
    EXPECT_EQ(seams, 5);
}

// Every field of the garment is on the sheet under its label: the one-line fields in the cells of
// page 1, the texts in the boxes of the last page.
TEST_F(SheetPages, EveryFieldOfTheGarmentIsOnThePages)
{
    TechSheet sheet = techsheet::testing::shirtSheet();
    for (const pattern::ModelField& field : pattern::kModelFields)
        sheet.dados[field.key] = std::string("valor de ") + field.key;
    const QStringList first = textsOf(*paint(sheet));
    const QStringList last = textsOf(*paint(sheet, techsheet::pageCount(sheet) - 1));
    for (const pattern::ModelField& field : pattern::kModelFields) {
        SCOPED_TRACE(field.key);
        const QStringList& texts = field.multiLine ? last : first;
        EXPECT_TRUE(texts.contains(QString::fromUtf8(field.label).toUpper()));
        EXPECT_TRUE(texts.contains(QString::fromStdString(sheet.dados.at(field.key))));
    }
}

TEST_F(SheetPages, EmptyFieldsAndNoAllowance)
{
    TechSheet sheet;
    sheet.moldes = {rectangleMould(200, 100)};
    sheet.moldes[0].par = true;
    const auto device = paint(sheet);
    const QStringList texts = textsOf(*device);
    EXPECT_TRUE(texts.contains("sem grade"));
    EXPECT_TRUE(texts.contains("—"));
    EXPECT_TRUE(texts.contains("tamanho único · medidas na linha de costura (cm)"));
    EXPECT_TRUE(texts.contains("Cortar 2 (par) · tecido 1"));
    sheet.moldes[0].par = false;
    sheet.moldes[0].naDobra = true;
    EXPECT_TRUE(textsOf(*paint(sheet)).contains("Cortar 1 na dobra · tecido 1"));
    EXPECT_FALSE(texts.join('|').contains("Ref."));
    const QString today = QLocale().toString(QDate::currentDate(), "dd/MM/yyyy");
    EXPECT_TRUE(texts.contains("Ficha técnica · " + today));
    for (const Drawn& d : device->of(Drawn::Polygon))
        EXPECT_NE(d.pen.style(), Qt::CustomDashLine);
    // The measures come from the seam line: 20,00 cm by 10,00 cm.
    EXPECT_TRUE(texts.contains("20,00 cm"));
    EXPECT_TRUE(texts.contains("10,00 cm"));
}

TEST_F(SheetPages, DrawingsGetOneBoxEach)
{
    TechSheet sheet = techsheet::testing::shirtSheet();
    sheet.backDrawing = QImage(300, 200, QImage::Format_RGB32);
    sheet.backDrawing.fill(Qt::darkCyan);
    auto device = paint(sheet);
    QStringList texts = textsOf(*device);
    EXPECT_TRUE(texts.contains("DESENHO TÉCNICO"));
    EXPECT_TRUE(texts.contains("COSTAS"));
    EXPECT_FALSE(texts.contains("FRENTE"));
    const double s = kContentW / 190.0;
    std::vector<Drawn> drawings;
    for (const Drawn& d : device->of(Drawn::Image))
        if (d.imageSize == QSize(300, 200))
            drawings.push_back(d);
    ASSERT_EQ(drawings.size(), 1u);
    // One box across the page: its inner area is 60 mm high, so the drawing is 90 × 60 mm.
    EXPECT_NEAR(drawings[0].rect.height(), 60 * s, 1);
    EXPECT_NEAR(drawings[0].rect.center().x(), kContentW / 2.0, 1);

    sheet.frontDrawing = sheet.backDrawing;
    device = paint(sheet);
    texts = textsOf(*device);
    EXPECT_LT(texts.indexOf("FRENTE"), texts.indexOf("COSTAS"));
}

TEST_F(SheetPages, MouldsWithoutPlaceStayOffThePage)
{
    // 100 small moulds: cells of 30 × 17.5 mm even at 1:2000, far more than page 1 holds.
    TechSheet sheet;
    for (int i = 0; i < 100; ++i) {
        sheet.moldes.push_back(rectangleMould(100, 100));
        sheet.moldes.back().nome = "M" + std::to_string(i);
    }
    std::vector<MouldCell> cells = cellsOf(sheet.moldes);
    EXPECT_FALSE(techsheet::layoutMouldCells(cells, 1.0 / 2000, true, 190, 200));
    const auto placed =
        std::count_if(cells.begin(), cells.end(), [](const MouldCell& c) { return c.placed; });
    EXPECT_GT(placed, 0);
    EXPECT_LT(placed, 100);

    const auto device = paint(sheet);
    const QStringList texts = textsOf(*device);
    int names = 0, cuts = 0;
    for (const QString& t : texts)
        names += t.startsWith('M') && t.size() <= 3 ? 1 : 0;
    for (const Drawn& d : device->of(Drawn::Polygon))
        cuts += d.brush.color() == techsheet::colors::mouldFill ? 1 : 0;
    EXPECT_EQ(cuts, names);
    EXPECT_LT(cuts, 100);
    EXPECT_GT(cuts, 20);
    EXPECT_TRUE(texts.contains("Escala 1:2.000"));
    // No two cut outlines start at the same place.
    std::set<std::pair<int, int>> corners;
    for (const Drawn& d : device->of(Drawn::Polygon)) {
        if (d.brush.color() == techsheet::colors::mouldFill) {
            EXPECT_TRUE(corners.insert({qRound(d.points[0].x()), qRound(d.points[0].y())}).second);
        }
    }
}

// The measure of a vertical dimension reads along its line when it fits between the end marks,
// and is written level beside the line when not, never above what is written over the mould;
// either way it keeps off the line and its end marks.
TEST_F(SheetPages, VerticalMeasureKeepsOffItsLineAndEndMarks)
{
    const double s = kContentW / 190.0;
    const QFontMetricsF metrics(techsheet::sheetFont(2.5, s, true));
    const QString text = QStringLiteral("4,00 cm");
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    const double fits = size.width() / s + 2 * (0.8 + 0.4); // the shortest line it goes on
    struct Case
    {
        const char* name;
        double lengthMm;
        bool onTheLine;
    };
    const double x = 500;
    const double top = 800;
    const double ceiling = top - 3 * s;
    for (const Case& c :
         {Case{"a 4 cm waistband at 1:8", 5, false}, Case{"a 2 mm line", 2, false},
          Case{"a line just long enough", fits + 0.01, true},
          Case{"a line just too short", fits - 0.01, false}, Case{"a 60 mm line", 60, true}}) {
        SCOPED_TRACE(c.name);
        const double bottom = top + c.lengthMm * s;
        const techsheet::DimensionLabel label =
            techsheet::verticalDimensionLabel(x, top, bottom, size, s, ceiling);
        const QRectF& box = label.box;
        EXPECT_EQ(label.alongLine, c.onTheLine);
        EXPECT_EQ(box.size(), c.onTheLine ? size.transposed() : size);
        EXPECT_LT(box.right(), x);
        EXPECT_GE(box.top(), ceiling);
        for (const double end : {top, bottom})
            EXPECT_FALSE(box.intersects(
                techsheet::dimensionEndBox(QPointF(x, end), true, s).adjusted(-1, -1, 1, 1)));
        if (c.onTheLine) { // the foot 1 mm left of the line, centred on it
            EXPECT_DOUBLE_EQ(box.right(), x - s);
        } else { // level, clear of the ticks
            EXPECT_DOUBLE_EQ(box.right(), x - (1.2 + 0.4) * s);
        }
        EXPECT_DOUBLE_EQ(box.center().y(), (top + bottom) / 2);
    }
    // A long text on a short line under a low ceiling starts at the ceiling.
    EXPECT_DOUBLE_EQ(techsheet::verticalDimensionLabel(x, top - 2 * s, top, size, s, top).box.top(),
                     top);
}

// The page box of a text item as painted.
QRectF textBox(const Drawn& d)
{
    const QFontMetricsF metrics(d.font);
    return d.transform.mapRect(QRectF(d.position.x(), d.position.y() - metrics.ascent(),
                                      metrics.horizontalAdvance(d.text), metrics.height()));
}

bool segmentMeetsBox(const QLineF& segment, const QRectF& box)
{
    for (int i = 0; i <= 200; ++i) {
        if (box.contains(segment.pointAt(i / 200.0)))
            return true;
    }
    return false;
}

// A measure longer than its dimension line is written beside the line, never across or past
// its end marks, and in room of its own: a waistband's vertical 4 cm at 1:5 (an 8 mm line) and
// a strip's horizontal 2 cm (a 4 mm line), beside taller pieces.
TEST_F(SheetPages, AMeasureLongerThanItsLineKeepsOffItsEndMarks)
{
    TechSheet sheet;
    sheet.moldes = {rectangleMould(260, 600, 10), rectangleMould(440, 40, 10),
                    rectangleMould(20, 500, 10), rectangleMould(200, 300, 10)};
    const auto device = paint(sheet);
    const double s = kContentW / 190.0;
    ASSERT_TRUE(textsOf(*device).contains("Escala 1:5"));
    // The dimension lines and their end marks: the thin accent lines (the grain's are thicker).
    std::vector<QLineF> marks, verticals;
    for (const Drawn& d : device->of(Drawn::Line)) {
        if (d.pen.color() != techsheet::colors::accent || d.pen.widthF() > 0.2 * s)
            continue;
        const QLineF l = d.transform.map(QLineF(d.points[0], d.points[1]));
        marks.push_back(l);
        if (l.dx() == 0 && std::abs(l.dy()) > 3 * s)
            verticals.push_back(l);
    }
    std::vector<QRectF> moulds;
    for (const Drawn& d : device->of(Drawn::Polygon)) {
        if (d.brush.color() == techsheet::colors::mouldFill)
            moulds.push_back(d.transform.map(d.points).boundingRect());
    }
    ASSERT_EQ(moulds.size(), 4u);
    int seen = 0;
    for (const Drawn& d : device->of(Drawn::Text)) {
        if (d.pen.color() != techsheet::colors::accent || !d.text.endsWith(" cm"))
            continue;
        SCOPED_TRACE(d.text.toStdString());
        ++seen;
        const QRectF box = textBox(d);
        for (const QLineF& l : marks)
            EXPECT_FALSE(segmentMeetsBox(l, box));
        for (const QRectF& mould : moulds)
            EXPECT_FALSE(mould.intersects(box));
        EXPECT_GE(box.left(), 0);
        // Beside a vertical line: within its ends.
        for (const QLineF& l : verticals) {
            const double top = std::min(l.y1(), l.y2()), bottom = std::max(l.y1(), l.y2());
            if (box.right() < l.x1() && l.x1() - box.right() < 3 * s && box.bottom() > top &&
                box.top() < bottom) {
                EXPECT_GE(box.top(), top - 0.2 * s);
                EXPECT_LE(box.bottom(), bottom + 0.2 * s);
            }
        }
    }
    EXPECT_EQ(seen, 8);
}

// The text items drawn in the accent colour (the dimensions' measures), level or not.
struct Measure
{
    QString text;
    bool level;
};
std::vector<Measure> measuresOn(const RecordingDevice& device)
{
    std::vector<Measure> out;
    for (const Drawn& d : device.of(Drawn::Text)) {
        if (d.pen.color() == techsheet::colors::accent && d.text.endsWith(" cm"))
            out.push_back({d.text, d.transform.isIdentity() || !d.transform.isRotating()});
    }
    return out;
}

// Page 1 draws a pocket bag however it lies in the draft upright along its grain, its length
// along the grain and its width across it, the measures the sheet gives for it.
TEST_F(SheetPages, AMouldIsDrawnAlongItsGrainWithItsOwnMeasures)
{
    const double quarter = std::acos(-1.0) / 4;
    struct Case
    {
        const char* name;
        std::function<void(pattern::PatternPiece&)> change;
        const char* vertical; // the measure along the vertical line
        const char* level;    // along the horizontal line
        double aspect;        // width / height of the drawn cut outline's box
    };
    const double upright = 180.0 / 320, lying = 320.0 / 180;
    const std::vector<Case> cases = {
        {"upright", [](pattern::PatternPiece&) {}, "30,00 cm", "16,00 cm", upright},
        {"turned by 45°: stood up",
         [&](pattern::PatternPiece& p) {
             pattern::pieceops::rotate(p, {80, 150}, quarter);
         },
         "30,00 cm", "16,00 cm", upright},
        {"turned by 20° and mirrored: stood up",
         [&](pattern::PatternPiece& p) {
             pattern::pieceops::rotate(p, {80, 150}, quarter * 4 / 4.5);
             pattern::pieceops::mirror(p, {0, 0}, {0, 100});
         },
         "30,00 cm", "16,00 cm", upright},
        // Nearer lying than upright: laid down, its 30 cm length on the horizontal line.
        {"turned by 60°: laid down",
         [&](pattern::PatternPiece& p) {
             pattern::pieceops::rotate(p, {80, 150}, quarter * 4 / 1.5);
         },
         "16,00 cm", "30,00 cm", lying},
        {"on the fold, turned by 45°",
         [&](pattern::PatternPiece& p) {
             p.arestas[3].costura = false;
             pattern::pieceops::rotate(p, {80, 150}, -quarter);
         },
         "30,00 cm", "16,00 cm", 170.0 / 320},
        {"on the bias: as drafted, its grain line at 45°",
         [](pattern::PatternPiece& p) {
             p.fio = {{30, 100}, {130, 200}, pattern::GrainMode::Vies45};
         },
         "30,00 cm", "16,00 cm", upright},
        // Its 16 cm length runs along the horizontal line.
        {"with the grain across it",
         [](pattern::PatternPiece& p) {
             p.fio = {{30, 150}, {130, 150}, p.fio.modo};
         },
         "30,00 cm", "16,00 cm", upright},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern::PatternPiece bag =
            pattern::testing::polygonPiece({{0, 0}, {160, 0}, {160, 300}, {0, 300}}, 10);
        bag.nome = "SACO BOLSO";
        bag.fio = {{80, 50}, {80, 250}, pattern::GrainMode::Reto};
        pattern::Draft draft;
        draft.addPiece(bag);
        c.change(draft.pieces[0]);
        TechSheet sheet;
        sheet.moldes = techsheet::testing::sheetMoulds(draft);
        const auto device = paint(sheet);
        const std::vector<Measure> measures = measuresOn(*device);
        ASSERT_EQ(measures.size(), 2u);
        EXPECT_EQ(measures[0].text, c.vertical);
        EXPECT_FALSE(measures[0].level);
        EXPECT_EQ(measures[1].text, c.level);
        EXPECT_TRUE(measures[1].level);
        // The cut outline is drawn upright: its box is as large as the piece with allowance.
        for (const Drawn& d : device->of(Drawn::Polygon)) {
            if (d.brush.color() != techsheet::colors::mouldFill)
                continue;
            const QRectF box = d.points.boundingRect();
            EXPECT_NEAR(box.width() / box.height(), c.aspect, 1e-3);
        }
    }
}

// How many to cut is written whole over a narrow mould: its cell is as wide as that line.
TEST_F(SheetPages, TheCutLineOfANarrowMouldIsWrittenWhole)
{
    TechSheet sheet;
    sheet.moldes = {rectangleMould(260, 1000, 10), rectangleMould(60, 300, 10)};
    sheet.moldes[1].par = true;
    sheet.moldes[1].porPeca = 12;
    sheet.moldes[1].naDobra = true;
    sheet.moldes[1].tecido = 2;
    const QStringList texts = textsOf(*paint(sheet));
    EXPECT_TRUE(texts.contains("Cortar 24 (par) na dobra · tecido 2"))
        << texts.join('|').toStdString();
}

TEST_F(SheetPages, FooterCountsThePages)
{
    TechSheet sheet = techsheet::testing::shirtSheet();
    const int n = techsheet::pageCount(sheet);
    ASSERT_GE(n, 2);
    const auto device = paint(sheet, 1);
    EXPECT_TRUE(textsOf(*device).contains(QStringLiteral("Página 2 de %1").arg(n)));
    EXPECT_EQ(techsheet::pointBounds({}).maxX, -1);
}

} // namespace
