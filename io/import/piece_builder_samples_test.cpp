// The piece builder on real files of other systems and on files that showed faults, read in
// place; skipped where they are absent.
#include "io/import/dxf_reader.h"
#include "io/import/piece_builder.h"

#include "core/geometry/outline_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace core::importer {
namespace {

std::filesystem::path sample(const char* name)
{
    return std::filesystem::path(TALVORA_SAMPLES_DIR) / name;
}

// The file built as the import dialog starts: units found by the builder, noise below 20 mm,
// Y turned over, grain vertical where the file draws none.
bool built(const char* name, ImportResult& out)
{
    dxf::File f;
    std::string error;
    if (!dxf::read(sample(name), f, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    out = buildPieces(f, name, ImportOptions{0, Auto, 20, true, {}});
    return true;
}

bool reports(const ImportResult& r, const std::string& part)
{
    return std::any_of(r.report.begin(), r.report.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

TEST(PieceBuilderSamples, InchTeeCutsWholeFrontsAndBacksAndItsSleevesInPairs)
{
    if (!std::filesystem::exists(sample("MEN_CLASSIC_TEE.DXF")))
        GTEST_SKIP() << "no sample files here";
    ImportResult r;
    ASSERT_TRUE(built("MEN_CLASSIC_TEE.DXF", r));
    ASSERT_EQ(r.pieces.size(), 105u);
    std::map<std::string, std::map<std::string, const ImportedPiece*>> byName;
    for (const ImportedPiece& p : r.pieces)
        byName[p.name][p.size] = &p;
    ASSERT_EQ(byName.size(), 7u);
    for (const auto& [name, sizes] : byName) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sizes.size(), 15u);
        const bool half = name == "REGULAR TEEFR" || name == "REGULAR TEEBK";
        for (const auto& [size, p] : sizes) {
            SCOPED_TRACE(size);
            const auto fold =
                std::count(p->internalKinds.begin(), p->internalKinds.end(), LineKind::Fold);
            EXPECT_EQ(fold, half ? 1 : 0);
            EXPECT_EQ(p->internalKinds.size(), p->internals.size());
            // Every line of the file's layer 8 is drawn; none is a hole.
            EXPECT_EQ(
                std::count(p->internalKinds.begin(), p->internalKinds.end(), LineKind::CutOut), 0);
        }
    }
    // The file holds the half front of size 50: 165,723 mm² and 262.5 mm across.
    const ImportedPiece& front = *byName.at("REGULAR TEEFR").at("50");
    EXPECT_NEAR(std::abs(geom::signedArea(front.outline)), 2 * 165723, 2 * 165723 * 1e-4);
    const geom::Bounds b = geom::bbox(front.outline);
    EXPECT_NEAR(std::min(b.maxX - b.minX, b.maxY - b.minY), 2 * 262.5, 0.5);
    EXPECT_TRUE(reports(r, "30 peça(s) aberta(s) na linha de espelho (o arquivo traz a metade; "
                           "cortadas inteiras): REGULAR TEEBK, REGULAR TEEFR."));
    EXPECT_FALSE(reports(r, "linha(s) de espelho fora do contorno"));

    // Only the sample size 50 says "Quantity: 2" for the sleeves, and "Quantity: 0" for the
    // one-piece sleeve and the facing this style does not cut: it holds for all 15 sizes.
    const std::map<std::string, int> perGarment = {{"REGULAR TEESL BK", 2}, {"REGULAR TEESL FR", 2},
                                                   {"REGULAR TEESL1", 0},   {"REGULAR TEESFCO", 0},
                                                   {"REGULAR TEEFR", 1},    {"REGULAR TEEBK", 1},
                                                   {"REGULAR TEECO", 1}};
    for (const auto& [name, q] : perGarment) {
        SCOPED_TRACE(name);
        for (const auto& [size, p] : byName.at(name))
            EXPECT_EQ(p->quantity, q) << size;
    }
    EXPECT_TRUE(reports(r, "Quantidade do tamanho-base 50 aplicada a "));
    EXPECT_TRUE(reports(r, "Quantidade 0 no arquivo: REGULAR TEESFCO, REGULAR TEESL1 fica(m) "));
    // The back of every size has a drill hole the import does not read.
    EXPECT_TRUE(reports(r, "15 furo(s) (camada 13) não lido(s)"));
}

// The notch points (layer 4) of real AAMA/ASTM files, all on the outlines of their sample
// size's pieces, come in as notch marks from the outline into the piece.
TEST(PieceBuilderSamples, RealFilesBringTheirNotchPointsIn)
{
    struct Row
    {
        const char* file;
        int points;   // POINTs on layer 4
        int repeated; // of them at the place of another
        int marks;    // notch marks of the pieces, mirrored halves included
    };
    const Row rows[] = {
        {"MEN_CLASSIC_TEE.DXF", 18, 4, 19}, {"GMX1416S18_AAMA.DXF", 27, 4, 27},
        {"GLX4802S19_AAMA.DXF", 11, 0, 11}, {"GLX4802S19_ASTM.DXF", 11, 0, 11},
        {"clo-pattern.dxf", 18, 0, 18},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        if (!std::filesystem::exists(sample(row.file)))
            GTEST_SKIP() << "no sample files here";
        ImportResult r;
        ASSERT_TRUE(built(row.file, r));
        const std::string notches =
            row.repeated > 0 ? std::to_string(row.points - row.repeated) + " pique(s) (" +
                                   std::to_string(row.repeated) + " no lugar de outro),"
                             : "pique(s),";
        EXPECT_TRUE(reports(r, std::to_string(row.points) +
                                   " ponto(s) de pique (camada 4) lido(s) como " + notches));
        EXPECT_FALSE(reports(r, "longe do contorno de toda peça"));
        int marks = 0;
        for (const ImportedPiece& p : r.pieces) {
            for (std::size_t i = 0; i < p.internals.size(); ++i) {
                if (lineKindAt(p.internalKinds, i) != LineKind::Notch)
                    continue;
                ++marks;
                const std::vector<Vec2>& m = p.internals[i];
                ASSERT_EQ(m.size(), 2u);
                EXPECT_NEAR((m[1] - m[0]).length(), 5, 1e-9);
                EXPECT_LE(distanceToOutline(p.outline, m[0], nullptr, nullptr), 1e-6) << p.name;
                EXPECT_TRUE(geom::contains(p.outline, m[1])) << p.name << " " << p.size;
            }
        }
        EXPECT_EQ(marks, row.marks);
    }
}

TEST(PieceBuilderSamples, ThreeDimensionalDesignExportHasNoSecondOutlineAsALine)
{
    if (!std::filesystem::exists(sample("clo-pattern.dxf")))
        GTEST_SKIP() << "no sample files here";
    ImportResult r;
    ASSERT_TRUE(built("clo-pattern.dxf", r));
    ASSERT_EQ(r.pieces.size(), 9u);
    for (const ImportedPiece& p : r.pieces) {
        SCOPED_TRACE(p.name);
        // A closed line running all round close to the outline repeats it.
        double perimeter = 0;
        for (std::size_t i = 0; i < p.outline.size(); ++i)
            perimeter += (p.outline[(i + 1) % p.outline.size()] - p.outline[i]).length();
        for (const std::vector<Vec2>& line : p.internals) {
            double length = 0;
            for (std::size_t i = 0; i + 1 < line.size(); ++i)
                length += (line[i + 1] - line[i]).length();
            EXPECT_LT(length, 0.8 * perimeter);
        }
    }
    EXPECT_TRUE(reports(r, "9 contorno(s) repetido(s) na camada 84 (ASTM)"));
}

TEST(PieceBuilderSamples, SkirtOfAnOpenSourceProgramNamesItsUnit)
{
    if (!std::filesystem::exists(sample("seamly2d-skirt.dxf")))
        GTEST_SKIP() << "no sample files here";
    // No $INSUNITS; a text "Units: MM".
    ImportResult r;
    ASSERT_TRUE(built("seamly2d-skirt.dxf", r));
    EXPECT_FALSE(r.unitAssumed);
    EXPECT_EQ(r.unitName, "mm");
    EXPECT_TRUE(reports(r, "Unidade lida do texto \"Units: MM\" do arquivo: mm."));
    EXPECT_EQ(r.pieces.size(), 2u);
}

TEST(PieceBuilderFindings, MirrorLinesOpenEachPieceOnceAboutItsOwnBoundary)
{
    const std::filesystem::path dir = TALVORA_FINDINGS_DIR;
    if (!std::filesystem::exists(dir / "aama-mirror-line-good.dxf"))
        GTEST_SKIP() << "no finding files here";
    const struct
    {
        const char* file;
        double width, height; // of the whole piece, mm
        const char* says;     // a line of the report
    } rows[] = {
        // A half 1 x 400 with mirror lines at x = 0, 1, -1, 3, -5, ...: opened once, about x = 0.
        {"aama-mirror-lines-double-the-piece-8.dxf", 2, 400,
         "6 linha(s) de espelho fora do contorno da peça como o arquivo a traz"},
        {"aama-mirror-lines-double-the-piece-14.dxf", 2, 400,
         "12 linha(s) de espelho fora do contorno da peça como o arquivo a traz"},
        {"aama-mirror-lines-double-the-piece-18.dxf", 2, 400,
         "16 linha(s) de espelho fora do contorno da peça como o arquivo a traz"},
        // A quarter 200 x 400 with its two fold lines at the corner.
        {"aama-quarter-piece-two-mirror-lines.dxf", 400, 800,
         "1 peça(s) aberta(s) nas duas linhas de espelho em esquadro"},
        {"aama-mirror-line-drawn-twice-reversed.dxf", 400, 400,
         "1 peça(s) aberta(s) na linha de espelho"},
        {"aama-mirror-line-good.dxf", 400, 400, "1 peça(s) aberta(s) na linha de espelho"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        dxf::File f;
        std::string error;
        ASSERT_TRUE(dxf::read(dir / r.file, f, error)) << error;
        const ImportResult result = buildPieces(f, r.file, ImportOptions{2, Auto, 20, true, {}});
        ASSERT_EQ(result.pieces.size(), 1u);
        const ImportedPiece& p = result.pieces[0];
        const geom::Bounds b = geom::bbox(p.outline);
        EXPECT_NEAR(b.maxX - b.minX, r.width, 0.01);
        EXPECT_NEAR(b.maxY - b.minY, r.height, 0.01);
        EXPECT_LE(p.outline.size(), 16u);
        EXPECT_LE(p.internals.size(), 16u);
        EXPECT_TRUE(reports(result, r.says));
    }
}

} // namespace
} // namespace core::importer
