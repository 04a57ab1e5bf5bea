/*
 * Checks the image routines on small made-up images whose right answers can be worked out by hand,
 * come from reference colours, or are computed by a slower method. The helpers at the top build
 * the inputs: grey images from a repeating list of levels, masks from rows of text, and a noisy
 * photo with a plain frame around a rectangle. Opening and closing are compared with a brute-force
 * window, and the colour cache with the direct conversion. The tests share no state.
 */
#include "digitize/image_ops.h"
#include "digitize/testing/photos.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace digitize;

namespace {

// The levels repeat in row-major order over the whole image, so rows are alike when the width is a
// multiple of the list's length. The list must not be empty.
QImage greyOf(int w, int h, const std::vector<int>& levels)
{
    QImage g(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.scanLine(y)[x] =
                static_cast<uchar>(levels[(static_cast<std::size_t>(y) * w + x) % levels.size()]);
    return g;
}

// Erosion or dilation by the (2r + 1)² square, the window cut off at the image border.
BitMask referenceMorphology(const BitMask& m, int W, int H, int r, bool erode)
{
    BitMask out(m.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool all = true;
            bool any = false;
            for (int v = std::max(0, y - r); v <= std::min(H - 1, y + r); ++v)
                for (int u = std::max(0, x - r); u <= std::min(W - 1, x + r); ++u) {
                    const bool b = m.test(static_cast<std::size_t>(W) * v + u);
                    all = all && b;
                    any = any || b;
                }
            if (erode ? all : any)
                out.set(static_cast<std::size_t>(W) * y + x);
        }
    return out;
}

BitMask maskFrom(const std::vector<std::string>& rows)
{
    const int W = static_cast<int>(rows[0].size());
    BitMask m(rows.size() * W);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (int x = 0; x < W; ++x)
            if (rows[y][x] == '#')
                m.set(y * W + x);
    return m;
}

// The rectangle covers x 20 to 79 and y 20 to 59, which leaves a frame 20 px wide. The band that
// backgroundLab reads, 3 % of 80 px, lies well inside that frame.
QImage photoWithBorder(QColor border, QColor inside)
{
    QImage img(100, 80, QImage::Format_RGB888);
    img.fill(border);
    {
        QPainter p(&img);
        p.fillRect(QRect(20, 20, 60, 40), inside);
    }
    fixtures::addNoise(img, 6, 5);
    return img;
}

double meanGrey(const QImage& g, const QRect& r)
{
    double s = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            s += g.constScanLine(y)[x];
    return s / (r.width() * r.height());
}

} // namespace

TEST(Otsu, ThresholdOfHistograms)
{
    struct Case
    {
        const char* name;
        QImage grey;
        int expected;
    };
    // In the last case seven of the ten levels are dark (10 to 20) and three bright (200 to 210).
    // Each threshold from 20 to 199 makes that same split, so the lowest, 20, is expected.
    const Case cases[] = {
        {"one level", greyOf(8, 8, {77}), 128},
        {"no pixels", QImage(0, 0, QImage::Format_Grayscale8), 128},
        // Every split between the two levels scores the same: the first one wins.
        {"two levels", greyOf(8, 8, {50, 200}), 50},
        {"dark majority", greyOf(10, 10, {10, 10, 10, 20, 200, 210, 10, 20, 15, 205}), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(otsuThreshold(c.grey), c.expected);
    }
}

TEST(Separability, FromFlatToSplit)
{
    EXPECT_EQ(separability(greyOf(8, 8, {90})), 0.0);
    // The measure samples even x and y. With each level doubled, columns 0, 2, 4, 6 read 0, 255,
    // 0, 255; the list {0, 255} would show them a flat image.
    EXPECT_NEAR(separability(greyOf(8, 8, {0, 0, 255, 255})), 1.0, 1e-12);
    // The even columns read 0, 60, 140 and 230, mean 107.5. Splitting after 60 gives 77.5² =
    // 6006.25 between the classes against 7468.75 in total, about 0.80.
    const double noisy = separability(greyOf(16, 16, {0, 40, 60, 100, 140, 200, 230, 255}));
    EXPECT_GT(noisy, 0.5);
    EXPECT_LT(noisy, 1.0);
}

TEST(StretchContrast, MapsTheFiveToNinetyFivePercentBand)
{
    // A flat image has no band to stretch. The expected 99 (25500 / 256, truncated) is what the
    // ramp's formula below gives for lo = 0 and hi = 255.
    const QImage flat = stretchContrast(greyOf(4, 4, {100}));
    EXPECT_EQ(flat.constScanLine(0)[0], 100 * 255 / 256);

    // Levels 0..99 once each: lo = 4 (5 % reached), hi = 94.
    std::vector<int> ramp(100);
    for (int i = 0; i < 100; ++i)
        ramp[i] = i;
    const QImage s = stretchContrast(greyOf(100, 1, ramp));
    EXPECT_EQ(s.constScanLine(0)[0], 0);
    EXPECT_EQ(s.constScanLine(0)[4], 0);
    // The divisor is hi - lo + 1 = 91, so level 50 becomes 46 * 255 / 91 = 128. Level 99 would
    // reach 266 and is held at 255.
    EXPECT_EQ(s.constScanLine(0)[50], (50 - 4) * 255 / 91);
    EXPECT_EQ(s.constScanLine(0)[99], 255);
}

TEST(RgbToLab, ReferenceColours)
{
    struct Case
    {
        std::uint8_t r, g, b;
        float L, a, bb;
    };
    const Case cases[] = {
        {255, 255, 255, 100.0f, 0.0f, 0.0f},
        {0, 0, 0, 0.0f, 0.0f, 0.0f},
        {255, 0, 0, 53.24f, 80.09f, 67.20f},
        {0, 0, 255, 32.30f, 79.19f, -107.86f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        float L, a, b;
        rgbToLab(c.r, c.g, c.b, L, a, b);
        EXPECT_NEAR(L, c.L, 0.05);
        EXPECT_NEAR(a, c.a, 0.1);
        EXPECT_NEAR(b, c.bb, 0.1);
    }
}

TEST(BackgroundLab, LightNeutralBorderOnly)
{
    Lab lab;
    EXPECT_FALSE(backgroundLab(QImage(19, 500, QImage::Format_RGB888), lab));
    EXPECT_TRUE(backgroundLab(photoWithBorder(QColor(235, 235, 230), Qt::blue), lab));
    EXPECT_NEAR(lab.L, 92.9, 0.5);
    // This border fails on lightness, the yellow one below on chroma; the white inside must not
    // count.
    EXPECT_FALSE(backgroundLab(photoWithBorder(QColor(40, 40, 40), Qt::white), lab));
    EXPECT_FALSE(backgroundLab(photoWithBorder(QColor(240, 220, 60), Qt::white), lab));
}

TEST(PaperGrey, PaperComesOutBright)
{
    struct Case
    {
        const char* name;
        QColor background;
        QColor paper;
    };
    const Case cases[] = {
        {"white paper on a dark board", QColor(40, 45, 50), QColor(236, 233, 224)},
        {"brown paper on a dark board", QColor(30, 30, 30), QColor(200, 160, 110)},
        {"blue paper on a white table", QColor(235, 235, 232), QColor(120, 150, 220)},
        {"pink paper on a white table", QColor(245, 245, 245), QColor(240, 190, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage g = paperGrey(photoWithBorder(c.background, c.paper));
        ASSERT_EQ(g.size(), QSize(100, 80));
        // Both rectangles stay clear of the edge between paper and background. The blue and pink
        // papers are darker than their tables, so plain grey levels would fail here.
        EXPECT_GT(meanGrey(g, QRect(30, 30, 40, 20)), meanGrey(g, QRect(2, 2, 10, 70)) + 60);
    }
}

TEST(Morphology, EqualsTheBruteForceSquareWindow)
{
    fixtures::Noise random{12345};
    auto next = [&] { return random.raw(); };
    for (int round = 0; round < 40; ++round) {
        // Sides from 1 px and r from 0 to 3 include windows larger than the image and the plain
        // copy at r = 0. Masks of up to 23 × 17 = 391 bits also make rows straddle the 64-bit
        // words.
        const int W = 1 + static_cast<int>(next() % 23);
        const int H = 1 + static_cast<int>(next() % 17);
        const int r = static_cast<int>(next() % 4);
        const unsigned density = 30 + next() % 50;
        BitMask m(static_cast<std::size_t>(W) * H);
        for (std::size_t i = 0; i < m.size(); ++i)
            if (next() % 100 < density)
                m.set(i);
        SCOPED_TRACE(testing::Message() << W << "x" << H << " r=" << r);
        const BitMask opened =
            referenceMorphology(referenceMorphology(m, W, H, r, true), W, H, r, false);
        const BitMask closed =
            referenceMorphology(referenceMorphology(m, W, H, r, false), W, H, r, true);
        // The comparison covers the stored words, so a stray bit set past the last pixel would
        // fail too.
        EXPECT_EQ(openMask(m, W, H, r), opened);
        EXPECT_EQ(closeMask(m, W, H, r), closed);
    }
}

TEST(Morphology, SmallFeatures)
{
    const BitMask lone = maskFrom({".....", ".....", "..#..", ".....", "....."});
    EXPECT_EQ(openMask(lone, 5, 5, 1).count(), 0u);
    // The 42 bits expected below are the full 6 × 7: the outer rows and columns survive the
    // erosion because window cells outside the image are ignored.
    const BitMask line =
        maskFrom({"######", "######", "######", "......", "######", "######", "######"});
    // A one-pixel gap between two bands is filled; a one-pixel line alone is opened away.
    EXPECT_EQ(closeMask(line, 6, 7, 1).count(), 42u);
    const BitMask thin = maskFrom({"......", "######", "......"});
    EXPECT_EQ(openMask(thin, 6, 3, 1).count(), 0u);
    // The window is cut off at the border: a corner pixel survives erosion when its in-image
    // window is set.
    const BitMask corner = maskFrom({"##...", "##...", "....."});
    EXPECT_TRUE(openMask(corner, 5, 3, 1).test(0));
}

TEST(SmallRoutines, BlurMedianAndFloodStep)
{
    std::vector<float> grid(16, 0.0f);
    grid[5] = 9.0f;
    boxBlur3(grid, 4, 4);
    EXPECT_FLOAT_EQ(grid[5], 1.0f);
    // The window of cell (2, 2) still has to see the original 9 at (1, 1), so a blur that read its
    // own fresh results would fail here.
    EXPECT_FLOAT_EQ(grid[10], 1.0f);
    EXPECT_FLOAT_EQ(grid[0], 0.0f); // border unchanged

    std::vector<float> odd{5, 1, 4};
    EXPECT_EQ(medianOf(odd), 4.0f);
    std::vector<float> even{4, 1, 3, 2};
    EXPECT_EQ(medianOf(even), 3.0f); // the upper median

    BitMask barrier(6);
    barrier.set(1);
    std::vector<std::uint8_t> visited(6, 0);
    std::vector<int> queue;
    const FloodStep step{3, barrier, visited, queue};
    step(1, 0); // barrier
    step(0, 1);
    step(0, 1); // visited already
    EXPECT_EQ(queue, std::vector<int>{3});
}

TEST(LabCache, SameValuesAsTheDirectConversion)
{
    LabCache cache;
    fixtures::Noise noise{3};
    for (int i = 0; i < 20000; ++i) {
        // Colours from a small palette with noise, so that both hits and collisions occur.
        const int base = 40 * (i % 6);
        const auto r = static_cast<std::uint8_t>(std::clamp(base + noise.next(20), 0, 255));
        const auto g = static_cast<std::uint8_t>(std::clamp(255 - base + noise.next(20), 0, 255));
        const auto b = static_cast<std::uint8_t>(std::clamp(base / 2 + noise.next(20), 0, 255));
        float L1, a1, b1, L2, a2, b2;
        cache.convert(r, g, b, L1, a1, b1);
        rgbToLab(r, g, b, L2, a2, b2);
        // Exact equality is meant: the cache promises the same values, not merely close ones.
        ASSERT_EQ(L1, L2);
        ASSERT_EQ(a1, a2);
        ASSERT_EQ(b1, b2);
    }
}
