// Markers plotted or written as DXF-AAMA by this system and imported again as any such file is:
// every piece comes back with the name, size, shape and grain it was placed with, as many times
// and on the sides the marker holds it; a file cut short says so.
#include "workflow/import_pieces/marker_pieces.h"

#include "core/units/testing/qt_printers.h"
#include "io/export/dxf_aama_writer.h"
#include "io/export/plt_writer.h"
#include "io/import/loading/import_report.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace {

using core::importer::LoadedDxf;
using Count = std::map<std::pair<std::string, std::string>, int>; // (piece, size) -> copies

const QString kTee = QStringLiteral(TALVORA_SAMPLES_DIR "/MEN_CLASSIC_TEE.DXF");
const QString kShirt = QStringLiteral(TALVORA_SAMPLES_DIR "/GMX1416S18_AAMA.DXF");

Count countOf(const std::vector<MarkerPiece>& pieces)
{
    Count c;
    for (const MarkerPiece& p : pieces)
        ++c[{p.piece, p.size}];
    return c;
}

// The repository's example marker.
void readExample(Document& marker)
{
    QFile file(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(marker.fromJson(file.readAll(), false, nullptr, &error)) << error.toStdString();
}

// The plot of the pieces in HP-GL or HP-GL/2 with the output's default contents, read back with
// the options of the import and of --import-report.
std::vector<LoadedDxf> plottedAndRead(const std::vector<MarkerPiece>& pieces, double width,
                                      bool hpgl2, const QTemporaryDir& dir)
{
    PltOptions o;
    o.hpgl2 = hpgl2;
    const QString path = dir.filePath(hpgl2 ? QStringLiteral("risco2.plt") : QStringLiteral("risco.plt"));
    std::string error;
    EXPECT_TRUE(core::plt::writeMarker(path.toStdWString(), pieces, width, error, o)) << error;
    std::vector<LoadedDxf> files = core::importer::loadFiles({path});
    core::importer::interpretFiles(files,
                                   core::importer::ImportOptions{0, core::importer::Auto, 20, true, {}});
    // The plot ends as a plot ends: nothing tells of a file cut short.
    EXPECT_FALSE(core::dxf::damaged(files.at(0).drawing));
    return files;
}

// The example marker's plot cut after 30 kB, inside a piece's outline: the file is damaged, the
// broken-off outline is left out and named, the pieces before it come back.
TEST(ImportOwnPlot, APlotCutShortIsDamagedAndLeavesTheBrokenPieceOut)
{
    Document marker;
    ASSERT_NO_FATAL_FAILURE(readExample(marker));
    const std::string whole = core::plt::markerText(marker.pieces(), marker.fabricWidth());
    ASSERT_GT(whole.size(), 30000u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cortado.plt"));
    QFile cut(path);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.data(), 30000);
    cut.close();
    std::vector<LoadedDxf> files = core::importer::loadFiles({path});
    ASSERT_TRUE(files.at(0).ok) << files[0].error.toStdString();
    core::importer::interpretFiles(files, core::importer::importOptionsFor(files));
    EXPECT_EQ(files[0].drawing.missingEnd, "SP0, PG ou IN");
    EXPECT_EQ(files[0].drawing.unfinished.size(), 1u);
    EXPECT_TRUE(
        core::importer::statusLines(files).contains(QStringLiteral("danificado: 1 contorno")))
        << core::importer::statusLines(files).toStdString();
    EXPECT_TRUE(core::importer::importReport(files).contains(QStringLiteral("Arquivo danificado")));
    // Every piece that comes back is one of the marker's, whole.
    const std::vector<MarkerPiece> back = import_pieces::listPieceCopies(files, {}, true, {});
    EXPECT_LT(back.size(), marker.pieces().size());
    for (const MarkerPiece& p : back) {
        const auto same =
            std::find_if(marker.pieces().begin(), marker.pieces().end(), [&](const MarkerPiece& m) {
                return m.piece == p.piece && m.size == p.size &&
                       std::abs(m.area - p.area) < 0.005 * m.area;
            });
        EXPECT_NE(same, marker.pieces().end()) << p.name;
    }
}

// The file of `bytes` bytes of the text, read with the options the import dialog starts with.
std::vector<LoadedDxf> readDxf(const std::string& text, std::size_t bytes, const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("risco.dxf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(bytes));
    file.close();
    std::vector<LoadedDxf> files = core::importer::loadFiles({path});
    EXPECT_TRUE(files.at(0).ok) << files[0].error.toStdString();
    core::importer::interpretFiles(files, core::importer::importOptionsFor(files));
    return files;
}

// The marker written as DXF-AAMA with the output's default contents, read back with the options
// the import dialog starts with.
std::vector<LoadedDxf> writtenAndRead(const std::vector<MarkerPiece>& pieces, double width,
                                      const QTemporaryDir& dir)
{
    const std::string text = core::dxf::writeAama(pieces, width, dxfDefaultContents(), "risco");
    std::vector<LoadedDxf> files = readDxf(text, text.size(), dir);
    EXPECT_FALSE(core::dxf::damaged(files.at(0).drawing));
    return files;
}

// DXF files cut short as a cutting room gets them: the sample shirt at 341,999 of its 345,454
// bytes, among its INSERTs, and before its ENTITIES section, and the example marker's DXF-AAMA
// 1,684 bytes before its end. Each is damaged in the status line and the report, and every
// piece the file holds whole comes in, as from the whole file: every block of these files is.
TEST(ImportCutShortDxf, IsDamagedAndBringsTheWholePieces)
{
    Document marker;
    ASSERT_NO_FATAL_FAILURE(readExample(marker));
    const std::string example =
        core::dxf::writeAama(marker.pieces(), marker.fabricWidth(), dxfDefaultContents(), "camisa");
    std::string shirt;
    if (QFile sample(kShirt); sample.open(QIODevice::ReadOnly))
        shirt = sample.readAll().toStdString();
    const std::size_t entities = shirt.find("ENTITIES");
    const struct
    {
        const char* what;
        const std::string& text;
        std::size_t cut;
    } rows[] = {
        {"shirt among its INSERTs", shirt, 341999},
        {"shirt before ENTITIES", shirt, shirt.rfind("SECTION", entities)},
        {"example marker", example, example.size() - 1684},
    };
    QTemporaryDir dir;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.text.empty())
            continue; // no sample files here
        ASSERT_LT(r.cut, r.text.size());
        const std::vector<LoadedDxf> whole = readDxf(r.text, r.text.size(), dir);
        const std::vector<LoadedDxf> files = readDxf(r.text, r.cut, dir);
        ASSERT_TRUE(files.at(0).ok && whole.at(0).ok);
        EXPECT_FALSE(core::dxf::damaged(whole[0].drawing));
        EXPECT_EQ(files[0].result.pieces.size(), whole[0].result.pieces.size());
        EXPECT_EQ(countOf(import_pieces::listPieceCopies(files, {}, true, {})),
                  countOf(import_pieces::listPieceCopies(whole, {}, true, {})));
        EXPECT_TRUE(core::importer::statusLines(files).contains(
            QStringLiteral("danificado: sem código de fim (EOF)")))
            << core::importer::statusLines(files).toStdString();
        EXPECT_TRUE(core::importer::importReport(files).contains(
            QStringLiteral("Arquivo danificado: termina sem o código de fim (EOF)")));
    }
}

