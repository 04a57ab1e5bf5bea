// The marker pieces of real files of other systems, read in place.
#include "workflow/import_pieces/marker_pieces.h"

#include "core/geometry/geom.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

using core::importer::ImportOptions;
using core::importer::LoadedDxf;

std::vector<LoadedDxf> interpreted(const QString& name)
{
    std::vector<LoadedDxf> files =
        core::importer::loadFiles({QStringLiteral(TALVORA_SAMPLES_DIR "/") + name});
    core::importer::interpretFiles(files, ImportOptions{0, core::importer::Auto, 20, true, {}});
    return files;
}

TEST(ImportPiecesOfSamples, InchTeeInTwoSizesGivesItsPieceListTwice)
{
    if (!QFile::exists(QStringLiteral(TALVORA_SAMPLES_DIR "/MEN_CLASSIC_TEE.DXF")))
        GTEST_SKIP() << "no sample files here";
    const std::vector<LoadedDxf> files = interpreted(QStringLiteral("MEN_CLASSIC_TEE.DXF"));
    ASSERT_EQ(files.size(), 1u);
    ASSERT_TRUE(files[0].ok) << files[0].error.toStdString();
    // One garment of the sample size 50 and of 52, none of the other sizes.
    std::map<std::string, int> grade;
    std::map<std::string, std::vector<const core::importer::ImportedPiece*>> bySize;
    for (const auto& p : files[0].result.pieces) {
        grade[p.size] = 0;
        bySize[p.size].push_back(&p);
    }
    ASSERT_EQ(bySize.size(), 15u);
    grade["50"] = 1;
    grade["52"] = 1;

    const std::vector<MarkerPiece> copies = import_pieces::listPieceCopies(files, grade, true, {});
    for (const char* size : {"50", "52"}) {
        SCOPED_TRACE(size);
        // Every piece of the size, as often as the file says, the second of each pair mirrored.
        const auto& list = bySize.at(size);
        EXPECT_EQ(list.size(), 7u);
        std::map<std::string, std::vector<bool>> got;
        for (const MarkerPiece& c : copies)
            if (c.size == size)
                got[c.piece].push_back(c.state.mirrored);
        std::map<std::string, std::vector<bool>> expected;
        for (const auto* p : list) {
            const int n = import_pieces::fileQuantity(*p);
            for (int i = 0; i < n; ++i)
                expected[p->name].push_back(n % 2 == 0 && i % 2 == 1);
        }
        EXPECT_EQ(got, expected);
    }
    // Only the sample size's blocks carry the quantities, and they hold for every size: the
    // two sleeve pieces are cut in pairs in both sizes.
    std::set<std::string> paired;
    for (const MarkerPiece& c : copies)
        if (c.state.mirrored)
            paired.insert(c.size + " " + c.piece);
    EXPECT_EQ(paired, (std::set<std::string>{"50 REGULAR TEESL BK", "50 REGULAR TEESL FR",
                                             "52 REGULAR TEESL BK", "52 REGULAR TEESL FR"}));
    size_t expectedTotal = 0;
    for (const char* size : {"50", "52"})
        for (const auto* p : bySize.at(size))
            expectedTotal += static_cast<size_t>(import_pieces::fileQuantity(*p));
    EXPECT_EQ(copies.size(), expectedTotal);

    const MoldImport molds = import_pieces::buildMarkerPieces(files, grade, true, {});
    EXPECT_EQ(molds.molds.size(), 105u);
    EXPECT_EQ(molds.garments.size(), 1u);
}

// What a style cuts: per piece and size its copies per garment with their sides, and the pair
// flag of its mould, one garment of every size.
std::map<std::string, std::string> cutOf(const std::vector<LoadedDxf>& files)
{
    std::map<std::string, std::string> out;
    for (const MarkerPiece& c : import_pieces::listPieceCopies(files, {}, true, {}))
        out[c.piece + " " + c.size] += c.state.mirrored ? "E" : "D";
    const MoldImport molds = import_pieces::buildMarkerPieces(files, {}, true, {});
    for (const Mold& m : molds.molds) {
        std::string& cut = out[m.piece + " " + m.size];
        if (molds.properties.at(PieceKey{m.model, m.piece}).pair)
            cut += " par";
    }
    return out;
}

TEST(ImportPiecesOfSamples, OneStyleInItsAamaAndAstmDialectsCutsTheSame)
{
    if (!QFile::exists(QStringLiteral(TALVORA_SAMPLES_DIR "/GLX4802S19_ASTM.DXF")))
        GTEST_SKIP() << "no sample files here";
    // Where the AAMA file says "Quantity: 2" the ASTM file says "1,1": a copy and a mirrored one.
    const std::vector<LoadedDxf> aama = interpreted(QStringLiteral("GLX4802S19_AAMA.DXF"));
    const std::vector<LoadedDxf> astm = interpreted(QStringLiteral("GLX4802S19_ASTM.DXF"));
    ASSERT_TRUE(aama[0].ok && astm[0].ok);
    const auto pieces = [](const LoadedDxf& f) {
        std::map<std::string, std::pair<int, long long>> out; // quantity, area in cm²
        for (const auto& p : f.result.pieces)
            out[p.name + " " + p.size] = {
                p.quantity, std::llround(std::abs(core::geom::signedArea(p.outline)) / 100)};
        return out;
    };
    EXPECT_EQ(aama[0].result.pieces.size(), 42u);
    EXPECT_EQ(pieces(aama[0]), pieces(astm[0]));
    const std::map<std::string, std::string> cut = cutOf(astm);
    EXPECT_EQ(cutOf(aama), cut);
    // The three pieces are cut in pairs in every size.
    std::map<std::string, int> byCut;
    for (const auto& [piece, sides] : cut)
        ++byCut[sides];
    EXPECT_EQ(byCut, (std::map<std::string, int>{{"DE par", 42}}));
}

// A style exported before its quantities were set: every piece says 0. Its moulds all come in,
// at 0 copies, and nothing is cut.
TEST(ImportPiecesOfSamples, ShirtWhoseEveryPieceSaysZeroGivesItsMouldsWithoutCopies)
{
    if (!QFile::exists(QStringLiteral(TALVORA_SAMPLES_DIR "/GMX1416S18_AAMA.DXF")))
        GTEST_SKIP() << "no sample files here";
    const std::vector<LoadedDxf> files = interpreted(QStringLiteral("GMX1416S18_AAMA.DXF"));
    ASSERT_EQ(files.size(), 1u);
    ASSERT_TRUE(files[0].ok) << files[0].error.toStdString();
    const MoldImport molds = import_pieces::buildMarkerPieces(files, {}, true, {});
    EXPECT_EQ(molds.molds.size(), 150u);
    EXPECT_EQ(molds.copiesPerGarment.size(), 150u);
    for (const auto& [key, n] : molds.copiesPerGarment)
        EXPECT_EQ(n, 0) << key.piece << " " << key.size;
    const std::vector<MarkerPiece> copies = import_pieces::listPieceCopies(files, {}, true, {});
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(import_pieces::moldsWithoutCopiesText(molds.molds.size(), copies.size()),
              "150 molde(s) com 0 peça por roupa (não são cortados): defina as quantidades por "
              "roupa para cortá-los.");
}

} // namespace
