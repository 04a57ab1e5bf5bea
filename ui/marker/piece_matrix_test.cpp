/*
 * Drives a real matrix through its public methods, its buttons and simulated mouse and key input,
 * then reads the result back from the table items, the total label and quantities(). Most tests
 * load a small list, act, and compare the quantities in reading order: row by row from the top,
 * left to right, existing combinations only. emissionsDuring counts changed() around an action, so
 * the tests also hold the matrix to one signal per user action and none while loading. Tests that
 * depend on painting, widths or clicks show the widget first.
 */
#include "ui/marker/piece_matrix.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/testing/signal_count.h"
#include "core/units/testing/qt_printers.h"
#include "marker/size_colors.h"
#include "ui/foundation/theme.h"
#include "ui/marker/testing/gl_app.h"
#include "ui/testing/widget_lookup.h"
#include "ui/testing/widget_pictures.h"

namespace {

using testing_support::emissionsDuring;

// The application reference is declared before the matrix, and so initialised first: a widget
// cannot be made without a QApplication.
class PieceMatrixTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        theme::apply(&app, theme::Kind::Light);
        // A fixed size, on which the test of column 0 relies: sixteen size columns overflow 640
        // pixels, three do not.
        matrix.resize(640, 360);
    }

    QTableWidget* grid() const { return matrix.findChild<QTableWidget*>(); }
    QTableWidgetItem* cell(int r, int c) const { return grid()->item(r, c); }
    QString text(int r, int c) const { return cell(r, c)->text(); }
    QString header(int c) const { return grid()->horizontalHeaderItem(c)->text(); }
    // The label's raw text with its bold tags. It is found by how it begins, since the matrix also
    // holds the "Quantidade" label.
    QString total() const
    {
        for (QLabel* l : matrix.findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("Total")))
                return l->text();
        return {};
    }
    QPushButton* button(const QString& text) const
    {
        return testing_support::withText<QPushButton>(&matrix, text);
    }
    // Replaces the selection by the given (row, column) cells; setSelected alone would add to what
    // was selected before.
    void select(std::initializer_list<std::pair<int, int>> cells)
    {
        grid()->clearSelection();
        for (auto [r, c] : cells)
            cell(r, c)->setSelected(true);
    }
    // Quantities in the order of quantities(), so an expected list has no entry for a dash cell:
    // kShirt reads 1, 2, 2, 2 for BOLSO M and FRENTE P, M, G.
    std::vector<int> quantitiesOnly() const
    {
        std::vector<int> out;
        for (const PieceQuantity& q : matrix.quantities())
            out.push_back(q.quantity);
        return out;
    }

    QApplication& app = testing_support::glApp();
    PieceMatrix matrix;
};

// FRENTE in P, M and G; BOLSO only in M (no G, no P): the inactive cells show the dash.
const std::vector<PieceQuantity> kShirt = {
    {"CAMISA", "FRENTE", "G", 2, 2},
    {"CAMISA", "FRENTE", "M", 2, 2},
    {"CAMISA", "FRENTE", "P", 2, 2},
    {"CAMISA", "BOLSO", "M", 1, 1},
};

// Column 0 exists even without records, and the total reads 0 instead of staying blank.
TEST_F(PieceMatrixTest, EmptyListGivesOnlyThePieceColumn)
{
    matrix.setQuantities({});
    EXPECT_EQ(grid()->columnCount(), 1);
    EXPECT_EQ(grid()->rowCount(), 0);
    EXPECT_EQ(header(0), "Peça");
    EXPECT_EQ(total(), "Total: <b>0</b> peça(s)");
    EXPECT_TRUE(matrix.quantities().empty());
}

