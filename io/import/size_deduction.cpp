/*
 * Gives sizes to imported pieces by comparing areas among pieces that share a name.
 * deduceSizesByArea is the entry: it counts the sizes already read, hands over to
 * numberSizesByArea when there are none, and otherwise picks the sizes it can rely on, lets
 * widenSizeRange extend that list, and fills a name when its lacking sizes and leftover pieces
 * match in number. Pieces are handled by their index in result.pieces, which also indexes the area
 * vectors, so pieces must not be reordered or removed while a function runs.
 */
#include "io/import/size_deduction.h"

#include "core/geometry/geom.h"
#include "core/sizes/size_names.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace core::importer {
namespace {

// The absolute value makes the winding direction of the outline irrelevant.
double pieceArea(const ImportedPiece& p)
{
    return std::abs(geom::signedArea(p.outline));
}

// Indices of the pieces outside any detected grade, by name.
std::map<std::string, std::vector<std::size_t>> ungradedByName(const ImportResult& result)
{
    std::map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < result.pieces.size(); ++i) {
        if (result.pieces[i].gradeGroup < 0)
            byName[result.pieces[i].name].push_back(i);
    }
    return byName;
}

// areas is indexed by piece, not by position in indices. Being stable, the sort keeps pieces of
// equal area in import order, which decides their numbers when numberSizesByArea splits one step
// into runs.
void sortByArea(std::vector<std::size_t>& indices, const std::vector<double>& areas)
{
    std::stable_sort(indices.begin(), indices.end(),
                     [&](std::size_t a, std::size_t b) { return areas[a] < areas[b]; });
}

std::vector<double> areasOf(const ImportResult& result)
{
    std::vector<double> areas;
    areas.reserve(result.pieces.size());
    for (const ImportedPiece& p : result.pieces)
        areas.push_back(pieceArea(p));
    return areas;
}

} // namespace

const std::vector<std::string>& letterSizeRange()
{
    // widenSizeRange calculates with positions in this list, so the order from small to large
    // matters.
    static const std::vector<std::string> range = {"PP", "P", "M", "G", "GG", "XG", "XGG"};
    return range;
}

int numberSizesByArea(ImportResult& result)
{
    const std::vector<double> areas = areasOf(result);
    std::map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < result.pieces.size(); ++i) {
        const ImportedPiece& p = result.pieces[i];
        if (p.gradeGroup < 0 && p.size.empty() && !p.name.empty())
            byName[p.name].push_back(i);
    }
    std::map<std::string, std::vector<std::vector<std::size_t>>> stepsByName;
    std::map<std::size_t, int> votes;
    for (auto& [name, indices] : byName) {
        sortByArea(indices, areas);
        std::vector<std::vector<std::size_t>> steps;
        geom::Bounds firstBox;
        for (std::size_t i : indices) {
            const geom::Bounds box = geom::bbox(result.pieces[i].outline);
            bool joins = false;
            if (!steps.empty()) {
                // A piece is measured against the first piece of the current step, not its
                // predecessor, so small differences cannot add up: of 100, 100.9 and 101.8 the
                // second joins the first, while the third is 1.8 away and opens a new step. The
                // box test separates pieces of like area but different width or height.
                const double a0 = areas[steps.back().front()];
                joins = std::abs(areas[i] - a0) <= 0.01 * std::max(areas[i], a0) &&
                        std::abs((box.maxX - box.minX) - (firstBox.maxX - firstBox.minX)) < 2.0 &&
                        std::abs((box.maxY - box.minY) - (firstBox.maxY - firstBox.minY)) < 2.0;
            }
            if (joins) {
                steps.back().push_back(i);
            } else {
                steps.push_back({i});
                firstBox = box;
            }
        }
        // A name with a single step does not tell how many sizes there are, so it has no vote.
        if (steps.size() > 1)
            ++votes[steps.size()];
        stepsByName[name] = std::move(steps);
    }
    std::size_t d = 0;
    int best = 0;
    for (const auto& [count, n] : votes) {
        if (n >= best) { // ties go to the larger number of steps
            best = n;
            d = count;
        }
    }
    // Without a vote d is still 0, and the modulo and division below would fail.
    if (d <= 1)
        return 0;
    int sized = 0;
    for (const auto& [name, steps] : stepsByName) {
        if (steps.size() == d) {
            for (std::size_t k = 0; k < d; ++k) {
                for (std::size_t i : steps[k]) {
                    result.pieces[i].size = std::to_string(k + 1);
                    ++sized;
                }
            }
        } else if (steps.size() == 1 && steps[0].size() % d == 0) {
            // The pieces of a single step are split into d equal runs: six pieces against three
            // sizes give run = 2 and the numbers 1, 1, 2, 2, 3, 3.
            const std::size_t run = steps[0].size() / d;
            for (std::size_t j = 0; j < steps[0].size(); ++j) {
                result.pieces[steps[0][j]].size = std::to_string(j / run + 1);
                ++sized;
            }
        }
    }
    return sized;
}

