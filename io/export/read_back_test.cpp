// Files written by the plotter and cutter writers read back by the system's own importers (and,
// for HP-GL, also by the test's reader of pen moves) to the same outlines within the format's
// resolution, the same piece count and the same notch count; and the outside checkers
// themselves, shown to refuse broken files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/geometry/geom.h"
#include "core/geometry/outline_distance.h"
#include "io/export/cut_file_basics.h"
#include "io/export/dxf_aama_writer.h"
#include "io/export/iso6983_writer.h"
#include "io/export/iso_faca_writer.h"
#include "io/export/plt_writer.h"
#include "io/export/testing/export_fixtures.h"
#include "io/export/testing/hpgl_moves.h"
#include "io/import/dxf_reader.h"
#include "io/import/iso_faca_reader.h"
#include "io/import/piece_builder.h"
#include "io/import/plt_reader.h"
#include "io/import/read_pattern_file.h"

namespace {

using core::Vec2;
using export_testing::box;
using export_testing::moved;

constexpr double kWidth = 1500;
// A point written with a resolution r in each coordinate lies within r / 2 · √2 of its place.
constexpr double halfDiagonal(double resolution)
{
    return resolution / 2 * 1.4142136;
}

// Two notches 5 mm deep into the side from a to b of an own contour, at 1/3 and 2/3 of it.
void addNotches(MarkerPiece& p, Vec2 a, Vec2 b, Vec2 inwards)
{
    for (double t : {1.0 / 3, 2.0 / 3}) {
        const Vec2 at = a + (b - a) * t;
        p.internals.push_back({at, at + inwards * 5});
    }
}

// Pieces turned, mirrored and moved, with notches, a pocket and a slit.
std::vector<MarkerPiece> marker()
{
    MarkerPiece front =
        moved({{-150, -200}, {150, -200}, {170, 0}, {120, 200}, {-120, 200}, {-170, 0}},
              {300, 400, false, true, 90, false}, "FRENTE", "M", "CAMISA");
    addNotches(front, {-150, -200}, {150, -200}, {0, 1});
    front.internals.push_back({{-40, -40}, {40, -40}, {40, 40}, {-40, 40}, {-40, -40}});
    front.internals.push_back({{0, 60}, {0, 150}});
    MarkerPiece back = moved(box(-180, -220, 180, 220), {800, 1000, true, false, 0, false},
                             "COSTAS", "M", "CAMISA");
    addNotches(back, {180, -220}, {180, 220}, {-1, 0});
    std::vector<Vec2> sleeve;
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * 3.141592653589793 * i / 16;
        sleeve.push_back({120 * std::cos(a), 300 * std::sin(a)});
    }
    MarkerPiece arm = moved(sleeve, {1250, 700, false, false, 17.5, false}, "MANGA", "M");
    arm.internals.push_back({sleeve[4], sleeve[4] + Vec2{0, -5}});
    return {front, back, arm};
}

size_t notchCount(const std::vector<MarkerPiece>& pieces)
{
    size_t n = 0;
    for (const MarkerPiece& p : pieces)
        n += core::iso::notchSegments(p).size();
    return n;
}

// The outline turned over as the cutter formats write it (y' = width - y).
std::vector<Vec2> turned(const std::vector<Vec2>& points)
{
    std::vector<Vec2> out;
    for (const Vec2& p : points)
        out.push_back({p.x, kWidth - p.y});
    return out;
}

double farthest(const std::vector<Vec2>& a, const std::vector<Vec2>& b)
{
    double worst = a.size() == b.size() ? 0 : 1e9;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, (a[i] - b[i]).length());
    return worst;
}

// Largest distance from a point of `want` to the nearest point of `got`.
double unmatched(const std::vector<Vec2>& want, const std::vector<Vec2>& got)
{
    double worst = 0;
    for (const Vec2& w : want) {
        double best = 1e9;
        for (const Vec2& g : got)
            best = std::min(best, (w - g).length());
        worst = std::max(worst, best);
    }
    return worst;
}