TEST_F(PieceMatrixTest, LaysOutSizesInGarmentOrderAndPiecesInByteOrder)
{
    // The records come as G, M, P and with FRENTE first, so neither order below can be the
    // input's.
    matrix.setQuantities(kShirt);
    ASSERT_EQ(grid()->columnCount(), 4);
    EXPECT_EQ(header(1), "P");
    EXPECT_EQ(header(2), "M");
    EXPECT_EQ(header(3), "G");
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(text(0, 0), "BOLSO"); // one model: the piece name alone
    EXPECT_EQ(text(1, 0), "FRENTE");
    EXPECT_EQ(text(0, 2), "1");
    EXPECT_EQ(text(1, 3), "2");
    // 1 for BOLSO plus 2 + 2 + 2 for FRENTE.
    EXPECT_EQ(total(), "Total: <b>7</b> peça(s)");
    // Column 0 is clickable but neither selectable nor editable.
    EXPECT_EQ(cell(0, 0)->flags(), Qt::ItemIsEnabled);
    // M is the second size of this grid, hence colour position 1: the colour follows the column's
    // position among the sizes loaded.
    EXPECT_EQ(cell(0, 2)->background().color(), sizeColors[1]);
    EXPECT_EQ(cell(0, 2)->font().weight(), QFont::Bold);
}

// Numbered pieces, as a cutter file names them, in the order people count them.
TEST_F(PieceMatrixTest, NumberedPiecesInNaturalOrder)
{
    std::vector<PieceQuantity> list;
    // A plain text sort would give #1, #10, #100, #2. The pieces have no size, so each row has its
    // one cell in the unsized column.
    for (const char* n : {"10", "2", "100", "1"})
        list.push_back({"GEMINI", std::string("GEMINI #") + n, "", 1, 1});
    matrix.setQuantities(list);
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(text(0, 0), "GEMINI #1");
    EXPECT_EQ(text(1, 0), "GEMINI #2");
    EXPECT_EQ(text(2, 0), "GEMINI #10");
    EXPECT_EQ(text(3, 0), "GEMINI #100");
}

TEST_F(PieceMatrixTest, MissingCombinationIsAnInactiveDashLeftOutOfEverything)
{
    matrix.setQuantities(kShirt);
    // BOLSO exists only in M, so its G cell is a combination no record gave.
    QTableWidgetItem* bolsoG = cell(0, 3);
    EXPECT_EQ(bolsoG->text(), QStringLiteral("\u2014"));
    EXPECT_EQ(bolsoG->flags(), Qt::NoItemFlags);
    EXPECT_FALSE(bolsoG->data(PieceMatrix::CellActiveRole).toBool());

    matrix.selectAllCells();
    EXPECT_FALSE(bolsoG->isSelected());
    // The four records' cells; the two dashes of BOLSO, in P and G, are left out.
    EXPECT_EQ(grid()->selectedItems().size(), 4);
    // Both toggles cross the dash cell, once by its column and once by its row, and neither may
    // write a number into it.
    matrix.toggleColumn(3);
    matrix.toggleRow(0);
    EXPECT_EQ(bolsoG->text(), QStringLiteral("\u2014"));

    const std::vector<PieceQuantity> out = matrix.quantities();
    ASSERT_EQ(out.size(), 4u);
    for (const PieceQuantity& q : out)
        EXPECT_FALSE(q.piece == "BOLSO" && q.size != "M");
}

// The cases run one after another on the same matrix, so each load also has to clear the rows and
// columns of the one before.
TEST_F(PieceMatrixTest, RowLabelsAndSizeColumnsFollowTheInput)
{
    struct Case
    {
        const char* what;
        std::vector<PieceQuantity> list;
        QString firstRow;
        std::vector<QString> headers;
        std::vector<int> quantities;
    };
    const std::vector<Case> cases = {
        {"two models: model · piece",
         {{"CALCA", "FRENTE", "M", 1, 1}, {"CAMISA", "FRENTE", "M", 1, 1}},
         "CALCA · FRENTE",
         {"Peça", "M"},
         {1, 1}},
        {"repeated combination: one cell with the sum",
         {{"A", "GOLA", "M", 2, 2}, {"A", "GOLA", "M", 3, 3}},
         "GOLA",
         {"Peça", "M"},
         {5}},
        {"no size: one column s/ tam. after the sizes",
         {{"A", "GOLA", "", 1, 1}, {"A", "GOLA", "P", 1, 1}},
         "GOLA",
         {"Peça", "P", "s/ tam."},
         {1, 1}},
    };
    // The label of the first row alone shows whether the model is named: it appears only when the
    // list holds more than one model.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        matrix.setQuantities(c.list);
        EXPECT_EQ(text(0, 0), c.firstRow);
        ASSERT_EQ(grid()->columnCount(), static_cast<int>(c.headers.size()));
        for (size_t i = 0; i < c.headers.size(); ++i)
            EXPECT_EQ(header(static_cast<int>(i)), c.headers[i]);
        EXPECT_EQ(quantitiesOnly(), c.quantities);
    }
}

