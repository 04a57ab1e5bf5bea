/*
 * Drives the import dialog as a user would and checks that its views and its results agree. File
 * records are built in memory by small helpers and moved into the dialog, whose controls are found
 * by object name or button text, so renaming either breaks these tests. Changing a control makes
 * the dialog read the records again, after which the tests compare the tables, preview, footer and
 * title with options, pieceCopies and markerPieces. The fixture clears the settings before each
 * test because the dialog looks up remembered size names when it opens. One test loads a sample
 * file and is skipped where that is absent.
 */
#include "ui/import/import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/import/pattern_preview.h"
#include "ui/marker/piece_matrix.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

namespace {

using testing_support::clearSettings;

// Four corners in order round the square, without repeating the first; contour marks the ring as
// closed.
std::vector<core::Vec2> square(double side, double x0 = 0, double y0 = 0)
{
    return {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}};
}

// Group and index of -1 leave the contour out of any graded nest. gradedPlt passes the piece as
// the group and the size, counted from 0, as the index.
core::dxf::Contour contour(std::vector<core::Vec2> points, int group = -1, int index = -1)
{
    core::dxf::Contour c;
    c.points = std::move(points);
    c.closed = true;
    c.layer = "1";
    c.gradeGroup = group;
    c.gradeIndex = index;
    return c;
}

// Gives a record as it stands after loading and before the dialog interprets it. Nothing is read
// from the path. The base name drops the last extension, so "calca.plt" becomes "calca", from
// which the dialog makes the model CALCA.
core::importer::LoadedDxf record(const QString& name, core::dxf::File drawing)
{
    core::importer::LoadedDxf f;
    f.path = QStringLiteral("/dados/") + name;
    f.baseName = name.section(QLatin1Char('.'), 0, -2);
    f.ok = true;
    f.drawing = std::move(drawing);
    return f;
}

// A plotter drawing in millimetres of `sizes` graded nests of two pieces (a square of 300 mm
// growing by 10 mm per size, a square of 100 mm growing by 4 mm), with a marker frame width.
core::importer::LoadedDxf gradedPlt(const QString& name, int sizes, double frameWidth = 0)
{
    core::dxf::File d;
    d.version = "HP-GL";
    d.headerUnit = 4;
    d.formatTag = "PLT (HP-GL)";
    d.gradeCount = sizes;
    // A width of 0 means that the plot has no frame, and the dialog then keeps the width of the
    // current marker.
    d.fabricWidth = frameWidth;
    for (int i = 0; i < sizes; ++i) {
        // The offsets keep the sizes of a nest centred on one point. For the third size, i = 2,
        // the large square has side 320 from -10 to 310, centre 150; the small one has side 108
        // from 996 to 1104 in x, centre 1050, as for the first size.
        d.contours.push_back(contour(square(300 + 10 * i, -5 * i, -5 * i), 0, i));
        d.contours.push_back(contour(square(100 + 4 * i, 1000 - 2 * i, -2 * i), 1, i));
    }
    return record(name, std::move(d));
}

// A DXF in millimetres with one named piece of 400 x 400 mm per size.
core::importer::LoadedDxf namedDxf(const QString& name,
                                   const std::vector<std::pair<std::string, int>>& sizes,
                                   int headerUnit = 4)
{
    core::dxf::File d;
    d.version = "AC1009";
    d.headerUnit = headerUnit;
    // The squares are 400 wide and 600 apart, so 200 mm stay free between them, and the texts of a
    // piece, placed at x + 200, fall in the middle of that piece alone.
    double x = 0;
    for (const auto& [size, quantity] : sizes) {
        d.contours.push_back(contour(square(400, x, 0)));
        for (const std::string& t : {std::string("Piece Name: FRENTE"), "Size: " + size,
                                     "Quantity: " + std::to_string(quantity)})
            d.texts.push_back(core::dxf::Text{{x + 200, 200}, t, "1", ""});
        x += 600;
    }
    return record(name, std::move(d));
}

// A record of a failed load: no drawing, but a path and an error text, which the files table and
// the report still show.
core::importer::LoadedDxf unreadable(const QString& name)
{
    core::importer::LoadedDxf f;
    f.path = QStringLiteral("/dados/") + name;
    f.baseName = name.section(QLatin1Char('.'), 0, -2);
    f.ok = false;
    f.error = QStringLiteral("Não foi possível abrir o arquivo.");
    return f;
}

class ImportDialogTest : public ::testing::Test
{
  protected:
    // Without clearing, size names accepted in one test would be put into the dialogs of the next.
    // The theme is applied before a dialog is made, so it is the same in every test.
    void SetUp() override
    {
        clearSettings();
        theme::apply(&app, theme::Kind::Light);
    }

