// A real file of another system imported, laid on a marker and sent on as a cutting room sends
// it: what the table would see. Skipped where the sample files are absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/geometry/geom.h"
#include "core/geometry/outline_distance.h"
#include "io/export/dxf_aama_writer.h"
#include "io/export/iso_faca_writer.h"
#include "io/export/plt_writer.h"
#include "io/export/testing/dxf_groups.h"
#include "io/export/testing/hpgl_moves.h"
#include "io/import/dxf_reader.h"
#include "io/import/piece_builder.h"
#include "marker/layout/arrange_columns.h"

namespace {

using core::Vec2;

constexpr double kWidth = 1500;

std::filesystem::path sample(const char* name)
{
    return std::filesystem::path(TALVORA_SAMPLES_DIR) / name;
}

std::string sampleText(const char* name)
{
    std::ifstream in(sample(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

core::importer::ImportResult imported(const std::string& text)
{
    core::dxf::File f;
    std::string error;
    EXPECT_TRUE(core::dxf::readText(text, f, error)) << error;
    return core::importer::buildPieces(
        f, "risco", core::importer::ImportOptions{0, core::importer::Auto, 20, true, {}});
}

// Copy `copy` of `copies` of an imported piece, the even ones mirrored, not yet laid.
MarkerPiece copyOf(const core::importer::ImportedPiece& ip, int copy, int copies)
{
    MarkerPiece p;
    p.piece = ip.name;
    p.size = ip.size;
    p.copy = copy;
    p.copies = copies;
    p.contour = ip.outline;
    p.internals = ip.internals;
    p.internalKinds = ip.internalKinds;
    p.state.mirrored = copy % 2 == 0;
    p.prepareShape();
    p.updateName();
    return p;
}

// One copy of every piece the style cuts, in columns across the fabric.
std::vector<MarkerPiece> laid(const core::importer::ImportResult& r)
{
    std::vector<MarkerPiece> pieces;
    for (const core::importer::ImportedPiece& ip : r.pieces)
        if (ip.quantity != 0)
            pieces.push_back(copyOf(ip, 1, 1));
    core::geom::arrangeColumns(pieces, kWidth, 0, 10);
    return pieces;
}

// Every copy the style cuts, the second of a pair mirrored, in columns across the fabric.
std::vector<MarkerPiece> laidInPairs(const core::importer::ImportResult& r)
{
    std::vector<MarkerPiece> pieces;
    for (const core::importer::ImportedPiece& ip : r.pieces)
        for (int copy = 1; copy <= ip.quantity; ++copy)
            pieces.push_back(copyOf(ip, copy, ip.quantity));
    core::geom::arrangeColumns(pieces, kWidth, 0, 10);
    return pieces;
}

// The marker points of an ISO Faca file where the knife is down outside a notch cut, and the
// inner ends of the notch cuts (the point after each M19).
struct KnifePoints
{
    std::vector<Vec2> onOutline;
    std::vector<Vec2> notchEnds;
};

KnifePoints knifePoints(const std::string& faca)
{
    KnifePoints out;
    bool notch = false;
    size_t at = 0;
    while (at < faca.size()) {
        const size_t end = faca.find('*', at);
        const std::string word = faca.substr(at, end - at);
        at = end + 1;
        if (word == "M19") {
            notch = true;
        } else if (word.starts_with('X') && word.find('Y') != std::string::npos) {
            const Vec2 p{std::stod(word.substr(1, word.find('Y') - 1)) / 10,
                         kWidth - std::stod(word.substr(word.find('Y') + 1)) / 10};
            (notch ? out.notchEnds : out.onOutline).push_back(p);
            notch = false;
        }
    }
    return out;
}

size_t notchLines(const core::importer::ImportResult& r)
{
    size_t n = 0;
    for (const core::importer::ImportedPiece& p : r.pieces)
        n += static_cast<size_t>(
            std::count(p.internalKinds.begin(), p.internalKinds.end(), core::LineKind::Notch));
    return n;
}

std::vector<double> areas(const core::importer::ImportResult& r)
{
    std::vector<double> out;
    for (const core::importer::ImportedPiece& p : r.pieces)
        if (p.quantity != 0)
            out.push_back(std::abs(core::geom::signedArea(p.outline)));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ExportSamples, ImportedTeeGoesToTheTableWholeAndWithinItsPieces)
{
    if (!std::filesystem::exists(sample("MEN_CLASSIC_TEE.DXF")))
        GTEST_SKIP() << "no sample files here";
    const std::string file = sampleText("MEN_CLASSIC_TEE.DXF");
    const core::importer::ImportResult tee = imported(file);
    const std::vector<MarkerPiece> pieces = laid(tee);
    ASSERT_EQ(pieces.size(), 75u); // the one-piece sleeve and the facing are not cut

    // DXF-AAMA: nothing for the table to cut out, the unit in words, the notches as points on
    // layer 4 (those counted below), the same pieces and notches again.
    const std::string dxf = core::dxf::writeAama(pieces, kWidth, dxfDefaultContents(), "tee");
    size_t onEleven = 0;
    size_t notchPoints = 0;
    bool units = false;
    for (const export_testing::Entity& e : export_testing::dxfEntities(dxf)) {
        onEleven += e.value(8) == "11" ? 1 : 0;
        notchPoints += e.type == "POINT" && e.value(8) == "4" ? 1 : 0;
        units = units || (e.type == "TEXT" && e.value(1) == "Units: METRIC");
    }
    EXPECT_EQ(onEleven, 0u);
    EXPECT_EQ(notchPoints, 15u);
    EXPECT_TRUE(units);
    const core::importer::ImportResult back = imported(dxf);
    const std::vector<double> sent = areas(tee);
    const std::vector<double> read = areas(back);
    ASSERT_EQ(read.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_NEAR(read[i], sent[i], 1e-4 * sent[i]) << i;
    for (const core::importer::ImportedPiece& p : back.pieces)
        EXPECT_EQ(
            std::count(p.internalKinds.begin(), p.internalKinds.end(), core::LineKind::CutOut), 0);
    EXPECT_EQ(notchLines(back), 15u);

    // ISO Faca: the file's notch points come in as notches of the sample size's pieces, 10 on
    // the pieces cut here (a point repeated at its place is one notch) and 5 more where the
    // halves open, and the knife cuts each of them; the drawn lines at the hems are no notches.
    size_t notches = 0;
    for (const MarkerPiece& p : pieces)
        notches += core::iso::notchCuts(p, 0).cuts.size();
    EXPECT_EQ(notches, 15u);
    const KnifePoints knife =
        knifePoints(core::iso::writeFaca(pieces, kWidth, FacaOptions{}, isoDefaultContents()));
    EXPECT_EQ(knife.notchEnds.size(), 15u);

    // The plot draws nothing outside the marker (plotter units, 40 per mm, 10 mm margin).
    double length = 0;
    for (const MarkerPiece& p : pieces)
        length = std::max(length, p.bounds.maxX);
    PltOptions o;
    o.contents.labelMm = 0;
    const export_testing::Plot plot =
        export_testing::parseHpgl(core::plt::markerText(pieces, kWidth, o));
    ASSERT_FALSE(plot.lines.empty());
    size_t outside = 0;
    double leftmost = 0;
    for (const std::vector<Vec2>& line : plot.lines)
        for (const Vec2& q : line) {
            leftmost = std::min(leftmost, q.x / 40);
            if (q.x < 0 || q.x > length * 40 + 1 || q.y < 10 * 40 - 1 ||
                q.y > (kWidth + 10) * 40 + 1)
                ++outside;
        }
    EXPECT_EQ(outside, 0u) << "a stroke reaches " << -leftmost << " mm before the marker";
}

TEST(ExportSamples, SkirtNotchesAreCutFromTheOutlineAndKeptThroughItsOwnDxf)
{
    if (!std::filesystem::exists(sample("seamly2d-skirt.dxf")))
        GTEST_SKIP() << "no sample files here";
    const std::string file = sampleText("seamly2d-skirt.dxf");
    const core::importer::ImportResult skirt = imported(file);
    // Two pieces cut twice each; every notch is marked on the cut line and again 10 mm inside.
    ASSERT_EQ(notchLines(skirt), 4u);
    const std::vector<MarkerPiece> pieces = laidInPairs(skirt);
    ASSERT_EQ(pieces.size(), 4u);

    // ISO Faca: the knife stays on the outline but for one notch cut per copy; the marks on the
    // seam line are not cut.
    const auto cutsOf = [](const std::vector<MarkerPiece>& laidOut) {
        size_t cuts = 0;
        int off = 0;
        for (const MarkerPiece& p : laidOut) {
            const core::iso::NotchCuts n = core::iso::notchCuts(p, 0);
            cuts += n.cuts.size();
            off += static_cast<int>(n.offOutline.size());
        }
        return std::pair{cuts, off};
    };
    EXPECT_EQ(cutsOf(pieces), (std::pair<size_t, int>{4, 4}));
    const KnifePoints knife =
        knifePoints(core::iso::writeFaca(pieces, kWidth, FacaOptions{}, isoDefaultContents()));
    EXPECT_EQ(knife.notchEnds.size(), 4u);
    double farthest = 0;
    for (const Vec2& q : knife.onOutline) {
        double nearest = 1e18;
        for (const MarkerPiece& p : pieces)
            nearest = std::min(nearest, core::distanceToOutline(p.outline, q, nullptr, nullptr));
        farthest = std::max(farthest, nearest);
    }
    EXPECT_LE(farthest, 0.08) << "the knife leaves the outline";

    // DXF-AAMA: each notch a point on layer 4 at the outline, as garment systems read them;
    // read back, the copies come back as the skirt's two moulds, their notches cut the same, and
    // the marks on the seam line are lines of the pieces.
    const std::string dxf = core::dxf::writeAama(pieces, kWidth, dxfDefaultContents(), "saia");
    size_t points = 0;
    for (const export_testing::Entity& e : export_testing::dxfEntities(dxf)) {
        EXPECT_FALSE(e.type != "POINT" && e.value(8) == "4") << e.type;
        points += e.type == "POINT" && e.value(8) == "4" ? 1 : 0;
    }
    EXPECT_EQ(points, 4u);
    const core::importer::ImportResult back = imported(dxf);
    EXPECT_EQ(back.pieces.size(), 2u);
    EXPECT_EQ(notchLines(back), 2u);
    EXPECT_EQ(cutsOf(laidInPairs(back)), (std::pair<size_t, int>{4, 0}));
}

} // namespace