TEST_F(PieceMatrixTest, UnsizedHeaderIsPaintedGreyBlueAndSizesInTheirColours)
{
    matrix.setQuantities({{"A", "GOLA", "", 1, 1}, {"A", "GOLA", "P", 1, 1}});
    matrix.show();
    QApplication::processEvents();
    QHeaderView* h = grid()->horizontalHeader();
    // Taken from the header as drawn, since the section colours are set only while painting and no
    // item carries them.
    const QImage image = h->grab().toImage();
    const auto colourAt = [&](int section) {
        // Three pixels in from the section's left and top edges, away from the centred text and
        // the line on the right edge.
        return image.pixelColor(h->sectionViewportPosition(section) + 3, 3);
    };
    // P is the only named size and takes position 0; the unsized column has a colour of its own
    // instead of the next position.
    EXPECT_EQ(colourAt(1), sizeColors[0]);
    EXPECT_EQ(colourAt(2), unsizedColour());
}

TEST_F(PieceMatrixTest, SuppressedCellShowsZeroMutedAndStillComesBack)
{
    // GOLA is a known combination with quantity 0, unlike a missing one: it shows a number and
    // stays active.
    matrix.setQuantities({{"A", "GOLA", "M", 0, 1}, {"A", "PUNHO", "M", 2, 2}});
    QTableWidgetItem* gola = cell(0, 1);
    EXPECT_EQ(gola->text(), "0");
    EXPECT_EQ(gola->toolTip(), "Suprimida (fora do encaixe)");
    EXPECT_EQ(gola->background().color(), theme::palette()[theme::HoverBg]);
    EXPECT_EQ(gola->foreground().color(), theme::palette()[theme::DimText]);
    EXPECT_EQ(gola->font().weight(), QFont::Normal);
    // The suppressed cell is still reported, with 0, so the caller can tell it from a combination
    // that does not exist.
    const std::vector<PieceQuantity> out = matrix.quantities();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].piece, "GOLA");
    EXPECT_EQ(out[0].quantity, 0);
}

