#include "digitize/wand.h"

#include "core/geometry/geom.h"
#include "digitize/board.h"
#include "digitize/testing/photos.h"
#include "digitize/testing/printers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace digitize;
using namespace digitize::fixtures;

namespace {

constexpr double ppc = 20.0;

// A notched rectangle, a disc, and two rectangles that touch along 1 cm.
const Scene& wandScene()
{
    return cached<Scene>("wand", [] {
        return flatScene(70, 52,
                         {notchedRectangle(5, 5, 20, 15, {8.0}, {}), discPiece(QPointF(45, 14), 8),
                          rectanglePiece(5, 25, 15, 15), rectanglePiece(19.8, 39, 15, 10)});
    });
}

Result wandResult()
{
    Result r;
    r.image = wandScene().photo;
    r.pxPerCm = ppc;
    return r;
}

// Area of an outline in cm².
double areaCm2(const QPolygonF& outline)
{
    std::vector<core::Vec2> v;
    for (const QPointF& q : outline)
        v.push_back({q.x(), q.y()});
    return std::fabs(core::geom::signedArea(v)) / (ppc * ppc);
}

QPointF at(double xCm, double yCm)
{
    return QPointF(xCm, yCm) * ppc;
}

// The mean distance in cm from the points of each outline, one per pixel of its length, to the
// other outline.
double meanOutlineDistanceCm(const QPolygonF& a, const QPolygonF& b)
{
    double sum = 0.0;
    int count = 0;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (qsizetype i = 0; i < from->size(); ++i) {
            const QPointF p = (*from)[i];
            const QPointF q = (*from)[(i + 1) % from->size()];
            const int steps =
                std::max(1, static_cast<int>(std::hypot(q.x() - p.x(), q.y() - p.y())));
            for (int k = 0; k < steps; ++k, ++count)
                sum += distanceToPolygon(p + (q - p) * (static_cast<double>(k) / steps), *to);
        }
    return sum / count / ppc;
}

} // namespace

TEST(PickPieceAt, AddsThenReplacesThePieceUnderTheClick)
{
    Result r = wandResult();
    ASSERT_EQ(pickPieceAt(r, at(15, 12), Options{}), 0);
    ASSERT_EQ(r.outlines.size(), 1u);
    ASSERT_EQ(r.notches.size(), 1u);
    EXPECT_NEAR(areaCm2(r.outlines[0]), 300.0, 3.0);
    ASSERT_EQ(r.notches[0].size(), 1u);
    EXPECT_NEAR(r.notches[0][0].position.x(), 13 * ppc, 0.5 * ppc);

    ASSERT_EQ(pickPieceAt(r, at(45, 14), Options{}), 1);
    // The wand's outline is the simplified polygon, whose sides cut inside the circle.
    EXPECT_NEAR(areaCm2(r.outlines[1]), 3.14159265 * 64, 6.0);

    // A click inside an outline that is already there replaces it.
    r.outlines[0] = QPolygonF(QRectF(at(4, 4), at(26, 21)));
    r.notches[0].clear();
    ASSERT_EQ(pickPieceAt(r, at(10, 10), Options{}), 0);
    EXPECT_EQ(r.outlines.size(), 2u);
    EXPECT_NEAR(areaCm2(r.outlines[0]), 300.0, 3.0);
    EXPECT_EQ(r.notches[0].size(), 1u);
}

// Light that changes across a piece, as under a shadow, does not cut the piece: a click in its
// lit part gives the whole piece, of white paper as of a coloured fabric, on either board.
TEST(PickPieceAt, TakesTheWholePieceUnderAShadow)
{
    struct Case
    {
        const char* name;
        bool semicircle;
        std::size_t piece; // of shadedShirtScene
        QPointF clickCm;   // on the board
    };
    const Case cases[] = {{"semicircle board, white sleeve", true, 1, {68, 22}},
                          {"semicircle board, burgundy front", true, 0, {20, 20}},
                          {"plain panel, white sleeve", false, 1, {68, 22}},
                          {"plain panel, burgundy front", false, 0, {20, 20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene& s = cached<Scene>(c.semicircle ? "shaded semicircle" : "shaded panel",
                                       [&] { return shadedShirtScene(c.semicircle); });
        Result r = detectBoard(s.photo, Options{});
        ASSERT_EQ(r.semicirclesOk, c.semicircle);
        ASSERT_EQ(r.plainBoard, !c.semicircle);
        // The straightened photo begins 1.36 cm inside the semicircle board's reference
        // rectangle (half a half-disc and 0.2 cm), 0.6 cm inside the panel's edge.
        const QPointF origin = c.semicircle ? QPointF(1.36, 1.36) : QPointF(0.6, 0.6);
        QPolygonF piece;
        for (const QPointF& q : s.pieces[c.piece].outline)
            piece << (q - origin) * ppc;
        const int index = pickPieceAt(r, (c.clickCm - origin) * ppc, Options{});
        ASSERT_GE(index, 0);
        const QPolygonF& got = r.outlines[static_cast<std::size_t>(index)];
        EXPECT_NEAR(areaCm2(got) / areaCm2(piece), 1.0, 0.01);
        EXPECT_LT(meanOutlineDistanceCm(got, piece), 0.05);
    }
}

TEST(PickPieceAt, SeparatesPiecesThatTouch)
{
    Result r = wandResult();
    ASSERT_EQ(pickPieceAt(r, at(12, 32), Options{}), 0);
    EXPECT_NEAR(areaCm2(r.outlines[0]), 225.0, 5.0); // the first alone, not 375
    ASSERT_EQ(pickPieceAt(r, at(28, 44), Options{}), 1);
    EXPECT_NEAR(areaCm2(r.outlines[1]), 150.0, 5.0);
}

TEST(PickPieceAt, NothingUnderTheClick)
{
    Result r = wandResult();
    r.outlines.push_back(QPolygonF(QRectF(at(4, 4), at(26, 21))));
    r.notches.emplace_back();
    const std::vector<QPolygonF> before = r.outlines;
    EXPECT_EQ(pickPieceAt(r, at(60, 40), Options{}), -1); // the table
    EXPECT_EQ(r.outlines, before);
    EXPECT_EQ(r.notches.size(), 1u);

    Result empty;
    EXPECT_EQ(pickPieceAt(empty, QPointF(5, 5), Options{}), -1);
}

TEST(PickPieceAt, NotchesOnlyWhenAskedFor)
{
    Result r = wandResult();
    Options o;
    o.findNotches = false;
    ASSERT_EQ(pickPieceAt(r, at(15, 12), o), 0);
    EXPECT_TRUE(r.notches[0].empty());
}

TEST(RemovePieceAt, TakesTheFirstOutlineUnderThePoint)
{
    Result r;
    r.outlines = {QPolygonF(QRectF(0, 0, 100, 100)), QPolygonF(QRectF(50, 50, 100, 100))};
    r.notches = {{Notch{}}, {}};
    EXPECT_EQ(removePieceAt(r, QPointF(300, 300)), -1);
    EXPECT_EQ(r.outlines.size(), 2u);
    EXPECT_EQ(removePieceAt(r, QPointF(75, 75)), 0);
    ASSERT_EQ(r.outlines.size(), 1u);
    EXPECT_EQ(r.outlines[0].boundingRect(), QRectF(50, 50, 100, 100));
    ASSERT_EQ(r.notches.size(), 1u);
    EXPECT_TRUE(r.notches[0].empty());
}