TEST(ReadBack, DxfAamaGivesTheBlocksOutlinesAndNotches)
{
    const std::vector<MarkerPiece> pieces = marker();
    const std::string text = core::dxf::writeAama(pieces, kWidth, dxfDefaultContents(), "risco");
    core::dxf::File drawing;
    std::string error;
    ASSERT_TRUE(core::dxf::readText(text, drawing, error)) << error;
    EXPECT_TRUE(drawing.aama);
    EXPECT_EQ(drawing.headerUnit, 4);
    EXPECT_TRUE(drawing.problems.empty());
    const std::vector<const MarkerPiece*> order = core::cutOrder(pieces);
    size_t notches = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string block = "P" + std::to_string(i + 1) + "#1";
        SCOPED_TRACE(block);
        std::vector<std::vector<Vec2>> outlines;
        for (const core::dxf::Contour& c : drawing.contours)
            if (c.block == block && c.layer == "1")
                outlines.push_back(c.points);
        ASSERT_EQ(outlines.size(), 1u);
        EXPECT_LE(farthest(outlines[0], turned(order[i]->outline)), halfDiagonal(1e-4));
        // The notches are points on the outline.
        for (const core::dxf::PointMark& notch : drawing.notchPoints) {
            if (notch.block != block)
                continue;
            ++notches;
            EXPECT_LE(core::distanceToOutline(outlines[0], notch.position, nullptr, nullptr),
                      halfDiagonal(1e-4));
        }
    }
    EXPECT_EQ(notches, notchCount(pieces));
    EXPECT_EQ(notches, 5u);
    // The pieces built from it have them as notches again.
    const core::importer::ImportResult back = core::importer::buildPieces(
        drawing, "risco", core::importer::ImportOptions{0, core::importer::Auto, 20, true, {}});
    size_t built = 0;
    for (const core::importer::ImportedPiece& p : back.pieces)
        built += static_cast<size_t>(
            std::count(p.internalKinds.begin(), p.internalKinds.end(), core::LineKind::Notch));
    EXPECT_EQ(built, 5u);
    export_testing::EzdxfBatch ezdxf;
    ezdxf.add(text, 3);
    EXPECT_EQ(ezdxf.problems(), "");
}

TEST(ReadBack, IsoFacaGivesTheOutlinesAndNotches)
{
    const std::vector<MarkerPiece> pieces = marker();
    core::dxf::File drawing;
    std::string error;
    ASSERT_TRUE(core::iso::readFaca(
        core::iso::writeFaca(pieces, kWidth, FacaOptions{}, isoDefaultContents()), drawing, error))
        << error;
    const std::vector<const MarkerPiece*> order = core::cutOrder(pieces);
    ASSERT_EQ(drawing.contours.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]->piece);
        // Tenths of a millimetre: every vertex comes back, and the points the notch entries
        // add lie on the outline.
        const std::vector<Vec2> want = turned(order[i]->outline);
        const std::vector<Vec2>& got = drawing.contours[i].points;
        EXPECT_LE(unmatched(want, got), halfDiagonal(0.1));
        for (const Vec2& g : got)
            EXPECT_LE(core::distanceToOutline(want, g, nullptr, nullptr), halfDiagonal(0.1));
    }
    size_t notches = 0;
    for (const core::dxf::Contour& line : drawing.openLines)
        notches += line.layer == "PIQUE";
    EXPECT_EQ(notches, notchCount(pieces));
}

TEST(ReadBack, Iso6983ProgramIsNamedNotReadAsAPatternFile)
{
    // The program's own cutter program, whatever it is named, is said to be one.
    IsoProfile numbered;
    numbered.numbers = true;
    numbered.comments = false;
    numbered.feedRate = 1200;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("talvora-6983-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    for (const IsoProfile& profile : {IsoProfile{}, numbered})
        for (const char* name : {"corte.iso", "corte.nc", "corte.dxf"}) {
            SCOPED_TRACE(std::string(name) + (profile.numbers ? " numbered" : ""));
            const std::filesystem::path path = dir / name;
            std::ofstream(path, std::ios::binary)
                << core::iso::write6983(marker(), kWidth, profile, isoDefaultContents(), "SAIA");
            core::dxf::File drawing;
            std::string error;
            EXPECT_FALSE(core::readPatternFile(path, drawing, error));
            EXPECT_EQ(error, core::kIso6983Program);
        }
    std::filesystem::remove_all(dir);
}

TEST(ReadBack, HpglPenMovesGiveTheOutlinesAndNotches)
{
    // Every pen move, read here without the plotter reader's interpretation.
    const std::vector<MarkerPiece> pieces = marker();
    PltOptions o;
    o.contents.labelMm = 0;
    o.contents.grain = false;
    o.contents.frame = false;
    const std::string text = core::plt::markerText(pieces, kWidth, o);
    EXPECT_EQ(export_testing::hp2xxProblems(text), "");
    std::vector<std::vector<Vec2>> lines;
    for (const std::vector<Vec2>& line : export_testing::parseHpgl(text).lines) {
        lines.emplace_back();
        for (const Vec2& p : line)
            lines.back().push_back({p.x / 40, kWidth + o.margin - p.y / 40});
    }
    size_t notches = 0;
    for (const std::vector<Vec2>& line : lines)
        notches += line.size() == 2 && (line[0] - line[1]).length() < 15;
    EXPECT_EQ(notches, notchCount(pieces));
    for (const MarkerPiece& p : pieces) {
        SCOPED_TRACE(p.piece);
        std::vector<Vec2> ring = p.outline;
        ring.push_back(ring.front());
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
            return farthest(line, ring) <= halfDiagonal(1.0 / 40);
        });
        EXPECT_TRUE(found);
    }
}