// Columns across the fabric, 10 mm apart, the mirrored copies as they come and every third
// copy turned half a turn, as a nest lays them.
void layInColumns(std::vector<MarkerPiece>& pieces, double width)
{
    double x = 10, y = 10, column = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        MarkerPiece& p = pieces[i];
        p.prepareShape();
        p.state.rot180 = i % 3 == 1;
        const core::geom::Bounds b = core::geom::bbox(p.contour);
        if (y + (b.maxY - b.minY) > width - 10) {
            x += column + 10;
            y = 10;
            column = 0;
        }
        p.state.x = x - b.minX;
        p.state.y = y - b.minY;
        p.updateOutline();
        y += b.maxY - b.minY + 10;
        column = std::max(column, b.maxX - b.minX);
    }
}

// The copies of a sample pattern for the garments of `cut` (the other sizes at 0), with pairs,
// laid in columns across a 1600 mm fabric; `perGarment` gives a piece's copies in one garment by
// its name (absent: the file's quantity).
std::vector<MarkerPiece> sampleMarker(const QString& path, const std::map<std::string, int>& cut,
                                      int (*perGarment)(const std::string&) = nullptr)
{
    std::vector<LoadedDxf> files = core::importer::loadFiles({path});
    core::importer::interpretFiles(
        files, core::importer::ImportOptions{0, core::importer::Auto, 20, true, {}});
    EXPECT_TRUE(files.at(0).ok);
    std::map<std::string, int> grade, perPiece;
    for (const auto& p : files[0].result.pieces) {
        grade[p.size] = 0;
        if (perGarment)
            perPiece[import_pieces::pieceKey(import_pieces::modelName(files[0], p), p.name,
                                             p.size)] = perGarment(p.name);
    }
    for (const auto& [size, garments] : cut)
        grade[size] = garments;
    std::vector<MarkerPiece> pieces = import_pieces::listPieceCopies(files, grade, true, perPiece);
    layInColumns(pieces, 1600);
    return pieces;
}

