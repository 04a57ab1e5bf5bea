/*
 * Tests the comparison of one marker's pieces over several fabric widths: reading the typed list,
 * picking the best rows and running the dialog. The first tests call the width_compare functions
 * directly, while the later ones drive a real WidthCompareDialog through its button and wait until
 * the button or a cell shows that a run has reached some state. Stored widths are millimetres and
 * typed or shown ones are in the display unit, so most expected values also check a conversion.
 * Settings and the display unit outlive a single test, which is why both fixtures reset them
 * first.
 */
#include "ui/marker/width_compare_dialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "ui/foundation/theme.h"
#include "ui/marker/testing/gl_app.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_lookup.h"
#include "ui/testing/widget_pictures.h"

namespace {

using testing_support::answerNextBox;
using testing_support::waitFor;
using width_compare::parseWidths;

// The outline starts at the origin and is left open: the last corner does not repeat the first.
core::nest::Item square(int index, double side)
{
    core::nest::Item item;
    item.index = index;
    item.polygon = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    return item;
}

// Indexes run from 0, so each item's index equals its position in the vector.
std::vector<core::nest::Item> squares(int count, double side)
{
    std::vector<core::nest::Item> items;
    for (int i = 0; i < count; ++i)
        items.push_back(square(i, side));
    return items;
}

class WidthParsing : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testing_support::glApp();
        testing_support::clearSettings();
        units::setCurrent(units::Unit::Cm);
    }
    // Some tests switch to millimetres or inches; without this the unit would leak into tests that
    // run later in the same process.
    void TearDown() override { units::setCurrent(units::Unit::Cm); }
};

TEST_F(WidthParsing, TypedListsInTheDisplayUnit)
{
    struct Case
    {
        const char* text;
        std::vector<double> mm;
    };
    // The comma is a decimal mark and never a separator, so "150,5" is one width of 150.5 x 10 =
    // 1505 mm. Words, empty fields and widths out of range are dropped one by one without spoiling
    // the rest, and equal widths collapse into one.
    const std::vector<Case> cases{
        {"150 ; 160;;170", {1500, 1600, 1700}},
        {"170 150 160", {1500, 1600, 1700}}, // white space separates too; sorted
        {"150,5", {1505}},
        {"9; 501", {}},           // 90 mm and 5010 mm are out of range
        {"10; 500", {100, 5000}}, // both bounds are included
        {"150; 150,0", {1500}},
        {"abc; 150; ;", {1500}},
        {"143,745", {1437.5}}, // to the nearest tenth of a millimetre
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseWidths(QString::fromUtf8(c.text)), c.mm);
    }
    // In millimetres the number is taken as it stands. Were it still read as centimetres, "1437,5"
    // would become 14375 mm and fall out of range.
    units::setCurrent(units::Unit::Mm);
    EXPECT_EQ(parseWidths("1437,5;1400"), (std::vector<double>{1400, 1437.5}));
}

