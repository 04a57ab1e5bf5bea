/*
 * Runs the digitizing on drawn scenes whose outlines, corners and notch mouths are known in
 * centimetres, and compares what comes back with the drawing. Some tests go through detectBoard
 * first and take the scale from it; others hand a flat scene straight to vectorize or
 * segmentPieces at 20 px/cm, and one feeds addNotchCandidates by hand. Three frames meet here:
 * scenes in centimetres, outlines and notches in photo pixels with y downwards, and pattern pieces
 * in millimetres with y up, so most comparisons first scale or flip one side. Outlines and notches
 * are parallel lists, and several checks use the index of one in the other.
 */
#include "digitize/vectorize.h"

#include "core/geometry/geom.h"
#include "digitize/board.h"
#include "digitize/internal/plane.h"
#include "digitize/notches.h"
#include "digitize/testing/photos.h"
#include "digitize/testing/printers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace digitize;
using namespace digitize::fixtures;

namespace {

// Takes the place of detectBoard for scenes drawn without a board: image and scale are all that
// vectorize needs. The scale has to be the one the scene was drawn at, since limits given in
// centimetres are turned into pixels with it.
Result rectified(const Scene& s, double pxPerCm = 20.0)
{
    Result r;
    r.image = s.photo;
    r.pxPerCm = pxPerCm;
    return r;
}

int countOf(const QString& text, const QString& what)
{
    return static_cast<int>(text.count(what));
}

// The sign of signedArea follows the direction in which the points run, so it is dropped and
// outlines of either direction compare alike. The result is in the square of the input's unit.
double area(const QPolygonF& p)
{
    std::vector<core::Vec2> v;
    for (const QPointF& q : p)
        v.push_back({q.x(), q.y()});
    return std::fabs(core::geom::signedArea(v));
}

// How a digitized piece (millimetres, y up, in the frame of the rectified image) compares
// with the drawn piece, brought into the same frame in millimetres.
void expectMatches(const pattern::PieceOutline& piece, const QPolygonF& truthMm,
                   const std::vector<QPointF>& cornersMm, double tolerance)
{
    // Negating y brings the piece back to the image's downward y, the frame in which truthMm and
    // cornersMm are given.
    QPolygonF got;
    for (const core::Vec2& v : piece.points)
        got << QPointF(v.x, -v.y);
    // The distance is taken both ways. Outline points against the drawing alone would pass an
    // outline that leaves out a lobe, as the points it does have lie on the true edge; the second
    // loop finds the lobe's own points far from the outline.
    double worst = 0.0;
    for (const QPointF& q : got)
        worst = std::max(worst, distanceToPolygon(q, truthMm));
    for (qsizetype i = 0; i < truthMm.size(); ++i)
        for (int j = 0; j < 8; ++j) {
            // Eight samples per edge, at 0, 1/8 and so on to 7/8; the end of an edge is the first
            // sample of the next, and the modulo closes the polygon.
            const QPointF q =
                truthMm[i] + (truthMm[(i + 1) % truthMm.size()] - truthMm[i]) * (j / 8.0);
            worst = std::max(worst, distanceToPolygon(q, got));
        }
    EXPECT_LT(worst, tolerance);
    // Catches an even growth or shrinkage that the distance lets through: a 100 mm square grown by
    // 1 mm on each side stays within 1.5 mm everywhere, but its area ratio is 1.04.
    EXPECT_NEAR(area(got) / area(truthMm), 1.0, 0.01);
    // Corners are measured to the nearest vertex, not to the nearest edge, so a corner needs a
    // point of its own close by.
    for (const QPointF& c : cornersMm) {
        double nearest = 1e300;
        for (const QPointF& q : got)
            nearest = std::min(nearest, internal::length(q - c));
        EXPECT_LT(nearest, tolerance) << "corner " << c.x() << ", " << c.y();
    }
}

} // namespace