std::vector<MarkerPiece> teeMarker(const std::map<std::string, int>& cut)
{
    return sampleMarker(kTee, cut);
}

// What a marker holds of each piece and size: its copies and how many of them are mirrored.
struct Sides
{
    int copies = 0;
    int mirrored = 0;
    friend bool operator==(const Sides&, const Sides&) = default;
};
using SidesOf = std::map<std::pair<std::string, std::string>, Sides>; // (piece, size)

SidesOf sidesOf(const std::vector<MarkerPiece>& pieces)
{
    SidesOf out;
    for (const MarkerPiece& p : pieces) {
        Sides& s = out[{p.piece, p.size}];
        ++s.copies;
        s.mirrored += p.state.mirrored ? 1 : 0;
    }
    return out;
}

void PrintTo(const Sides& s, std::ostream* os)
{
    *os << s.copies << " (" << s.mirrored << " mirrored)";
}

// Garments by size of the moulds of an import, whatever their model.
std::map<std::string, int> garmentsBySize(const MoldImport& molds)
{
    std::map<std::string, int> out;
    for (const auto& [model, bySize] : molds.garments)
        for (const auto& [size, garments] : bySize)
            out[size] = garments;
    return out;
}

// The pieces cut as pairs by an import.
std::set<std::string> pairedPieces(const MoldImport& molds)
{
    std::set<std::string> out;
    for (const auto& [key, props] : molds.properties)
        if (props.pair)
            out.insert(key.piece);
    return out;
}

TEST(ImportOwnPlot, TheExampleMarkerComesBackWithItsPiecesNamesAndSizes)
{
    Document marker;
    ASSERT_NO_FATAL_FAILURE(readExample(marker));
    ASSERT_EQ(marker.pieces().size(), 44u);
    QTemporaryDir dir;
    for (const bool hpgl2 : {false, true}) {
        SCOPED_TRACE(hpgl2 ? "HP-GL/2" : "HP-GL");
        const std::vector<LoadedDxf> files =
            plottedAndRead(marker.pieces(), marker.fabricWidth(), hpgl2, dir);
        ASSERT_TRUE(files.at(0).ok) << files[0].error.toStdString();
        // Without a grade, the garments the plot holds of each size.
        const std::vector<MarkerPiece> back = import_pieces::listPieceCopies(files, {}, true, {});
        EXPECT_EQ(countOf(back), countOf(marker.pieces()));
        EXPECT_EQ(files[0].drawing.fabricWidth, marker.fabricWidth());
        const QString report = core::importer::importReport(files);
        EXPECT_TRUE(report.contains(QStringLiteral("Tamanhos encontrados: P (5), M (5), G (5).")))
            << report.toStdString();
    }
}