    // The failure is only recorded, because the fatal ASSERT macros cannot be used in a function
    // that returns a value. A missing widget therefore gives null, and callers that use the result
    // at once will crash after the message naming it.
    template <typename T> static T* child(const ImportDialog& d, const char* name)
    {
        T* w = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QString footer(const ImportDialog& d) { return child<QLabel>(d, "rodape")->text(); }
    static QTableWidget* filesTable(const ImportDialog& d)
    {
        return child<QTableWidget>(d, "arquivos");
    }
    static QString fileCell(const ImportDialog& d, int row, int column)
    {
        return filesTable(d)->item(row, column)->text();
    }
    // Counts the pieces drawn over all rows of the preview. These are moulds, not copies: a piece
    // cut six times counts once.
    static size_t previewPieces(const ImportDialog& d)
    {
        size_t n = 0;
        for (const PreviewRow& r : child<PatternPreview>(d, "previa")->rows())
            n += r.pieces.size();
        return n;
    }
    // The button has no object name, so it is found by its text.
    static QPushButton* importButton(const ImportDialog& d)
    {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Importar"))
                return b;
        return nullptr;
    }

    // Initialised when the fixture is constructed, so the application exists before SetUp uses it
    // and before a test makes a widget.
    QApplication& app = testing_support::guiApp();
};

// Changes the unit, the noise threshold and the Y flip one after another in one dialog and checks
// after the changes that the table, preview, footer and button have followed.
TEST_F(ImportDialogTest, ReadingOptionsReinterpretEveryView)
{
    std::vector<core::importer::LoadedDxf> files = {
        namedDxf(QStringLiteral("camisa.dxf"), {{"P", 1}, {"M", 1}})};
    ImportDialog d(std::move(files), 1500, false);
    ASSERT_EQ(fileCell(d, 0, 2), QStringLiteral("2"));
    ASSERT_EQ(previewPieces(d), 2u);
    EXPECT_TRUE(footer(d).startsWith(QStringLiteral("Serão criadas 2 peça(s) no encaixe")));

    // Centimetres: every piece 4 m high, taller than the fabric.
    auto* unit = child<QComboBox>(d, "unidade");
    // setCurrentIndex emits currentIndexChanged, which is connected to refresh, so the views are
    // already up to date on the next line.
    unit->setCurrentIndex(unit->findData(2));
    EXPECT_EQ(fileCell(d, 0, 4), QStringLiteral("cm"));
    EXPECT_EQ(d.options().unit, core::importer::Centimetre);
    EXPECT_TRUE(
        footer(d).contains(QStringLiteral("2 peça(s) mais alta(s) que a largura: não vão caber.")));
    const auto& outline = child<PatternPreview>(d, "previa")->rows()[0].pieces[0].outline;
    const core::geom::Bounds b = core::geom::bbox(outline);
    // The square of 400 units is now read as 400 cm, which is 4000 mm and well above the fabric
    // width of 1500.
    EXPECT_NEAR(b.maxY - b.minY, 4000, 1e-6);

    // Noise threshold above the pieces' size (in millimetres): nothing left to import.
    unit->setCurrentIndex(unit->findData(1));
    // The longest side of the pieces is 400 mm, below the threshold of 450, so both are treated as
    // noise.
    child<units::LengthSpin>(d, "ruido")->setValue(450);
    EXPECT_EQ(fileCell(d, 0, 2), QStringLiteral("0"));
    EXPECT_EQ(fileCell(d, 0, 5), QStringLiteral("Nenhuma peça"));
    EXPECT_EQ(previewPieces(d), 0u);
    EXPECT_TRUE(footer(d).startsWith(QStringLiteral("Serão criadas 0 peça(s)")));
    // Here there is not even a mould to import. A piece with quantity 0 still brings its mould and
    // leaves the button enabled.
    EXPECT_FALSE(importButton(d)->isEnabled());

    child<units::LengthSpin>(d, "ruido")->setValue(20);
    // The pieces come back, so the noise filter works on the loaded drawing again and does not
    // remove pieces for good.
    EXPECT_TRUE(importButton(d)->isEnabled());
    EXPECT_FALSE(d.options().flipY == false);
    child<QCheckBox>(d, "inverterY")->setChecked(false);
    EXPECT_FALSE(d.options().flipY);
}

// The matrix's total is the count of pieces the import makes, the footer's: copies per garment
// times the garments of each size.
TEST_F(ImportDialogTest, MatrixTotalIsThePiecesTheImportMakes)
{
    ImportDialog d(std::vector<core::importer::LoadedDxf>{namedDxf(QStringLiteral("camisa.dxf"),
                                                                   {{"P", 1}, {"M", 2}})},
                   1500, false);
    auto* matrix = child<PieceMatrix>(d, "matriz");
    QLabel* total = nullptr;
    // The total label has no object name and is recognised by the start of its text.
    for (QLabel* l : matrix->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Total")))
            total = l;
    ASSERT_NE(total, nullptr);
    // Takes the number of copies really made as the reference and compares both the matrix total
    // and the footer with it, so the two texts cannot agree on a wrong number.
    const auto agree = [&] {
        const QString count = QString::number(d.pieceCopies().size());
        return total->text() == QStringLiteral("Total: <b>%1</b> peça(s)").arg(count) &&
               footer(d).startsWith(QStringLiteral("Serão criadas %1 peça(s)").arg(count));
    };
    EXPECT_TRUE(agree()) << total->text().toStdString();
    auto* grade = child<QTableWidget>(d, "grade");
    // Column 3 holds the spin boxes with the garments. The first row is P and is set to 0, the
    // other is M and is set to 4.
    for (int row = 0; row < grade->rowCount(); ++row)
        qobject_cast<QSpinBox*>(grade->cellWidget(row, 3))->setValue(row == 0 ? 0 : 4);
    EXPECT_TRUE(agree()) << total->text().toStdString();
    // P gives 0 garments times 1 copy and M gives 4 times 2, so 8 pieces. At the start it was 1 +
    // 2 = 3.
    EXPECT_EQ(d.pieceCopies().size(), 4u * 2u);
}

TEST_F(ImportDialogTest, CopiesFollowTheMatrixAndThePairOption)
{
    ImportDialog d(
        std::vector<core::importer::LoadedDxf>{namedDxf(QStringLiteral("camisa.dxf"), {{"M", 1}})},
        1500, false);
    auto* matrix = child<PieceMatrix>(d, "matriz");
    // The grid has no object name; it is looked up as the table inside the matrix. Column 0 is the
    // piece and column 1 its only size, M.
    auto* grid = matrix->findChild<QTableWidget*>();
    ASSERT_EQ(grid->rowCount(), 1);
    grid->item(0, 1)->setText(QStringLiteral("6")); // as the user types it
    std::vector<bool> mirrored;
    std::vector<std::string> names;
    for (const MarkerPiece& p : d.pieceCopies()) {
        mirrored.push_back(p.state.mirrored);
        names.push_back(p.name);
    }
    // With the pair option on, the second copy of each pair is mirrored, so six copies alternate,
    // starting with one that is not.
    EXPECT_EQ(mirrored, (std::vector<bool>{false, true, false, true, false, true}));
    // The number in brackets is the copy and the number of copies of that piece and size.
    EXPECT_EQ(names.front(), "FRENTE · M (1/6)");
    EXPECT_EQ(names.back(), "FRENTE · M (6/6)");
    EXPECT_TRUE(footer(d).startsWith(QStringLiteral("Serão criadas 6 peça(s)")));
    // The grade table sums the typed copies.
    EXPECT_EQ(child<QTableWidget>(d, "grade")->item(0, 2)->text(), QStringLiteral("6"));

    child<QCheckBox>(d, "pares")->setChecked(false);
    for (const MarkerPiece& p : d.pieceCopies()) {
        EXPECT_FALSE(p.state.mirrored);
    }

    // Garments of the size in the grade table multiply the copies.
    auto* garments = qobject_cast<QSpinBox*>(child<QTableWidget>(d, "grade")->cellWidget(0, 3));
    ASSERT_NE(garments, nullptr);
    // Two garments of M with 6 copies each give 12 pieces, and markerPieces reports the garments
    // under the model name in capitals.
    garments->setValue(2);
    EXPECT_EQ(d.pieceCopies().size(), 12u);
    EXPECT_EQ(d.markerPieces().garments.at("CAMISA").at("M"), 2);

    // A quantity of 0 leaves the piece out of the preview and the footer, not the matrix; its
    // mould still goes into the marker.
    grid->item(0, 1)->setText(QStringLiteral("0"));
    // The row has to stay, otherwise the user could not raise the quantity again.
    EXPECT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(previewPieces(d), 0u);
    EXPECT_TRUE(footer(d).startsWith(QStringLiteral("Serão criadas 0 peça(s)")));
    // No copy is made, but the import still brings one mould, which is enough to accept the
    // dialog.
    EXPECT_TRUE(importButton(d)->isEnabled());
    EXPECT_EQ(d.markerPieces().molds.size(), 1u);
}

// The steps of a cutting room: every cell filled with 2, then one cell clicked and typed; only
// that cell changes, and the total, the footer and the grade table follow it.
TEST_F(ImportDialogTest, ACellTypedAfterFillingChangesThatCellOnly)
{
    ImportDialog d(std::vector<core::importer::LoadedDxf>{namedDxf(QStringLiteral("camisa.dxf"),
                                                                   {{"P", 1}, {"M", 1}, {"G", 1}})},
                   1500, false);
    d.resize(1180, 820);
    // The matrix is on tab 1. The click further down goes to real coordinates, so its page must be
    // the current one and the dialog shown and laid out first.
    d.findChild<QTabWidget*>()->setCurrentIndex(1);
    d.show();
    QApplication::processEvents();
    auto* matrix = child<PieceMatrix>(d, "matriz");
    auto* grid = matrix->findChild<QTableWidget*>();
    ASSERT_EQ(grid->columnCount(), 4); // Peça, P, M, G
    // The buttons of the matrix are found by their text; a text that matches none presses nothing,
    // which shows in the checks that follow.
    const auto press = [&](const QString& text) {
        for (QPushButton* b : matrix->findChildren<QPushButton*>())
            if (b->text() == text)
                b->click();
    };
    press(QStringLiteral("Selecionar tudo"));
    // This is the fill value of the matrix. It is looked up before a cell editor opens, because an
    // open editor is a spin box too.
    matrix->findChild<QSpinBox*>()->setValue(2);
    press(QStringLiteral("Preencher selecionadas"));
    EXPECT_TRUE(footer(d).startsWith(QStringLiteral("Serão criadas 6 peça(s)")));

    // A click on one cell of the whole selection opens its editor, after the double-click time.
    press(QStringLiteral("Selecionar tudo"));
    // Column 2 is M. The whole grid is selected at this moment, which is the case tested: the
    // typed value must not spread over the selection.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(0, 2)).center());
    QSpinBox* editor = nullptr;
    // The editor is not there straight after the click, so the test polls until it is visible.
    // Stopping here on a failure matters, since the next lines use the pointer.
    ASSERT_TRUE(testing_support::waitFor([&] {
        editor = grid->viewport()->findChild<QSpinBox*>();
        return editor && editor->isVisible();
    }));
    // One digit must replace the 2 in the cell; if it were added to it, the cell would end at 25
    // or 52.
    QTest::keyClicks(editor, QStringLiteral("5"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates commit on Return through a queued call, so the events have to run before
    // the quantities are read.
    QApplication::processEvents();
    std::vector<int> cells;
    for (const PieceQuantity& q : matrix->quantities())
        cells.push_back(q.quantity);
    EXPECT_EQ(cells, (std::vector<int>{2, 5, 2})); // P, M, G
    // 2 + 5 + 2 copies with one garment of each size make 9 pieces.
    EXPECT_TRUE(footer(d).startsWith(QStringLiteral("Serão criadas 9 peça(s)"))) << footer(d).toStdString();
    EXPECT_EQ(d.pieceCopies().size(), 9u);
    const QTableWidget* grade = child<QTableWidget>(d, "grade");
    QStringList perGarment;
    for (int row = 0; row < grade->rowCount(); ++row)
        perGarment << grade->item(row, 2)->text();
    EXPECT_EQ(perGarment, (QStringList{"2", "5", "2"}));
    // The preview shows one piece for each of the three sizes, however many copies are cut.
    EXPECT_EQ(previewPieces(d), 3u);
}

// A style exported before its quantities were set: every piece says 0. The dialog imports its
// moulds, at 0, and says so as the window will.
TEST_F(ImportDialogTest, AFileWhoseEveryPieceSaysZeroImportsItsMoulds)
{
    ImportDialog d(std::vector<core::importer::LoadedDxf>{namedDxf(QStringLiteral("camisa.dxf"),
                                                                   {{"P", 0}, {"M", 0}})},
                   1500, false);
    // No copies but two moulds: these are separate results, and the button goes by either of them.
    EXPECT_TRUE(d.pieceCopies().empty());
    EXPECT_EQ(d.markerPieces().molds.size(), 2u);
    EXPECT_TRUE(importButton(d)->isEnabled());
    EXPECT_TRUE(footer(d).startsWith(QStringLiteral("Serão criadas 0 peça(s)")));
    // The note stands at the end of the footer, after the count of 0, and counts moulds, one for P
    // and one for M.
    EXPECT_TRUE(footer(d).endsWith(
        QStringLiteral("2 molde(s) com 0 peça por roupa (não são cortados): defina as "
                       "quantidades por roupa para cortá-los.")))
        << footer(d).toStdString();
    // The pieces still show what is imported; the matrix gives their 0.
    EXPECT_EQ(previewPieces(d), 2u);
    auto* grid = child<PieceMatrix>(d, "matriz")->findChild<QTableWidget*>();
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("0"));
}

TEST_F(ImportDialogTest, PreviewShowsWhatIsCutWithItsLinesWithinThePiece)
{
    // An AAMA file: a front whose drawn line runs 100 mm past its outline, and a piece the
    // style does not cut.
    core::dxf::File d;
    d.version = "AC1009";
    d.headerUnit = 4;
    // The flag is set by hand because the record does not pass through the file reader.
    d.aama = true;
    const char* blocks[] = {"FRENTE_M#1", "MANGA_M#1"};
    // Block 0 is the front with quantity 1, block 1 the sleeve with quantity 0. Both sets of texts
    // stand at (200, 200), outside the sleeve, which starts at x = 600, so the texts can be
    // matched to their piece by block name but not by position.
    for (int i = 0; i < 2; ++i) {
        core::dxf::Contour c = contour(square(400, 600.0 * i, 0));
        c.block = blocks[i];
        d.contours.push_back(c);
        for (const std::string& t :
             {std::string("Piece Name: ") + (i ? "MANGA" : "FRENTE"), std::string("Size: M"),
              std::string(i ? "Quantity: 0" : "Quantity: 1")})
            d.texts.push_back(core::dxf::Text{{200, 200}, t, "1", blocks[i]});
    }
    core::dxf::Contour line;
    // The front reaches from x = 0 to 400, so the part from -100 to 0 lies outside it.
    line.points = {{-100, 200}, {200, 200}};
    line.layer = "8";
    // Belongs to the block of the front, the piece in whose preview it is expected.
    line.block = blocks[0];
    d.openLines.push_back(line);
    ImportDialog dialog(std::vector<core::importer::LoadedDxf>{record("camiseta.dxf", d)}, 1500,
                        false);
    // The sleeve is left out because another piece of the file is cut. When every piece says 0 the
    // preview still shows them, as the test before this one checks.
    ASSERT_EQ(previewPieces(dialog), 1u);
    const PreviewPiece& front = child<PatternPreview>(dialog, "previa")->rows()[0].pieces[0];
    EXPECT_EQ(front.name, QStringLiteral("FRENTE"));
    ASSERT_EQ(front.internalLines.size(), 1u);
    const core::geom::Bounds box = core::geom::bbox(front.outline);
    // The points are checked against the bounding box of the outline, which for a square is the
    // same as the piece itself. The 1e-9 allows for rounding on the edge.
    for (const core::Vec2& p : front.internalLines[0]) {
        EXPECT_TRUE(p.x >= box.minX - 1e-9 && p.x <= box.maxX + 1e-9 && p.y >= box.minY - 1e-9 &&
                    p.y <= box.maxY + 1e-9)
            << p.x << ", " << p.y;
    }
}

// Goes through the whole life of the stored names: accepted once, found again for the same file,
// found by count for another file, and left alone on cancel.
TEST_F(ImportDialogTest, SizeNamesAreRememberedPerFileSetAndPerCount)
{
    {
        ImportDialog d(
            std::vector<core::importer::LoadedDxf>{gradedPlt(QStringLiteral("calca.plt"), 5)}, 1500,
            false);
        auto* names = child<QLineEdit>(d, "nomesTamanhos");
        // Nothing is stored yet, so the field is empty and its placeholder shows the number of
        // sizes and their numbers.
        EXPECT_EQ(names->placeholderText(), QStringLiteral("5 tamanhos: 1, 2, 3, 4, 5"));
        // Outer spaces, a space before a comma, an empty entry and small letters, all in one
        // input. The options must come out with five clean names in capitals.
        names->setText(QStringLiteral(" pp, p ,, m, g, gg "));
        // setText does not emit this signal, so the test sends it as leaving the field would, and
        // the dialog reads the files again.
        emit names->editingFinished();
        EXPECT_EQ(d.options().gradeSizeNames,
                  (std::vector<std::string>{"PP", "P", "M", "G", "GG"}));
        // The dialog was never shown; accept emits accepted all the same, and that saves the
        // names.
        d.accept();
    }
    // A second view of the same store, opened after the first dialog is gone. The text is kept as
    // typed apart from the outer spaces; it is split and cleaned when used, not when stored.
    QSettings store(QStringLiteral("Brelande"), QStringLiteral("Talvora"));
    EXPECT_EQ(store.value(QStringLiteral("sizeNames/CALCA")).toString(),
              QStringLiteral("pp, p ,, m, g, gg"));
    EXPECT_EQ(store.value(QStringLiteral("sizeNamesByCount/5")).toString(),
              QStringLiteral("pp, p ,, m, g, gg"));

    // Reopened for the same file, and for another file with as many sizes.
    store.setValue(QStringLiteral("sizeNamesByCount/5"), QStringLiteral("36, 38, 40, 42, 44"));
    // Writes the changed by-count entry out before the next dialogs read it. It now differs from
    // the entry of the file set, so the checks can tell which of the two was used.
    store.sync();
    ImportDialog same(
        std::vector<core::importer::LoadedDxf>{gradedPlt(QStringLiteral("calca.plt"), 5)}, 1500,
        false);
    // The entry of the file set wins over the newer one by count.
    EXPECT_EQ(child<QLineEdit>(same, "nomesTamanhos")->text(), QStringLiteral("pp, p ,, m, g, gg"));
    // There is no sizeNames/SAIA, so the dialog falls back to the names stored for 5 sizes.
    ImportDialog other(
        std::vector<core::importer::LoadedDxf>{gradedPlt(QStringLiteral("saia.plt"), 5)}, 1500,
        false);
    EXPECT_EQ(child<QLineEdit>(other, "nomesTamanhos")->text(),
              QStringLiteral("36, 38, 40, 42, 44"));
    // The stored names took part in the first reading.
    std::set<std::string> sizes;
    // The names are put into the field before the first refresh, so the copies already carry them
    // although nobody touched a control.
    for (const MarkerPiece& p : other.pieceCopies())
        sizes.insert(p.size);
    EXPECT_EQ(sizes, (std::set<std::string>{"36", "38", "40", "42", "44"}));

    // Cancelled: nothing is written.
    child<QLineEdit>(other, "nomesTamanhos")->setText(QStringLiteral("1, 2, 3, 4, 5"));
    // reject does not emit accepted, so the names typed above must not reach the store.
    other.reject();
    store.sync();
    EXPECT_FALSE(store.contains(QStringLiteral("sizeNames/SAIA")));
}

TEST_F(ImportDialogTest, UngradedFilesHideTheSizeNamesAndTouchNoSettings)
{
    ImportDialog d(
        std::vector<core::importer::LoadedDxf>{namedDxf(QStringLiteral("camisa.dxf"), {{"M", 1}})},
        1500, false);
    // A child of a window that is not shown is never visible, so without this the two visibility
    // checks would pass whatever the dialog does.
    d.show();
    EXPECT_FALSE(child<QLineEdit>(d, "nomesTamanhos")->isVisible());
    EXPECT_EQ(child<QComboBox>(d, "sugestoes")->count(), 0);
    EXPECT_FALSE(child<QTableWidget>(d, "nomesPecas")->isVisible());
    // The hidden field is given a text on purpose: accepting must still store nothing, because no
    // file has a grade and the key is therefore empty.
    child<QLineEdit>(d, "nomesTamanhos")->setText(QStringLiteral("P"));
    d.accept();
    // The groups are the first parts of the stored keys, so this rules out an entry under any file
    // name or count.
    const QStringList groups =
        QSettings(QStringLiteral("Brelande"), QStringLiteral("Talvora")).childGroups();
    EXPECT_FALSE(groups.contains(QStringLiteral("sizeNames")));
    EXPECT_FALSE(groups.contains(QStringLiteral("sizeNamesByCount")));
}

TEST_F(ImportDialogTest, SuggestionsFitTheNumberOfSizes)
{
    // The ladder has ten names and the suggestions are runs of neighbouring names in it, beginning
    // at PP or at P.
    const QString ladderFromPP = QStringLiteral("PP, P, M, G, GG, XG, XGG, EG, EGG, EXG");
    struct Case
    {
        int sizes;
        QStringList letters; // the letter lists offered after the number lists
    };
    // Nine sizes fit the ladder of ten twice, ten fit once and eleven not at all. Five would fit
    // at more places, but only the runs from PP and from P are offered.
    const std::vector<Case> cases = {
        {5, {"PP, P, M, G, GG", "P, M, G, GG, XG"}},
        {9, {"PP, P, M, G, GG, XG, XGG, EG, EGG", "P, M, G, GG, XG, XGG, EG, EGG, EXG"}},
        {10, {ladderFromPP}},
        {11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizes);
        ImportDialog d(
            std::vector<core::importer::LoadedDxf>{gradedPlt(QStringLiteral("calca.plt"), c.sizes)},
            1500, false);
        auto* combo = child<QComboBox>(d, "sugestoes");
        EXPECT_EQ(combo->itemText(0), QStringLiteral("Sugestões…"));
        // The first entry is a prompt without data; the dialog ignores it when it is chosen.
        EXPECT_FALSE(combo->itemData(0).isValid());
        QStringList items;
        for (int i = 1; i < combo->count(); ++i) {
            items << combo->itemText(i);
            // The text shown and the text put into the field are the same.
            EXPECT_EQ(combo->itemData(i).toString(), combo->itemText(i));
        }
        // Eight number lists come first for every count of sizes, then the letter lists that fit.
        // This must stop the test on failure, as items[5] is read below.
        ASSERT_EQ(items.size(), 8 + c.letters.size());
        EXPECT_EQ(items.mid(8), c.letters);
        if (c.sizes == 5) {
            EXPECT_EQ(items.mid(0, 8),
                      (QStringList{"34, 36, 38, 40, 42", "36, 38, 40, 42, 44", "38, 40, 42, 44, 46",
                                   "40, 42, 44, 46, 48", "44, 46, 48, 50, 52", "1, 2, 3, 4, 5",
                                   "2, 4, 6, 8, 10", "4, 6, 8, 10, 12"}));
        }

        // Choosing one fills the field, resets the combo and reads the files again.
        combo->setCurrentIndex(6);
        // setCurrentIndex does not emit activated, which stands for a choice by the user, so the
        // test sends it.
        emit combo->activated(6);
        EXPECT_EQ(combo->currentIndex(), 0);
        // Entry 6 of the combo is items[5], since the prompt takes entry 0. With five sizes that
        // is "1, 2, 3, 4, 5".
        EXPECT_EQ(child<QLineEdit>(d, "nomesTamanhos")->text(), items[5]);
        EXPECT_EQ(d.options().gradeSizeNames.front(), "1");
    }
}

// A width found in the files takes the place of the 1500 passed in, and a width typed afterwards
// takes the place of both.
TEST_F(ImportDialogTest, FabricWidthFromThePlotterFrame)
{
    struct Case
    {
        const char* what;
        std::vector<double> frames; // one plotter file per entry; 0: no frame
        double width;
        QString hint;
    };
    const std::vector<Case> cases = {
        {"no frame",
         {0},
         1500,
         QStringLiteral("Mesma largura do encaixe atual. Altere se o tecido for outro.")},
        {"one frame", {1600}, 1600, QStringLiteral("Lida da moldura do risco no PLT.")},
        {"two frames, the larger",
         {1600, 1720},
         1720,
         QStringLiteral("Lida da moldura do risco no PLT.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<core::importer::LoadedDxf> files;
        // The files are called risco0.plt, risco1.plt and so on, because the size of the list is
        // read before the new file is added.
        for (double w : c.frames)
            files.push_back(gradedPlt(QStringLiteral("risco%1.plt").arg(files.size()), 2, w));
        ImportDialog d(std::move(files), 1500, false);
        EXPECT_DOUBLE_EQ(d.fabricWidth(), c.width);
        EXPECT_EQ(child<QLabel>(d, "dicaLargura")->text(), c.hint);
        // The footer names the width, so it is checked both with the starting value and after the
        // change.
        EXPECT_TRUE(footer(d).contains(units::format(c.width)));
        // A change by code counts like one by the user: the hint no longer names the file or the
        // current marker as the source.
        child<units::LengthSpin>(d, "largura")->setValue(1000);
        EXPECT_EQ(child<QLabel>(d, "dicaLargura")->text(),
                  QStringLiteral("Largura informada para o encaixe."));
        EXPECT_TRUE(footer(d).contains(units::format(1000)));
    }
}

// A cutter file is named as what it is: the title names the kinds read, and its width is told
// apart from a plot's frame. Plots and DXF files keep the usual texts.
TEST_F(ImportDialogTest, TitleAndWidthHintNameTheFileKindRead)
{
    // A plot with one size turned into a cutter file by its format tag, since the dialog tells the
    // kinds apart by how the tag begins. The grade count is cleared so the record counts as
    // ungraded.
    const auto cutter = [](const QString& name, double width) {
        core::importer::LoadedDxf f = gradedPlt(name, 1, width);
        f.drawing.formatTag = "ISO Faca (M14/M15)";
        f.drawing.gradeCount = 0;
        return f;
    };
    const QString plotHint = QStringLiteral("Lida da moldura do risco no PLT.");
    const QString cutHint =
        QStringLiteral("Lida do arquivo de corte ISO Faca: até onde as peças chegam na largura.");
    const QString usual = QStringLiteral("Importar moldes (DXF ou PLT)");
    struct Case
    {
        const char* what;
        std::vector<core::importer::LoadedDxf> files;
        QString title;
        QString hint;
    };
    // The list is not const, because the files of a case are moved into its dialog.
    std::vector<Case> cases;
    cases.push_back({"a plot", {gradedPlt("risco.plt", 2, 1600)}, usual, plotHint});
    cases.push_back({"a DXF",
                     {namedDxf("camisa.dxf", {{"M", 1}})},
                     usual,
                     QStringLiteral("Mesma largura do encaixe atual. Altere se o tecido for outro.")});
    cases.push_back({"a cutter file",
                     {cutter("GEMINI.cut", 1600)},
                     QStringLiteral("Importar moldes (ISO Faca)"),
                     cutHint});
    cases.push_back({"a DXF and a cutter file",
                     {namedDxf("camisa.dxf", {{"M", 1}}), cutter("corte.cut", 1400)},
                     QStringLiteral("Importar moldes (DXF e ISO Faca)"),
                     cutHint});
    // 1800 from the cutter file beats 1600 from the plot, so the hint speaks of the cutter file.
    // The title lists the kinds in a fixed order, with the cutter file last.
    cases.push_back({"the wider of a plot and a cutter file",
                     {namedDxf("camisa.dxf", {{"M", 1}}), gradedPlt("risco.plt", 2, 1600),
                      cutter("corte.cut", 1800)},
                     QStringLiteral("Importar moldes (DXF, PLT e ISO Faca)"),
                     cutHint});
    // The other way round: 1900 from the plot wins and the hint speaks of its frame, while the
    // title still names both kinds.
    cases.push_back({"the plot wider than the cutter file",
                     {gradedPlt("risco.plt", 2, 1900), cutter("corte.cut", 1800)},
                     QStringLiteral("Importar moldes (PLT e ISO Faca)"),
                     plotHint});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // After the move only the title and the hint of the case are used.
        ImportDialog d(std::move(c.files), 1500, false);
        EXPECT_EQ(d.windowTitle(), c.title);
        EXPECT_EQ(child<QLabel>(d, "dicaLargura")->text(), c.hint);
    }
}

TEST_F(ImportDialogTest, FilesTableShowsErrorsAssumedUnitsAndModels)
{
    // The first file has a header unit of -1, so its unit has to be deduced; the second cannot be
    // read; the third has a quantity of 2.
    std::vector<core::importer::LoadedDxf> files = {
        namedDxf(QStringLiteral("camisa.dxf"), {{"M", 1}}, -1),
        unreadable(QStringLiteral("quebrado.dxf")),
        namedDxf(QStringLiteral("calca.dxf"), {{"M", 2}})};
    ImportDialog d(std::move(files), 1500, true);
    EXPECT_EQ(fileCell(d, 0, 4), QStringLiteral("mm (deduzida)"));
    EXPECT_EQ(fileCell(d, 0, 5), QStringLiteral("Conferir unidade"));
    EXPECT_EQ(fileCell(d, 1, 0), QStringLiteral("quebrado.dxf"));
    // An unreadable file keeps its row, with a dash in place of the number of pieces.
    EXPECT_EQ(fileCell(d, 1, 2), QStringLiteral("—"));
    EXPECT_EQ(fileCell(d, 1, 5), QStringLiteral("Erro: Não foi possível abrir o arquivo."));
    EXPECT_EQ(fileCell(d, 2, 5), QStringLiteral("OK"));
    EXPECT_TRUE(child<QPlainTextEdit>(d, "relatorio")
                    ->toPlainText()
                    .contains(QStringLiteral("■ quebrado.dxf")));
    // Two models: the grade table shows them.
    auto* grade = child<QTableWidget>(d, "grade");
    // The model column is shown only when there is more than one model; the dialog with a single
    // file below hides it.
    EXPECT_FALSE(grade->isColumnHidden(0));
    ASSERT_EQ(grade->rowCount(), 2);
    // The models are in alphabetical order and not in that of the files: calca.dxf was given last.
    // The unreadable file adds no row.
    EXPECT_EQ(grade->item(0, 0)->text(), QStringLiteral("CALCA"));
    EXPECT_EQ(grade->item(0, 2)->text(), QStringLiteral("2"));
    EXPECT_EQ(grade->item(1, 0)->text(), QStringLiteral("CAMISA"));
    // A marker with pieces opens in a new tab by default.
    EXPECT_EQ(d.openMode(), 0);
    d.setOpenMode(2);
    EXPECT_TRUE(d.appendToCurrent());
    // 7 is no mode, so the choice made before it stays.
    d.setOpenMode(7);
    EXPECT_EQ(d.openMode(), 2);

    ImportDialog single(
        std::vector<core::importer::LoadedDxf>{namedDxf(QStringLiteral("camisa.dxf"), {{"M", 1}})},
        1500, false);
    EXPECT_TRUE(child<QTableWidget>(single, "grade")->isColumnHidden(0));
    // This dialog was told that the marker has no pieces, so replacing it is the default.
    EXPECT_EQ(single.openMode(), 1);
}

// A file cut short is never "OK": its state names the outline left out and the missing end,
// and so does the report.
TEST_F(ImportDialogTest, AFileCutShortIsDamagedInTheFilesTable)
{
    // The three records are copies of one file and differ only in path and damage, so a difference
    // in the state column comes from the damage alone.
    core::importer::LoadedDxf whole = namedDxf(QStringLiteral("corte.cut"), {{"M", 1}});
    whole.drawing.formatTag = "ISO Faca (M14/M15)";
    core::importer::LoadedDxf cut = whole;
    cut.path = QStringLiteral("/dados/cortado.cut");
    cut.drawing.missingEnd = "M0";
    // N4 names the outline that was left out; it has to appear both in the table and in the
    // report.
    cut.drawing.unfinished = {"N4"};
    core::importer::LoadedDxf noEnd = whole;
    noEnd.path = QStringLiteral("/dados/sem-fim.cut");
    noEnd.drawing.missingEnd = "M0";
    ImportDialog d(std::vector<core::importer::LoadedDxf>{whole, cut, noEnd}, 1500, false);
    EXPECT_EQ(fileCell(d, 0, 5), QStringLiteral("OK"));
    EXPECT_EQ(fileCell(d, 1, 5),
              QStringLiteral("Danificado: 1 contorno(s) incompleto(s) deixado(s) de fora (N4); "
                             "sem código de fim (M0)"));
    // With no unfinished outline the state names the missing end only, without a count of 0.
    EXPECT_EQ(fileCell(d, 2, 5), QStringLiteral("Danificado: sem código de fim (M0)"));
    EXPECT_TRUE(child<QPlainTextEdit>(d, "relatorio")
                    ->toPlainText()
                    .contains(QStringLiteral("deixado(s) de fora (não se fecha um contorno com uma "
                                             "reta que o arquivo não traz): N4.")));
    // The damaged file still counts its one complete piece; the status line gives the file name
    // from the path, not the shared base name.
    EXPECT_TRUE(
        d.statusText().contains(QStringLiteral("cortado.cut: 1 peça(s), mm, danificado: ")));
}

// A plot read back holds its garments: the grade starts at them, not at one.
TEST_F(ImportDialogTest, TheGradeStartsAtTheGarmentsTheFileHolds)
{
    // A plot of two garments of M and three of G: the front drawn twice and three times.
    core::dxf::File d;
    d.version = "HP-GL";
    d.headerUnit = 4;
    d.formatTag = "PLT (HP-GL)";
    double x = 0;
    // Five fronts stand 600 mm apart, each with its own text in it. M is 400 mm wide and G 420, so
    // the two sizes differ in shape as well as in name.
    for (const auto& [size, copies] : {std::pair{"M", 2}, std::pair{"G", 3}})
        for (int i = 0; i < copies; ++i, x += 600) {
            d.contours.push_back(contour(square(size == std::string("M") ? 400 : 420, x, 0)));
            d.texts.push_back(
                core::dxf::Text{{x + 200, 200}, std::string("FRENTE TAM ") + size, "PEN1", ""});
        }
    ImportDialog dialog(std::vector<core::importer::LoadedDxf>{record("risco.plt", d)}, 1500,
                        false);
    const MoldImport molds = dialog.markerPieces();
    EXPECT_EQ(molds.garments.at("RISCO").at("M"), 2);
    EXPECT_EQ(molds.garments.at("RISCO").at("G"), 3);
    // The front drawn twice is read as two garments with one front each, not as one garment with
    // two fronts.
    EXPECT_EQ(molds.copiesPerGarment.at(PieceSizeKey{"RISCO", "FRENTE", "M"}), 1);
    // 2 garments of M and 3 of G with one copy each make 5 pieces.
    EXPECT_EQ(dialog.pieceCopies().size(), 5u);
}

TEST_F(ImportDialogTest, TypedPieceNamesReachMatrixPreviewAndCopies)
{
    ImportDialog d(
        std::vector<core::importer::LoadedDxf>{gradedPlt(QStringLiteral("calca.plt"), 2)}, 1500,
        false);
    auto* names = child<QTableWidget>(d, "nomesPecas");
    // One row per nest, not per size: the drawing has two pieces in two sizes each, so four
    // contours.
    ASSERT_EQ(names->rowCount(), 2);
    EXPECT_EQ(names->item(0, 0)->text(), QStringLiteral("PEÇA 1"));
    // setText emits itemChanged as typing does, so the name goes through renamePiece, which has to
    // drop the spaces and change it to capitals.
    names->item(0, 1)->setText(QStringLiteral(" frente "));
    bool renamed = false;
    for (const MarkerPiece& p : d.pieceCopies())
        renamed = renamed || p.piece == "FRENTE";
    EXPECT_TRUE(renamed);
    // The preview must carry the new name without any further step.
    EXPECT_EQ(child<PatternPreview>(d, "previa")->rows()[0].pieces[0].name,
              QStringLiteral("FRENTE"));
    // The size summary names each size with its number of moulds, and a line breaks only
    // between chips (the spaces inside a chip do not break).
    const QString summary = child<QLabel>(d, "resumoTamanhos")->text();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("<b>Tamanhos no arquivo:</b>")));
    // The document strips the tags from the HTML, so spaces inside tags are not counted below.
    QTextDocument shown;
    shown.setHtml(summary);
    const QString plain = shown.toRawText(); // non-breaking spaces kept as they are
    EXPECT_TRUE(plain.contains(QStringLiteral("2\u00a0molde(s)")));
    const auto chips = summary.count(QStringLiteral("molde(s)"));
    // With fewer than two chips there would be no gap between chips to check.
    ASSERT_GE(chips, 2);
    // "Tamanhos no arquivo:" holds two ordinary spaces; then one between each two chips.
    EXPECT_EQ(plain.count(QLatin1Char(' ')), 2 + chips - 1);
}

TEST_F(ImportDialogTest, ReadingOptionsAndFilesTableShowTheirWholeTexts)
{
    ImportDialog d(
        std::vector<core::importer::LoadedDxf>{gradedPlt(QStringLiteral("calca.plt"), 15)}, 1500,
        false);
    // Opens the folded parts, as the reading options are hidden at first and hidden combos get no
    // proper width.
    for (QToolButton* b : d.findChildren<QToolButton*>())
        if (b->isCheckable())
            b->setChecked(true);
    d.show();
    auto* tabs = d.findChild<QTabWidget*>();
    // Tab 2 is the files table; its columns can be measured against the viewport only once the
    // page is shown and laid out.
    tabs->setCurrentIndex(2);
    QApplication::processEvents();
    // The combos' entries are not cut in the 400-pixel column.
    for (const char* name : {"unidade", "fio", "ondeAbrir"}) {
        SCOPED_TRACE(name);
        auto* combo = child<QComboBox>(d, name);
        // The size hint is the width the combo asks for to show its entries; a narrower combo
        // would cut them.
        EXPECT_GE(combo->width(), combo->sizeHint().width());
    }
    // Fifteen sizes leave the unit and the state columns in view.
    auto* files = child<QTableWidget>(d, "arquivos");
    int columns = 0;
    for (int c = 0; c < files->columnCount(); ++c)
        columns += files->columnWidth(c);
    // If the columns together were wider than the viewport, the last ones would be reached only by
    // scrolling.
    EXPECT_LE(columns, files->viewport()->width());
}

// Puts a graded plot with a frame, a named DXF and an unreadable file into one dialog and saves a
// picture of each tab. The pictures are not compared here; the test checks that savePicture
// succeeds.
TEST_F(ImportDialogTest, PicturesOfTheTabs)
{
    ImportDialog d(
        std::vector<core::importer::LoadedDxf>{
            gradedPlt(QStringLiteral("calca.plt"), 3, 1600),
            namedDxf(QStringLiteral("camisa.dxf"), {{"P", 1}, {"M", 2}}),
            unreadable(QStringLiteral("quebrado.dxf"))},
        1500, false);
    // Opens the reading options and the report, so that they are in the pictures too.
    for (QToolButton* b : d.findChildren<QToolButton*>())
        if (b->isCheckable())
            b->setChecked(true);
    d.show();
    auto* tabs = d.findChild<QTabWidget*>();
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_TRUE(testing_support::savePicture(d, QStringLiteral("import_dialog_%1.png").arg(i)));
    }
}

TEST_F(ImportDialogTest, PictureOfAFileWhoseEveryPieceSaysZero)
{
    const QString gmx = QStringLiteral(TALVORA_SAMPLES_DIR "/GMX1416S18_AAMA.DXF");
    // The samples need not be present on every machine; without the file the test is skipped and
    // does not fail.
    if (!QFile::exists(gmx))
        GTEST_SKIP() << "no sample files here";
    // Uses the constructor that takes paths, so the file is really loaded from disk.
    ImportDialog d(QList<QString>{gmx}, 1600, false);
    EXPECT_TRUE(d.pieceCopies().empty());
    // The same rule as with the two hand-made pieces above, on a real file: 150 moulds come in
    // although not one copy is cut.
    EXPECT_EQ(d.markerPieces().molds.size(), 150u);
    EXPECT_TRUE(importButton(d)->isEnabled());
    d.show();
    auto* tabs = d.findChild<QTabWidget*>();
    // Only the preview and the matrix, tabs 0 and 1, are pictured.
    for (int i = 0; i < 2; ++i) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        EXPECT_TRUE(testing_support::savePicture(
            d, QStringLiteral("import_dialog_zero_quantities_%1.png").arg(i)));
    }
}

} // namespace
