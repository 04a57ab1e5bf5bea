#include "ui/pattern/model/plt_row.h"

#include <gtest/gtest.h>

#include "core/geometry/geom.h"
#include "core/geometry/outline_distance.h"
#include "core/units/testing/qt_printers.h"
#include "io/import/piece_builder.h"
#include "io/import/plt_reader.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

namespace {

using core::Vec2;

MarkerPieceSpec spec(const std::string& name, double w, double h)
{
    MarkerPieceSpec s;
    s.name = name;
    s.outline = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    s.innerLines = {{{-10, -10}, {0, 10}, {10, -10}}}; // a dart
    return s;
}

// The pieces after turning, as the page hands them: 200 × 100 and 150 × 300; the second cut
// three times in pairs, which the plot ignores.
std::vector<MarkerPieceSpec> twoPieces()
{
    std::vector<MarkerPieceSpec> specs = {spec("FRENTE", 200, 100), spec("MANGA", 150, 300)};
    specs[1].count = 6;
    specs[1].paired = true;
    return specs;
}

TEST(PltRow, APieceOpenedOnItsFoldIsPlottedWithItsCentreLine)
{
    MarkerPieceSpec opened = spec("FRENTE", 200, 100);
    opened.centreLine = {{-100, 0}, {100, 0}};
    const pattern_page::PltRow row = pattern_page::pltRow({opened});
    ASSERT_EQ(row.pieces.size(), 1u);
    ASSERT_EQ(row.pieces[0].internals.size(), 2u);
    EXPECT_EQ(row.pieces[0].internals[1], opened.centreLine);
    EXPECT_EQ(row.pieces[0].internalKind(1), core::LineKind::Fold);
}

TEST(PltRow, PiecesSideBySideFrom20With30mmGaps)
{
    const pattern_page::PltRow row = pattern_page::pltRow(twoPieces());
    ASSERT_EQ(row.pieces.size(), 2u);
    const struct
    {
        double minX, maxX, minY, maxY;
    } boxes[] = {{20, 220, 20, 120}, {250, 400, 20, 320}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const MarkerPiece& p = row.pieces[static_cast<size_t>(i)];
        EXPECT_EQ(p.index, i + 1);
        EXPECT_EQ(p.name, p.piece);
        EXPECT_TRUE(p.size.empty() && p.model.empty());
        EXPECT_FALSE(p.state.rot180 || p.state.mirrored || p.state.angle != 0);
        EXPECT_DOUBLE_EQ(p.bounds.minX, boxes[i].minX);
        EXPECT_DOUBLE_EQ(p.bounds.maxX, boxes[i].maxX);
        EXPECT_DOUBLE_EQ(p.bounds.minY, boxes[i].minY);
        EXPECT_DOUBLE_EQ(p.bounds.maxY, boxes[i].maxY);
    }
    EXPECT_DOUBLE_EQ(row.stripWidth, 340);
    EXPECT_EQ(pattern_page::pltRow({}).stripWidth, 0);
}

// The file read back by the program's own plotter reader: the same two outlines (within the
// plot's resolution, on the file's upward y), their inner lines and the two name labels.
TEST(PltRow, FileReadsBackWithTheSameOutlines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("moldes.plt"));
    QString error;
    ASSERT_TRUE(pattern_page::writePltRow(path, twoPieces(), "", &error)) << error.toStdString();
    core::dxf::File drawing;
    std::string readError;
    ASSERT_TRUE(core::plt::read(path.toStdString(), drawing, readError)) << readError;
    const pattern_page::PltRow row = pattern_page::pltRow(twoPieces());
    ASSERT_EQ(drawing.contours.size(), 2u);
    for (const MarkerPiece& p : row.pieces) {
        SCOPED_TRACE(p.name);
        std::vector<Vec2> written;
        for (Vec2 q : p.outline)
            written.push_back({q.x, row.stripWidth + 10 - q.y});
        const bool found = std::any_of(
            drawing.contours.begin(), drawing.contours.end(), [&](const core::dxf::Contour& c) {
                double farthest = 0;
                for (Vec2 q : c.points)
                    farthest =
                        std::max(farthest, core::distanceToOutline(written, q, nullptr, nullptr));
                for (Vec2 q : written)
                    farthest =
                        std::max(farthest, core::distanceToOutline(c.points, q, nullptr, nullptr));
                return farthest < 0.02;
            });
        EXPECT_TRUE(found);
        EXPECT_TRUE(std::any_of(drawing.texts.begin(), drawing.texts.end(),
                                [&](const core::dxf::Text& t) { return t.text == p.name; }));
    }
    // Each piece's inner line (its grain arrow goes to the grain layer).
    EXPECT_EQ(std::count_if(drawing.openLines.begin(), drawing.openLines.end(),
                            [](const core::dxf::Contour& l) { return l.layer != "FIO"; }),
              2);
}

// The specs plotted by the page in `size` and read back as the page's import reads them: the
// plotter reader's drawing and the pieces built from it.
struct ReadBack
{
    core::dxf::File drawing;
    core::importer::ImportResult result;
};

ReadBack plottedAndReadBack(const std::vector<MarkerPieceSpec>& specs, const std::string& size)
{
    ReadBack back;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saia.plt"));
    QString error;
    EXPECT_TRUE(pattern_page::writePltRow(path, specs, size, &error)) << error.toStdString();
    std::string readError;
    EXPECT_TRUE(core::plt::read(path.toStdString(), back.drawing, readError)) << readError;
    back.result = core::importer::buildPieces(
        back.drawing, "saia", core::importer::ImportOptions{0, core::importer::Auto, 20, true, {}});
    return back;
}