// Column toggles: on when any cell is above 0; switched on again, each cell takes its last
// quantity of 1 or more, or its default (at least 1) when it never had one.
TEST_F(PieceMatrixTest, ColumnToggleSwitchesOffAndRestoresLastQuantities)
{
    // Each case toggles the same column twice: afterFirst and afterSecond hold both rows'
    // quantities after each click.
    struct Case
    {
        const char* what;
        std::vector<PieceQuantity> list;
        std::vector<int> afterFirst;
        std::vector<int> afterSecond;
    };
    // In the first two cases X has default 1 but comes back as 3, because a loaded quantity of 1
    // or more replaces the default. Y was loaded as 0 in the second case and falls back to its
    // default of 4. In the third, X's default of 0 is raised to 1.
    const std::vector<Case> cases = {
        {"all on", {{"A", "X", "M", 3, 1}, {"A", "Y", "M", 2, 1}}, {0, 0}, {3, 2}},
        {"one of them on counts as on",
         {{"A", "X", "M", 3, 1}, {"A", "Y", "M", 0, 4}},
         {0, 0},
         {3, 4}},
        {"all off: back to the defaults, at least 1",
         {{"A", "X", "M", 0, 0}, {"A", "Y", "M", 0, 5}},
         {1, 5},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        matrix.setQuantities(c.list);
        // One signal for the column, although two cells are written.
        EXPECT_EQ(emissionsDuring(&matrix, &PieceMatrix::changed, [&] { matrix.toggleColumn(1); }),
                  1);
        EXPECT_EQ(quantitiesOnly(), c.afterFirst);
        matrix.toggleColumn(1);
        EXPECT_EQ(quantitiesOnly(), c.afterSecond);
    }
}

TEST_F(PieceMatrixTest, CellRemembersItsLastEditedQuantity)
{
    matrix.setQuantities({{"A", "X", "M", 2, 2}});
    // Setting the text raises itemChanged as a committed edit does, and so also makes 7 the value
    // to restore in place of the loaded 2.
    cell(0, 1)->setText(QStringLiteral("7")); // as the editor commits it
    matrix.toggleRow(0);
    EXPECT_EQ(quantitiesOnly(), std::vector<int>{0});
    matrix.toggleRow(0);
    EXPECT_EQ(quantitiesOnly(), std::vector<int>{7});
}

TEST_F(PieceMatrixTest, ClicksOnHeaderAndPieceNameToggleWithoutSelecting)
{
    matrix.setQuantities(kShirt);
    matrix.show();
    QApplication::processEvents();
    QHeaderView* h = grid()->horizontalHeader();
    // Section 2 is M. Its cells hold 1 and 2, so the click switches both off and leaves FRENTE's P
    // and G.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(2) + 10, h->height() / 2));
    EXPECT_EQ(quantitiesOnly(), (std::vector<int>{0, 2, 0, 2})); // BOLSO M, FRENTE P M G
    EXPECT_TRUE(grid()->selectedItems().isEmpty());
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(0) + 10, h->height() / 2));
    EXPECT_EQ(quantitiesOnly(), (std::vector<int>{0, 2, 0, 2})); // the piece column: nothing

    const QRect frente = grid()->visualItemRect(cell(1, 0));
    // FRENTE now reads 2, 0, 2: one cell above 0 is enough for the whole row to go off first.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, frente.center());
    EXPECT_EQ(quantitiesOnly(), (std::vector<int>{0, 0, 0, 0}));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, frente.center());
    // The second click brings back all three sizes, M included: its 2 survived both the column
    // toggle and the row toggle. BOLSO stays off, being another row.
    EXPECT_EQ(quantitiesOnly(), (std::vector<int>{0, 2, 2, 2}));
}

TEST_F(PieceMatrixTest, TypingIntoOneCellOfASelectionWritesThatCellOnly)
{
    // One row per piece from V to Z; Y has a second cell in G, so the selection below spans two
    // columns.
    matrix.setQuantities({{"A", "V", "M", 1, 1},
                          {"A", "W", "M", 1, 1},
                          {"A", "X", "M", 1, 1},
                          {"A", "Y", "M", 1, 1},
                          {"A", "Y", "G", 1, 1},
                          {"A", "Z", "M", 1, 1}});
    matrix.show();
    QApplication::processEvents();
    // Five cells of a selection, one edited through the delegate as the user commits a value.
    select({{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}});
    QTableWidgetItem* edited = cell(1, 1);
    // Makes the cell current without touching the selection, which has to stay at five cells for
    // this test to mean anything.
    grid()->setCurrentItem(edited, QItemSelectionModel::NoUpdate);
    grid()->editItem(edited);
    auto* editor = grid()->viewport()->findChild<QSpinBox*>();
    ASSERT_NE(editor, nullptr);
    // Set in the line edit and not through setValue, as typing does; the delegate has to interpret
    // the text before it reads the value.
    editor->findChild<QLineEdit*>()->setText(QStringLiteral("4"));
    const int emitted = emissionsDuring(&matrix, &PieceMatrix::changed, [&] {
        QAbstractItemDelegate* delegate = grid()->itemDelegate();
        // The view listens to this signal of its delegate and answers by having the editor's value
        // written to the model.
        emit delegate->commitData(editor);
    });
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(quantitiesOnly(), (std::vector<int>{1, 4, 1, 1, 1, 1})); // V W X Y(M G) Z
    // Five cells of 1 and the edited 4. Had the number gone into the whole selection, the total
    // would be 21.
    EXPECT_EQ(total(), "Total: <b>9</b> peça(s)");
    EXPECT_EQ(grid()->selectedItems().size(), 5);
}

