/*
 * Checks detectGrade on small drawings built from rectangles and triangles, comparing the group
 * and position recorded on each contour. The fixed cases cover ordering by area, labels that rule
 * out a nest, pairs just short of the joining limits, and padding or cutting of copy nests. The
 * last test runs random scenes against referenceRoots, a plain loop over all pairs that joins in
 * the same order, so that even the numbering of the nests can be compared. Contours that no nest
 * takes are expected to keep -1 for both values.
 */
#include "io/import/plt_grade.h"

#include "core/geometry/geom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace core::plt {
namespace {

// Centred on (cx, cy), so rectangles with one centre and growing sides lie inside one another like
// plotted sizes.
dxf::Contour rectangle(double cx, double cy, double w, double h)
{
    dxf::Contour c;
    c.closed = true;
    c.layer = "PEN1";
    c.points = {{cx - w / 2, cy - h / 2},
                {cx + w / 2, cy - h / 2},
                {cx + w / 2, cy + h / 2},
                {cx - w / 2, cy + h / 2}};
    return c;
}

// The right angle is at (x, y) and both legs are s long, so the area is half that of the box: area
// and box overlap are then separate conditions.
dxf::Contour triangle(double x, double y, double s)
{
    dxf::Contour c;
    c.closed = true;
    c.points = {{x, y}, {x + s, y}, {x, y + s}};
    return c;
}

// Lists (group, position) in contour order, including any copies appended by the padding.
std::vector<std::pair<int, int>> grades(const dxf::File& f)
{
    std::vector<std::pair<int, int>> out;
    for (const dxf::Contour& c : f.contours)
        out.emplace_back(c.gradeGroup, c.gradeIndex);
    return out;
}

TEST(PltGrade, OutlineArea)
{
    EXPECT_EQ(outlineArea(rectangle(0, 0, 10, 20)), 200);
    dxf::Contour clockwise = rectangle(5, 5, 4, 3);
    // Reversing the points turns the signed sum negative; the area must still be 12. The
    // coordinates are exact in binary, so plain equality works.
    std::reverse(clockwise.points.begin(), clockwise.points.end());
    EXPECT_EQ(outlineArea(clockwise), 12);
    EXPECT_EQ(outlineArea(dxf::Contour{}), 0);
    EXPECT_EQ(outlineArea(triangle(0, 0, 2)), 2);
}

TEST(PltGrade, SizeNestsAreOrderedSmallestFirst)
{
    dxf::File f;
    // Given out of order; a second shape elsewhere, in three sizes too.
    f.contours = {rectangle(0, 0, 104, 206), rectangle(0, 0, 100, 200), rectangle(0, 0, 108, 212),
                  triangle(500, 0, 100),     triangle(499, -1, 104),    triangle(498, -2, 108)};
    // The rectangle areas are 21424, 20000 and 22896, hence positions 1, 0 and 2. The triangles,
    // at 5000, 5408 and 5832, are already in order.
    detectGrade(f, 20);
    EXPECT_EQ(f.gradeCount, 3);
    EXPECT_EQ(grades(f),
              (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
}

// Two pieces plotted with their seam lines inside their cut lines: a nest, unless the label
// inside the cut line names one size; labels that name several sizes, or none, leave the grade.
TEST(PltGrade, ANestWhoseLabelStatesOneSizeIsOnePiece)
{
    const auto text = [](double x, double y, const char* s) {
        dxf::Text t;
        t.position = {x, y};
        t.text = s;
        return t;
    };
    const struct
    {
        const char* what;
        std::vector<dxf::Text> texts;
        int gradeCount;
    } rows[] = {
        {"no labels: a grade", {}, 2},
        {"names only: a grade", {text(0, 0, "FRENTE"), text(500, 0, "COSTAS")}, 2},
        {"name and size on each piece: no grade",
         {text(0, 10, "FRENTE"), text(0, -10, "TAM M"), text(500, 0, "COSTAS TAM M")},
         0},
        {"the size on one piece: the other is a grade of its own kind, too few nests",
         {text(0, 0, "FRENTE  TAM G  1/2")},
         0},
        {"sizes named one by one in the rings of a grade: a grade",
         {text(0, 0, "TAM P"), text(0, 101, "TAM M"), text(500, 0, "TAM P"),
          text(500, 101, "TAM M")},
         2},
        {"a size outside the piece: a grade", {text(0, 300, "TAM M"), text(500, 300, "TAM M")}, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        dxf::File f;
        // Each pair has areas 63000 and 56000, a ratio of about 0.89, with the smaller box wholly
        // inside the larger, so both pairs join and only the texts decide. The outer edge is at y
        // = 105 and the inner at y = 100: a text at y = 101 lies in the ring between them, one at
        // y = 300 outside both.
        f.contours = {rectangle(0, 0, 300, 210), rectangle(0, 0, 280, 200),
                      rectangle(500, 0, 300, 210), rectangle(500, 0, 280, 200)};
        f.texts = row.texts;
        detectGrade(f, 20);
        EXPECT_EQ(f.gradeCount, row.gradeCount);
    }
}

TEST(PltGrade, PairsThatDoNotJoin)
{
    const struct
    {
        const char* what;
        std::vector<dxf::Contour> contours;
        int gradeCount;
        // Expected values for the row's own contours only; those of the nests beside them are
        // appended in the loop.
        std::vector<std::pair<int, int>> grades;
    } rows[] = {
        {"a single nest is no grade", {}, 0, {}},
        {"areas in the ratio 0.5",
         {rectangle(0, 0, 100, 100), rectangle(0, 0, 100, 50)},
         2,
         {{-1, -1}, {-1, -1}}},
        {"boxes overlapping by 70 %",
         {rectangle(0, 0, 100, 100), rectangle(30, 0, 100, 100)},
         2,
         {{-1, -1}, {-1, -1}}},
        {"outlines under the least size",
         {rectangle(0, 0, 19.9, 10), rectangle(0, 0, 19.9, 10.5)},
         2,
         {{-1, -1}, {-1, -1}}},
    };
    // Each case sits beside the nests below: two of them where a grade is found, one otherwise.
    const std::vector<dxf::Contour> nests{rectangle(500, 0, 100, 100), rectangle(500, 0, 102, 102),
                                          rectangle(800, 0, 100, 100), rectangle(800, 0, 102, 102)};
    // Each row just misses one limit: 5000 / 10000 is under 0.55, an overlap of 7000 is under 0.75
    // * 10000, and a side of 19.9 is under 20. The nests beside them must still be numbered 0 and
    // 1, since single outlines use up no number.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        dxf::File f;
        f.contours = r.contours;
        // Without an expected grade only the first nest is added, and one nest alone must leave
        // the drawing unchanged.
        f.contours.insert(f.contours.end(), nests.begin(), nests.end() - (r.gradeCount ? 0 : 2));
        std::vector<std::pair<int, int>> want = r.grades;
        if (r.gradeCount)
            want.insert(want.end(), {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
        else
            want.insert(want.end(), {{-1, -1}, {-1, -1}});
        detectGrade(f, 20);
        EXPECT_EQ(f.gradeCount, r.gradeCount);
        EXPECT_EQ(grades(f), want);
    }
}

TEST(PltGrade, CopyNestsStandForEverySize)
{
    // A piece drawn twice at one place next to a nest of three sizes gets a third copy.
    dxf::File f;
    f.contours = {rectangle(0, 0, 100, 200), rectangle(0, 0, 104, 206), rectangle(0, 0, 108, 212),
                  rectangle(400, 0, 60, 60), rectangle(400, 0, 60, 60)};
    // The size nest sets the count to 3, so the copy nest of two is padded by one contour,
    // appended as index 5 with the points and layer of index 3.
    detectGrade(f, 20);
    EXPECT_EQ(f.gradeCount, 3);
    ASSERT_EQ(f.contours.size(), 6u);
    EXPECT_EQ(f.contours[5].points, f.contours[3].points);
    EXPECT_EQ(f.contours[5].layer, "PEN1");
    EXPECT_EQ(grades(f),
              (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));

    // Drawn five times: two copies leave the nest and stay ungraded.
    f.contours = {rectangle(0, 0, 100, 200), rectangle(0, 0, 104, 206), rectangle(0, 0, 108, 212)};
    for (int i = 0; i < 5; ++i)
        f.contours.push_back(rectangle(400, 0, 60, 60));
    // Reset because a run that finds too few nests leaves the count alone, and the 3 of the
    // previous run would then pass for a result.
    f.gradeCount = 0;
    detectGrade(f, 20);
    EXPECT_EQ(f.gradeCount, 3);
    EXPECT_EQ(f.contours.size(), 8u);
    EXPECT_EQ(grades(f), (std::vector<std::pair<int, int>>{
                             {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {-1, -1}, {-1, -1}}));

    // Only copy nests: the size count is the largest copy count.
    f.contours = {rectangle(0, 0, 50, 50), rectangle(0, 0, 50, 50), rectangle(300, 0, 50, 50),
                  rectangle(300, 0, 50, 50), rectangle(300, 0, 50, 50)};
    f.gradeCount = 0;
    detectGrade(f, 20);
    EXPECT_EQ(f.gradeCount, 3);
    // The nest of two is padded to the three of the other, so five contours become six.
    EXPECT_EQ(f.contours.size(), 6u);
}

// The plain rule over every pair of large outlines, as reference for the grid of the pairing.
std::vector<int> referenceRoots(const dxf::File& f, double minSize)
{
    const int n = static_cast<int>(f.contours.size());
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    // No path shortening here: it would not change which index is the root.
    const auto find = [&](int i) {
        while (parent[i] != i)
            i = parent[i];
        return i;
    };
    std::vector<geom::Bounds> box;
    std::vector<double> area;
    for (const dxf::Contour& c : f.contours) {
        box.push_back(geom::bbox(c.points));
        area.push_back(outlineArea(c));
    }
    const auto large = [&](int i) {
        return std::max(box[i].maxX - box[i].minX, box[i].maxY - box[i].minY) >= minSize;
    };
    const auto boxArea = [](const geom::Bounds& b) {
        return (b.maxX - b.minX) * (b.maxY - b.minY);
    };
    for (int j = 0; j < n; ++j)
        for (int k = j + 1; k < n; ++k) {
            if (!large(j) || !large(k))
                continue;
            const double w =
                std::min(box[j].maxX, box[k].maxX) - std::max(box[j].minX, box[k].minX);
            const double h =
                std::min(box[j].maxY, box[k].maxY) - std::max(box[j].minY, box[k].minY);
            const double overlap = std::max(0.0, w) * std::max(0.0, h);
            // Pairs already in one group need no check, because the assignment then sets a root to
            // itself. The direction, j's root under k's, must stay the same as in detectGrade, or
            // the roots and the order of the nests would differ.
            if (std::min(area[j], area[k]) >= 0.55 * std::max({area[j], area[k], 1e-9}) &&
                overlap >= 0.75 * std::min(boxArea(box[j]), boxArea(box[k])))
                parent[find(j)] = find(k);
        }
    std::vector<int> roots;
    // Outlines under the least size get -1, which cannot be mistaken for a contour index.
    for (int i = 0; i < n; ++i)
        roots.push_back(large(i) ? find(i) : -1);
    return roots;
}

TEST(PltGrade, PairingGridMatchesAllPairs)
{
    // The fixed seed repeats the same random sequence on each run, so a failing scene can be found
    // again by its number.
    std::mt19937 rng(11);
    for (int scene = 0; scene < 30; ++scene) {
        dxf::File f;
        std::uniform_real_distribution<double> where(0, 2000), size(10, 300), grow(1.0, 1.12);
        // Scenes grow from 20 to 49 pieces of one to four outlines each. Sides start at 10, so
        // some outlines fall under the least size of 20, and halving y crowds the pieces so that
        // different ones overlap too.
        for (int piece = 0; piece < 20 + scene; ++piece) {
            const double x = where(rng), y = where(rng) / 2, w = size(rng), h = size(rng);
            const int sizes = 1 + static_cast<int>(rng() % 4);
            for (int s = 0; s < sizes; ++s) {
                const double g = s == 0 ? 1 : grow(rng);
                f.contours.push_back(rng() % 3 ? rectangle(x, y, w * g, h * g)
                                               : triangle(x, y, w * g));
            }
        }
        // The nest each outline lands in must be the reference's group: same members together.
        const std::vector<int> roots = referenceRoots(f, 20);
        // Roots and count are taken before the call, which may append copies that the reference
        // knows nothing of.
        const std::size_t before = f.contours.size();
        detectGrade(f, 20);
        for (std::size_t a = 0; a < before; ++a)
            for (std::size_t b = a + 1; b < before; ++b) {
                const dxf::Contour &ca = f.contours[a], &cb = f.contours[b];
                // Only graded outlines are compared: one that joined no other, or that a copy nest
                // left out, has a root but no group.
                if (ca.gradeGroup >= 0 && cb.gradeGroup >= 0) {
                    EXPECT_EQ(ca.gradeGroup == cb.gradeGroup, roots[a] == roots[b]) << scene;
                }
                if (ca.gradeGroup >= 0 && ca.gradeGroup == cb.gradeGroup) {
                    // Two outlines of one nest must never share a size position.
                    EXPECT_NE(ca.gradeIndex, cb.gradeIndex);
                }
            }
        // Nests are numbered in the order of their reference roots.
        std::vector<std::pair<int, int>> rootOfGroup;
        for (std::size_t i = 0; i < before; ++i)
            if (f.contours[i].gradeGroup >= 0)
                rootOfGroup.emplace_back(f.contours[i].gradeGroup, roots[i]);
        // Sorting by group and then root puts each group in one run; wherever the group number
        // changes, the root must have grown.
        std::sort(rootOfGroup.begin(), rootOfGroup.end());
        for (std::size_t i = 1; i < rootOfGroup.size(); ++i)
            if (rootOfGroup[i].first != rootOfGroup[i - 1].first) {
                EXPECT_LT(rootOfGroup[i - 1].second, rootOfGroup[i].second) << scene;
            }
    }
}

} // namespace
} // namespace core::plt
