#include "io/import/stroke_ocr.h"

#include "io/import/internal/text_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <unordered_map>

namespace core {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Box
{
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;

    void add(Vec2 p)
    {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    double size() const { return std::max(width(), height()); }
};

// Whether box a lies within box b (touching counts).
bool inside(const Box& a, const Box& b)
{
    return a.minX >= b.minX && a.maxX <= b.maxX && a.minY >= b.minY && a.maxY <= b.maxY;
}

Box boxOf(const StrokeOcr::Stroke& s)
{
    Box b;
    for (Vec2 p : s)
        b.add(p);
    return b;
}

// Union-find with path halving; joining a with b hangs a's root under b's.
struct Groups
{
    std::vector<int> parent;

    explicit Groups(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int find(int i)
    {
        while (parent[i] != i) {
            parent[i] = parent[parent[i]];
            i = parent[i];
        }
        return i;
    }
    void join(int a, int b) { parent[find(a)] = find(b); }

    // Members of each group, groups in order of their lowest member, members in index order.
    std::vector<std::vector<int>> byFirstMember()
    {
        std::vector<int> slot(parent.size(), -1);
        std::vector<std::vector<int>> out;
        for (int i = 0; i < static_cast<int>(parent.size()); ++i) {
            int& k = slot[find(i)];
            if (k < 0) {
                k = static_cast<int>(out.size());
                out.emplace_back();
            }
            out[k].push_back(i);
        }
        return out;
    }

    // Members of each group, groups in increasing order of their root, members in index order.
    std::vector<std::vector<int>> lists()
    {
        std::vector<std::vector<int>> byRoot(parent.size());
        for (int i = 0; i < static_cast<int>(parent.size()); ++i)
            byRoot[find(i)].push_back(i);
        std::vector<std::vector<int>> out;
        for (std::vector<int>& members : byRoot)
            if (!members.empty())
                out.push_back(std::move(members));
        return out;
    }
};

// Box centres in square cells, one entry per box: a query gives the boxes whose centre lies in
// the cells that a range touches (callers test the boxes themselves). A range is walked over at
// most kMaxCells cells; a wider one is cut to them around its middle, which the callers' ranges
// (a few times a box's size, cells at least a twelfth of the largest box) never need.
class CentreGrid
{
  public:
    CentreGrid(const std::vector<Box>& boxes, double cell) : cell_(cell)
    {
        std::vector<std::pair<std::uint64_t, int>> keyed;
        keyed.reserve(boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i)
            keyed.emplace_back(key(index((boxes[i].minX + boxes[i].maxX) / 2),
                                   index((boxes[i].minY + boxes[i].maxY) / 2)),
                               static_cast<int>(i));
        std::sort(keyed.begin(), keyed.end());
        ids_.reserve(keyed.size());
        for (std::size_t k = 0; k < keyed.size(); ++k) {
            if (k == 0 || keyed[k].first != keyed[k - 1].first)
                cells_[keyed[k].first] = {ids_.size(), ids_.size()};
            ids_.push_back(keyed[k].second);
            cells_[keyed[k].first].second = ids_.size();
        }
    }

    void query(const Box& range, std::vector<int>& out) const
    {
        out.clear();
        std::int64_t x0 = index(range.minX), x1 = index(range.maxX);
        std::int64_t y0 = index(range.minY), y1 = index(range.maxY);
        clampSpan(x0, x1);
        clampSpan(y0, y1);
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                if (const auto it = cells_.find(key(x, y)); it != cells_.end())
                    out.insert(out.end(),
                               ids_.begin() + static_cast<std::ptrdiff_t>(it->second.first),
                               ids_.begin() + static_cast<std::ptrdiff_t>(it->second.second));
    }

  private:
    static constexpr std::int64_t kMaxSpan = 80;

    std::int64_t index(double v) const
    {
        const double i = std::floor(v / cell_);
        return i == i ? static_cast<std::int64_t>(std::clamp(i, -1e9, 1e9)) : 0;
    }
    static void clampSpan(std::int64_t& a, std::int64_t& b)
    {
        if (b - a >= kMaxSpan) {
            const std::int64_t mid = a + (b - a) / 2;
            a = mid - kMaxSpan / 2;
            b = a + kMaxSpan - 1;
        }
    }
    static std::uint64_t key(std::int64_t x, std::int64_t y)
    {
        return (static_cast<std::uint64_t>(x) << 32) ^
               (static_cast<std::uint64_t>(y) & 0xffffffffu);
    }