// What the user's clicks and keys change, on a matrix that starts fully selected (as after
// "Selecionar tudo") or with nothing selected: a click selects its cell alone, Ctrl and Shift
// extend the selection, what is typed goes into the cell it is typed in, Esc takes it back, and
// "Preencher selecionadas" fills the selection.
TEST_F(PieceMatrixTest, ClicksAndKeysChangeTheCellTheUserIsIn)
{
    // The steps a case is made of. Type and Fill use the text, the clicks use row and column,
    // Enter and Esc use neither.
    enum Kind { Click, CtrlClick, ShiftClick, DoubleClick, Type, Enter, Esc, Fill };
    struct Step
    {
        // Row 0 is BOLSO and row 1 FRENTE; columns 1 to 3 are P, M and G.
        Kind kind;
        int row = 0;
        int column = 0;
        const char* text = ""; // Type: the keys; Fill: the quantity
    };
    using Cells = std::set<std::pair<int, int>>;
    struct Case
    {
        const char* what;
        bool allSelected;
        std::vector<Step> steps;
        std::vector<int> quantities; // BOLSO M, FRENTE P M G; 1 2 2 2 at the start
        Cells selected;
        int changes;
    };
    // The range case expects two signals, one for the typed 3 and one for the fill with 6. The
    // typed 3 lands in the cell clicked last and is then overwritten with the rest of the range.
    // Esc expects none, since the editor closes without writing.
    const std::vector<Case> cases{
        {"selected: a click and a number",
         true,
         {{Click, 1, 2}, {Type, 0, 0, "5"}, {Enter}},
         {1, 2, 5, 2},
         {{1, 2}},
         1},
        {"unselected: a click and a number",
         false,
         {{Click, 1, 2}, {Type, 0, 0, "5"}, {Enter}},
         {1, 2, 5, 2},
         {{1, 2}},
         1},
        {"selected: a double click and a number",
         true,
         {{DoubleClick, 1, 3}, {Type, 0, 0, "14"}, {Enter}},
         {1, 2, 2, 14},
         {{1, 3}},
         1},
        {"unselected: a double click and a number",
         false,
         {{DoubleClick, 0, 2}, {Type, 0, 0, "3"}, {Enter}},
         {3, 2, 2, 2},
         {{0, 2}},
         1},
        {"Ctrl adds a cell; the number goes into the cell clicked last",
         false,
         {{Click, 1, 1}, {CtrlClick, 1, 3}, {Type, 0, 0, "9"}, {Enter}},
         {1, 2, 2, 9},
         {{1, 1}, {1, 3}},
         1},
        {"Ctrl takes a selected cell out",
         true,
         {{CtrlClick, 1, 2}},
         {1, 2, 2, 2},
         {{0, 2}, {1, 1}, {1, 3}},
         0},
        {"Shift selects a range; typing changes one cell, filling all of them",
         false,
         {{Click, 1, 1}, {ShiftClick, 1, 3}, {Type, 0, 0, "3"}, {Enter}, {Fill, 0, 0, "6"}},
         {1, 6, 6, 6},
         {{1, 1}, {1, 2}, {1, 3}},
         2},
        {"selected: Esc leaves the cell as it was",
         true,
         {{Click, 0, 2}, {Type, 0, 0, "8"}, {Esc}},
         {1, 2, 2, 2},
         {{0, 2}},
         0},
        {"unselected: typing without a click changes nothing",
         false,
         {{Type, 0, 0, "8"}, {Enter}},
         {1, 2, 2, 2},
         {},
         0},
    };
    // The editor a click on a selected cell opens comes after the double-click time.
    const int doubleClick = QApplication::doubleClickInterval();
    // Every click below waits this time out, so a short one keeps the test quick. The setting
    // belongs to the whole application and is put back at the end.
    QApplication::setDoubleClickInterval(120);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A matrix of its own for each case, so no selection, current cell or open editor carries
        // over.
        PieceMatrix m;
        m.resize(640, 360);
        m.setQuantities(kShirt);
        m.show();
        QApplication::processEvents();
        auto* g = m.findChild<QTableWidget*>();
        g->clearSelection();
        // Without a current cell there is nothing to type into, which the last case relies on.
        g->setCurrentItem(nullptr);
        if (c.allSelected)
            m.selectAllCells();
        // The open editor, or null. Searching the viewport leaves the quantity box out, and a
        // closed editor may still exist, hidden, until it is deleted.
        const auto editor = [&]() -> QSpinBox* {
            for (QSpinBox* s : g->viewport()->findChildren<QSpinBox*>())
                if (s->isVisible())
                    return s;
            return nullptr;
        };
        const auto at = [&](const Step& s) { return g->visualItemRect(g->item(s.row, s.column)).center(); };
        // Counts over all steps of the case together, so an extra signal from any click or key
        // shows up in the sum.
        const int changes = emissionsDuring(&m, &PieceMatrix::changed, [&] {
            for (const Step& s : c.steps) {
                switch (s.kind) {
                case Click:
                case CtrlClick:
                case ShiftClick:
                    QTest::mouseClick(g->viewport(), Qt::LeftButton,
                                      s.kind == CtrlClick    ? Qt::ControlModifier
                                      : s.kind == ShiftClick ? Qt::ShiftModifier
                                                             : Qt::NoModifier,
                                      at(s));
                    // Lets a delayed editor open, and keeps the next click from being taken as the
                    // second half of a double click.
                    QTest::qWait(QApplication::doubleClickInterval() + 60);
                    break;
                case DoubleClick: // what a window receives of one
                    // The second press of a double click arrives as a double-click event, not as
                    // another press, so the sequence has a single ordinary press.
                    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at(s));
                    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at(s));
                    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at(s));
                    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at(s));
                    break;
                case Type: {
                    QString keys = QString::fromLatin1(s.text);
                    // After a click on a selected cell the editor is already open and takes all
                    // the keys. Otherwise the grid gets the first one: "14" then sends 1 to the
                    // grid and 4 to the editor. Where no editor opens, the remaining keys are
                    // dropped.
                    if (!editor()) { // typed into the grid: the first key opens the editor
                        QTest::keyClick(g, keys.at(0).toLatin1());
                        keys.remove(0, 1);
                    }
                    if (QSpinBox* e = editor())
                        QTest::keyClicks(e, keys);
                    break;
                }
                case Enter:
                case Esc:
                    // No editor is open when nothing was typed into a cell; Enter then does
                    // nothing.
                    if (QSpinBox* e = editor())
                        QTest::keyClick(e, s.kind == Enter ? Qt::Key_Return : Qt::Key_Escape);
                    QApplication::processEvents(); // the editor commits on a queued call
                    break;
                case Fill:
                    // findChild looks at direct children first, and the quantity box is one, while
                    // a cell's editor sits deeper, in the table's viewport.
                    m.findChild<QSpinBox*>()->setValue(QString::fromLatin1(s.text).toInt());
                    testing_support::withText<QPushButton>(&m, "Preencher selecionadas")->click();
                    break;
                }
            }
        });
        std::vector<int> quantities;
        for (const PieceQuantity& q : m.quantities())
            quantities.push_back(q.quantity);
        EXPECT_EQ(quantities, c.quantities);
        Cells selected;
        for (const QTableWidgetItem* item : g->selectedItems())
            selected.insert({item->row(), item->column()});
        // Compared as (row, column) pairs in a set, because the order in which selectedItems()
        // lists the cells does not matter here.
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(changes, c.changes);
        // Every case ends with its editor closed, so the quantities compared above were committed
        // ones.
        EXPECT_EQ(editor(), nullptr);
    }
    QApplication::setDoubleClickInterval(doubleClick);
}

