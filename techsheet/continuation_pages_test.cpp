// The pages after page 1: their tables, how they split across pages and what they show.
#include "techsheet/continuation_pages.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "core/units/units.h"
#include "marker/print/testing/print_app.h"
#include "marker/print/testing/recording_device.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "techsheet/sheet_pages.h"
#include "techsheet/testing/shirt_sheet.h"

#include <QFontMetricsF>

#include <functional>

namespace {

using print_testing::Drawn;
using print_testing::RecordingDevice;
using techsheet::PageBlock;

// Device units of the page's content area: at kContentW / 190.0, about 11.81 units per mm, it is
// 190 mm wide and about 277 mm high.
constexpr int kContentW = 2244;
constexpr int kContentH = 3272;

// n moulds measured in every one of `sizes` sizes named T1, T2, ...; base T1.
TechSheet sheetWith(int moulds, int sizes)
{
    TechSheet sheet;
    for (int k = 1; k <= sizes; ++k)
        sheet.tamanhos.push_back("T" + std::to_string(k));
    // With no sizes the base stays empty too, and the moulds below get no measures.
    sheet.base = sizes > 0 ? "T1" : "";
    for (int i = 0; i < moulds; ++i) {
        // Cut line and seam line are the same triangle. The four measures differ so that a swapped
        // column would show: in cm they read 50,00, 30,00 and 160,00, and 150000 reads 0,150.
        TechSheetMould m;
        m.nome = "Molde " + std::to_string(i + 1);
        m.corte = {{0, 0}, {100, 0}, {100, 50}};
        m.costura = m.corte;
        for (const std::string& size : sheet.tamanhos)
            m.medidas[size] = {500, 300, 1600, 150000};
        sheet.moldes.push_back(m);
    }
    return sheet;
}

// Paints one continuation page, counted from 0, on a recording device and returns its texts in
// recorded order, so a test can look for whole strings without comparing pixels. An index past the
// last page is allowed.
QStringList textsOf(const TechSheet& sheet, int continuation)
{
    RecordingDevice device(kContentW, kContentH);
    QPainter p(&device);
    techsheet::drawContinuationPage(p, QRectF(0, 0, kContentW, kContentH), sheet, kContentW / 190.0,
                                    continuation);
    p.end();
    QStringList out;
    for (const Drawn& d : device.of(Drawn::Text))
        out << d.text;
    return out;
}

class Continuation : public ::testing::Test
{
  protected:
    // Runs ahead of each test body, because the code under test starts its fonts from
    // QGuiApplication::font().
    void SetUp() override { print_testing::printApp(); }
};

// Pins which tables exist and their shape: no moulds give none, one size gives the list alone, two
// or more add the measures.
TEST_F(Continuation, TablesByMouldsAndSizes)
{
    EXPECT_TRUE(techsheet::buildTables(sheetWith(0, 3)).empty());
    struct Case
    {
        int sizes;
        size_t tables;
        double measuresFont;
    };
    // The measures table is set in 2.4 mm up to 10 sizes and in 2.0 mm at 11, so both sides of
    // that step are tried. The font of 0 in the one-size case is not compared.
    for (const Case& c : {Case{1, 1, 0}, Case{2, 2, 2.4}, Case{10, 2, 2.4}, Case{11, 2, 2.0}}) {
        SCOPED_TRACE(c.sizes);
        const auto tables = techsheet::buildTables(sheetWith(2, c.sizes));
        // Asserted, not just expected, because the lines below index into the tables.
        ASSERT_EQ(tables.size(), c.tables);
        EXPECT_EQ(tables[0].title, "LISTA DE MOLDES");
        EXPECT_EQ(tables[0].rows.size(), 2u);
        if (c.tables == 2) {
            EXPECT_EQ(tables[1].title, "MEDIDAS POR TAMANHO");
            EXPECT_EQ(tables[1].fontSize, c.measuresFont);
            // Two moulds take two rows each, one for the length and one for the width.
            EXPECT_EQ(tables[1].rows.size(), 4u);
            // The name and the measure's label come first, then one column per size; the base T1
            // is the first size, hence bold column 2.
            EXPECT_EQ(tables[1].columns.size(), static_cast<size_t>(c.sizes) + 2);
            EXPECT_EQ(tables[1].columns[2].header, "T1 (base)");
            EXPECT_EQ(tables[1].boldColumn, 2);
        }
    }
}

TEST_F(Continuation, MouldRowsInTheDisplayUnit)
{
    // The mould is a pair with 2 per garment, so 2 · 2 = 4 is shown as "4 (par)"; its allowance of
    // 10 mm reads 1,00 in cm.
    TechSheet sheet = sheetWith(1, 2);
    sheet.moldes[0].par = true;
    sheet.moldes[0].porPeca = 2;
    sheet.moldes[0].tecido = 3;
    sheet.moldes[0].margem = 10;
    // A size the mould was not measured in must show a dash in its column, not a zero.
    sheet.moldes[0].medidas.erase("T2");
    const auto tables = techsheet::buildTables(sheet);
    EXPECT_EQ(tables[0].subtitle, "tamanho T1 · medidas em cm");
    EXPECT_EQ(tables[0].rows[0], (QStringList{"Molde 1", "3", "4 (par)", "1,00", "50,00", "30,00",
                                              "160,00", "0,150"}));
    EXPECT_EQ(tables[1].rows[0], (QStringList{"Molde 1", "Comprimento", "50,00", "—"}));
    // The mould's name stands in the first of its two rows only.
    EXPECT_EQ(tables[1].rows[1], (QStringList{"", "Largura", "30,00", "—"}));
    // Without the pair the count is the plain 2, and the fold is written after it.
    sheet.moldes[0].par = false;
    sheet.moldes[0].naDobra = true;
    EXPECT_EQ(techsheet::buildTables(sheet)[0].rows[0][2], "2 na dobra");
    // Without an entry for the base size the measures read 0.
    sheet.base = "XG";
    EXPECT_EQ(techsheet::buildTables(sheet)[0].rows[0][4], "0,00");
}

// The "Margem" column gives what the cutter adds: the allowance most of the piece carries and
// those that differ from it, hems named "barra", other sides "lados", as the piece's edges
// carry them.
TEST_F(Continuation, MarginColumnShowsTheAllowancesTheEdgesCarry)
{
    // A trouser front: hem (a1), side seam (a2), waist (a3 to a5), inseam (a6); 10 mm piece
    // allowance.
    const auto front = [] {
        pattern::PatternPiece p = pattern::testing::polygonPiece(
            {{0, 0}, {200, 0}, {250, 720}, {210, 780}, {210, 1000}, {0, 1000}}, 10);
        p.nome = "FRENTE";
        p.fio = {{100, 200}, {100, 800}, pattern::GrainMode::Reto};
        return p;
    };
    // What makes an edge a hem here is its barraDobras of 1. An allowance of −1 leaves the edge to
    // the piece's own 10 mm.
    const auto hem = [](pattern::PieceEdge& e, double allowance) {
        e.margem = allowance;
        e.barraDobras = 1;
    };
    struct Case
    {
        const char* name;
        std::function<void(pattern::PatternPiece&)> edges;
        const char* shown;
    };
    // The piece's allowance is 10 mm throughout, so a text begins with 1,00 as long as some side
    // keeps it. Values are told apart as shown: 10.0076 mm also reads 1,00 in cm and is therefore
    // not listed.
    const std::vector<Case> cases = {
        {"all the same", [](pattern::PatternPiece&) {}, "1,00"},
        {"a side carrying the piece's allowance as its own",
         [](pattern::PatternPiece& p) { p.arestas[1].margem = 10; }, "1,00"},
        {"a hem differing", [&](pattern::PatternPiece& p) { hem(p.arestas[0], 40); },
         "1,00 · barra 4,00"},
        {"a hem of the piece's allowance", [&](pattern::PatternPiece& p) { hem(p.arestas[0], -1); },
         "1,00"},
        {"sides differing",
         [](pattern::PatternPiece& p) { p.arestas[1].margem = p.arestas[5].margem = 15; },
         "1,00 · lados 1,50"},
        {"a hem and sides differing",
         [&](pattern::PatternPiece& p) {
             hem(p.arestas[0], 40);
             p.arestas[1].margem = p.arestas[5].margem = 15;
         },
         "1,00 · barra 4,00 · lados 1,50"},
        {"two side allowances differing",
         [](pattern::PatternPiece& p) {
             p.arestas[1].margem = 15;
             p.arestas[5].margem = 20;
         },
         "1,00 · lados 1,50 e 2,00"},
        {"three side allowances differing: their range",
         [](pattern::PatternPiece& p) {
             p.arestas[1].margem = 15;
             p.arestas[5].margem = 20;
             // Along the outline the side values run 15, 5, 20, so the range has to come from the
             // smallest and the largest, not from the first and the last.
             p.arestas[3].margem = 5;
         },
         "1,00 · lados 0,50–2,00"},
        {"no edge following the piece: the allowance most edges carry",
         [&](pattern::PatternPiece& p) {
             // Four sides end up with 15 mm, one with 12 and the hem with 40. No side keeps the
             // piece's 10 mm, so the 15 of the majority leads and 1,00 appears nowhere.
             for (pattern::PieceEdge& e : p.arestas)
                 e.margem = 15;
             hem(p.arestas[0], 40);
             p.arestas[3].margem = 12;
         },
         "1,50 · barra 4,00 · lados 1,20"},
        {"a fold adds nothing", [](pattern::PatternPiece& p) { p.arestas[5].costura = false; },
         "1,00"},
        {"an allowance that shows as the piece's",
         [](pattern::PatternPiece& p) { p.arestas[1].margem = 10.0076; }, "1,00"},
    };
    const double s = kContentW / 190.0;
    // Whole in its column, within the cell's insets.
    const auto fitsItsColumn = [s](const techsheet::SheetTable& table, const QString& shown) {
        double weights = 0;
        for (const techsheet::TableColumn& column : table.columns)
            weights += column.weight;
        const double width = kContentW * table.columns[3].weight / weights - 2 * 1.2 * s;
        const QFontMetricsF metrics(techsheet::sheetFont(table.fontSize, s, false));
        return metrics.horizontalAdvance(shown) <= width;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern::Draft draft;
        // The edges are changed on the draft's own copy, before the moulds are derived from it.
        draft.addPiece(front());
        c.edges(draft.pieces[0]);
        TechSheet sheet;
        sheet.moldes = techsheet::testing::sheetMoulds(draft);
        auto tables = techsheet::buildTables(sheet);
        ASSERT_EQ(tables[0].columns[3].header, "Margem");
        const QString shown = tables[0].rows.at(0).at(3);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        EXPECT_TRUE(fitsItsColumn(tables[0], shown));
        // In inches, with three decimals, too.
        units::setCurrent(units::Unit::Inch);
        tables = techsheet::buildTables(sheet);
        units::setCurrent(units::Unit::Cm);
        EXPECT_TRUE(fitsItsColumn(tables[0], tables[0].rows.at(0).at(3)))
            << tables[0].rows.at(0).at(3).toStdString();
    }
}

// The margin text reads every allowance of a mould once: a list of 100,000 distinct values (a
// record made in memory keeps them all) gives its range at once, as three would.
TEST_F(Continuation, TheMarginOfManyAllowancesIsWrittenInOnePass)
{
    TechSheet sheet = sheetWith(1, 1);
    TechSheetMould& m = sheet.moldes[0];
    m.margem = 10;
    // The values run from 0 to 999.99 mm, every third one a hem. At i = 1000 a side carries
    // exactly the piece's 10 mm, so 1,00 leads, and the largest hem and side values both round to
    // 100,00.
    for (int i = 0; i < 100000; ++i)
        m.margens.push_back({i * 0.01, i % 3 == 0, 1 + i % 4});
    const auto tables = techsheet::buildTables(sheet);
    EXPECT_EQ(tables[0].rows.at(0).at(3), "1,00 · barra 0,00–100,00 · lados 0,00–100,00");
}

TEST_F(Continuation, LongTablesSplitAndGoOn)
{
    const TechSheet sheet = sheetWith(90, 3);
    const auto pages = techsheet::paginate(sheet);
    ASSERT_GE(pages.size(), 3u);
    // Where the last slice of each table ended, by table index: a slice must begin there, so no
    // row is lost or painted twice.
    int lastEnd[2] = {0, 0};
    for (size_t i = 0; i < pages.size(); ++i) {
        for (const PageBlock& b : pages[i]) {
            if (b.kind != PageBlock::TableSlice)
                continue;
            SCOPED_TRACE(i);
            EXPECT_EQ(b.firstRow, lastEnd[b.table]);
            EXPECT_EQ(b.continued, b.firstRow > 0);
            // No slice stands with a single row under its heading.
            EXPECT_GE(b.endRow - b.firstRow, 2);
            if (b.table == 1) { // a mould's two rows stay together
                EXPECT_EQ(b.firstRow % 2, 0);
            }
            lastEnd[b.table] = b.endRow;
        }
    }
    // 90 moulds give 90 list rows and 2 · 90 = 180 measure rows; reaching both ends proves that
    // nothing was dropped.
    EXPECT_EQ(lastEnd[0], 90);
    EXPECT_EQ(lastEnd[1], 180);
    EXPECT_EQ(pages.back().back().kind, PageBlock::Texts);
    // The sheet's page 1 is not among the continuation pages, hence the one more.
    EXPECT_EQ(techsheet::pageCount(sheet), static_cast<int>(pages.size()) + 1);

    // The second page goes on with the list: its title says so.
    const QStringList second = textsOf(sheet, 1);
    EXPECT_TRUE(second.contains("LISTA DE MOLDES (continuação)") ||
                second.contains("MEDIDAS POR TAMANHO (continuação)"))
        << second.join('|').toStdString();
    EXPECT_TRUE(textsOf(sheet, 0).contains("LISTA DE MOLDES"));
}

TEST_F(Continuation, ASliceOfFewerThanTwoRowsMovesOn)
{
    // The list fills the first page but for a few mm: the measures table starts a new page.
    const double room = techsheet::kContentHeightMm - techsheet::headerReserveMm() - 6;
    // From the room, 8 mm and 5.2 mm are set aside before rows of 5.2 mm are counted. Taking two
    // rows off leaves between 10.4 and 15.6 mm, too little for the next table's heading with two
    // rows.
    const int rows = static_cast<int>((room - 8 - 5.2) / 5.2) - 2;
    const TechSheet sheet = sheetWith(rows, 2);
    const auto pages = techsheet::paginate(sheet);
    ASSERT_GE(pages.size(), 2u);
    ASSERT_EQ(pages[0].size(), 1u);
    EXPECT_EQ(pages[0][0].endRow, rows);
    // The measures table begins on the second page, so its title must not say that it goes on.
    EXPECT_EQ(pages[1][0].table, 1);
    EXPECT_FALSE(pages[1][0].continued);
}

TEST_F(Continuation, ConsumptionAndTexts)
{
    TechSheet sheet; // no moulds: one page with the consumption and the texts
    // This flag brings in the consumption block, which comes ahead of the texts.
    sheet.hasMarker = true;
    sheet.nome = "Encaixe 3";
    sheet.largura = 1500;
    // In metres with three decimals 4321.5 mm rounds to 4,322, while the width of 1500 mm is shown
    // with two, as 1,50.
    sheet.comprimento = 4321.5;
    sheet.aproveitamento = 0.8234;
    sheet.porPeca = 1236;
    sheet.pecas = 4;
    sheet.dados["aviamentos"] = "5 botões";
    const auto pages = techsheet::paginate(sheet);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 2u);
    EXPECT_EQ(pages[0][0].kind, PageBlock::Consumption);