// Pieces with seam allowance, as the page hands them (the seam line a closed inner line), in the
// base size of a graded draft: the file reads back as that one size, each cut line a piece with
// its seam line inside it. Read back without the size, the seam lines and the cut lines were
// the two sizes of a plotted grade.
TEST(PltRow, SeamLinesComeBackInsideTheirPiecesInTheSizePlotted)
{
    std::vector<MarkerPieceSpec> specs = {spec("FRENTE SAIA", 272, 640), spec("COS", 400, 120)};
    for (MarkerPieceSpec& s : specs) {
        const core::geom::Bounds b = core::geom::bbox(s.outline);
        s.innerLines.push_back({{b.minX + 10, b.minY + 30},
                                {b.maxX - 10, b.minY + 30},
                                {b.maxX - 10, b.maxY - 10},
                                {b.minX + 10, b.maxY - 10},
                                {b.minX + 10, b.minY + 30}});
    }
    const ReadBack back = plottedAndReadBack(specs, "M");
    EXPECT_EQ(back.drawing.gradeCount, 0);
    const core::importer::ImportResult& r = back.result;
    ASSERT_EQ(r.pieces.size(), 2u);
    for (const core::importer::ImportedPiece& p : r.pieces) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.size, "M");
        EXPECT_GE(p.internalCount, 1);
        const core::geom::Bounds b = core::geom::bbox(p.outline);
        EXPECT_TRUE(std::abs(b.maxX - b.minX - 272) < 0.1 || std::abs(b.maxX - b.minX - 400) < 0.1);
    }
    EXPECT_EQ(r.pieces[0].name, "FRENTE SAIA");
}

// The seam line `inset` mm inside the spec's box, or on its top side (a side without allowance),
// closed, of kind Seam as the page hands it.
void addSeamLine(MarkerPieceSpec& s, double inset, bool topOnTheCutLine)
{
    const core::geom::Bounds b = core::geom::bbox(s.outline);
    const double top = topOnTheCutLine ? b.maxY : b.maxY - inset;
    core::addLine(s.innerLines, s.innerKinds,
                  {{b.minX + inset, b.minY + inset},
                   {b.maxX - inset, b.minY + inset},
                   {b.maxX - inset, top},
                   {b.minX + inset, top},
                   {b.minX + inset, b.minY + inset}},
                  core::LineKind::Seam);
}

// The pieces of a draft without sizes, with seam allowance, notches and a dart, as the page
// plots them: the file reads back as one size (none), each cut line a piece with its seam line
// inside as a closed line, its notches and its dart. With the seam lines drawn solid, the seam
// lines and the cut lines were sizes 1 and 2 of a plotted grade.
TEST(PltRow, AnUngradedDraftsPlotReadsBackAsOneSizeWithItsSeamLinesInside)
{
    std::vector<MarkerPieceSpec> specs = {spec("FRENTE SAIA", 272, 640), spec("COS", 400, 120)};
    addSeamLine(specs[0], 10, false);
    addSeamLine(specs[1], 10, true);
    for (const double x : {-100.0, 0.0, 100.0}) // notches from the cut line inwards
        specs[0].innerLines.push_back({{x, -320}, {x, -314}});
    const ReadBack back = plottedAndReadBack(specs, "");
    EXPECT_EQ(back.drawing.gradeCount, 0);
    const core::importer::ImportResult& r = back.result;
    ASSERT_EQ(r.pieces.size(), 2u);
    const struct
    {
        const char* name;
        double length, width; // of the cut line
        double seamLength, seamWidth;
        int notches;
    } want[] = {{"FRENTE SAIA", 640, 272, 620, 252, 3}, {"COS", 400, 120, 380, 110, 0}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(want[i].name);
        const core::importer::ImportedPiece& p = r.pieces[i];
        EXPECT_EQ(p.name, want[i].name);
        EXPECT_EQ(p.size, "");
        const auto sides = [](const std::vector<Vec2>& points) {
            const core::geom::Bounds b = core::geom::bbox(points);
            return std::pair{std::max(b.maxX - b.minX, b.maxY - b.minY),
                             std::min(b.maxX - b.minX, b.maxY - b.minY)};
        };
        const auto [length, width] = sides(p.outline);
        EXPECT_NEAR(length, want[i].length, 0.1);
        EXPECT_NEAR(width, want[i].width, 0.1);
        int seams = 0, notches = 0, darts = 0;
        for (const std::vector<Vec2>& line : p.internals) {
            if (line.size() >= 5 && line.front() == line.back()) {
                ++seams;
                const auto [l, w] = sides(line);
                EXPECT_NEAR(l, want[i].seamLength, 0.1);
                EXPECT_NEAR(w, want[i].seamWidth, 0.1);
            } else if (line.size() == 2) {
                notches += std::abs((line[1] - line[0]).length() - 6) < 0.1 ? 1 : 0;
            } else if (line.size() == 3) {
                ++darts;
            }
        }
        EXPECT_EQ(seams, 1);
        EXPECT_EQ(notches, want[i].notches);
        EXPECT_EQ(darts, 1);
    }
}

TEST(PltRow, RefusalsLeaveNoFile)
{
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(QStringLiteral("vazio.plt"));
    EXPECT_FALSE(pattern_page::writePltRow(path, {}, "", &error));
    EXPECT_EQ(error, QString::fromUtf8("Nenhum molde para exportar."));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(pattern_page::writePltRow(dir.filePath(QStringLiteral("falta/moldes.plt")),
                                           twoPieces(), "", &error));
    EXPECT_EQ(error, QString::fromUtf8("Não foi possível criar o arquivo."));
}

} // namespace