    double cell_;
    std::vector<int> ids_;
    std::unordered_map<std::uint64_t, std::pair<std::size_t, std::size_t>> cells_;
};

std::vector<int> byLeftEdge(const std::vector<Box>& boxes)
{
    std::vector<int> order(boxes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return boxes[a].minX < boxes[b].minX; });
    return order;
}

bool debugTrace()
{
    return std::getenv("ZQ_OCR_DEBUG") != nullptr;
}

// Work one recognition run may spend: pair tests of the stroke grouping, and point distances of
// the glyph matching. Millions of strokes piled on one spot would otherwise take hours; the
// labels of real files stay far below both limits. A run that passes one gives no labels.
struct Budget
{
    std::int64_t pairs = 40'000'000;
    std::int64_t points = 6'000'000'000;

    bool spendPairs(std::int64_t n) { return (pairs -= n) >= 0; }
    bool exhausted() const { return pairs < 0 || points < 0; }
};

// A glyph of more points than this (at 0.04 cell units, about 160 cell heights of pen path) is
// no character; matching it would cost without any chance of a match.
constexpr std::size_t kMaxGlyphPoints = 4000;

thread_local std::unordered_map<std::string, std::pair<char, double>> tCache;
thread_local std::size_t tMisses = 0;
constexpr std::size_t kCacheLimit = 200000;

std::string cacheKey(const std::vector<Vec2>& points)
{
    std::string key;
    key.reserve(points.size() * 4);
    const auto put = [&](double v) {
        const double r = std::round(v * 200.0);
        const auto q = static_cast<std::int16_t>(std::clamp(r == r ? r : 0.0, -32768.0, 32767.0));
        const auto u = static_cast<std::uint16_t>(q);
        key.push_back(static_cast<char>(u & 0xff));
        key.push_back(static_cast<char>(u >> 8));
    };
    for (Vec2 p : points) {
        put(p.x);
        put(p.y);
    }
    return key;
}

bool byX(Vec2 a, Vec2 b)
{
    return a.x < b.x;
}

// Squared distance from p to the nearest point of `to` (sorted by x): a walk out from p's place
// in x order that stops on each side once the x gap alone is farther than the best point.
double walkNearestSquared(Vec2 p, const std::vector<Vec2>& to, std::int64_t& work)
{
    const auto at = std::lower_bound(to.begin(), to.end(), p, byX);
    double best = 1e300;
    for (auto it = at; it != to.end(); ++it) {
        const double dx = it->x - p.x;
        if (dx * dx >= best)
            break;
        const double dy = it->y - p.y;
        best = std::min(best, dx * dx + dy * dy);
        ++work;
    }
    for (auto it = at; it != to.begin();) {
        --it;
        const double dx = p.x - it->x;
        if (dx * dx >= best)
            break;
        const double dy = it->y - p.y;
        best = std::min(best, dx * dx + dy * dy);
        ++work;
    }
    return best;
}

// Mean distance from the points of `from`, each counted counts[i] times (once without counts),
// to their nearest points, given squared by `nearest`, over n points in all; stops (returning a
// value above the limit) once the sum passes n × limit.
template <typename Nearest>
double meanNearest(const std::vector<Vec2>& from, const double* counts, double n, bool toEmpty,
                   double limit, std::int64_t& work, const Nearest& nearest)
{
    if (from.empty() || toEmpty)
        return 1e9;
    const double cap = n * limit;
    double sum = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const double d = std::sqrt(nearest(from[i], work));
        sum += counts ? counts[i] * d : d;
        if (sum > cap)
            break;
    }
    return sum / n;
}

// A template prepared for matching: its points in x order for the nearest-point walks (the
// distances do not depend on the order of the points); the exact distance to them sampled at the
// nodes of a fine grid over the region where glyph points lie (distance is 1-Lipschitz, so the
// node nearest a point gives a lower bound of the point's distance that rules out most templates
// before any exact sum); and, per cell of a coarser grid over that region, the few points that
// can be the nearest one to a point of the cell, so that the exact distance from a glyph point
// takes a handful of distances instead of a walk over the template.
struct Matcher
{
    static constexpr double kStep = 0.02, kX0 = -1.0, kY0 = -0.5;
    static constexpr int kColumns = 101, kRows = 101; // x -1 .. 1, y -0.5 .. 1.5
    static constexpr double kSlack = kStep * 0.7072;  // half the diagonal of a grid cell
    static constexpr double kCell = 0.04;
    static constexpr int kCells = 50; // a side, over the same region

