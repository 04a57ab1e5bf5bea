/*
 * Runs detectBoard on painted scenes and on bare or degenerate images, and compares the
 * straightened image, its scale, the board kind, the message and the outline with known values. A
 * scene carries the photo together with the boardToPhoto mapping it was painted through, so the
 * true corners can be computed instead of typed in. Options choose which search runs, which lets
 * the dark-outline fallback be tested apart from the two board searches. measureSemicircles is
 * also called directly on a hand-made mask, and vectorize is run on poor results to show that it
 * finds nothing there.
 */
#include "digitize/board.h"

#include "digitize/testing/photos.h"
#include "digitize/testing/printers.h"
#include "digitize/vectorize.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace digitize;
using namespace digitize::fixtures;

namespace {

// Cached because two tests use the same photo, so nobody may modify it. The strip's long edges run
// parallel to the panel's own top edge, which makes them rivals for it in the edge search.
const Scene& panelWithStrip()
{
    // A long light piece whose straight lower edge faces the middle, 3 cm inside the top edge.
    return cached<Scene>("panel-strip", [] {
        std::vector<PaperPiece> pieces = panelScenePieces();
        pieces.push_back(rectanglePiece(8, 3, 125, 8));
        return panelScene(pieces);
    });
}

// The board corners in photo pixels (pixel centres at whole numbers).
QPolygonF trueCorners(const Scene& s, double w, double h)
{
    // QPainter coordinates put the centre of the first pixel at 0.5, detection puts it at 0. A
    // corner painted at 100.5 is therefore expected at 100; without the shift each corner would be
    // about 0.7 px off, close to the 1 px tolerance.
    QPolygonF out;
    for (const QPointF& q : rectangleCm(0, 0, w, h))
        out << s.boardToPhoto.map(q) - QPointF(0.5, 0.5);
    return out;
}

void expectCorners(const QPolygonF& found, const QPolygonF& truth, double tolerance)
{
    // ASSERT returns from this helper before the loop can index a polygon that is too short, but
    // the calling test goes on. Corners are compared by index, so their order and starting corner
    // must match rectangleCm as well.
    ASSERT_EQ(found.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(QLineF(found[i], truth[i]).length(), tolerance);
    }
}

// As the tests below show, 1 limits the search to the semicircle board and 2 to the plain panel,
// while 0 finds the plain panel too.
Options withBoardType(int type)
{
    Options o;
    o.boardType = type;
    return o;
}

} // namespace

TEST(DetectBoard, SemicircleBoardAtAnAngle)
{
    const Scene& s = sharedSemicircleScene();
    const Result r = detectBoard(s.photo, Options{});
    // At 20 px per cm this is 129.2 × 71.6 cm: about 1.4 cm is cut from each side of the 132.02 ×
    // 74.4 cm rectangle.
    EXPECT_EQ(r.image.size(), QSize(2584, 1432));
    EXPECT_EQ(r.image.format(), QImage::Format_RGB888);
    EXPECT_EQ(r.pxPerCm, 20.0);
    EXPECT_TRUE(r.boardFound);
    EXPECT_TRUE(r.semicirclesOk);
    EXPECT_FALSE(r.plainBoard);
    EXPECT_NEAR(r.semicircleXCm, 2.40, 0.01);
    EXPECT_NEAR(r.semicircleYCm, 2.40, 0.01);
    EXPECT_EQ(
        r.message,
        "Quadro achado pela faixa branca; semicírculos medem 2.40 × 2.40 cm (gabarito: 2.40 cm).");
    expectCorners(r.boardOutline, trueCorners(s, templateW, templateH), 1.0);
    EXPECT_TRUE(r.outlines.empty());
    EXPECT_EQ(r.dropped, 0);

    // The edge search is seeded: the same photo gives the same board.
    const Result again = detectBoard(s.photo, Options{});
    EXPECT_EQ(again.boardOutline, r.boardOutline);
    EXPECT_EQ(again.image, r.image);
}

TEST(DetectBoard, HalfDiscsOfTheWrongSizeAreReported)
{
    // 0.04 cm too large, under 2 %, already clears semicirclesOk. The board itself still counts as
    // found and the measured size is still reported.
    const Scene s = semicircleBoardScene(2.44);
    const Result r = detectBoard(s.photo, Options{});
    EXPECT_TRUE(r.boardFound);
    EXPECT_FALSE(r.semicirclesOk);
    EXPECT_NEAR(r.semicircleXCm, 2.44, 0.01);
    EXPECT_NEAR(r.semicircleYCm, 2.44, 0.01);
    EXPECT_EQ(r.message, "Quadro achado pela faixa branca, mas os semicírculos não deram a medida "
                         "esperada (2.44 × 2.44 cm): confira uma medida depois.");
}