// The tee of the samples, its many narrow and tall pieces laid in rows: sleeves, bindings and
// collars whose labels ran off them came back named after their neighbours, with the copy
// number in the size.
TEST(ImportOwnPlot, NarrowPiecesOfTheSampleTeeComeBackWithTheirNamesAndSizes)
{
    if (!QFile::exists(kTee))
        GTEST_SKIP() << "no sample files here";
    const std::vector<MarkerPiece> pieces = teeMarker({{"46", 1}, {"50", 2}, {"54", 2}, {"58", 1}});
    // Seven pieces a garment: front and back whole, two of each sleeve half, the collar.
    ASSERT_EQ(pieces.size(), 42u);
    constexpr double kWidth = 1600;
    QTemporaryDir dir;
    for (const bool hpgl2 : {false, true}) {
        SCOPED_TRACE(hpgl2 ? "HP-GL/2" : "HP-GL");
        const std::vector<LoadedDxf> back = plottedAndRead(pieces, kWidth, hpgl2, dir);
        ASSERT_TRUE(back.at(0).ok);
        EXPECT_EQ(countOf(import_pieces::listPieceCopies(back, {}, true, {})), countOf(pieces));
        // Five moulds per size, one per piece the tee cuts (its one-piece sleeve and the
        // sleeve facing have no copies).
        std::map<std::string, int> moulds;
        for (const auto& p : back[0].result.pieces)
            ++moulds[p.size];
        EXPECT_EQ(moulds, (std::map<std::string, int>{{"46", 5}, {"50", 5}, {"54", 5}, {"58", 5}}));
    }
}

} // namespace