TEST_F(WidthParsing, ShownWidthsConfirmedAsTheyWereShownKeepTheirMillimetres)
{
    // The list shows the stored widths with one decimal of the display unit; read back as shown,
    // each gives its own millimetres again, and only a number typed anew is converted.
    struct Case
    {
        units::Unit unit;
        const char* text;
        std::vector<double> mm;
    };
    const std::vector<double> shown{1400, 1500, 1600};
    // 1400 mm is 1400 / 25.4 = 55.118 inches, shown as "55,1", and converting that text would give
    // only 1399.54 mm. "60" equals none of the shown numbers, so it is converted: 60 x 25.4 =
    // 1524. "59,10" still finds 1500, so the match goes by value and not by spelling.
    const std::vector<Case> cases{
        {units::Unit::Inch, "55,1; 59,1; 63,0", {1400, 1500, 1600}}, // not 1399.5, 1501.1, 1600.2
        {units::Unit::Inch, "59,1; 60", {1500, 1524}},
        {units::Unit::Cm, "140,0; 150,0; 160,0", {1400, 1500, 1600}},
        {units::Unit::Mm, "1400,0; 1500", {1400, 1500}},
        {units::Unit::Inch, "59,10", {1500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        units::setCurrent(c.unit);
        EXPECT_EQ(parseWidths(QString::fromUtf8(c.text), shown), c.mm);
    }
}

// The stored form is in millimetres with a decimal point, although the display unit here is
// centimetres and the dialog shows commas. Whole widths carry no ".0".
TEST_F(WidthParsing, StoredListKeepsWholeMillimetresAndTenths)
{
    EXPECT_EQ(width_compare::storedWidthList({1400, 1437.5, 1600}), "1400;1437.5;1600");
    EXPECT_EQ(width_compare::storedWidthList({}), "");
}

// The placements are sized to the total while placed is set apart from them, so placed below total
// stands for a layout that leaves pieces out.
core::nest::Result resultOf(double length, int placed, int total)
{
    core::nest::Result r;
    r.placements.resize(static_cast<size_t>(total));
    r.placed = placed;
    r.length = length;
    return r;
}

TEST(WidthBest, LeastAreaAndShortestAmongRowsWhereEveryPieceFits)
{
    struct Case
    {
        const char* name;
        std::vector<double> widths;
        std::vector<core::nest::Result> results;
        std::vector<bool> done;
        int leastArea;
        int shortest;
    };
    // Area is width times length. In the first case both rows give 1000 x 2000 = 2000 x 1000, so
    // the earlier, narrower row wins the area while the second has the shorter length. In the
    // third, row 0 would win both with 1000 x 500, but it holds 2 of 3 pieces, so row 1 takes
    // both. With no usable row each index is -1.
    const std::vector<Case> cases{
        {"tie in area: the narrower width",
         {1000, 2000},
         {resultOf(2000, 3, 3), resultOf(1000, 3, 3)},
         {true, true},
         0,
         1},
        {"tie in length: the narrower width",
         {1000, 1200},
         {resultOf(1500, 3, 3), resultOf(1500, 3, 3)},
         {true, true},
         0,
         0},
        {"a width where a piece is left out is never marked",
         {1000, 1400},
         {resultOf(500, 2, 3), resultOf(900, 3, 3)},
         {true, true},
         1,
         1},
        {"rows without a usable result are skipped",
         {1000, 1400},
         {resultOf(100, 3, 3), resultOf(900, 3, 3)},
         {false, true},
         1,
         1},
        {"no candidate", {1000}, {resultOf(500, 1, 3)}, {true}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const width_compare::BestRows best = width_compare::bestRows(c.widths, c.results, c.done);
        EXPECT_EQ(best.leastArea, c.leastArea);
        EXPECT_EQ(best.shortest, c.shortest);
    }
}

// Owns one dialog at a time. open() has to come before the other helpers, since they all look
// inside that dialog.
class WidthCompare : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testing_support::glApp();
        testing_support::clearSettings();
        units::setCurrent(units::Unit::Cm);
        // Fixes the theme whose palette the cell colours are compared with.
        theme::apply(qApp, theme::Kind::Light);
    }

    // Four squares of 49.9 mm fill a 100 mm fabric (2 x 2) or a 200 mm one (4 x 1) at 99.8 %, so
    // with a target of 90 % the run at those widths ends at once; at 150 mm no layout reaches it
    // and the run takes its whole budget unless stopped.
    WidthCompareDialog& open(int garments = 0, double currentWidth = 1500)
    {
        // Differs on purpose from the 2 seconds that compare() enters, so a test can tell the
        // template's budget from the one per width.
        params.seconds = 5;
        params.targetEfficiency = 0.9;
        params.compact = false;
        // On a repeated call the new dialog is built before the old one is destroyed. Widget
        // pointers taken from the earlier dialog are then dead, so the button is looked up again
        // below.
        dialog =
            std::make_unique<WidthCompareDialog>(squares(4, 49.9), params, currentWidth, garments);
        dialog->show();
        openingWidth = dialog->width();
        // Kept as a pointer because the caption changes during a run, and a later search for
        // "Comparar" would not describe the same button.
        compareButton = button("Comparar");
        return *dialog;
    }
    QLineEdit* edit() const
    {
        // The label contains the unit, so the test that switches units presses the button without
        // going through this lookup.
        return testing_support::formField<QLineEdit>(dialog.get(), "Larguras (cm)");
    }
    QTableWidget* table() const { return dialog->findChild<QTableWidget*>(); }
    QPushButton* button(const QString& text) const
    {
        return testing_support::withText<QPushButton>(dialog.get(), text);
    }
    // A cell without an item reads as empty text, which lets a wait poll the table before its rows
    // are filled.
    QString cell(int row, int col) const
    {
        const QTableWidgetItem* item = table()->item(row, col);
        return item ? item->text() : QString();
    }
    QString statusText() const { return dialog->findChild<QLabel*>("status")->text(); }
    void compare(const QString& widths)
    {
        edit()->setText(widths);
        dialog->findChild<QSpinBox*>()->setValue(2);
        compareButton->click();
    }
    // The caption is "Comparar" at first, "Parar" during a run and "Comparar de novo" after it, so
    // a fresh dialog does not count as finished.
    bool finished() const { return compareButton->text() == "Comparar de novo"; }

    core::nest::Params params;
    std::unique_ptr<WidthCompareDialog> dialog;
    QPushButton* compareButton = nullptr;
    int openingWidth = 0;
};

TEST_F(WidthCompare, OffersThreeWidthsAroundTheCurrentOne)
{
    // 1500.4 mm is offered as 150,0 cm, with a neighbour 100 mm to each side.
    open(0, 1500.4);
    EXPECT_EQ(edit()->text(), "140,0; 150,0; 160,0");
    EXPECT_EQ(edit()->toolTip(), "Larguras úteis em cm, separadas por ponto e "
                                 "vírgula (ex.: 140,0; 150,0; 160,0).");
    EXPECT_FALSE(button("Usar esta largura")->isEnabled());

    // A stored list takes precedence over the widths around the current one. 1437.5 mm is 143.75
    // cm and shows as 143,8.
    settings::setValue("larguras/listaMm", "1437.5;1600");
    open();
    EXPECT_EQ(edit()->text(), "143,8; 160,0");
}

TEST_F(WidthCompare, ComparesMarksTheLeastAreaAndHandsTheChosenWidthBack)
{
    open(0);
    compare("10; 20");
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    EXPECT_EQ(settings::value("larguras/listaMm").toString(), "100;200");
    EXPECT_EQ(settings::value("larguras/segundos").toInt(), 2);
    // Asserted, not just expected, because the loops below dereference the items of both rows.
    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "10,00 cm");
    // Two rows of squares are 2 x 49.9 = 99.8 mm long, shown as 0,100 m. At 200 mm all four lie
    // side by side, leaving a length of 49.9 mm, or 0,050 m.
    EXPECT_EQ(cell(0, 1), "0,100 m");
    EXPECT_EQ(cell(0, 2), "99,8%");
    EXPECT_EQ(cell(0, 3), "0,01 m²");
    // With zero garments there is nothing to divide by, so the consumption is a dash.
    EXPECT_EQ(cell(0, 4), "—");
    EXPECT_EQ(cell(1, 1), "0,050 m");
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(cell(row, 5), "pronto");
    // Both areas are 0,01 m² to within rounding (ties are in the WidthBest table): exactly one row
    // is bold and green, every item of it, and the summary names its width.
    std::vector<int> marked;
    for (int row = 0; row < 2; ++row) {
        const bool bold = table()->item(row, 0)->font().bold();
        for (int col = 0; col < 6; ++col) {
            EXPECT_EQ(table()->item(row, col)->font().bold(), bold);
            EXPECT_EQ(table()->item(row, col)->foreground().color(),
                      theme::palette()[bold ? theme::OkText : theme::Text]);
        }
        if (bold)
            marked.push_back(row);
    }
    // The summary check reads marked[0], so an empty list must end the test here.
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(statusText(), QString("Menos tecido em m²: %1 (verde). Menor comprimento: 20,00 cm. "
                                    "Selecione uma linha e clique em \"Usar esta largura\".")
                                .arg(cell(marked[0], 0)));
    // Lets pending layout work finish before any size is measured.
    QApplication::processEvents();
    // At its opening size nothing is cut: the verdict wraps instead of widening the window, the
    // button keeps room for "Comparar de novo" and every column for its header.
    EXPECT_EQ(dialog->width(), openingWidth);
    EXPECT_GE(compareButton->width(), compareButton->sizeHint().width());
    QHeaderView* header = table()->horizontalHeader();
    for (int col = 0; col < 6; ++col)
        EXPECT_GE(header->sectionSize(col), header->sectionSizeHint(col)) << col;
    EXPECT_TRUE(testing_support::savePicture(*dialog, "width_compare_dialog.png"));

    table()->selectRow(1);
    ASSERT_TRUE(button("Usar esta largura")->isEnabled());
    button("Usar esta largura")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->chosenWidth, 200);
    EXPECT_EQ(dialog->chosenParams.width, 200);
    EXPECT_EQ(dialog->chosenParams.seconds,
              5); // the template's budget, not the per-width one
    EXPECT_EQ(dialog->chosenResult.placed, 4);
}

