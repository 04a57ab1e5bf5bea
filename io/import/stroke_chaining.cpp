#include "io/import/stroke_chaining.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace core {

namespace {

using dxf::Contour;
using dxf::File;

struct Rules
{
    bool sameBlock;                  // DXF: only strokes of one block instance join
    const plt::EndCounts* junctions; // plotter: no joining where more than two ends meet
    bool count;                      // DXF: fill the drawing's chaining counters
};

// One registered stroke end.
struct End
{
    std::uint64_t cell;
    std::uint32_t group;
    std::uint32_t stroke;
    bool last;
};

std::int64_t clampedIndex(double v)
{
    constexpr double kLimit = 4e18;
    if (!(v > -kLimit)) // NaN included
        return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(std::min(v, kLimit));
}

std::uint64_t cellKey(std::int64_t ix, std::int64_t iy)
{
    return (static_cast<std::uint64_t>(ix) << 32) ^ (static_cast<std::uint64_t>(iy) & 0xffffffffu);
}

// The end points of the strokes in a grid of cells as large as the tolerance, so that every end
// within the tolerance of a point lies in the 3 x 3 cells around it. Each cell lists its ends by
// stroke index; used strokes are dropped from a cell's list when a search meets them. Every join
// group has a hash table of its own cells, kept together in one array: a chain searches only its
// group, whose table stays in cache while the chain grows.
class EndGrid
{
  public:
    EndGrid(const std::vector<Contour>& strokes, const std::vector<std::uint32_t>& groups,
            std::uint32_t groupCount, double tol)
        : tol_(tol), regions_(groupCount)
    {
        ends_.reserve(2 * strokes.size());
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            const std::vector<Vec2>& p = strokes[i].points;
            if (p.size() < 2)
                continue;
            const auto s = static_cast<std::uint32_t>(i);
            ends_.push_back({cellOf(p.front()), groups[i], s, false});
            ends_.push_back({cellOf(p.back()), groups[i], s, true});
        }
        std::sort(ends_.begin(), ends_.end(), [](const End& a, const End& b) {
            if (a.group != b.group)
                return a.group < b.group;
            if (a.cell != b.cell)
                return a.cell < b.cell;
            return a.stroke != b.stroke ? a.stroke < b.stroke : a.last < b.last;
        });
        for (std::size_t i = 0; i < ends_.size();) {
            const std::uint32_t group = ends_[i].group;
            std::size_t j = i, cells = 0;
            for (; j < ends_.size() && ends_[j].group == group; ++j)
                cells += j == i || ends_[j].cell != ends_[j - 1].cell ? 1 : 0;
            std::size_t size = 4;
            while (size < 2 * cells)
                size *= 2;
            regions_[group] = {slots_.size(), size - 1};
            slots_.resize(slots_.size() + size);
            for (std::size_t k = i; k < j;) {
                std::size_t m = k;
                while (m < j && ends_[m].cell == ends_[k].cell)
                    ++m;
                slots_[find(group, ends_[k].cell)] = {ends_[k].cell, k, m};
                k = m;
            }
            i = j;
        }
    }

    std::uint64_t cellOf(Vec2 p) const { return cellKey(indexOf(p.x), indexOf(p.y)); }

    // The lowest-index stroke of `group` that is not used and has an end within the tolerance of
    // p (its `preferLast` end when both qualify); false when there is none.
    bool search(Vec2 p, std::uint32_t group, bool preferLast, const std::vector<bool>& used,
                const std::vector<Contour>& strokes, std::uint32_t& stroke, bool& last)
    {
        bool found = false;
        if (regions_[group].mask == 0)
            return false; // a group without strokes of two points
        const std::int64_t ix = indexOf(p.x), iy = indexOf(p.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                Slot& slot = slots_[find(group, cellKey(ix + dx, iy + dy))];
                if (slot.end == 0)
                    continue;
                // Entries are in stroke order, so the scan stops at the first stroke that cannot
                // beat the best one found so far.
                std::size_t k = slot.begin;
                for (; k < slot.end; ++k) {
                    const End e = ends_[k];
                    if (used[e.stroke])
                        continue;
                    if (found && e.stroke > stroke)
                        break;
                    const std::vector<Vec2>& q = strokes[e.stroke].points;
                    if (!(((e.last ? q.back() : q.front()) - p).length() <= tol_))
                        continue;
                    if (!found || e.stroke < stroke || e.last == preferLast) {
                        stroke = e.stroke;
                        last = e.last;
                        found = true;
                    }
                }
                dropUsed(slot, k, used);
            }
        return found;
    }

  private:
    // A cell of the grid and its entries [begin, end) in ends_; end 0 marks an empty slot.
    struct Slot
    {
        std::uint64_t cell = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    struct Region
    {
        std::size_t offset = 0;
        std::size_t mask = 0;
    };

    // Drops the used strokes from the scanned part [begin, scanned) of a cell's list, keeping the
    // order, so that each entry is passed over as used at most once.
    void dropUsed(Slot& slot, std::size_t scanned, const std::vector<bool>& used)
    {
        std::size_t w = scanned;
        for (std::size_t k = scanned; k-- > slot.begin;)
            if (!used[ends_[k].stroke])
                ends_[--w] = ends_[k];
        slot.begin = w;
    }

    std::int64_t indexOf(double v) const { return clampedIndex(std::floor(v / tol_)); }

    // Open addressing with linear probing in the group's table: the slot of the cell, or the
    // empty one where it would go.
    std::size_t find(std::uint32_t group, std::uint64_t cell) const
    {
        const Region r = regions_[group];
        std::uint64_t h = cell * 0x9e3779b97f4a7c15u;
        h ^= h >> 29;
        std::size_t i = static_cast<std::size_t>(h) & r.mask;
        while (slots_[r.offset + i].end != 0 && slots_[r.offset + i].cell != cell)
            i = (i + 1) & r.mask;
        return r.offset + i;
    }