// A whole plot as the user sends it (frame, labels, grain arrows, internal lines), read by the
// system's plotter reader: the frame gives the fabric width, and the outlines that lie inside no
// other are the pieces, with their boxes.
TEST(ReadBack, PlotReadByThePlotterReaderGivesThePiecesAndTheirBoxes)
{
    const std::vector<MarkerPiece> pieces = marker();
    for (const bool hpgl2 : {false, true}) {
        SCOPED_TRACE(hpgl2 ? "HP-GL/2" : "HP-GL");
        PltOptions o;
        o.hpgl2 = hpgl2;
        core::dxf::File drawing;
        std::string error;
        ASSERT_TRUE(core::plt::readText(core::plt::markerText(pieces, kWidth, o), drawing, error))
            << error;
        EXPECT_EQ(drawing.formatTag, hpgl2 ? "PLT (HP-GL/2)" : "PLT (HP-GL)");
        EXPECT_NEAR(drawing.fabricWidth, kWidth, 0.05);
        const auto inside = [](const core::geom::Bounds& a, const core::geom::Bounds& b) {
            return a.minX >= b.minX && a.maxX <= b.maxX && a.minY >= b.minY && a.maxY <= b.maxY;
        };
        std::vector<core::geom::Bounds> boxes;
        for (const core::dxf::Contour& c : drawing.contours)
            boxes.push_back(core::geom::bbox(c.points));
        std::vector<core::geom::Bounds> outer;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (std::none_of(boxes.begin(), boxes.end(), [&](const core::geom::Bounds& b) {
                    return &b != &boxes[i] && inside(boxes[i], b);
                }))
                outer.push_back(boxes[i]);
        ASSERT_EQ(outer.size(), pieces.size());
        for (const MarkerPiece& p : pieces) {
            SCOPED_TRACE(p.piece);
            // The plot's Y runs from the far selvedge, above the paper margin.
            const core::geom::Bounds b = core::geom::bbox(p.outline);
            const core::geom::Bounds want{b.minX, kWidth + o.margin - b.maxY, b.maxX,
                                          kWidth + o.margin - b.minY};
            // Each bound is a rounded plot unit, within 1/80 mm.
            const bool found = std::any_of(outer.begin(), outer.end(), [&](const auto& got) {
                return std::max({std::abs(got.minX - want.minX), std::abs(got.minY - want.minY),
                                 std::abs(got.maxX - want.maxX), std::abs(got.maxY - want.maxY)}) <=
                       1.0 / 80 + 1e-9;
            });
            EXPECT_TRUE(found);
        }
    }
}

TEST(ReadBack, TheOutsideCheckersRefuseBrokenFiles)
{
    EXPECT_NE(export_testing::hp2xxProblems("IN;XX1;PD;\n"), "");
    EXPECT_NE(export_testing::hp2xxProblems("IN;PA1;\n"), "");
    export_testing::EzdxfBatch broken; // both in one run: each must be named
    broken.add("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nx\n", 0);
    broken.add(core::dxf::writeAama({}, kWidth, dxfDefaultContents(), "risco"), 1);
    const std::string problems = broken.problems();
    EXPECT_NE(problems.find("marker1.dxf: "), std::string::npos) << problems;
    EXPECT_NE(problems.find("marker2.dxf: piece blocks"), std::string::npos) << problems;
}

} // namespace