    std::vector<Vec2> points;
    std::vector<float> field;
    std::vector<int> candidateStart;    // per cell, row by row, then the end
    std::vector<std::uint8_t> candidates; // positions in `points` (templates are short)

    double lowerBound(Vec2 p) const
    {
        const double fx = std::round((p.x - kX0) / kStep), fy = std::round((p.y - kY0) / kStep);
        if (!(fx >= 0 && fx < kColumns && fy >= 0 && fy < kRows))
            return 0; // outside the grid: no bound
        const float f =
            field[static_cast<std::size_t>(fy) * kColumns + static_cast<std::size_t>(fx)];
        return std::max(0.0, static_cast<double>(f) - kSlack);
    }

    // Squared distance from p to the nearest template point, exactly as the walk over all of
    // them gives it.
    double nearestSquared(Vec2 p, std::int64_t& work) const
    {
        const double cx = std::floor((p.x - kX0) / kCell), cy = std::floor((p.y - kY0) / kCell);
        if (!(cx >= 0 && cx < kCells && cy >= 0 && cy < kCells) || candidateStart.size() < 2)
            return walkNearestSquared(p, points, work);
        const std::size_t c = static_cast<std::size_t>(cy) * kCells + static_cast<std::size_t>(cx);
        const Vec2* t = points.data();
        const std::uint8_t* k = candidates.data() + candidateStart[c];
        const std::uint8_t* end = candidates.data() + candidateStart[c + 1];
        double best = 1e300;
        for (; k != end; ++k) {
            const double dx = t[*k].x - p.x, dy = t[*k].y - p.y;
            best = std::min(best, dx * dx + dy * dy);
        }
        work += end - (candidates.data() + candidateStart[c]);
        return best;
    }

