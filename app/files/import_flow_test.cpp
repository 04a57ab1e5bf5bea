/*
 * Checks the import path from files on disk to counted copies. The tests write small fixtures into
 * a temporary directory and run the real loader on them, then tally the resulting copies by size
 * and compare the tallies with garments times copies per garment. One test uses a sample file
 * instead and is skipped where that file is absent. The name and message tests need no files.
 */
#include "app/files/import_flow.h"

#include "app/files/testing/import_fixtures.h"
#include "core/units/testing/qt_printers.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace import_flow {
namespace {

using testing_support::AamaPiece;

// Only the first file lends its name, so the dots in the third do not matter. The empty list
// covers the early return that keeps front() from being called on nothing.
TEST(ImportFlow, ImportName)
{
    EXPECT_EQ(importName({"/a/frente.dxf"}), "frente");
    EXPECT_EQ(importName({"/a/frente.dxf", "/b/costas.dxf", "manga.v2.plt"}), "frente +2");
    EXPECT_EQ(importName({}), "");
}

// The rule belongs to the whole set of files: one readable plot beside a DXF is enough to change
// it from 0 to 2.
TEST(ImportFlow, CommandLineGrainRule)
{
    QTemporaryDir dir;
    const QString dxf = testing_support::writeFixture(
        dir, "frente.dxf", testing_support::aamaDxf({{"FRENTE", "M", 1}}));
    const QString plt =
        testing_support::writeFixture(dir, "quadrados.plt", testing_support::squaresPlt(1, 100));
    // The outline is a closed rectangle, 1000 by 500 in the file's own units, ending where it
    // began.
    const QString cut = testing_support::writeFixture(
        dir, "corte.txt", "H1*N1*X0Y0*M14*X1000Y0*X1000Y500*X0Y500*X0Y0*M15*M15*");
    // This path is never written, so loading it fails. Its .plt ending alone must not switch the
    // grain rule.
    const QString missing = dir.filePath("nao.plt");
    struct Row
    {
        const char* what;
        QStringList files;
        int rule;
    };
    const Row rows[] = {
        {"a DXF alone", {dxf}, 0},
        {"a plot", {plt}, 2},
        {"a cutter file", {cut}, 2},
        {"a DXF with a plot", {dxf, plt}, 2},
        {"an unreadable plot does not count", {dxf, missing}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto loaded = core::importer::loadFiles(r.files);
        const core::importer::ImportOptions o = commandLineOptions(loaded);
        EXPECT_EQ(o.grainRule, r.rule);
        // The remaining options are checked for every row, so that choosing a grain rule cannot
        // disturb another default unnoticed.
        EXPECT_EQ(o.unit, core::importer::Auto);
        EXPECT_EQ(o.noiseMm, 20.0);
        EXPECT_TRUE(o.flipY);
        EXPECT_TRUE(o.gradeSizeNames.empty());
    }
}

TEST(ImportFlow, CommandLineImportTakesTheGrade)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir;
    // The number in each fixture row is the copies per garment: one front and two sleeves, in each
    // of two sizes.
    const QString dxf = testing_support::writeFixture(
        dir, "camisa.dxf",
        testing_support::aamaDxf(
            {{"FRENTE", "P", 1}, {"FRENTE", "M", 1}, {"MANGA", "P", 2}, {"MANGA", "M", 2}}));
    const std::map<std::string, int> grade = {{"P", 2}, {"M", 3}};
    const ImportedPieces r = readCommandLineImport({dxf}, grade);
    std::map<std::string, int> copiesBySize;
    for (const MarkerPiece& p : r.copies)
        ++copiesBySize[p.size];
    // P: 2 garments x (1 front + 2 sleeves); M: 3 x 3.
    EXPECT_EQ(copiesBySize, (std::map<std::string, int>{{"P", 6}, {"M", 9}}));
    // Molds are counted per piece and size, not per copy: two pieces in two sizes give 4, although
    // 15 copies were made.
    EXPECT_EQ(r.molds.molds.size(), 4u);
    EXPECT_TRUE(r.status.startsWith("camisa.dxf")) << r.status.toStdString();
}

// Only the sizes the command line names go in: of each, its garments times the copies per
// garment of every piece of that size.
TEST(ImportFlow, CommandLineGradeCutsOnlyTheNamedSizes)
{
    QTemporaryDir dir;
    // Each size holds one front and two sleeves, so a garment of any size makes 3 copies, and
    // every expected count below is garments times 3.
    const QString dxf = testing_support::writeFixture(
        dir, "camisa.dxf",
        testing_support::aamaDxf({{"FRENTE", "P", 1},
                                  {"FRENTE", "M", 1},
                                  {"FRENTE", "G", 1},
                                  {"MANGA", "P", 2},
                                  {"MANGA", "M", 2},
                                  {"MANGA", "G", 2}}));
    struct Case
    {
        const char* what;
        std::map<std::string, int> grade;
        std::map<std::string, int> copiesBySize;
    };
    // The tally only gains a key when a copy is met, so a size cut 0 times must be missing from
    // the expected map rather than listed as 0. Naming only GG still makes the grade non-empty,
    // which zeroes P, M and G and leaves no copies at all.
    const Case cases[] = {
        {"no grade: one garment of every size", {}, {{"P", 3}, {"M", 3}, {"G", 3}}},
        {"one size named", {{"M", 2}}, {{"M", 6}}},
        {"two sizes named", {{"P", 1}, {"G", 3}}, {{"P", 3}, {"G", 9}}},
        {"a size the file does not have", {{"GG", 2}}, {}},
        {"a named size of 0 garments", {{"P", 0}, {"M", 1}}, {{"M", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportedPieces r = readCommandLineImport({dxf}, c.grade);
        std::map<std::string, int> copiesBySize;
        for (const MarkerPiece& p : r.copies)
            ++copiesBySize[p.size];
        EXPECT_EQ(copiesBySize, c.copiesBySize);
        // Every mold stays, with the garments of its size (0 for the sizes not named).
        EXPECT_EQ(r.molds.molds.size(), 6u);
        // With no grade given there is no named count to compare against, so the table is checked
        // only for the other cases. Using at() also demands that the entry for P exists, even when
        // its count is 0.
        if (!c.grade.empty()) {
            EXPECT_EQ(r.molds.garments.at("CAMISA").at("P"),
                      c.grade.contains("P") ? c.grade.at("P") : 0);
        }
    }
}

// The real 15-size tee: --grade 46=1,50=2,54=2,58=1 and --grade 42=3 give the pieces of the
// named sizes only, however many copies per garment the file's pieces carry.
TEST(ImportFlow, CommandLineGradeOnTheTee)
{
    const QString tee = QStringLiteral(TALVORA_SAMPLES_DIR "/MEN_CLASSIC_TEE.DXF");
    if (!QFile::exists(tee))
        GTEST_SKIP() << "no sample files here";
    std::vector<core::importer::LoadedDxf> files = core::importer::loadFiles({tee});
    core::importer::interpretFiles(files, commandLineOptions(files));
    // The lines below read this file's result, so a failed load has to stop the test here.
    ASSERT_TRUE(files[0].ok);
    std::map<std::string, int> perGarment; // copies of one garment, by size
    // A count below zero adds nothing instead of lowering the total. Indexing creates the entry
    // even for 0, so the map's size is the number of distinct sizes in the file.
    for (const auto& p : files[0].result.pieces)
        perGarment[p.size] += std::max(import_pieces::copiesPerGarment(files[0], p, {}), 0);
    ASSERT_EQ(perGarment.size(), 15u);
    const std::map<std::string, int> grades[] = {{{"46", 1}, {"50", 2}, {"54", 2}, {"58", 1}},
                                                 {{"42", 3}}};
    for (const auto& grade : grades) {
        SCOPED_TRACE(grade.begin()->first);
        // Expected counts come from the file's own quantities, so no piece count is fixed here.
        // Comparing whole maps also fails when a size that was not named has copies.
        std::map<std::string, int> expected;
        for (const auto& [size, garments] : grade)
            expected[size] = garments * perGarment.at(size);
        const ImportedPieces r = readCommandLineImport({tee}, grade);
        std::map<std::string, int> got;
        for (const MarkerPiece& p : r.copies)
            ++got[p.size];
        EXPECT_EQ(got, expected);
    }
}

// The second sentence appears only above 0. Its count is a subset of the first, not an addition: 2
// imported with 2 too tall reads as 2 and 2.
TEST(ImportFlow, ImportedMessage)
{
    EXPECT_EQ(importedMessage(12, 0), "12 peça(s) importada(s).");
    EXPECT_EQ(importedMessage(2, 2), "2 peça(s) importada(s). 2 peça(s) mais alta(s) que a "
                                     "largura do tecido.");
}

} // namespace
} // namespace import_flow