TEST(Vectorize, SemicircleBoardPhotoGivesThePiecesInMillimetres)
{
    const Scene& s = sharedSemicircleScene();
    Result r = detectBoard(s.photo, Options{});
    ASSERT_TRUE(r.semicirclesOk);
    vectorize(r, Options{}, {});
    ASSERT_EQ(r.outlines.size(), 3u);
    ASSERT_EQ(r.notches.size(), 3u);
    EXPECT_EQ(r.dropped, 0);
    int notches = 0;
    for (const auto& list : r.notches)
        notches += static_cast<int>(list.size());
    EXPECT_EQ(notches, 2);

    const std::vector<pattern::PieceOutline> pieces = toPatternPieces(r, "Foto");
    ASSERT_EQ(pieces.size(), 3u);
    // Image pixel (0, 0) is board point (1.36 cm, 1.36 cm): the crop starts at 104 px in a
    // canvas whose reference rectangle begins at 76.8 px, at 20 px/cm.
    const QPointF origin(13.6, 13.6);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const pattern::PieceOutline& piece = pieces[i];
        EXPECT_EQ(piece.name, "Foto " + std::to_string(i + 1));
        EXPECT_EQ(piece.quantity, 1);
        // Match the drawn piece by the centre of its box.
        const core::geom::Bounds b = core::geom::bbox(piece.points);
        // Negating the middle of the y range undoes the y-up flip, and adding origin moves from
        // the image's frame to the board's, where the drawn pieces lie.
        const QPointF centre = QPointF((b.minX + b.maxX) / 2, -(b.minY + b.maxY) / 2) + origin;
        const PaperPiece* drawn = nullptr;
        for (const PaperPiece& p : s.pieces)
            if (internal::length(p.outline.boundingRect().center() * 10.0 - centre) < 20.0)
                drawn = &p;
        ASSERT_NE(drawn, nullptr) << piece.name;
        SCOPED_TRACE(piece.name);
        QPolygonF truth;
        for (const QPointF& q : drawn->outline)
            truth << q * 10.0 - origin;
        std::vector<QPointF> corners;
        for (const QPointF& c : drawn->corners)
            corners.push_back(c * 10.0 - origin);
        expectMatches(piece, truth, corners, 1.5);

        // Each notch becomes a 6 mm line from the outline into the piece.
        ASSERT_EQ(piece.innerLines.size(), static_cast<std::size_t>(drawn->notches));
        // The 6 mm length is the same whichever way the line points, so the containment of its far
        // end is what proves that it runs inwards.
        for (const auto& line : piece.innerLines) {
            ASSERT_EQ(line.size(), 2u);
            EXPECT_NEAR((line[1] - line[0]).length(), 6.0, 1e-9);
            EXPECT_TRUE(core::geom::contains(piece.points, line[1]));
        }
    }
}

TEST(Vectorize, PlainPanelPhoto)
{
    Result r = detectBoard(sharedPanelScene().photo, Options{});
    ASSERT_TRUE(r.plainBoard);
    EXPECT_EQ(r.image.size(), QSize(2796, 1646));
    vectorize(r, Options{}, {});
    EXPECT_EQ(r.outlines.size(), 2u);
    EXPECT_EQ(r.dropped, 0);
}