TEST_F(WidthCompare, ComparingTheListAsShownKeepsTheStoredWidths)
{
    for (const units::Unit unit : {units::Unit::Cm, units::Unit::Mm, units::Unit::Inch}) {
        SCOPED_TRACE(static_cast<int>(unit));
        // Set before open(), which writes the list in the current unit. In centimetres 1437.5 mm
        // shows as 143,8, and plain conversion would turn it into 1438.
        units::setCurrent(unit);
        settings::setValue("larguras/listaMm", "1400;1437.5;1600");
        open();
        compareButton->click(); // the list as it was shown, nothing typed
        EXPECT_EQ(settings::value("larguras/listaMm").toString(), "1400;1437.5;1600");
        // Ends the run just started before the next unit is set.
        dialog->reject();
    }
}

// The consumption of each width is the marker's: its spread margins and losses included.
TEST_F(WidthCompare, ConsumptionPerGarmentInMetresAsTheLength)
{
    struct Case
    {
        const char* what;
        MarkerMargins margins;
        const char* consumption;
    };
    const Case cases[] = {
        {"no margins", {}, "0,033 m"},                         // 99.8 mm over 3 garments
        {"margins and losses", {50, 50, 0, 0, 10}, "0,073 m"}, // (99.8 + 100) x 1.1 / 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three garments fill the consumption column, and the margins must be in place before the
        // comparison starts.
        open(3);
        dialog->setMargins(c.margins);
        compare("10");
        ASSERT_TRUE(waitFor([&] { return finished(); }));
        EXPECT_EQ(cell(0, 4), c.consumption);
        dialog->reject();
    }
}

