/*
 * Turns overlapping outlines into numbered size nests. detectGrade measures each contour once,
 * merges pairs of similar area and strongly overlapping boxes in a union-find, then sorts the
 * groups into copy nests and size nests; the texts inside a size nest can rule it out. Until then
 * the drawing is only read, and it changes only when at least two nests remain. Nests hold contour
 * indices, so padding appends at the end of the list and leaves the earlier indices valid.
 */
#include "io/import/plt_grade.h"

#include "core/geometry/geom.h"
#include "core/geometry/spatial_grid.h"
#include "io/import/piece_texts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace core::plt {

namespace {

double boxArea(const geom::Bounds& b)
{
    // An inverted box gives 0; without the clamps its two negative sides would multiply to a
    // positive area.
    return std::max(0.0, b.maxX - b.minX) * std::max(0.0, b.maxY - b.minY);
}

double overlapArea(const geom::Bounds& a, const geom::Bounds& b)
{
    const double w = std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX);
    const double h = std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY);
    // Each side is clamped before the product: boxes apart in both x and y give two negative
    // numbers, whose product would pass for an overlap.
    return std::max(0.0, w) * std::max(0.0, h);
}

struct Outline
{
    geom::Bounds box;
    double area;
};

bool sameSize(const Outline& a, const Outline& b)
{
    // The tolerance comes from the first outline: for an area of 3600 it is 3.6, so 3603 matches
    // and 3604 does not.
    return std::abs(a.area - b.area) <= 0.001 * a.area;
}

bool closeCorners(const geom::Bounds& a, const geom::Bounds& b)
{
    const auto near = [](double x0, double y0, double x1, double y1) {
        return std::hypot(x0 - x1, y0 - y1) < 0.1;
    };
    return near(a.minX, a.minY, b.minX, b.minY) && near(a.maxX, a.maxY, b.maxX, b.maxY);
}

// Whether the texts inside the outline state one size, and only that one, with a size keyword:
// then the outlines within it are lines of one piece of that size (the seam line inside the cut
// line of a plotted pattern), not the smaller sizes of a grade, which a plot file leaves unnamed
// or names one by one.
bool statesOneSize(const dxf::File& drawing, const dxf::Contour& outline, const geom::Bounds& box)
{
    // The box test is a cheap filter; the polygon decides, since a point in the box can still lie
    // outside the outline.
    std::vector<std::string> inside;
    for (const dxf::Text& t : drawing.texts)
        if (t.position.x >= box.minX && t.position.x <= box.maxX && t.position.y >= box.minY &&
            t.position.y <= box.maxY && geom::contains(outline.points, t.position))
            inside.push_back(t.text);
    const std::vector<std::string> sizes = importer::statedSizes(inside);
    // No stated size gives false, so an unlabelled nest stays a grade; M and M give true, P and M
    // give false.
    return !sizes.empty() &&
           std::all_of(sizes.begin(), sizes.end(), [&](const std::string& s) { return s == sizes[0]; });
}

} // namespace

double outlineArea(const dxf::Contour& contour)
{
    const std::vector<Vec2>& p = contour.points;
    double twice = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i], b = p[(i + 1) % p.size()];
        // Shoelace sum: the modulo closes the polygon, and the sign, which depends on the winding,
        // is dropped at the end. Without points the loop body never runs, so there is no modulo by
        // 0.
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