TEST(DetectBoard, PlainPanel)
{
    const Scene& s = panelWithStrip();
    for (int type : {0, 2}) {
        SCOPED_TRACE(type);
        const Result r = detectBoard(s.photo, withBoardType(type));
        // 139.8 × 82.3 cm at 20 px per cm, so 0.6 cm is cut from each side of the 141 × 83.5 cm
        // panel, less than on the semicircle board.
        EXPECT_EQ(r.image.size(), QSize(2796, 1646));
        EXPECT_EQ(r.pxPerCm, 20.0);
        EXPECT_TRUE(r.boardFound);
        EXPECT_TRUE(r.plainBoard);
        EXPECT_FALSE(r.semicirclesOk);
        EXPECT_EQ(r.semicircleXCm, 0.0);
        EXPECT_EQ(r.message, "Quadro liso achado pela borda do painel (141.0 × 83.5 cm). Confira "
                             "uma medida na primeira vez.");
        // The corners are the panel's, not those of the strip lying on it.
        expectCorners(r.boardOutline, trueCorners(s, panelW, panelH), 1.0);
    }
}

TEST(DetectBoard, BoardTypeLimitsTheSearch)
{
    // Only the semicircle board is looked for on a panel photo: the strip search refuses the
    // panel's one-sided edges, and the dark outline is the fallback.
    const Result onPanel = detectBoard(panelWithStrip().photo, withBoardType(1));
    EXPECT_FALSE(onPanel.plainBoard);
    EXPECT_FALSE(onPanel.semicirclesOk);
    // The fallback reports no corners, so code that reads boardOutline must accept an empty
    // polygon even after a board was found.
    EXPECT_TRUE(onPanel.boardOutline.isEmpty());

    // Only the plain panel is looked for: the half-discs are never measured.
    const Result onSemicircles = detectBoard(sharedSemicircleScene().photo, withBoardType(2));
    EXPECT_FALSE(onSemicircles.semicirclesOk);
    EXPECT_EQ(onSemicircles.semicircleXCm, 0.0);
    EXPECT_EQ(onSemicircles.semicircleYCm, 0.0);
}

TEST(DetectBoard, WithoutBoardTheScaleComesFromTheWidth)
{
    struct Case
    {
        int width;
        double pxPerCm;
    };
    // The photo's width is taken as 132.02 cm. 1980 px give about 15 px per cm; 100 px would give
    // 0.76, which is raised to the minimum of 1.
    for (const Case c : {Case{1980, 1980 / 132.02}, Case{100, 1.0}}) {
        SCOPED_TRACE(c.width);
        QImage photo(c.width, 60, QImage::Format_RGB32);
        photo.fill(Qt::darkGray);
        Options o;
        o.useBoard = false;
        const Result r = detectBoard(photo, o);
        EXPECT_EQ(r.image, photo);
        EXPECT_FALSE(r.boardFound);
        EXPECT_DOUBLE_EQ(r.pxPerCm, c.pxPerCm);
        EXPECT_TRUE(r.message.isEmpty());
    }
}