    QStringList texts = textsOf(sheet, 0);
    for (const char* expected :
         {"CONSUMO", "do encaixe \"Encaixe 3\"", "1,50 m", "4,322 m", "82,34%",
          "CONSUMO POR PEÇA (4 NO RISCO)", "1,236 m", "AVIAMENTOS", "5 botões",
          "SEQUÊNCIA DE MONTAGEM", "OBSERVAÇÕES", "—", "Modelista · data ___/___/____",
          "Aprovação · data ___/___/____"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    }
    EXPECT_FALSE(texts.join(' ').contains(QStringLiteral("Atenção")));
    // A marker with pieces off its fabric says so under its figures.
    sheet.aviso = QStringLiteral("Atenção: 2 peças fora do tecido");
    EXPECT_TRUE(textsOf(sheet, 0).contains(sheet.aviso));
    // Without a count of pieces no figure per piece can be given: the heading loses its count and
    // "sem grade" is shown.
    sheet.pecas = 0;
    texts = textsOf(sheet, 0);
    EXPECT_TRUE(texts.contains("CONSUMO POR PEÇA"));
    EXPECT_TRUE(texts.contains("sem grade"));
    // Outside the pages: the header and the title only.
    EXPECT_EQ(textsOf(sheet, 5), (QStringList{"FICHA TÉCNICA"}));
}

} // namespace