    // The points that can be nearest to a point of each cell: those whose distance to the cell
    // is at most the smallest farthest distance of any point from the cell.
    void findCandidates()
    {
        candidateStart.assign(1, 0);
        if (points.size() > 256)
            return; // no lists: the walk serves
        std::vector<std::pair<double, double>> reach(points.size()); // nearest, farthest²
        for (int r = 0; r < kCells; ++r)
            for (int c = 0; c < kCells; ++c) {
                const double x0 = kX0 + c * kCell, y0 = kY0 + r * kCell;
                double limit = 1e300;
                for (std::size_t i = 0; i < points.size(); ++i) {
                    const Vec2 t = points[i];
                    const double nx = std::max({x0 - t.x, 0.0, t.x - (x0 + kCell)});
                    const double ny = std::max({y0 - t.y, 0.0, t.y - (y0 + kCell)});
                    const double fx = std::max(std::abs(t.x - x0), std::abs(t.x - (x0 + kCell)));
                    const double fy = std::max(std::abs(t.y - y0), std::abs(t.y - (y0 + kCell)));
                    reach[i] = {nx * nx + ny * ny, fx * fx + fy * fy};
                    limit = std::min(limit, reach[i].second);
                }
                for (std::size_t i = 0; i < points.size(); ++i)
                    if (reach[i].first <= limit)
                        candidates.push_back(static_cast<std::uint8_t>(i));
                candidateStart.push_back(static_cast<int>(candidates.size()));
            }
    }
};

const std::vector<Matcher>& matchers()
{
    static const std::vector<Matcher> all = [] {
        std::vector<Matcher> out;
        for (const auto& [ch, points] : StrokeOcr::preparedTemplates()) {
            Matcher m;
            m.points = points;
            std::sort(m.points.begin(), m.points.end(), byX);
            m.field.resize(static_cast<std::size_t>(Matcher::kColumns) * Matcher::kRows);
            std::int64_t unused = 0;
            for (int r = 0; r < Matcher::kRows; ++r)
                for (int c = 0; c < Matcher::kColumns; ++c) {
                    const Vec2 node{Matcher::kX0 + c * Matcher::kStep,
                                    Matcher::kY0 + r * Matcher::kStep};
                    // Rounded down to float, the bound must stay below the exact value.
                    const double d = std::sqrt(walkNearestSquared(node, m.points, unused));
                    m.field[static_cast<std::size_t>(r) * Matcher::kColumns + c] =
                        std::nextafter(static_cast<float>(d), 0.0f);
                }
            m.findCandidates();
            out.push_back(std::move(m));
        }
        return out;
    }();
    return all;
}

std::pair<char, double> classify(const StrokeOcr::Strokes& strokes, Budget* budget)
{
    std::vector<Vec2> P = StrokeOcr::resample(strokes, 0.04);
    if (P.size() > kMaxGlyphPoints)
        return {'?', 1e9};
    const std::string key = cacheKey(P);
    if (const auto it = tCache.find(key); it != tCache.end())
        return it->second;
    ++tMisses;
    const auto& templates = StrokeOcr::preparedTemplates();
    const auto& match = matchers();
    std::int64_t work = 0;
    // The glyph's distinct points, in x order, with their counts: a stroke drawn over again
    // repeats its points, which changes no nearest distance, and a bound over the distinct
    // points weighed by their counts is the bound over all of them.
    std::vector<Vec2> distinct = P;
    std::sort(distinct.begin(), distinct.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<double> counts;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        if (kept > 0 && distinct[i].x == distinct[kept - 1].x &&
            distinct[i].y == distinct[kept - 1].y) {
            ++counts.back();
            continue;
        }
        distinct[kept++] = distinct[i];
        counts.push_back(1);
    }
    distinct.resize(kept);
    // Lower bounds of d for every template; exact scores are then taken in order of the bound,
    // and a template whose bound cannot beat the best score is never summed. The best is the
    // smallest score, the earlier template on a tie, as a walk in table order would find.
    std::vector<std::pair<double, std::size_t>> order;
    if (!P.empty()) {
        for (std::size_t k = 0; k < templates.size(); ++k) {
            double sum = 0;
            for (std::size_t i = 0; i < distinct.size(); ++i)
                sum += counts[i] * match[k].lowerBound(distinct[i]);
            order.emplace_back(sum / static_cast<double>(P.size()), k);
        }
        work += static_cast<std::int64_t>(distinct.size() * templates.size());
        std::sort(order.begin(), order.end());
    }
    const double n = static_cast<double>(P.size());
    char b = '?';
    double u = 1e9;
    std::size_t bestK = templates.size();
    for (const auto& [bound, k] : order) {
        if (bound / 2 > u)
            break;
        const Matcher& m = match[k];
        const double d =
            meanNearest(distinct, counts.data(), n, m.points.empty(), 2 * u, work,
                        [&m](Vec2 p, std::int64_t& w) { return m.nearestSquared(p, w); });
        if (d / 2 > u || (d / 2 == u && k > bestK))
            continue;
        const double e = meanNearest(m.points, nullptr, static_cast<double>(m.points.size()),
                                     P.empty(), 2 * u - d, work,
                                     [&distinct](Vec2 t, std::int64_t& w) {
                                         return walkNearestSquared(t, distinct, w);
                                     });
        const double score = (d + e) / 2;
        if (score < u || (score == u && k < bestK)) {
            u = score;
            b = templates[k].first;
            bestK = k;
        }
    }
    if (budget)
        budget->points -= work;
    if (tCache.size() > kCacheLimit)
        tCache.clear();
    tCache.emplace(key, std::make_pair(b, u));
    return {b, u};
}

Vec2 rotated(Vec2 p, Vec2 c, double cs, double sn)
{
    const Vec2 d = p - c;
    return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

// The lines of one block: strokes joined side by side or stacked, then cut into glyph columns.
void findLines(const StrokeOcr::Strokes& strokes, std::vector<StrokeOcr::Line>& lines,
               std::vector<StrokeOcr::Line>& singles, Budget& budget)
{
    const bool trace = debugTrace();
    std::vector<Box> boxes;
    boxes.reserve(strokes.size());
    double o = 0;
    for (const StrokeOcr::Stroke& s : strokes) {
        boxes.push_back(boxOf(s));
        o = std::max(o, boxes.back().height());
    }
    const std::vector<int> order = byLeftEdge(boxes);
    Groups groups(strokes.size());
    for (std::size_t a = 0; a < order.size(); ++a) {
        const Box& bi = boxes[order[a]];
        for (std::size_t b = a + 1; b < order.size(); ++b) {
            if (boxes[order[b]].minX > bi.maxX + o + 1e-6)
                break;
            if (!budget.spendPairs(1))
                return;
            const int n = std::min(order[a], order[b]), h = std::max(order[a], order[b]);
            const Box &N = boxes[n], &H = boxes[h];
            const double hN = N.height(), hH = H.height(), wN = N.width(), wH = H.width();
            const double sN = std::max(wN, hN), sH = std::max(wH, hH);
            const double A = std::max({hN, hH, 1e-9});
            const double V = std::min(N.maxY, H.maxY) - std::max(N.minY, H.minY);
            const double G = std::max(N.minX, H.minX) - std::min(N.maxX, H.maxX);
            // A stroke far smaller than its neighbour is a mark of its own, unless it lies
            // within the neighbour's box: the separate bar of a G, the tail of a Q.
            if (std::max(sN, sH) > 4 * std::min(sN, sH) &&
                std::max(hN, hH) > 2 * std::min(sN, sH) && !(sN < sH ? inside(N, H) : inside(H, N)))
                continue;
            const bool hShorter = hH <= hN;
            const double shortH = hShorter ? hH : hN, shortW = hShorter ? wH : wN;
            if (std::max(hN, hH) > 2.5 * std::min(hN, hH) && shortH >= 0.25 * shortW)
                continue;
            const bool side = V >= 0.5 * std::min(hN, hH) - 1e-6 && A > G;
            const bool stacked = -G > 0.5 * std::min(wN, wH) &&
                                 std::min(wN, wH) > 0.5 * std::max(wN, wH) && V > -0.15 * A &&
                                 1.3 * A > std::max(N.maxY, H.maxY) - std::min(N.minY, H.minY);
            if (side || stacked)
                groups.join(n, h);
        }
    }

    for (std::vector<int>& members : groups.lists()) {
        Box line;
        for (int m : members)
            line = {std::min(line.minX, boxes[m].minX), std::min(line.minY, boxes[m].minY),
                    std::max(line.maxX, boxes[m].maxX), std::max(line.maxY, boxes[m].maxY)};
        const double h = line.height(), t = line.minY;
        if (!(h >= 3))
            continue;
        struct Column
        {
            double minX, maxX, minY, maxY;
            std::vector<int> strokes;
        };
        std::stable_sort(members.begin(), members.end(),
                         [&](int a, int b) { return boxes[a].minX < boxes[b].minX; });
        std::vector<Column> columns;
        for (int m : members) {
            const Box& b = boxes[m];
            if (!columns.empty() && b.minX <= columns.back().maxX + 0.15 * h) {
                Column& c = columns.back();
                c.maxX = std::max(c.maxX, b.maxX);
                c.minY = std::min(c.minY, b.minY);
                c.maxY = std::max(c.maxY, b.maxY);
                c.strokes.push_back(m);
            } else {
                columns.push_back({b.minX, b.maxX, b.minY, b.maxY, {m}});
            }
        }
        for (std::size_t k = 1; k < columns.size(); ++k) {
            const double extent = columns[k].maxY - columns[k].minY;
            if (extent > 0.15 * h && extent < 0.75 * h) {
                columns.resize(k);
                line.maxX = columns.back().maxX;
                break;
            }
        }
        StrokeOcr::Line out;
        out.min = {line.minX, line.minY};
        out.max = {line.maxX, line.maxY};
        out.height = h;
        double sum = 0;
        bool rejected = false;
        // A too wide column rejects the line whatever its glyphs read: unless the trace wants the
        // text read so far, nothing of the line is matched.
        if (!trace && std::any_of(columns.begin(), columns.end(),
                                  [&](const Column& c) { return c.maxX - c.minX > 1.2 * h; }))
            continue;
        for (const Column& c : columns) {
            if (c.maxX - c.minX > 1.2 * h) {
                rejected = true;
                break;
            }
            const double cx = (c.minX + c.maxX) / 2;
            StrokeOcr::Strokes cell;
            cell.reserve(c.strokes.size());
            for (int m : c.strokes) {
                StrokeOcr::Stroke s;
                s.reserve(strokes[m].size());
                for (Vec2 p : strokes[m])
                    s.push_back({(p.x - cx) / h, (p.y - t) / h});
                cell.push_back(std::move(s));
            }
            const auto [ch, distance] = classify(cell, &budget);
            out.text += ch;
            sum += distance;
            if (budget.exhausted())
                return;
        }
        if (trace)
            std::fprintf(stderr, "linha '%s' h=%.1f nota=%.3f glifos=%zu\n", out.text.c_str(), h,
                         sum / static_cast<double>(columns.size()), columns.size());
        if (rejected)
            continue;
        out.score = sum / static_cast<double>(columns.size());
        (columns.size() >= 2 ? lines : singles).push_back(std::move(out));
    }
}

// Letters that stand for digits in a short number (4O is 40).
void digitsInNumbers(std::vector<StrokeOcr::Line>& lines)
{
    for (StrokeOcr::Line& l : lines) {
        if (l.text.size() > 3 ||
            std::none_of(l.text.begin(), l.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        for (char& c : l.text) {
            switch (c) {
            case 'B':
                c = '8';
                break;
            case 'I':
                c = '1';
                break;
            case 'O':
            case 'Q':
                c = '0';
                break;
            case 'S':
                c = '5';
                break;
            case 'Z':
                c = '2';
                break;
            default:
                break;
            }
        }
    }
}

bool onlyDigitsAndSpaces(const std::string& s)
{
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return c == ' ' || (c >= '0' && c <= '9'); });
}

// `mark` is set when a label was dropped as the maker's mark.
std::vector<StrokeOcr::Label> assemble(std::vector<StrokeOcr::Line>& lines,
                                       std::vector<StrokeOcr::Line>& singles, bool& mark)
{
    digitsInNumbers(lines);
    std::stable_sort(
        lines.begin(), lines.end(),
        [](const StrokeOcr::Line& a, const StrokeOcr::Line& b) { return a.min.x < b.min.x; });
    std::vector<StrokeOcr::Label> labels;
    std::vector<bool> used(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        const StrokeOcr::Line& first = lines[i];
        std::string text = first.text;
        Vec2 lo = first.min, hi = first.max;
        const double K = first.height;
        double score = first.score;
        int count = 1;
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const StrokeOcr::Line& l = lines[j];
            if (used[j] || std::abs(l.height - K) > 0.1 * K || std::abs(l.min.y - lo.y) > 0.2 * K)
                continue;
            const double gap = l.min.x - hi.x;
            if (gap < 0 || gap > 2.5 * K)
                continue;
            text += " " + l.text;
            hi.x = l.max.x;
            score = (score * count + l.score) / (count + 1);
            ++count;
            used[j] = true;
        }
        for (StrokeOcr::Line& s : singles) {
            if (s.score > 0.09 || s.text.empty() || StrokeOcr::sizeToken(s.text).empty())
                continue;
            const double dx = s.min.x - hi.x;
            const bool right = std::abs(s.min.y - lo.y) < 0.15 * K &&
                               std::abs(s.height - K) < 0.2 * K && 0.3 * K < dx && dx < 1.6 * K;
            const double dy = lo.y - s.max.y;
            const bool below = 0.1 * K < dy && dy < 1.2 * K && s.min.x >= lo.x - 0.2 * K &&
                               s.max.x <= hi.x + 0.2 * K;
            if (right || below) {
                text += " " + s.text;
                s.text.clear();
            }
        }
        if (score > 0.09)
            continue;
        if (text.size() > 4 && text.find("AUDAC") != std::string::npos) {
            mark = true;
            continue;
        }
        // Straight ticks side by side read as a row of I: double and triple notches, no text.
        if (text.find_first_not_of("I ") == std::string::npos)
            continue;
        std::string name = text, size;
        if (const std::size_t space = text.rfind(' '); space != std::string::npos) {
            const std::string last = text.substr(space + 1);
            if (!StrokeOcr::sizeToken(last).empty()) {
                size = last;
                name = text.substr(0, space);
            }
        }
        const std::string normalised =
            onlyDigitsAndSpaces(name) ? std::string() : StrokeOcr::normalizeLabel(name);
        StrokeOcr::Label label;
        label.text =
            (normalised.empty() ? name : normalised) + (size.empty() ? "" : " TAM " + size);
        label.centre = (lo + hi) * 0.5;
        label.height = K;
        label.score = score;
        label.recognised = !normalised.empty();
        label.raw = text;
        labels.push_back(std::move(label));
    }
    for (const StrokeOcr::Line& s : singles) {
        if ((s.text == "P" || s.text == "M" || s.text == "G") && s.score <= 0.06) {
            StrokeOcr::Label label;
            label.text = label.raw = s.text;
            label.centre = (s.min + s.max) * 0.5;
            label.height = s.height;
            label.score = s.score;
            labels.push_back(std::move(label));
        }
    }
    return labels;
}

std::vector<StrokeOcr::Label> readLinesWith(const StrokeOcr::Strokes& strokes, Budget& budget,
                                            bool& mark)
{
    std::vector<StrokeOcr::Line> lines, singles;
    findLines(strokes, lines, singles, budget);
    if (budget.exhausted())
        return {};
    return assemble(lines, singles, mark);
}

double quality(const std::vector<StrokeOcr::Label>& labels)
{
    double s = 0;
    for (const StrokeOcr::Label& l : labels) {
        s += std::max(0.0, 1 - l.score / 0.08) * (l.recognised ? 2 : 1) *
             static_cast<double>(l.raw.size());
        if (l.text.size() > 4 && l.text.find(" TAM ") != std::string::npos)
            s += 2;
    }
    return s;
}

// Writing directions worth trying for a block: 0, then the strongest one or two directions of
// its segments (modulo a right angle) in all four quarter turns. Directions are binned by 2
// degrees; a peak's direction is the length-weighted mean of the segments in its bin and the two
// beside it, so that a block turned by a right angle is read level and not a degree off (a tilt
// that lifts the last letters of a long word out of their cell).
std::vector<double> candidateAngles(const StrokeOcr::Strokes& working)
{
    std::vector<double> angles{0.0};
    if (working.size() <= 1)
        return angles;
    constexpr double kQuarter = kPi / 2, kBin = kQuarter / 45;
    double h[45] = {}, offset[45] = {}; // length, and length times the offset from the bin centre
    for (const StrokeOcr::Stroke& s : working)
        for (std::size_t k = 1; k < s.size(); ++k) {
            const Vec2 d = s[k] - s[k - 1];
            const double L = d.length();
            if (!(L >= 1e-9))
                continue;
            const double a = std::fmod(std::atan2(d.y, d.x) + 4 * kPi, kQuarter);
            const int bin = std::clamp(static_cast<int>(a / kQuarter * 45), 0, 44);
            h[bin] += L;
            offset[bin] += L * (a - (bin + 0.5) * kBin);
        }
    double sm[45];
    for (int i = 0; i < 45; ++i)
        sm[i] = h[i] + (h[(i + 44) % 45] + h[(i + 1) % 45]) / 2;
    int bins[45];
    std::iota(std::begin(bins), std::end(bins), 0);
    std::stable_sort(std::begin(bins), std::end(bins), [&](int a, int b) { return sm[a] > sm[b]; });
    std::vector<double> peaks;
    for (int bin : bins) {
        if (!(sm[bin] > 0) || peaks.size() == 2)
            break;
        double weight = 0, shift = 0;
        for (int k = -1; k <= 1; ++k) {
            const int b = (bin + k + 45) % 45;
            weight += h[b];
            shift += h[b] * k * kBin + offset[b];
        }
        const double angle = (bin + 0.5) * kBin + shift / weight;
        if (std::any_of(peaks.begin(), peaks.end(), [&](double p) {
                return std::abs(std::remainder(angle - p, kQuarter)) < 0.12;
            }))
            continue;
        peaks.push_back(angle);
    }
    for (double p : peaks)
        for (int m = 0; m < 4; ++m) {
            const double a = p + m * kQuarter;
            if (std::abs(std::remainder(a, 2 * kPi)) >= 0.05)
                angles.push_back(a);
        }
    return angles;
}

} // namespace