TEST_F(WidthCompare, AListOutsideOneToTwelveWidthsWarnsAndKeepsTheLastComparison)
{
    open();
    compare("10; 20");
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    // A selected row keeps the accept button enabled, so the loop can show that a refused list
    // disturbs neither the table nor the selection.
    table()->selectRow(0);
    // The first list holds thirteen valid widths, one too many. The second holds none: 9 cm and
    // 600 cm are out of range and "x" is no number.
    for (const char* list : {"10;11;12;13;14;15;16;17;18;19;20;21;22", "9; 600; x"}) {
        SCOPED_TRACE(list);
        QString warning;
        // Set up before compare(), because the box opens and is answered while the click is still
        // being handled.
        answerNextBox(QMessageBox::Ok, &warning);
        compare(list);
        EXPECT_EQ(warning, "Informe de 1 a 12 larguras entre 10,00 cm e 500,00 cm.");
        EXPECT_EQ(table()->rowCount(), 2);
        EXPECT_EQ(cell(0, 5), "pronto");
        EXPECT_TRUE(button("Usar esta largura")->isEnabled());
        EXPECT_EQ(settings::value("larguras/listaMm").toString(), "100;200");
    }
}

TEST_F(WidthCompare, StopDuringTheSecondWidthKeepsTheFinishedRows)
{
    open();
    // 10 cm reaches the target at once, 15 cm cannot and so runs long enough to be stopped, and 16
    // cm is still queued by then.
    compare("10; 15; 16");
    ASSERT_TRUE(waitFor([&] { return cell(1, 5) == "encaixando…"; }));
    EXPECT_EQ(cell(0, 5), "pronto");
    EXPECT_EQ(cell(2, 5), "na fila");
    EXPECT_EQ(compareButton->text(), "Parar");
    EXPECT_FALSE(edit()->isEnabled());
    compareButton->click();
    // Read straight after the click: stopping is only requested here, and the rows settle once the
    // run has really ended.
    EXPECT_EQ(statusText(), "Parando…");
    ASSERT_TRUE(waitFor([&] { return finished(); }));
    EXPECT_EQ(cell(0, 5), "pronto");
    EXPECT_EQ(cell(1, 5), "parado (melhor até então)");
    EXPECT_EQ(cell(2, 5), "não calculada");
    EXPECT_TRUE(edit()->isEnabled());
    // The stopped width's best layout can be taken.
    table()->selectRow(1);
    button("Usar esta largura")->click();
    EXPECT_EQ(dialog->chosenWidth, 150);
    EXPECT_EQ(dialog->chosenResult.placed, 4);
}

TEST_F(WidthCompare, ClosingDuringARunReturnsOnlyAfterItStopped)
{
    open();
    // 15 cm comes first so that the run is still busy when the dialog is closed.
    compare("15; 16");
    ASSERT_TRUE(waitFor([&] { return cell(0, 5) == "encaixando…"; }));
    dialog->reject();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // The stopped run posted its best layout before reject() returned.
    QCoreApplication::processEvents();
    // The fixture still owns the dialog after reject(), so its table can be read once the posted
    // result has been delivered.
    EXPECT_EQ(cell(0, 5), "parado (melhor até então)");
    EXPECT_EQ(cell(1, 5), "não calculada"); // never run
}

} // namespace