TEST(SegmentPieces, AcceptanceRules)
{
    struct Case
    {
        const char* name;
        double wCm, hCm;
        std::vector<PaperPiece> pieces;
        int outlines;
        int dropped;
        // A count of 0 asserts that the text is absent; the short "separado" then rules out every
        // line containing that word.
        std::vector<std::pair<QString, int>> lines; // diagnostic text, times written
    };
    // In the first case the piece at x = -1 shows 10 × 15 = 150 cm² and counts as dropped, the one
    // at y = -1 shows 5 × 10 = 50 cm² and is only logged, and the one at the lower edge shows 2 ×
    // 1 = 2 cm² and leaves no line. In the last case the sheet covers 28 × 18 = 504 of 600 cm², 84
    // % of the photo.
    const Case cases[] = {
        {"pieces touching the photo's edge",
         60,
         40,
         {rectanglePiece(-1, 10, 11, 15), rectanglePiece(30, -1, 5, 11),
          rectanglePiece(40, 39, 2, 1.5), rectanglePiece(25, 15, 20, 15)},
         1,
         1,                          // only the one over 100 cm²
         {{"encosta na borda", 2}}}, // not for the one under 4 cm²
        {"two squares joined by a narrow bridge",
         40,
         25,
         {rectanglePiece(5, 5, 10, 10), rectanglePiece(15, 9.5, 4, 1),
          rectanglePiece(19, 5, 10, 10)},
         2,
         0,
         {{"separado em 2 moldes encostados", 1}}},
        {"a square with a small lobe",
         40,
         25,
         {rectanglePiece(5, 5, 10, 10), rectanglePiece(15, 9.5, 2, 1), rectanglePiece(17, 8, 4, 4)},
         1,
         0,
         {{"separado", 0}}},
        {"thin and wide strips",
         110,
         24,
         {rectanglePiece(5, 3, 100, 1), rectanglePiece(5, 10, 100, 5)},
         1,
         0,
         {{"rejeitado: compacidade", 1}}},
        {"two squares joined by a neck more than half as wide as they are",
         45,
         25,
         {rectanglePiece(5, 5, 12, 12), rectanglePiece(17, 8, 4, 6), rectanglePiece(21, 5, 12, 12)},
         1,
         0,
         {{"separado", 0}}},
        {"a light region over most of the photo",
         30,
         20,
         {rectanglePiece(1, 1, 28, 18)},
         0,
         0,
         {{"rejeitado: grande demais", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scene s = flatScene(c.wCm, c.hCm, c.pieces);
        const Segmentation seg = segmentPieces(s.photo, 30.0, 20.0, {}, 0.18);
        EXPECT_EQ(seg.outlines.size(), c.outlines);
        EXPECT_EQ(seg.dropped, c.dropped);
        for (const auto& [text, times] : c.lines)
            EXPECT_EQ(countOf(seg.log, text), times) << text.toStdString() << "\n"
                                                     << seg.log.toStdString();
        EXPECT_TRUE(seg.log.startsWith("[abertura] raio=3px papel: "));
        // The whole text of the run is found in the shared log because it was appended last, and
        // trimming takes the oldest text first.
        EXPECT_TRUE(diagnosticLog().contains(seg.log));
    }
}

TEST(Vectorize, FindsOnceAVNotchCutIntoACurvedArmhole)
{
    // White paper bodices turned on the table, the notch (0.5 cm deep, 0.4 cm wide) at
    // different places of armholes of different sizes: where a point of the outline fell across
    // the notch's mouth, the edge snap drew it into the notch and the notch went unseen, or
    // the two sides of that point each reported it.
    struct Case
    {
        double armW, armH; // cm
        double at;         // place of the notch along the armhole, 0 to 1
        double degrees;
    };
    const Case cases[] = {{8, 10, 0.2, 25}, {8, 10, 0.3, 8}, {6, 8, 0.3, 8},  {5, 7, 0.3, 8},
                          {5, 7, 0.5, 25},  {4, 6, 0.3, 8},  {4, 6, 0.5, 20}, {3.5, 5, 0.5, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.armW << " x " << c.armH << " at " << c.at << ", "
                                        << c.degrees << " degrees");
        const Scene s =
            flatScene(45, 45, {armholePiece(10, 8, 24, 30, c.armW, c.armH, c.degrees, c.at)}, 20.0,
                      whitePaper());
        Result r = rectified(s);
        vectorize(r, Options{}, {});
        ASSERT_EQ(r.outlines.size(), 1u);
        ASSERT_EQ(r.notches[0].size(), 1u);
        const Notch& notch = r.notches[0][0];
        // Scene centimetres to photo pixels, the unit of notch positions; the 4 px allowed below
        // are then 0.2 cm.
        const QPointF mouth = s.pieces[0].notchMouths[0] * 20.0;
        EXPECT_LT(internal::length(notch.position - mouth), 4.0) << "within 2 mm";
        // The notch is drawn 0.5 cm, or 10 px, deep, so at least half of that has to be found.
        EXPECT_GT(internal::length(notch.depth), 5.0);
        // Position plus depth is the notch's tip, divided by 20 because the drawn outline is in
        // centimetres. A depth pointing out of the piece would pass the length check but not this
        // one.
        EXPECT_TRUE(s.pieces[0].outline.containsPoint((notch.position + notch.depth) / 20.0,
                                                      Qt::OddEvenFill))
            << "into the piece";
    }
}

TEST(Vectorize, PiecesTouchingCornerToEdgeComeOutApartWithoutNotches)
{
    // The closing fills the narrow wedge between the second piece's side and the first one's
    // edge, which made the contact a neck too deep to split at 0.6 cm.
    for (double degrees : {8.0, 16.0, 25.0}) {
        SCOPED_TRACE(degrees);
        const Scene s =
            flatScene(65, 45, cornerOnEdge(5, 8, 26, 20, 22, 16, degrees), 20.0, whitePaper());
        Result r = rectified(s);
        vectorize(r, Options{}, {});
        ASSERT_EQ(r.outlines.size(), 2u);
        for (const PaperPiece& piece : s.pieces) {
            // The one outline around the piece's centre, as large as the piece.
            const QPointF centre = piece.outline.boundingRect().center() * 20.0;
            // Collecting all matches, instead of stopping at the first, also shows an outline that
            // covers both pieces or a piece traced twice.
            std::vector<std::size_t> around;
            for (std::size_t i = 0; i < r.outlines.size(); ++i)
                if (r.outlines[i].containsPoint(centre, Qt::OddEvenFill))
                    around.push_back(i);
            ASSERT_EQ(around.size(), 1u);
            // 400 is 20², the square pixels in a square centimetre.
            EXPECT_NEAR(area(r.outlines[around[0]]) / (area(piece.outline) * 400.0), 1.0, 0.015);
            EXPECT_EQ(r.notches[around[0]].size(), 0u);
        }
    }
}

TEST(Vectorize, NotchesOnlyWhenAskedFor)
{
    const Scene s = flatScene(50, 35, {notchedRectangle(10, 8, 30, 20, {10.0}, {12.0})});
    for (bool find : {true, false}) {
        SCOPED_TRACE(find);
        Result r = rectified(s);
        Options o;
        o.findNotches = find;
        vectorize(r, o, {});
        ASSERT_EQ(r.outlines.size(), 1u);
        // With the search off there is still one list per outline, only empty, so indexing notches
        // by outline stays valid.
        ASSERT_EQ(r.notches.size(), 1u);
        EXPECT_EQ(r.notches[0].size(), find ? 2u : 0u);
    }
}

TEST(AddNotchCandidates, KeepsCandidatesAwayFromFoundNotches)
{
    const double p = 20.0;
    struct Case
    {
        const char* name;
        QPointF position;
        double depthCm;
        bool added;
    };
    // With the found notch at (100, 100) and 20 px/cm, the first candidate is 10 px or 0.5 cm away
    // and the others 30 px or 1.5 cm. The first is the deepest, so only its distance can refuse
    // it; the last two share a position, so only depth, 4 px against 2 px, tells them apart.
    const Case cases[] = {
        {"half a centimetre from a notch", QPointF(110, 100), 0.3, false},
        {"a centimetre and a half away", QPointF(130, 100), 0.2, true},
        {"too shallow", QPointF(130, 100), 0.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Notch> notches(1);
        notches[0].position = QPointF(100, 100);
        Notch candidate;
        candidate.position = c.position;
        candidate.depth = QPointF(0, c.depthCm * p);
        addNotchCandidates(notches, {candidate}, p, 0.3);
        EXPECT_EQ(notches.size(), c.added ? 2u : 1u);
    }
}

TEST(Vectorize, ReportsProgress)
{
    const Scene s = flatScene(
        60, 30,
        {rectanglePiece(3, 3, 15, 15), discPiece(QPointF(30, 12), 7), lPiece(42, 4, 14, 20, 6)});
    Result r = rectified(s);
    std::vector<int> seen;
    vectorize(r, Options{}, [&](int v) { seen.push_back(v); });
    ASSERT_EQ(r.outlines.size(), 3u);
    // Has to stop the test on failure, since the iterators begin() + 4 and end() - 5 below would
    // leave a shorter list.
    ASSERT_GE(seen.size(), 8u);
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 4), (std::vector<int>{4, 18, 25, 31}));
    EXPECT_EQ(std::vector<int>(seen.end() - 5, seen.end()),
              (std::vector<int>{85, 93, 96, 100, 100}));
    // Only the first four and last five values are fixed; those between need only not fall. Equal
    // neighbours are allowed, as the closing 100 comes twice.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(Vectorize, NothingToLookAt)
{
    // The image is null here, so the stale outline and notch list must go, while dropped keeps its
    // 5 and progress is not called.
    Result r;
    r.outlines.push_back(QPolygonF{} << QPointF(0, 0) << QPointF(1, 0) << QPointF(1, 1));
    r.notches.emplace_back();
    r.dropped = 5;
    r.pxPerCm = 20;
    std::vector<int> seen;
    vectorize(r, Options{}, [&](int v) { seen.push_back(v); });
    EXPECT_TRUE(r.outlines.empty());
    EXPECT_TRUE(r.notches.empty());
    EXPECT_EQ(r.dropped, 5);
    EXPECT_TRUE(seen.empty());

    // One pixel under the 10 px minimum but not null, so the run does go through: it reports 100
    // and overwrites the 5 left in dropped with 0. Seen was still empty, so it holds this run's
    // values alone.
    r.image = QImage(9, 40, QImage::Format_RGB888);
    r.image.fill(Qt::white);
    vectorize(r, Options{}, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, std::vector<int>{100});
    EXPECT_EQ(r.dropped, 0);
}