namespace {

// A graded marker of the program with pairs: size M cut for two garments, G for one; the front
// once a garment, the sleeve twice as a mirrored pair, the pocket twice on one side (as a
// pattern maker cuts it on folded cloth). None of the three is symmetric.
std::vector<MarkerPiece> gradedMarkerWithPairs()
{
    const auto piece = [](const char* name, const char* size, double k,
                          std::vector<core::Vec2> outline, bool mirrored) {
        for (core::Vec2& v : outline)
            v = v * k;
        MarkerPiece p;
        p.piece = name;
        p.size = size;
        p.model = "CAMISA";
        p.contour = std::move(outline);
        p.state.mirrored = mirrored;
        return p;
    };
    const std::vector<core::Vec2> front = {{-150, -200}, {150, -200}, {170, 40},
                                           {60, 200},    {-120, 200}, {-170, -20}};
    const std::vector<core::Vec2> sleeve = {
        {-120, -160}, {130, -90}, {110, 160}, {-60, 120}, {-130, 40}};
    const std::vector<core::Vec2> pocket = {{-50, -60}, {60, -60}, {50, 40}, {-10, 70}, {-50, 30}};
    std::vector<MarkerPiece> pieces;
    for (const auto& [size, k, garments] : {std::tuple{"M", 1.0, 2}, std::tuple{"G", 1.06, 1}}) {
        for (int g = 0; g < garments; ++g) {
            pieces.push_back(piece("FRENTE", size, k, front, false));
            pieces.push_back(piece("MANGA", size, k, sleeve, false));
            pieces.push_back(piece("MANGA", size, k, sleeve, true));
            pieces.push_back(piece("BOLSO", size, k, pocket, false));
            pieces.push_back(piece("BOLSO", size, k, pocket, false));
        }
    }
    std::map<std::tuple<std::string, std::string>, int> copies;
    for (const MarkerPiece& p : pieces)
        ++copies[{p.piece, p.size}];
    std::map<std::tuple<std::string, std::string>, int> copy;
    for (MarkerPiece& p : pieces) {
        p.copy = ++copy[{p.piece, p.size}];
        p.copies = copies[{p.piece, p.size}];
        p.updateName();
    }
    layInColumns(pieces, 1600);
    return pieces;
}

// A plot read back keeps the garments, the copies per garment and the side of every copy: a
// copy plotted as the mirror image of the first comes back mirrored, a copy plotted as it is
// (turned half a turn or not) does not, and only a piece plotted on both sides is a pair.
TEST(ImportOwnPlot, AGradedMarkerWithPairsComesBackWithItsGarmentsAndSides)
{
    const std::vector<MarkerPiece> pieces = gradedMarkerWithPairs();
    QTemporaryDir dir;
    for (const bool hpgl2 : {false, true}) {
        SCOPED_TRACE(hpgl2 ? "HP-GL/2" : "HP-GL");
        const std::vector<LoadedDxf> back = plottedAndRead(pieces, 1600, hpgl2, dir);
        ASSERT_TRUE(back.at(0).ok) << back[0].error.toStdString();
        const MoldImport molds = import_pieces::buildMarkerPieces(back, {}, true, {});
        EXPECT_EQ(garmentsBySize(molds), (std::map<std::string, int>{{"M", 2}, {"G", 1}}));
        for (const auto& [key, copies] : molds.copiesPerGarment) {
            SCOPED_TRACE(key.piece + " " + key.size);
            EXPECT_EQ(copies, key.piece == "FRENTE" ? 1 : 2);
        }
        EXPECT_EQ(pairedPieces(molds), (std::set<std::string>{"MANGA"}));
        EXPECT_EQ(sidesOf(import_pieces::listPieceCopies(back, {}, true, {})), sidesOf(pieces));
        const QString report = core::importer::importReport(back);
        EXPECT_TRUE(
            report.contains(QStringLiteral("contadas no risco (o maior número que divide as "
                                           "cópias de todas as peças do tamanho): M: 2, G: 1.")))
            << report.toStdString();
    }
}

// The tee of the samples nested for ten garments (44 x1, 48 x2, 52 x3, 56 x2, 60 x1, 64 x1),
// plotted and imported again: the garments of each size, seven pieces a garment, and the
// mirrored sleeve halves only.
TEST(ImportOwnPlot, TheSampleTeeOfTenGarmentsComesBackAsTenGarments)
{
    if (!QFile::exists(kTee))
        GTEST_SKIP() << "no sample files here";
    const std::map<std::string, int> cut = {{"44", 1}, {"48", 2}, {"52", 3},
                                            {"56", 2}, {"60", 1}, {"64", 1}};
    const std::vector<MarkerPiece> pieces = teeMarker(cut);
    ASSERT_EQ(pieces.size(), 70u);
    QTemporaryDir dir;
    for (const bool hpgl2 : {false, true}) {
        SCOPED_TRACE(hpgl2 ? "HP-GL/2" : "HP-GL");
        const std::vector<LoadedDxf> back = plottedAndRead(pieces, 1600, hpgl2, dir);
        ASSERT_TRUE(back.at(0).ok);
        const MoldImport molds = import_pieces::buildMarkerPieces(back, {}, true, {});
        EXPECT_EQ(garmentsBySize(molds), cut);
        std::map<std::string, int> perGarment; // by size
        for (const auto& [key, copies] : molds.copiesPerGarment)
            perGarment[key.size] += copies;
        for (const auto& [size, copies] : perGarment)
            EXPECT_EQ(copies, 7) << size;
        const std::set<std::string> paired = pairedPieces(molds);
        EXPECT_EQ(paired.size(), 2u);
        for (const std::string& name : paired)
            EXPECT_NE(name.find("SL"), std::string::npos) << name;
        const std::vector<MarkerPiece> copies = import_pieces::listPieceCopies(back, {}, true, {});
        EXPECT_EQ(sidesOf(copies), sidesOf(pieces));
        EXPECT_EQ(std::count_if(copies.begin(), copies.end(),
                                [](const MarkerPiece& p) { return p.state.mirrored; }),
                  20);
    }
}

// The copies of a piece in one garment of the sample shirt: one, and the cuffs a pair.
int shirtCopies(const std::string& name)
{
    return name.ends_with("CU") ? 2 : 1;
}

// The sample shirt and tee nested as in the cutting room, written as a plot and as DXF-AAMA and
// imported again: every mould stands as it was placed (its width and height, its grain from the
// file's grain line, not from a fold or another internal line), the marker's garments of each
// size, every piece's copies per garment and sides; the report counts the moulds aligned.
TEST(ImportOwnMarker, PlotAndDxfComeBackAsPlacedWithTheirGarmentsAndSides)
{
    if (!QFile::exists(kTee) || !QFile::exists(kShirt))
        GTEST_SKIP() << "no sample files here";
    const std::map<std::string, int> shirtCut = {{"44", 1}, {"50", 2}, {"58", 1}};
    const std::map<std::string, int> teeCut = {{"46", 1}, {"54", 2}, {"62", 1}};
    const struct
    {
        const char* what;
        std::vector<MarkerPiece> pieces;
        std::map<std::string, int> cut;
    } markers[] = {
        {"shirt", sampleMarker(kShirt, shirtCut, shirtCopies), shirtCut},
        {"tee", teeMarker(teeCut), teeCut},
    };
    constexpr double kWidth = 1600;
    QTemporaryDir dir;
    for (const auto& m : markers) {
        ASSERT_FALSE(m.pieces.empty()) << m.what;
        for (const std::string format : {"HP-GL", "HP-GL/2", "DXF-AAMA"}) {
            SCOPED_TRACE(std::string(m.what) + " as " + format);
            const std::vector<LoadedDxf> back =
                format == "DXF-AAMA" ? writtenAndRead(m.pieces, kWidth, dir)
                                     : plottedAndRead(m.pieces, kWidth, format == "HP-GL/2", dir);
            ASSERT_TRUE(back.at(0).ok) << back[0].error.toStdString();
            const core::importer::ImportResult& result = back[0].result;
            for (const auto& p : result.pieces) {
                SCOPED_TRACE(p.name + " " + p.size);
                EXPECT_TRUE(p.grainFromFile);
                const auto placed =
                    std::find_if(m.pieces.begin(), m.pieces.end(), [&](const MarkerPiece& q) {
                        return q.piece == p.name && q.size == p.size;
                    });
                ASSERT_NE(placed, m.pieces.end());
                const core::geom::Bounds a = core::geom::bbox(p.outline);
                EXPECT_NEAR(a.maxX - a.minX, placed->bounds.maxX - placed->bounds.minX, 0.5);
                EXPECT_NEAR(a.maxY - a.minY, placed->bounds.maxY - placed->bounds.minY, 0.5);
            }
            const MoldImport molds = import_pieces::buildMarkerPieces(back, {}, true, {});
            EXPECT_EQ(garmentsBySize(molds), m.cut);
            EXPECT_EQ(sidesOf(import_pieces::listPieceCopies(back, {}, true, {})),
                      sidesOf(m.pieces));
            const std::string aligned =
                "Fio no comprimento do tecido: " + std::to_string(result.pieces.size()) +
                " peça(s) alinhada(s) pela linha de fio do arquivo.";
            EXPECT_NE(std::find(result.report.begin(), result.report.end(), aligned),
                      result.report.end())
                << core::importer::importReport(back).toStdString();
        }
    }
}

} // namespace
