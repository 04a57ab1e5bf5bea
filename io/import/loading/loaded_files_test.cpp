/*
 * Runs the loading functions on real files, with the true readers and piece builder behind them.
 * Each test writes small drawings into its own temporary folder, then follows the order of an
 * import: loadFiles, interpretFiles with some options, statusLines. The checks cover what passes
 * between these steps, such as errors kept to one file, damage shown in the status and options
 * chosen from the formats.
 */
#include "io/import/loading/loaded_files.h"

#include "core/units/testing/qt_printers.h"
#include "io/import/loading/testing/fixture_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace core::importer {
namespace {

class LoadedFiles : public ::testing::Test
{
  protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        return testing_support::writeFixture(dir_, name, bytes);
    }

    // A new fixture object, and so a new folder, serves each test; the folder and its files are
    // deleted with it.
    QTemporaryDir dir_;
};

TEST_F(LoadedFiles, EmptyListGivesNothing)
{
    // The later steps must accept an empty list as well, not just the loader.
    std::vector<LoadedDxf> files = loadFiles({});
    EXPECT_TRUE(files.empty());
    interpretFiles(files, ImportOptions());
    EXPECT_EQ(statusLines(files), QString());
}

TEST_F(LoadedFiles, AnUnreadableFileDoesNotStopTheOthers)
{
    // Plotter coordinates count 40 to the millimetre, so 4000 is a square of 100 mm.
    const QString square =
        write("square.plt", "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;SP0;");
    // Never written, and placed between two good files to show that reading goes on after the
    // failure.
    const QString missing = dir_.filePath("missing.dxf");
    // The same square, followed by a second one of 40 units, or 1 mm, that is counted as noise
    // instead of becoming a piece.
    const QString noise = write("noise.plt", "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;"
                                             "PU8000,0;PD8040,0,8040,40,8000,40,8000,0;"
                                             "PU;SP0;");
    std::vector<LoadedDxf> files = loadFiles({square, missing, noise});
    // Stops the test on a wrong count, as the indexing below would run past the end.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(files[0].ok);
    EXPECT_EQ(files[0].baseName, "square");
    EXPECT_FALSE(files[1].ok);
    EXPECT_FALSE(files[1].error.isEmpty());
    EXPECT_TRUE(files[1].drawing.contours.empty());
    interpretFiles(files, ImportOptions());
    EXPECT_EQ(files[0].result.pieces.size(), 1u);
    EXPECT_TRUE(files[1].result.report.empty());
    EXPECT_EQ(statusLines(files), "square.plt: 1 peça(s), mm\n"
                                  "missing.dxf: erro de leitura\n"
                                  "noise.plt: 1 peça(s), mm, 1 contornos pequenos ignorados");
}

TEST_F(LoadedFiles, StatusTellsAGuessedUnitAndInternals)
{
    // Two closed squares and no header section, so no unit is stated and the status must say that
    // it was deduced. The second square, from 50 to 100, lies inside the one from 0 to 300 and
    // counts as an internal contour, not as another piece.
    const QString dxf = write("bolso.dxf", "0\nSECTION\n2\nENTITIES\n"
                                           "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                                           "10\n0\n20\n0\n10\n300\n20\n0\n10\n300\n20\n300\n10\n0\n"
                                           "20\n300\n"
                                           "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n"
                                           "10\n50\n20\n50\n10\n100\n20\n50\n10\n100\n20\n100\n"
                                           "10\n50\n20\n100\n"
                                           "0\nENDSEC\n0\nEOF\n");
    std::vector<LoadedDxf> files = loadFiles({dxf});
    ASSERT_TRUE(files[0].ok) << files[0].error.toStdString();
    interpretFiles(files, ImportOptions());
    EXPECT_EQ(statusLines(files), "bolso.dxf: 1 peça(s), mm (deduzida, conferir), 1 internos");
}