TEST_F(PieceMatrixTest, EditedTextThatIsNoNumberCountsAsZero)
{
    matrix.setQuantities({{"A", "X", "M", 2, 2}});
    // Rewriting "abc" as "0" changes the item a second time, from within the first change; that
    // must not count as another edit.
    EXPECT_EQ(emissionsDuring(&matrix, &PieceMatrix::changed,
                              [&] { cell(0, 1)->setText(QStringLiteral("abc")); }),
              1);
    EXPECT_EQ(text(0, 1), "0");
    EXPECT_EQ(quantitiesOnly(), std::vector<int>{0});
}

TEST_F(PieceMatrixTest, FillWritesTheSelectedActiveCellsOnly)
{
    matrix.setQuantities(kShirt);
    // Filling without a selection writes nothing and so has to stay silent, although the box holds
    // a 5.
    matrix.findChild<QSpinBox*>()->setValue(5);
    EXPECT_EQ(emissionsDuring(&matrix, &PieceMatrix::changed,
                              [&] { button(QStringLiteral("Preencher selecionadas"))->click(); }),
              0);
    EXPECT_EQ(quantitiesOnly(), (std::vector<int>{1, 2, 2, 2}));

    // FRENTE in P and G; M between them keeps its 2.
    select({{1, 1}, {1, 3}});
    EXPECT_EQ(emissionsDuring(&matrix, &PieceMatrix::changed,
                              [&] { button(QStringLiteral("Preencher selecionadas"))->click(); }),
              1);
    EXPECT_EQ(quantitiesOnly(), (std::vector<int>{1, 5, 2, 5}));
    button(QStringLiteral("Limpar seleção"))->click();
    EXPECT_TRUE(grid()->selectedItems().isEmpty());
}