void detectGrade(dxf::File& drawing, double minSize)
{
    const int n = static_cast<int>(drawing.contours.size());
    std::vector<Outline> outlines;
    outlines.reserve(n);
    for (const dxf::Contour& c : drawing.contours)
        outlines.push_back({geom::bbox(c.points), outlineArea(c)});
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    const auto find = [&](int i) {
        int root = i;
        while (parent[root] != root)
            root = parent[root];
        // Second pass: points every node on the path straight at the root, which shortens later
        // lookups without changing any root.
        while (parent[i] != root) {
            const int next = parent[i];
            parent[i] = root;
            i = next;
        }
        return root;
    };
    std::vector<int> large;
    for (int i = 0; i < n; ++i)
        if (geom::largerSide(outlines[i].box) >= minSize)
            large.push_back(i);
    if (large.size() < 2)
        return;

    // Pairing, in the order of every pair j < k of large outlines. Only outlines whose boxes
    // overlap can join (a joined pair has areas above 0, so boxes of positive overlap), so the
    // pairs come from a grid of cells about as large as a typical outline.
    std::vector<double> sides;
    for (int i : large)
        sides.push_back(geom::largerSide(outlines[i].box));
    // The median side sets the cell size, so a few very large outlines do not inflate the cells.
    std::nth_element(sides.begin(), sides.begin() + sides.size() / 2, sides.end());
    geom::SpatialGrid grid(std::max(sides[sides.size() / 2], minSize));
    for (int i : large)
        grid.insert(i, outlines[i].box);
    std::vector<int> near;
    for (int j : large) {
        grid.query(outlines[j].box, near);
        // Sorted so that pairs join in ascending order of j, then k. The order decides which index
        // ends up as root, and the roots decide the nest numbers.
        std::sort(near.begin(), near.end());
        for (int k : near) {
            if (k <= j || find(j) == find(k))
                continue;
            const Outline &a = outlines[j], &b = outlines[k];
            const double smaller = std::min(a.area, b.area);
            // The floor of 1e-9 keeps two outlines without area from joining: 0 >= 0.55 * 1e-9 is
            // false.
            const double larger = std::max({a.area, b.area, 1e-9});
            if (smaller >= 0.55 * larger &&
                overlapArea(a.box, b.box) >= 0.75 * std::min(boxArea(a.box), boxArea(b.box)))
                parent[find(j)] = find(k);
        }
    }

    // Indexed by root, so walking it numbers the nests by ascending root; members stay in contour
    // order.
    std::vector<std::vector<int>> byRoot(n);
    for (int i : large)
        byRoot[find(i)].push_back(i);
    std::vector<std::vector<int>> nests;
    std::vector<bool> copyNest;
    std::size_t v = 0;
    for (std::vector<int>& members : byRoot) {
        if (members.size() < 2)
            continue;
        // Takes the largest set of matching outlines, the first one on a tie. With 60 x 60 drawn
        // twice and 61 x 61 once, the two equal ones form the nest and the third stays ungraded.
        std::vector<int> copies;
        for (int w : members) {
            std::vector<int> same;
            for (int e : members)
                if (drawing.contours[e].points.size() == drawing.contours[w].points.size() &&
                    sameSize(outlines[w], outlines[e]) &&
                    closeCorners(outlines[w].box, outlines[e].box))
                    same.push_back(e);
            if (same.size() > copies.size())
                copies = std::move(same);
        }
        if (copies.size() >= 2) {
            nests.push_back(std::move(copies));
            copyNest.push_back(true);
        } else {
            std::stable_sort(members.begin(), members.end(), [&](int a, int b) {
                return outlines[a].area < outlines[b].area - 1e-6;
            });
            const int largest = members.back();
            // Asked of the largest outline, because its inside also takes in the labels of the
            // smaller sizes. Skipping here also keeps this group out of the size count.
            if (statesOneSize(drawing, drawing.contours[largest], outlines[largest].box))
                continue;
            v = std::max(v, members.size());
            nests.push_back(std::move(members));
            copyNest.push_back(false);
        }
    }
    if (nests.size() < 2)
        return;
    // No size nest has set the count, so the largest copy nest does.
    if (v == 0)
        for (const std::vector<int>& nest : nests)
            v = std::max(v, nest.size());
    for (std::size_t g = 0; g < nests.size(); ++g) {
        if (!copyNest[g])
            continue;
        std::vector<int>& nest = nests[g];
        if (nest.size() > v)
            nest.resize(v);
        while (nest.size() < v) {
            // Looked up anew on each turn, because the push_back below may move the contours and
            // leave an older reference dangling.
            const dxf::Contour& first = drawing.contours[nest.front()];
            dxf::Contour copy;
            copy.points = first.points;
            copy.closed = first.closed;
            copy.layer = first.layer;
            copy.block = first.block;
            drawing.contours.push_back(std::move(copy));
            nest.push_back(static_cast<int>(drawing.contours.size()) - 1);
        }
    }
    // Size nests are not padded: with a count of 3, a nest of two sizes gets positions 0 and 1
    // only.
    for (std::size_t g = 0; g < nests.size(); ++g)
        for (std::size_t p = 0; p < nests[g].size(); ++p) {
            dxf::Contour& c = drawing.contours[nests[g][p]];
            c.gradeGroup = static_cast<int>(g);
            c.gradeIndex = static_cast<int>(p);
        }
    drawing.gradeCount = static_cast<int>(v);
}

} // namespace core::plt