void widenSizeRange(std::vector<std::string>& sizes, const ImportResult& result)
{
    const std::vector<std::string>& range = letterSizeRange();
    int lo = static_cast<int>(range.size());
    int hi = -1;
    for (const std::string& s : sizes) {
        const auto it = std::find(range.begin(), range.end(), s);
        // One size outside the letter list, such as "36", has no position to count from, so the
        // whole list stays as it is.
        if (it == range.end())
            return;
        const int pos = static_cast<int>(it - range.begin());
        lo = std::min(lo, pos);
        hi = std::max(hi, pos);
    }
    if (hi < 0)
        return;
    const std::set<std::string> established(sizes.begin(), sizes.end());
    std::map<std::tuple<int, int, int>, int> votes;
    for (const auto& [name, indices] : ungradedByName(result)) {
        double a = 0.0;
        double b = 0.0;
        bool known = false;
        std::vector<double> unsized;
        for (std::size_t i : indices) {
            const ImportedPiece& p = result.pieces[i];
            const double area = pieceArea(p);
            // a and b become the smallest and largest area among the established pieces of this
            // name. A piece with some other size counts neither as known nor as unsized.
            if (established.count(p.size)) {
                a = known ? std::min(a, area) : area;
                b = known ? std::max(b, area) : area;
                known = true;
            } else if (p.size.empty()) {
                unsized.push_back(area);
            }
        }
        if (!known || unsized.empty())
            continue;
        int below = 0;
        int above = 0;
        int between = 0;
        for (double area : unsized) {
            // The margin of 0.1% puts a piece about as large as an extreme into between: with a =
            // 10, an area must be under 9.99 to count as below.
            if (area < 0.999 * a)
                ++below;
            else if (area > 1.001 * b)
                ++above;
            else
                ++between;
        }
        ++votes[{above, between, below}];
    }
    if (votes.empty())
        return;
    auto winner = votes.begin();
    for (auto it = votes.begin(); it != votes.end(); ++it) {
        // The strict comparison leaves a tie with the first key, the one with the fewest pieces
        // above, then between, then below.
        if (it->second > winner->second)
            winner = it;
    }
    const auto [above, between, below] = winner->first;
    // Positions from lo to hi that no established size fills. P and GG sit at 1 and 4, so gaps is
    // 4 - 2 = 2; one piece between could be M or G, and the list is left alone.
    const int gaps = hi - lo + 1 - static_cast<int>(established.size());
    if (lo - below < 0 || hi + above >= static_cast<int>(range.size()) || gaps != between)
        return;
    // M and G (positions 2 and 3) with one piece below give positions 1 to 3: P, M, G.
    sizes.assign(range.begin() + (lo - below), range.begin() + (hi + above + 1));
}

int deduceSizesByArea(ImportResult& result)
{
    std::map<std::string, int> counts;
    std::map<std::pair<std::string, std::string>, int> perNameSize;
    for (const ImportedPiece& p : result.pieces) {
        if (p.gradeGroup < 0 && !p.size.empty()) {
            ++counts[p.size];
            ++perNameSize[{p.name, p.size}];
        }
    }
    if (counts.empty())
        return numberSizesByArea(result);

    std::vector<int> sortedCounts;
    for (const auto& [size, c] : counts)
        sortedCounts.push_back(c);
    std::sort(sortedCounts.begin(), sortedCounts.end());
    // The upper median of the counts is the yardstick for a rare size. Counts of 1, 3 and 3 give m
    // = 3, and the size read once fails the test below (2 < 3).
    const int m = sortedCounts[sortedCounts.size() / 2];
    std::set<std::string> doubtful;
    for (const auto& [key, c] : perNameSize) {
        // A size that one name carries twice does not tell its pieces apart, so it is left out of
        // the established sizes for all names.
        if (c >= 2)
            doubtful.insert(key.second);
    }
    std::vector<std::string> established;
    for (const auto& [size, c] : counts) {
        if (2 * c >= m && !doubtful.count(size))
            established.push_back(size);
    }
    // The rank order passes on to missing, from which the sizes are handed out smallest first.
    std::stable_sort(
        established.begin(), established.end(),
        [](const std::string& a, const std::string& b) { return sizeRank(a) < sizeRank(b); });
    widenSizeRange(established, result);
    if (established.size() < 2)
        return 0;

    const std::vector<double> areas = areasOf(result);
    int sized = 0;
    for (auto& [name, indices] : ungradedByName(result)) {
        if (indices.size() < 2)
            continue;
        std::map<std::string, std::size_t> known;
        std::vector<std::size_t> rest;
        for (std::size_t i : indices) {
            const std::string& size = result.pieces[i].size;
            if (std::find(established.begin(), established.end(), size) != established.end())
                known[size] = i;
            else
                rest.push_back(i);
        }
        if (rest.empty())
            continue;
        std::vector<std::string> missing;
        for (const std::string& s : established) {
            if (!known.count(s))
                missing.push_back(s);
        }
        // Sizes are handed out one to one; two leftover pieces for one lacking size would leave
        // the choice open.
        if (missing.size() != rest.size())
            continue;
        std::vector<std::pair<double, double>> pairs;
        for (const auto& [size, i] : known)
            pairs.emplace_back(sizeRank(size), areas[i]);
        std::sort(pairs.begin(), pairs.end());
        bool shrinks = false;
        for (std::size_t j = 1; j < pairs.size(); ++j) {
            // Area says nothing about size if the known pieces get smaller with rank. Half a
            // percent is tolerated: P at 120 and G at 100 fail, as 100 < 119.4.
            if (pairs[j].second < 0.995 * pairs[j - 1].second)
                shrinks = true;
        }
        if (shrinks)
            continue;
        std::vector<std::size_t> ordered = indices;
        sortByArea(ordered, areas);
        const std::set<std::size_t> restSet(rest.begin(), rest.end());
        std::size_t next = 0;
        for (std::size_t i : ordered) {
            if (restSet.count(i)) {
                // next stays within missing, which is as long as rest.
                result.pieces[i].size = missing[next++];
                ++sized;
            }
        }
    }
    return sized;
}

} // namespace core::importer