TEST_F(PieceMatrixTest, LoadingEmitsNothingAndIsNotTakenForEdits)
{
    matrix.setQuantities(kShirt);
    int changes = emissionsDuring(&matrix, &PieceMatrix::changed, [&] {
        // Loads a smaller grid and then the larger one again, so items are both removed and
        // created while the signals are counted.
        matrix.setQuantities({{"A", "X", "M", 3, 3}});
        matrix.setQuantities(kShirt);
    });
    EXPECT_EQ(changes, 0);
    // Neither the 3 of the other list nor anything else is left in the reloaded cells.
    EXPECT_EQ(quantitiesOnly(), (std::vector<int>{1, 2, 2, 2}));
}

// Sizes get 46 pixels, a name that would not fit in bold gets what it needs.
TEST_F(PieceMatrixTest, SizeColumnsAreWideEnoughForTheirNames)
{
    matrix.setQuantities({{"A", "GOLA", "", 1, 1}, {"A", "GOLA", "P", 1, 1}});
    QHeaderView* h = grid()->horizontalHeader();
    QFont bold = h->font();
    bold.setWeight(QFont::Bold);
    // Column 0 is left out: its width depends on the space the sizes leave, not on its header
    // text.
    for (int c = 1; c < grid()->columnCount(); ++c) {
        SCOPED_TRACE(header(c).toStdString());
        EXPECT_GT(h->sectionSize(c), QFontMetrics(bold).horizontalAdvance(header(c)));
        if (header(c) == QStringLiteral("P")) {
            // A short name stays at the minimum; the wider "s/ tam." only has to exceed its bold
            // text, as fonts differ between machines.
            EXPECT_EQ(h->sectionSize(c), 46);
        }
    }
}