TEST(DetectBoard, DarkOutlineFallback)
{
    struct Case
    {
        const char* name;
        QRect dark;
        bool found;
    };
    // The photo is 1000 × 700, so the refused regions cover 25 % of the width and 24 % of the
    // height. Each fails on one side only, which shows that both limits are checked.
    const Case cases[] = {
        {"dark region across most of the photo", QRect(100, 80, 800, 520), true},
        {"dark region narrower than 30 %", QRect(100, 80, 250, 520), false},
        {"dark region lower than 30 %", QRect(100, 80, 800, 170), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage photo(1000, 700, QImage::Format_RGB888);
        photo.fill(QColor(230, 230, 225));
        {
            // The inner scope ends the painter before addNoise changes the pixels of the same
            // image.
            QPainter p(&photo);
            p.fillRect(c.dark, QColor(30, 30, 30));
        }
        addNoise(photo, 6, 9);
        // A dark rectangle on a light floor is a plain panel as well: look for the semicircle
        // board only, so that the fallback is what is left.
        const Result r = detectBoard(photo, withBoardType(1));
        EXPECT_EQ(r.boardFound, c.found);
        if (c.found) {
            // The fallback gives one fixed size, 121.5 × 64 cm at 20 px per cm, whatever the
            // photo's size: the all-black 1200 × 900 photo below gets it too.
            EXPECT_EQ(r.image.size(), QSize(2430, 1280));
            EXPECT_EQ(r.pxPerCm, 20.0);
            EXPECT_EQ(r.message, "Faixa branca do quadro não achada; usado o contorno escuro. "
                                 "Confira uma medida depois.");
        } else {
            EXPECT_TRUE(r.message.isEmpty());
            // With no board found, the scale falls back to the photo's width, just as when
            // useBoard is off.
            EXPECT_DOUBLE_EQ(r.pxPerCm, 1000 / 132.02);
        }
    }
}

TEST(MeasureSemicircles, SpacingOfTheMaskChanges)
{
    ByteMask m;
    m.width = 2000;
    m.height = 20;
    m.data.assign(static_cast<std::size_t>(m.width) * m.height, 0);
    auto runs = [&](double length) {
        // Runs alternating 1 and 0 on the rows 3 to 5 below row 10.
        for (int y = 13; y <= 15; ++y)
            for (int x = 0; x < 2000; ++x)
                m.data[static_cast<std::size_t>(2000) * y + x] =
                    static_cast<std::uint8_t>(static_cast<int>(x / length) % 2);
    };
    runs(48.0);
    EXPECT_NEAR(measureSemicircles(m, true, 10, 1, 30, 900, 48.0), 48.0, 1e-9);
    // Two percent wider than expected, over forty half-discs.
    runs(49.0);
    // The error adds up along the line: the fortieth change lies at 1960, and 1960 / 48 rounds to
    // 41. Numbering the changes by the expected spacing alone would miscount the far ones.
    EXPECT_NEAR(measureSemicircles(m, true, 10, 1, 30, 1990, 48.0), 49.0, 0.05);
    // Up to 150 the changes lie at 48, 96 and 144: three on each line, nine in all. In the last
    // call the lines would be rows 21 to 23 of a mask with 20 rows.
    runs(48.0);
    // Fewer than 12 changes on the three lines.
    EXPECT_EQ(measureSemicircles(m, true, 10, 1, 30, 150, 48.0), 0.0);
    // Lines outside the mask are skipped.
    EXPECT_EQ(measureSemicircles(m, true, 18, 1, 30, 900, 48.0), 0.0);
}

TEST(DetectBoard, BadPhotosGiveAClearResult)
{
    struct Case
    {
        const char* name;
        QImage photo;
        QSize image;
        bool found;
    };
    // The QImage constructor leaves the pixels uninitialised, so each test photo has to be filled.
    QImage onePixel(1, 1, QImage::Format_RGB32);
    onePixel.fill(Qt::white);
    QImage white(1200, 900, QImage::Format_RGB888);
    white.fill(Qt::white);
    QImage black(1200, 900, QImage::Format_RGB888);
    black.fill(Qt::black);
    const Case cases[] = {
        {"empty", QImage(), QSize(0, 0), false},
        {"one pixel", onePixel, QSize(1, 1), false},
        {"all white", white, QSize(1200, 900), false},
        {"all black", black, QSize(2430, 1280), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Not const, since vectorize writes its outlines into the same result. The all-black photo
        // reaches it as a found board, the other three as plain photos.
        Result r = detectBoard(c.photo, Options{});
        EXPECT_EQ(r.image.size(), c.image);
        EXPECT_EQ(r.boardFound, c.found);
        EXPECT_GE(r.pxPerCm, 1.0);
        vectorize(r, Options{}, {});
        EXPECT_TRUE(r.outlines.empty());
        EXPECT_TRUE(r.notches.empty());
    }
}

TEST(DetectBoard, HugePhotoIsShrunkFirst)
{
    // 108 megapixels: shrunk by 3 to 4000 × 3000 before anything else.
    QImage huge(12000, 9000, QImage::Format_Grayscale8);
    huge.fill(100);
    Options noBoard;
    noBoard.useBoard = false;
    const Result plain = detectBoard(huge, noBoard);
    EXPECT_EQ(plain.image.size(), QSize(4000, 3000));
    EXPECT_EQ(plain.image.pixel(10, 10), qRgb(100, 100, 100));
    // The scale comes from the shrunk width, about 30.3 px per cm, so it fits the image that is
    // returned and not the photo handed in.
    EXPECT_DOUBLE_EQ(plain.pxPerCm, 4000 / 132.02);

    Result r = detectBoard(huge, Options{});
    EXPECT_LE(static_cast<long long>(r.image.width()) * r.image.height(), maxPhotoPixels);
    vectorize(r, Options{}, {});
    EXPECT_TRUE(r.outlines.empty());
}
