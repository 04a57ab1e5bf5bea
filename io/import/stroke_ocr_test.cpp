// Recognition is tested on labels drawn in Hershey fonts (Debian's hershey-fonts-data), which are
// not the recogniser's templates: curved where the templates are angular, with their own widths,
// margins and stroke order.
#include "io/import/stroke_ocr.h"

#include "io/import/internal/text_blocks.h"
#include "io/import/testing/hershey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace core {
namespace {

using testing::HersheyFont;

const HersheyFont& simplex()
{
    static const HersheyFont font("futural");
    return font;
}

// Word spacing of plotter labels: about the height of a capital between words.
constexpr double kTracking = 0.25, kSpace = 0.6;

StrokeOcr::Strokes draw(const std::string& text, Vec2 at, double height, double degrees = 0)
{
    return simplex().draw(text, at, height, degrees, kTracking, kSpace);
}

std::vector<std::string> texts(const std::vector<StrokeOcr::Label>& labels)
{
    std::vector<std::string> out;
    for (const StrokeOcr::Label& l : labels)
        out.push_back(l.text);
    return out;
}

void append(StrokeOcr::Strokes& to, const StrokeOcr::Strokes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

Vec2 turned(Vec2 p, Vec2 about, double degrees)
{
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const Vec2 d = p - about;
    return {about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c};
}

TEST(StrokeOcr, HersheyFontsAreInstalled)
{
    ASSERT_TRUE(simplex().ok()) << "install hershey-fonts-data (scripts/install-deps)";
}

TEST(StrokeOcr, Resample)
{
    const struct
    {
        const char* what;
        StrokeOcr::Strokes strokes;
        std::vector<Vec2> points;
    } rows[] = {
        {"segment in three steps",
         {{{0, 0}, {0.1, 0}}},
         {{0, 0}, {0.1 / 3, 0}, {0.2 / 3, 0}, {0.1, 0}}},
        {"exact steps", {{{0, 0}, {0, 0.08}}}, {{0, 0}, {0, 0.04}, {0, 0.08}}},
        {"zero-length segment gives its end", {{{1, 1}, {1, 1}}}, {{1, 1}, {1, 1}}},
        {"empty stroke skipped, one point kept", {{}, {{2, 3}}}, {{2, 3}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<Vec2> got = StrokeOcr::resample(r.strokes, 0.04);
        ASSERT_EQ(got.size(), r.points.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, r.points[i].x, 1e-12);
            EXPECT_NEAR(got[i].y, r.points[i].y, 1e-12);
        }
    }
}

TEST(StrokeOcr, TemplatesAreDistinctAndMatchThemselves)
{
    const auto& templates = StrokeOcr::glyphTemplates();
    ASSERT_EQ(templates.size(), 36u);
    EXPECT_EQ(StrokeOcr::preparedTemplates().size(), 36u);
    for (const auto& [ch, strokes] : templates) {
        SCOPED_TRACE(std::string(1, ch));
        const auto [got, distance] = StrokeOcr::classifyGlyph(strokes);
        EXPECT_EQ(got, ch);
        EXPECT_NEAR(distance, 0, 1e-9);
        for (const auto& s : strokes)
            for (Vec2 p : s)
                EXPECT_TRUE(p.x >= -0.34 && p.x <= 0.34 && p.y >= 0 && p.y <= 1);
    }
    EXPECT_EQ(StrokeOcr::classifyGlyph({}), std::make_pair('?', 1e9));
}

// The plain classification (every template in table order, every point against every point) as
// reference for the ordered, bounded matching, on seeded random glyphs, on strokes drawn over
// many times and on Hershey letters.
std::pair<char, double> plainClassify(const StrokeOcr::Strokes& strokes)
{
    const std::vector<Vec2> P = StrokeOcr::resample(strokes, 0.04);
    const auto mean = [](const std::vector<Vec2>& from, const std::vector<Vec2>& to) {
        if (from.empty() || to.empty())
            return 1e9;
        double sum = 0;
        for (Vec2 p : from) {
            double best = 1e300;
            for (Vec2 t : to)
                best = std::min(best, (p - t).length());
            sum += best;
        }
        return sum / static_cast<double>(from.size());
    };
    char b = '?';
    double u = 1e9;
    for (const auto& [ch, T] : StrokeOcr::preparedTemplates()) {
        const double score = (mean(P, T) + mean(T, P)) / 2;
        if (score < u) {
            u = score;
            b = ch;
        }
    }
    return {b, u};
}

TEST(StrokeOcr, ClassificationMatchesThePlainSearch)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(-0.7, 0.7), y(-0.2, 1.2);
    std::vector<StrokeOcr::Strokes> glyphs;
    for (int g = 0; g < 60; ++g) {
        StrokeOcr::Strokes strokes(1 + rng() % 3);
        for (auto& s : strokes)
            for (int k = 0, n = 2 + static_cast<int>(rng() % 6); k < n; ++k)
                s.push_back({x(rng), y(rng)});
        glyphs.push_back(strokes);
    }
    // Strokes drawn over again, a few and many times (the same points repeated), and beside
    // them strokes a hair apart: the distinct points and their counts give the same distances.
    for (int g = 0; g < 12; ++g) {
        StrokeOcr::Strokes strokes;
        StrokeOcr::Stroke s;
        for (int k = 0, n = 3 + static_cast<int>(rng() % 4); k < n; ++k)
            s.push_back({x(rng), y(rng)});
        for (int copy = 0; copy < (g % 2 ? 3 : 25); ++copy)
            strokes.push_back(s);
        for (Vec2& p : s)
            p += Vec2{1e-7, 0};
        strokes.push_back(s);
        if (g == 11) // partly beyond the region a glyph cell's points normally keep to
            for (Vec2& p : strokes.front())
                p += Vec2{2.5, -1.5};
        glyphs.push_back(strokes);
    }
    for (char ch : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        StrokeOcr::Strokes strokes = simplex().draw(std::string(1, ch), {0, 0}, 1, 0, 0, 0);
        geom::Bounds box;
        for (const auto& s : strokes)
            box = box.united(geom::bbox(s));
        // Slanted a little, so that no glyph of another test answers from the cache.
        for (auto& s : strokes)
            for (Vec2& p : s)
                p = {p.x - (box.minX + box.maxX) / 2 + 0.07 * (p.y - box.minY), p.y - box.minY};
        glyphs.push_back(strokes);
    }
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        const auto [ch, distance] = StrokeOcr::classifyGlyph(glyphs[g]);
        const auto [want, wantDistance] = plainClassify(glyphs[g]);
        EXPECT_EQ(ch, want) << g;
        EXPECT_NEAR(distance, wantDistance, 1e-12) << g;
    }
}

TEST(StrokeOcr, RepeatedGlyphsAreClassifiedOnce)
{
    // Two identical glyphs far apart on one line of a file: the second is a cache hit. (Slanted
    // letters, which no other test draws, so that the cache starts without them.)
    const auto slanted = [](StrokeOcr::Strokes strokes) {
        for (auto& s : strokes)
            for (Vec2& p : s)
                p.x += 0.11 * p.y;
        return strokes;
    };
    StrokeOcr::Strokes strokes = slanted(draw("WZ", {0, 0}, 5));
    append(strokes, slanted(draw("WZ", {500, 0}, 5)));
    const std::size_t before = StrokeOcr::classificationMisses();
    StrokeOcr::readLines(strokes);
    const std::size_t first = StrokeOcr::classificationMisses() - before;
    EXPECT_GE(first, 2u);
    StrokeOcr::readLines(slanted(draw("WZ", {-70, 0}, 5)));
    EXPECT_EQ(StrokeOcr::classificationMisses() - before, first);
}

TEST(StrokeOcr, NothingToRead)
{
    EXPECT_TRUE(StrokeOcr::readBlocks({}).empty());
    // Closed triangles of four points are dropped before anything else.
    EXPECT_TRUE(
        StrokeOcr::readBlocks({{{0, 0}, {5, 0}, {0, 5}, {0, 0}}, {{8, 0}, {13, 0}, {8, 5}, {8, 0}}})
            .empty());
    // Lines lower than 3 mm produce nothing.
    EXPECT_TRUE(StrokeOcr::readBlocks(draw("FRENTE M", {0, 0}, 2.8)).empty());
}

TEST(StrokeOcr, NameWithSizeBesideOrBelow)
{
    const StrokeOcr::Strokes word = draw("FRENTE", {100, 50}, 5);
    geom::Bounds box;
    for (const auto& s : word)
        box = box.united(geom::bbox(s));
    const Vec2 middle{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
    const struct
    {
        const char* what;
        Vec2 sizeAt;
    } rows[] = {
        {"6 mm to the right", {box.maxX + 6, 50}},
        {"3 mm under the word", {middle.x - 2, 50 - 3 - 5}},
    };
    for (const auto& r : rows)
        for (double degrees : {0.0, 90.0, 180.0, 270.0}) {
            SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(degrees));
            StrokeOcr::Strokes strokes = word;
            append(strokes, draw("M", r.sizeAt, 5));
            for (auto& s : strokes)
                for (Vec2& p : s)
                    p = turned(p, {0, 0}, degrees);
            const std::vector<StrokeOcr::Label> labels = StrokeOcr::readBlocks(strokes);
            ASSERT_EQ(texts(labels), std::vector<std::string>{"FRENTE TAM M"});
            const StrokeOcr::Label& l = labels[0];
            EXPECT_EQ(l.raw, "FRENTE M");
            EXPECT_TRUE(l.recognised);
            EXPECT_NEAR(l.height, 5, 0.05);
            const Vec2 centre = turned(middle, {0, 0}, degrees);
            EXPECT_NEAR(l.centre.x, centre.x, 0.15);
            EXPECT_NEAR(l.centre.y, centre.y, 0.15);
            EXPECT_LT(l.score, 0.09);
        }
}

TEST(StrokeOcr, LoneSizeLetters)
{
    // A P, M or G far from any word is a label of its own; another letter is not.
    StrokeOcr::Strokes strokes = draw("M", {0, 0}, 6);
    append(strokes, draw("K", {300, 0}, 6));
    const std::vector<StrokeOcr::Label> labels = StrokeOcr::readBlocks(strokes);
    ASSERT_EQ(texts(labels), std::vector<std::string>{"M"});
    EXPECT_FALSE(labels[0].recognised);
    EXPECT_EQ(labels[0].raw, "M");
}

TEST(StrokeOcr, LabelsThatAreDropped)
{
    // A maker's mark (AUDAC...) is no piece name.
    EXPECT_TRUE(StrokeOcr::readBlocks(draw("AUDACES", {0, 0}, 5)).empty());
    // A glyph column wider than 1.2 line heights rejects its line: a long dash under a word
    // stacked with it.
    StrokeOcr::Strokes strokes = draw("TOP", {0, 0}, 5);
    strokes.push_back({{0, 2.5}, {12, 2.5}});
    EXPECT_EQ(texts(StrokeOcr::readLines(strokes)), std::vector<std::string>{});
}

TEST(StrokeOcr, NotchesAndGrainArrowsAreNoText)
{
    const struct
    {
        const char* what;
        StrokeOcr::Strokes strokes;
    } rows[] = {
        {"single notch", {{{0, 0}, {0, 5}}}},
        {"double notch", {{{0, 0}, {0, 5}}, {{3, 0}, {3, 5}}}},
        {"triple notch", {{{0, 0}, {0, 4}}, {{2.5, 0}, {2.5, 4}}, {{5, 0}, {5, 4}}}},
        {"T notch", {{{-2, 5}, {2, 5}}, {{0, 0}, {0, 5}}}},
        {"arrow head", {{{0, 0}, {-4, 3}}, {{0, 0}, {-4, -3}}}},
        {"short grain line with both heads",
         {{{0, 0}, {30, 0}},
          {{30, 0}, {26, 3}},
          {{30, 0}, {26, -3}},
          {{0, 0}, {4, 3}},
          {{0, 0}, {4, -3}}}},
        {"row of notches along an edge",
         {{{0, 0}, {0, 5}}, {{40, 0}, {40, 5}}, {{80, 0}, {80, 5}}, {{83, 0}, {83, 5}}}},
        {"drill hole cross", {{{-3, 0}, {3, 0}}, {{0, -3}, {0, 3}}}},
    };
    for (const auto& r : rows)
        for (double degrees : {0.0, 37.0, 90.0}) {
            SCOPED_TRACE(std::string(r.what) + " at " + std::to_string(degrees));
            StrokeOcr::Strokes strokes = r.strokes;
            for (auto& s : strokes)
                for (Vec2& p : s)
                    p = turned(p, {0, 0}, degrees);
            EXPECT_EQ(texts(StrokeOcr::readBlocks(strokes)), std::vector<std::string>{});
        }
}

// Piece names of the vocabulary with the sizes plotter labels carry, drawn at the four quarter
// turns and at label heights from 3.5 to 12 mm (both changing from label to label): at least 95 %
// must read right. The misses are printed (and kept in the closing note of this reader).
TEST(StrokeOcr, GarmentLabelsReadRight)
{
    const char* sizes[] = {"38", "40", "42", "P", "M", "G", "GG"};
    const double heights[] = {3.5, 5, 8, 12};
    int total = 0, right = 0;
    for (const std::string& name : StrokeOcr::phraseTable())
        for (const char* size : sizes) {
            // Turn and height change from label to label, so that every name meets several.
            const double degrees = 90.0 * (total % 4), h = heights[(total / 4 + total) % 4];
            ++total;
            const std::string want = name + " TAM " + size;
            const std::vector<std::string> got =
                texts(StrokeOcr::readBlocks(draw(name + " " + size, {250, -40}, h, degrees)));
            if (got == std::vector<std::string>{want}) {
                ++right;
                continue;
            }
            std::string seen;
            for (const std::string& t : got)
                seen += "[" + t + "]";
            std::printf("falha: %s a %g graus, %g mm: %s\n", want.c_str(), degrees, h,
                        seen.c_str());
        }
    std::printf("lidos %d de %d\n", right, total);
    EXPECT_GE(right, total * 95 / 100);
}

TEST(StrokeOcr, OtherHersheyFontsRead)
{
    // The duplex and the Roman simplex faces, upright, with numeric sizes.
    for (const char* face : {"futuram", "rowmans"}) {
        SCOPED_TRACE(face);
        const HersheyFont font(face);
        ASSERT_TRUE(font.ok());
        for (const char* label : {"COSTAS 40", "MANGA LONGA 38", "BOLSO FRENTE P", "PUNHO GG"}) {
            SCOPED_TRACE(label);
            std::string want = label;
            want.insert(want.rfind(' '), " TAM");
            EXPECT_EQ(
                texts(StrokeOcr::readBlocks(font.draw(label, {0, 0}, 6, 0, kTracking, kSpace))),
                std::vector<std::string>{want});
        }
    }
}

TEST(StrokeOcr, DebugTrace)
{
    // Axis-aligned strokes only: the angle 0 and three quarter turns are tried.
    const StrokeOcr::Strokes strokes = draw("ELT", {0, 0}, 5);
    ::testing::internal::CaptureStderr();
    StrokeOcr::readBlocks(strokes);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::setenv("ZQ_OCR_DEBUG", "1", 1);
    ::testing::internal::CaptureStderr();
    StrokeOcr::readBlocks(strokes);
    const std::string trace = ::testing::internal::GetCapturedStderr();
    ::unsetenv("ZQ_OCR_DEBUG");
    EXPECT_NE(trace.find("linha 'ELT' h=5.0 nota="), std::string::npos) << trace;
    std::vector<std::string> angles;
    for (std::size_t at = trace.find("ang="); at != std::string::npos;
         at = trace.find("ang=", at + 1))
        angles.push_back(trace.substr(at + 4, trace.find(' ', at) - at - 4));
    EXPECT_EQ(angles, (std::vector<std::string>{"0", "90", "180", "270"})) << trace;
    EXPECT_NE(trace.find(" [ELT]"), std::string::npos);
}

// The grid of the block joining against the plain rule over every pair, on seeded scenes of
// boxes of mixed sizes (letters, marks, a few long strokes).
TEST(StrokeOcr, BlockGridMatchesAllPairs)
{
    std::mt19937 rng(7);
    for (int scene = 0; scene < 40; ++scene) {
        std::uniform_real_distribution<double> where(0, 200), size(0, 8);
        std::vector<geom::Bounds> boxes;
        const int n = 50 + scene * 10;
        for (int i = 0; i < n; ++i) {
            const double x = where(rng), y = where(rng) / 2;
            const double w = rng() % 10 == 0 ? 35 : size(rng), h = rng() % 7 == 0 ? 0 : size(rng);
            boxes.push_back({x, y, x + w, y + h});
        }
        std::vector<int> parent(n);
        for (int i = 0; i < n; ++i)
            parent[i] = i;
        const auto find = [&](int i) {
            while (parent[i] != i)
                i = parent[i];
            return i;
        };
        const auto side = [](const geom::Bounds& b) {
            return std::max(b.maxX - b.minX, b.maxY - b.minY);
        };
        const auto within = [](const geom::Bounds& a, const geom::Bounds& b) {
            return a.minX >= b.minX && a.maxX <= b.maxX && a.minY >= b.minY && a.maxY <= b.maxY;
        };
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const geom::Bounds &a = boxes[i], &b = boxes[j];
                const double sa = side(a), sb = side(b);
                const bool aSmaller = sa < sb;
                if (std::max(sa, sb) > 4 * std::max(std::min(sa, sb), 1e-9) &&
                    !(aSmaller ? within(a, b) : within(b, a)))
                    continue;
                const double v = std::max(a.minY, b.minY) - std::min(a.maxY, b.maxY);
                const double hg = std::max(a.minX, b.minX) - std::min(a.maxX, b.maxX);
                if (1.6 * std::max(sa, sb) > std::max(v, hg))
                    parent[find(i)] = find(j);
            }
        std::vector<std::vector<int>> want;
        std::vector<int> slot(n, -1);
        for (int i = 0; i < n; ++i) {
            int& k = slot[find(i)];
            if (k < 0) {
                k = static_cast<int>(want.size());
                want.emplace_back();
            }
            want[k].push_back(i);
        }
        bool exhausted = true;
        EXPECT_EQ(ocr_detail::joinBlocks(boxes, 1 << 30, exhausted), want) << scene;
        EXPECT_FALSE(exhausted);
    }
    bool exhausted = false;
    const std::vector<geom::Bounds> piled(2000, geom::Bounds{0, 0, 1, 1});
    EXPECT_TRUE(ocr_detail::joinBlocks(piled, 100000, exhausted).empty());
    EXPECT_TRUE(exhausted);
}

} // namespace
} // namespace core
