// Markers plotted by this system and imported again as any plot file is: every piece comes back
// with the name and size it was plotted with, as many times as the marker holds it.
#include "workflow/import_pieces/marker_pieces.h"

#include "core/units/testing/qt_printers.h"
#include "io/export/plt_writer.h"
#include "io/import/loading/import_report.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace {

using core::importer::LoadedDxf;
using Count = std::map<std::pair<std::string, std::string>, int>; // (piece, size) -> copies

Count countOf(const std::vector<MarkerPiece>& pieces)
{
    Count c;
    for (const MarkerPiece& p : pieces)
        ++c[{p.piece, p.size}];
    return c;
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
    return files;
}

TEST(ImportOwnPlot, TheExampleMarkerComesBackWithItsPiecesNamesAndSizes)
{
    QFile file(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Document marker;
    QString error;
    ASSERT_TRUE(marker.fromJson(file.readAll(), false, nullptr, &error)) << error.toStdString();
    ASSERT_EQ(marker.pieces().size(), 44u);
    QTemporaryDir dir;
    for (const bool hpgl2 : {false, true}) {
        SCOPED_TRACE(hpgl2 ? "HP-GL/2" : "HP-GL");
        const std::vector<LoadedDxf> files =
            plottedAndRead(marker.pieces(), marker.fabricWidth(), hpgl2, dir);
        ASSERT_TRUE(files.at(0).ok) << files[0].error.toStdString();
        // One garment of each size: the copies per garment are the plotted copies.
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
    const QString tee = QStringLiteral(TALVORA_SAMPLES_DIR "/MEN_CLASSIC_TEE.DXF");
    if (!QFile::exists(tee))
        GTEST_SKIP() << "no sample files here";
    std::vector<LoadedDxf> files = core::importer::loadFiles({tee});
    core::importer::interpretFiles(files,
                                   core::importer::ImportOptions{0, core::importer::Auto, 20, true, {}});
    ASSERT_TRUE(files.at(0).ok);
    std::map<std::string, int> grade;
    for (const auto& p : files[0].result.pieces)
        grade[p.size] = 0;
    grade["46"] = 1;
    grade["50"] = 2;
    grade["54"] = 2;
    grade["58"] = 1;
    std::vector<MarkerPiece> pieces = import_pieces::listPieceCopies(files, grade, true, {});
    // Seven pieces a garment: front and back whole, two of each sleeve half, the collar.
    ASSERT_EQ(pieces.size(), 42u);
    // Columns across a 1600 mm fabric, 10 mm apart, the mirrored copies as they come and every
    // third copy turned half a turn, as a nest lays them.
    constexpr double kWidth = 1600;
    double x = 10, y = 10, column = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        MarkerPiece& p = pieces[i];
        p.prepareShape();
        p.state.rot180 = i % 3 == 1;
        const core::geom::Bounds b = core::geom::bbox(p.contour);
        if (y + (b.maxY - b.minY) > kWidth - 10) {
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