std::vector<std::vector<int>> ocr_detail::joinBlocks(const std::vector<geom::Bounds>& bounds,
                                                     std::int64_t pairBudget, bool& exhausted)
{
    exhausted = false;
    if (bounds.empty())
        return {};
    std::vector<Box> boxes;
    boxes.reserve(bounds.size());
    double D = 0;
    for (const geom::Bounds& b : bounds) {
        boxes.push_back({b.minX, b.minY, b.maxX, b.maxY});
        D = std::max(D, boxes.back().size());
    }
    // A pair is examined from its larger stroke (the higher index among equals). Every partner the
    // larger stroke can join has its box centre within the larger box grown by 2.1 times the
    // larger size, so a grid of box centres yields the pairs without a sweep over all strokes.
    std::vector<double> sizes;
    for (const Box& b : boxes)
        sizes.push_back(b.size());
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    const CentreGrid grid(boxes, std::max({sizes[sizes.size() / 2], D / 12, 1e-3}));
    Groups groups(boxes.size());
    std::vector<int> near;
    for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
        const Box& bi = boxes[i];
        const double si = bi.size(), reach = 1.6 * si, margin = 2.1 * si;
        grid.query({bi.minX - margin, bi.minY - margin, bi.maxX + margin, bi.maxY + margin}, near);
        pairBudget -= static_cast<std::int64_t>(near.size());
        if (pairBudget < 0) {
            exhausted = true;
            return {};
        }
        for (int j : near) {
            const Box& bj = boxes[j];
            const double sj = bj.size();
            if (sj > si || (sj == si && j <= i) || groups.find(i) == groups.find(j))
                continue;
            if (si > 4 * std::max(sj, 1e-9) && !inside(bj, bi))
                continue; // a mark far smaller than its neighbour, and not within its box
            const double vgap = std::max(bi.minY, bj.minY) - std::min(bi.maxY, bj.maxY);
            const double hgap = std::max(bi.minX, bj.minX) - std::min(bi.maxX, bj.maxX);
            if (reach > std::max(vgap, hgap))
                groups.join(i, j);
        }
    }
    return groups.byFirstMember();
}