// Sixteen sizes fill a 640-pixel matrix: the names keep their width and the sizes scroll; with
// three sizes the names stretch over what is left.
TEST_F(PieceMatrixTest, PieceNamesStayReadableWhenTheSizesTakeTheWidth)
{
    std::vector<PieceQuantity> many;
    // Sizes 34 to 64 in steps of 2 are sixteen columns of at least 46 pixels, so they need 736 or
    // more where the matrix has 640.
    for (int size = 34; size <= 64; size += 2)
        many.push_back({"CAMISA", "FRENTE DA CAMISA", std::to_string(size), 1, 1});
    // Shown before loading, so that the viewport has its real width when the load decides how
    // column 0 is sized.
    matrix.show();
    matrix.setQuantities(many);
    QHeaderView* h = grid()->horizontalHeader();
    const int name = grid()->fontMetrics().horizontalAdvance(text(0, 0));
    EXPECT_GT(h->sectionSize(0), name);
    EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Fixed);

    matrix.setQuantities(kShirt);
    // The same matrix goes back from fixed to stretching, so the mode is chosen anew at each load
    // and not only once.
    EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Stretch);
    EXPECT_GT(h->sectionSize(0), name);
}

// The dialogs that hold the matrix lay out once: the first total must not widen the widget.
// With the garments of each model and size the total counts the marker's pieces, not the
// pieces of one garment of every size.
TEST_F(PieceMatrixTest, TotalCountsQuantitiesTimesGarments)
{
    matrix.setQuantities(kShirt);
    // Without a garments function each copy counts once: 1 + 2 + 2 + 2.
    ASSERT_EQ(total(), "Total: <b>7</b> peça(s)");
    std::map<std::string, int> garments = {{"P", 1}, {"M", 2}}; // no G cut
    // The function reads the local map by reference, so a later change to the map is seen at the
    // next total without setting it again.
    matrix.setGarments([&](const std::string&, const std::string&, const std::string& size) {
        const auto it = garments.find(size);
        return it == garments.end() ? 0 : it->second;
    });
    // FRENTE: 2 x 1 (P) + 2 x 2 (M); BOLSO: 1 x 2 (M).
    EXPECT_EQ(total(), "Total: <b>8</b> peça(s)");
    // The matrix cannot notice a change in the map, so the label keeps 8 until updateTotal runs.
    // FRENTE in G then adds 2 x 3 = 6, which makes 14.
    garments["G"] = 3;
    matrix.updateTotal();
    EXPECT_EQ(total(), "Total: <b>14</b> peça(s)");
    // Edits count the same way.
    matrix.toggleRow(0); // BOLSO off
    // BOLSO had 1 copy for each of the 2 garments in M, so 14 drops by 2.
    EXPECT_EQ(total(), "Total: <b>12</b> peça(s)");
}

TEST_F(PieceMatrixTest, TotalsUpToFourDigitsKeepTheMinimumWidth)
{
    matrix.show();
    QApplication::processEvents();
    // Measured before any load, while the total label has no text at all.
    const int before = matrix.minimumSizeHint().width();
    // Two cells at 999, the most the editor accepts, give 1998 and so fill the four digits the
    // label reserves room for.
    matrix.setQuantities({{"A", "FRENTE", "M", 999, 1}, {"A", "COSTAS", "M", 999, 1}});
    ASSERT_EQ(total(), "Total: <b>1998</b> peça(s)");
    QApplication::processEvents();
    EXPECT_EQ(matrix.minimumSizeHint().width(), before);
}

TEST_F(PieceMatrixTest, Picture)
{
    // Adds what kShirt lacks: an unsized column, a suppressed cell (MANGA in M) and, with four
    // sizes columns and four rows, more dashes.
    std::vector<PieceQuantity> list = kShirt;
    list.push_back({"CAMISA", "GOLA", "", 1, 1});
    list.push_back({"CAMISA", "MANGA", "P", 2, 2});
    list.push_back({"CAMISA", "MANGA", "M", 0, 2});
    list.push_back({"CAMISA", "MANGA", "G", 2, 2});
    matrix.setQuantities(list);
    matrix.show();
    QApplication::processEvents();
    // Checks only that the picture was saved; its content is not compared here.
    EXPECT_TRUE(testing_support::savePicture(matrix, QStringLiteral("piece_matrix.png")));
}

} // namespace