// A file cut short is never only "n peça(s)": its status says what is missing.
TEST_F(LoadedFiles, StatusOfAFileCutShort)
{
    // Complete files stand beside shortened ones. "sem-fim.cut" lacks just the final M0, while
    // "cortado.cut" stops with the knife still down in N2, which gives both remarks. "cortado.plt"
    // breaks off inside a number; its open stroke has no name and is told by its start, 8000 units
    // or 200,0 mm.
    const struct
    {
        const char* name;
        const char* text;
        const char* status;
    } rows[] = {
        {"corte.cut", "H1*N1*X0Y0*M14*X1000Y0*X1000Y500*X0Y500*X0Y0*M15*M0*",
         "corte.cut: 1 peça(s), mm"},
        {"sem-fim.cut", "H1*N1*X0Y0*M14*X1000Y0*X1000Y500*X0Y500*X0Y0*M15*",
         "sem-fim.cut: 1 peça(s), mm, danificado: sem código de fim (M0)"},
        {"cortado.cut",
         "H1*N1*X0Y0*M14*X1000Y0*X1000Y500*X0Y500*X0Y0*M15*N2*X2000Y0*M14*X3000Y0*X3000Y500*",
         "cortado.cut: 1 peça(s), mm, danificado: 1 contorno(s) incompleto(s) deixado(s) de fora "
         "(N2); sem código de fim (M0)"},
        {"risco.plt", "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;SP0;",
         "risco.plt: 1 peça(s), mm"},
        {"cortado.plt", "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU8000,0;PD12000,0,120",
         "cortado.plt: 1 peça(s), mm, danificado: 1 contorno(s) incompleto(s) deixado(s) de "
         "fora (traço de (200,0; 0,0) mm); sem código de fim (SP0, PG ou IN)"},
    };
    for (const auto& r : rows) {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(r.name);
        std::vector<LoadedDxf> files = loadFiles({write(r.name, r.text)});
        ASSERT_TRUE(files[0].ok) << files[0].error.toStdString();
        interpretFiles(files, importOptionsFor(files));
        EXPECT_EQ(statusLines(files), QString::fromUtf8(r.status));
    }
}

// An import without the dialog reads plotter and cutter files as drawn, as the dialog starts.
TEST_F(LoadedFiles, OptionsOfAnImportWithoutTheDialog)
{
    const QString dxf = write("frente.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    const QString plt = write("risco.plt", "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;PU;SP0;");
    // A cutter program under a .txt name: the format has to be found from the content, not from
    // the extension.
    const QString cut = write("corte.txt", "H1*N1*X0Y0*M14*X1000Y0*X1000Y500*X0Y0*M15*M0*");
    EXPECT_EQ(importOptionsFor(loadFiles({dxf})).grainRule, 0);
    // One plotter file is enough to change the rule for the drawing loaded with it.
    EXPECT_EQ(importOptionsFor(loadFiles({dxf, plt})).grainRule, 2);
    EXPECT_EQ(importOptionsFor(loadFiles({cut})).grainRule, 2);
    // The .plt name alone does not count: the file does not exist, so it is not readable and the
    // default stays.
    EXPECT_EQ(importOptionsFor(loadFiles({dir_.filePath("nada.plt")})).grainRule, 0);
}

TEST_F(LoadedFiles, InterpretingAgainReplacesOnlyTheResult)
{
    const QString a = write("a.plt", "IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;");
    // Opening a file for writing does not create its folder, so "b" has to exist first.
    QDir().mkpath(dir_.filePath("b"));
    const QString b = write("b/a.plt", "IN;SP1;PU0,0;PD400,0,400,400,0,400,0,0;");
    std::vector<LoadedDxf> files = loadFiles({a, b});
    ASSERT_EQ(files.size(), 2u);
    // Equal base names from different folders remain two separate records.
    EXPECT_EQ(files[0].baseName, files[1].baseName);
    // Set before the first build, so the name has to outlast both calls of interpretFiles.
    files[0].pieceNames[0] = "FRENTE";
    ImportOptions o;
    interpretFiles(files, o);
    EXPECT_EQ(files[0].result.pieces.size(), 1u);
    EXPECT_EQ(files[1].result.pieces.size(), 0u); // 10 mm: noise
    // The second build uses the same drawings with a new noise limit and unit: the small square
    // now becomes a piece, and a centimetre gives 10 mm per unit.
    o.noiseMm = 5;
    o.unit = Centimetre;
    interpretFiles(files, o);
    EXPECT_EQ(files[1].result.pieces.size(), 1u);
    EXPECT_EQ(files[0].result.mmPerUnit, 10.0);
    EXPECT_EQ(files[0].pieceNames.at(0), "FRENTE");
}

} // namespace
} // namespace core::importer