std::size_t StrokeOcr::classificationMisses()
{
    return tMisses;
}

std::vector<Vec2> StrokeOcr::resample(const Strokes& strokes, double step)
{
    std::vector<Vec2> out;
    for (const Stroke& s : strokes) {
        if (s.empty())
            continue;
        out.push_back(s.front());
        for (std::size_t k = 1; k < s.size(); ++k) {
            const Vec2 a = s[k - 1], b = s[k];
            const double n = std::ceil((b - a).length() / step);
            // A NaN or a huge count (a step of 0, points far apart) is kept finite and bounded.
            const std::size_t count = n >= 1 ? static_cast<std::size_t>(std::min(n, 1e6)) : 1;
            for (std::size_t i = 1; i <= count; ++i) {
                const double f = static_cast<double>(i) / static_cast<double>(count);
                out.push_back(i == count ? b : a + (b - a) * f);
            }
        }
    }
    return out;
}

std::pair<char, double> StrokeOcr::classifyGlyph(const Strokes& strokes)
{
    return classify(strokes, nullptr);
}

std::vector<StrokeOcr::Label> StrokeOcr::readLines(const Strokes& strokes)
{
    Budget budget;
    bool mark = false;
    return readLinesWith(strokes, budget, mark);
}

std::vector<StrokeOcr::Label> StrokeOcr::readBlocks(const Strokes& input)
{
    const bool trace = debugTrace();
    std::vector<const Stroke*> strokes;
    for (const Stroke& s : input) {
        const bool triangle = s.size() == 4 && std::abs(s.front().x - s.back().x) <= 1e-6 &&
                              std::abs(s.front().y - s.back().y) <= 1e-6;
        if (!triangle)
            strokes.push_back(&s);
    }
    if (strokes.empty())
        return {};
    std::vector<Box> boxes;
    boxes.reserve(strokes.size());
    for (const Stroke* s : strokes)
        boxes.push_back(boxOf(*s));
    std::vector<geom::Bounds> bounds;
    bounds.reserve(boxes.size());
    for (const Box& b : boxes)
        bounds.push_back({b.minX, b.minY, b.maxX, b.maxY});
    Budget budget;
    bool exhausted = false;
    const std::vector<std::vector<int>> blocks =
        ocr_detail::joinBlocks(bounds, budget.pairs, exhausted);
    if (exhausted)
        return {};

    std::vector<Label> result;
    for (const std::vector<int>& block : blocks) {
        std::vector<double> sizes;
        for (int m : block)
            sizes.push_back(boxes[m].size());
        std::sort(sizes.begin(), sizes.end());
        const double W = sizes[sizes.size() / 2];
        Strokes working;
        for (int m : block)
            if (block.size() < 3 || strokes[m]->size() != 2 || !(boxes[m].size() > 2.5 * W))
                working.push_back(*strokes[m]);
        Vec2 c;
        std::size_t points = 0;
        for (const Stroke& s : working)
            for (Vec2 p : s) {
                c += p;
                ++points;
            }
        if (points == 0)
            continue;
        c = c / static_cast<double>(points);

        std::vector<Label> best;
        double bestQ = -1;
        // A block that reads as the maker's mark in any direction is that mark: turned, its
        // letters would only give a label of look-alikes.
        bool mark = false;
        for (double a : candidateAngles(working)) {
            const double cs = std::cos(-a), sn = std::sin(-a);
            Strokes upright = working;
            for (Stroke& s : upright)
                for (Vec2& p : s)
                    p = rotated(p, c, cs, sn);
            std::vector<Label> labels = readLinesWith(upright, budget, mark);
            if (budget.exhausted())
                return {};
            const double back = std::cos(a), backSn = std::sin(a);
            for (Label& l : labels)
                l.centre = rotated(l.centre, c, back, backSn);
            const double q = (a == 0 ? 1.15 : 1.0) * quality(labels);
            if (trace) {
                std::fprintf(stderr, "  bloco n=%zu c=(%.0f,%.0f) ang=%.0f q=%.2f:", working.size(),
                             c.x, c.y, a * 57.2958, q);
                for (const Label& l : labels)
                    std::fprintf(stderr, " [%s]", l.text.c_str());
                std::fprintf(stderr, "\n");
            }
            if (q > bestQ) {
                bestQ = q;
                best = std::move(labels);
            }
        }
        if (mark)
            continue;
        result.insert(result.end(), std::make_move_iterator(best.begin()),
                      std::make_move_iterator(best.end()));
    }
    return result;
}

} // namespace core