    double tol_;
    std::vector<End> ends_;
    std::vector<Region> regions_;
    std::vector<Slot> slots_;
};

// The strokes that may join one another share a group number: same layer, and for DXF the same
// block-instance path.
std::vector<std::uint32_t> joinGroups(const std::vector<Contour>& strokes, bool sameBlock,
                                      std::uint32_t& count)
{
    struct Hash
    {
        std::size_t operator()(const std::pair<std::string_view, std::string_view>& k) const
        {
            const std::hash<std::string_view> h;
            return h(k.first) * 31 + h(k.second);
        }
    };
    std::unordered_map<std::pair<std::string_view, std::string_view>, std::uint32_t, Hash> ids;
    std::vector<std::uint32_t> groups;
    groups.reserve(strokes.size());
    for (const Contour& s : strokes) {
        const std::pair<std::string_view, std::string_view> key{
            s.layer, sameBlock ? std::string_view(s.block) : std::string_view()};
        groups.push_back(ids.emplace(key, static_cast<std::uint32_t>(ids.size())).first->second);
    }
    count = static_cast<std::uint32_t>(ids.size());
    return groups;
}

bool isJunction(const Rules& rules, Vec2 p)
{
    if (!rules.junctions)
        return false;
    const auto it = rules.junctions->find(plt::endPointKey(p));
    return it != rules.junctions->end() && it->second > 2;
}

// A chain under construction: `front` holds the points before the first stroke, reversed, so
// that growing at either end is cheap.
struct Chain
{
    std::vector<Vec2> front;
    std::vector<Vec2> back;

    std::size_t size() const { return front.size() + back.size(); }
    Vec2 first() const { return front.empty() ? back.front() : front.back(); }
    Vec2 last() const { return back.empty() ? front.front() : back.back(); }
};

void chain(const std::vector<Contour>& strokes, double tolerance, double closeTolerance,
           const Rules& rules, File& target)
{
    if (strokes.empty())
        return;
    const double tol = tolerance >= 1e-9 ? tolerance : 1e-9; // NaN too
    std::uint32_t groupCount = 0;
    const std::vector<std::uint32_t> groups = joinGroups(strokes, rules.sameBlock, groupCount);
    EndGrid grid(strokes, groups, groupCount, tol);
    std::vector<bool> used(strokes.size(), false);

    for (std::size_t l = 0; l < strokes.size(); ++l) {
        if (used[l])
            continue;
        used[l] = true;
        const Contour& start = strokes[l];
        Chain c;
        c.back = start.points;
        while (c.size() >= 2) {
            if (c.size() >= 3 && (c.first() - c.last()).length() <= tol)
                break;
            std::uint32_t e = 0, f = 0;
            bool eLast = false, fLast = false;
            const bool atEnd = !isJunction(rules, c.last()) &&
                               grid.search(c.last(), groups[l], false, used, strokes, e, eLast);
            const bool atStart = !isJunction(rules, c.first()) &&
                                 grid.search(c.first(), groups[l], true, used, strokes, f, fLast);
            if (!atEnd && !atStart)
                break;
            if (atEnd && (!atStart || f >= e)) {
                const std::vector<Vec2>& q = strokes[e].points;
                if (!eLast)
                    c.back.insert(c.back.end(), q.begin() + 1, q.end());
                else
                    c.back.insert(c.back.end(), q.rbegin() + 1, q.rend());
                used[e] = true;
            } else {
                const std::vector<Vec2>& q = strokes[f].points;
                // front is reversed: the point next to the chain goes in first.
                if (fLast)
                    c.front.insert(c.front.end(), q.rbegin() + 1, q.rend());
                else
                    c.front.insert(c.front.end(), q.begin() + 1, q.end());
                used[f] = true;
            }
        }
        if (c.size() < 2)
            continue; // keeps open lines at two points or more; readers never pass such strokes
        Contour out;
        out.points.reserve(c.size());
        out.points.assign(c.front.rbegin(), c.front.rend());
        out.points.insert(out.points.end(), c.back.begin(), c.back.end());
        out.layer = start.layer;
        out.block = start.block;
        out.gradeGroup = start.gradeGroup;
        out.gradeIndex = start.gradeIndex;
        if (out.points.size() >= 4 &&
            (out.points.front() - out.points.back()).length() <= closeTolerance) {
            out.points.pop_back();
            out.closed = true;
            target.contours.push_back(std::move(out));
            if (rules.count)
                ++target.chainedContours;
        } else {
            if (rules.count)
                ++(out.block.empty() ? target.looseOpenLines : target.blockOpenLines);
            target.openLines.push_back(std::move(out));
        }
    }
}

} // namespace

void dxf::chainOpenPaths(const std::vector<Contour>& strokes, double tolerance,
                         double closeTolerance, File& target)
{
    chain(strokes, tolerance, closeTolerance, {true, nullptr, true}, target);
}

std::pair<long long, long long> plt::endPointKey(Vec2 p)
{
    const auto key = [](double v) -> long long { return clampedIndex(std::round(v * 10.0)); };
    return {key(p.x), key(p.y)};
}

void plt::chainStrokes(const std::vector<dxf::Contour>& strokes, double tolerance,
                       const EndCounts& endCounts, double closeTolerance, dxf::File& target)
{
    chain(strokes, tolerance, closeTolerance, {false, &endCounts, false}, target);
}

} // namespace core
