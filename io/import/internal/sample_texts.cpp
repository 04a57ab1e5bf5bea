#include "io/import/internal/sample_texts.h"

#include "core/sizes/size_names.h"
#include "io/import/piece_texts.h"

#include <map>
#include <optional>
#include <utility>

namespace core::importer {
namespace {

// The value the sizes of one piece that lack a text take: the sample size's, else the one all
// carriers agree on; none when they disagree or none carries it.
template <typename Value, typename Get>
std::optional<Value> donorValue(const std::vector<std::size_t>& carriers,
                                const std::vector<ImportedPiece>& pieces, const std::string& sample,
                                Get get)
{
    std::optional<Value> common;
    bool agree = true;
    for (const std::size_t i : carriers) {
        if (!sample.empty() && pieces[i].size == sample)
            return get(pieces[i]);
        if (common && *common != get(pieces[i]))
            agree = false;
        common = get(pieces[i]);
    }
    return agree ? common : std::nullopt;
}

// Gives every piece of the group that lacks the text (has(i) false) the donor's value;
// returns how many took it.
template <typename Value, typename Has, typename Get, typename Set>
int carry(const std::vector<std::size_t>& group, std::vector<ImportedPiece>& pieces,
          const std::string& sample, Has has, Get get, Set set)
{
    std::vector<std::size_t> carriers;
    for (const std::size_t i : group)
        if (has(i))
            carriers.push_back(i);
    if (carriers.empty() || carriers.size() == group.size())
        return 0;
    const std::optional<Value> value = donorValue<Value>(carriers, pieces, sample, get);
    if (!value)
        return 0;
    int taken = 0;
    for (const std::size_t i : group) {
        if (!has(i)) {
            set(pieces[i], *value);
            ++taken;
        }
    }
    return taken;
}

} // namespace

std::string sampleSize(const dxf::File& drawing)
{
    static const std::vector<std::string> keyword = {"SAMPLE SIZE"};
    for (const dxf::Text& t : drawing.texts) {
        std::string value;
        if (!t.block.empty() || !matchKeyword(foldUpper(t.text), keyword, value) || value.empty())
            continue;
        const std::string canonical = canonicalSize(value);
        return canonical.empty() ? value : canonical;
    }
    return {};
}

CarriedTexts carrySampleTexts(std::vector<ImportedPiece>& pieces, const std::vector<OwnTexts>& own,
                              const std::string& sample)
{
    std::map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < pieces.size() && i < own.size(); ++i)
        if (own[i].block)
            byName[pieces[i].name].push_back(i);
    CarriedTexts out;
    for (const auto& [name, group] : byName) {
        // The mirrored copies go with the quantity they are part of.
        out.quantity += carry<std::pair<int, int>>(
            group, pieces, sample, [&](std::size_t i) { return own[i].quantity; },
            [](const ImportedPiece& p) {
                return std::pair{p.quantity, p.mirroredCopies};
            },
            [](ImportedPiece& p, std::pair<int, int> q) {
                p.quantity = q.first;
                p.mirroredCopies = q.second;
            });
        out.style += carry<std::string>(
            group, pieces, sample, [&](std::size_t i) { return own[i].style; },
            [](const ImportedPiece& p) { return p.style; },
            [](ImportedPiece& p, const std::string& s) { p.style = s; });
    }
    return out;
}

} // namespace core::importer
