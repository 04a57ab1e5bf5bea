/*
 * Keeps the shortlist of a placement search and sets the step sizes of its two descents. Entries
 * get in through offer, which drops what cannot enter, checks the similar entries, makes room and
 * sorts the newcomer into place. worst and best rely on that order, since they read the last and
 * the first entry.
 */
#include "engine/quenby/src/sample/search.h"

#include <algorithm>
#include <cmath>

namespace quenby {

using varnel::DTransformation;

namespace {
constexpr float two_pi = 6.2831855f;
constexpr float one_degree = 0.017453292f;
} // namespace

bool SampleShortlist::similar(const DTransformation& a, const DTransformation& b) const
{
    if (a.reflected != b.reflected)
        return false;
    if (!(std::fabs(a.translation[0].get() - b.translation[0].get()) < distance_))
        return false;
    if (!(std::fabs(a.translation[1].get() - b.translation[1].get()) < distance_))
        return false;
    const float ra = std::fmod(a.rotation.get(), two_pi);
    const float rb = std::fmod(b.rotation.get(), two_pi);
    return std::fabs(ra - rb) < one_degree;
}

std::optional<PlacementScore> SampleShortlist::worst() const
{
    // The empty check also covers capacity 0, where back() would otherwise be called on an empty
    // vector.
    if (entries_.empty() || entries_.size() < capacity_)
        return std::nullopt;
    return entries_.back().second;
}

std::optional<SampleShortlist::Entry> SampleShortlist::best() const
{
    if (entries_.empty())
        return std::nullopt;
    return entries_.front();
}

void SampleShortlist::offer(const DTransformation& t, const PlacementScore& s)
{
    if (s.kind == ScoreKind::Rejected || capacity_ == 0)
        return;
    // Until the list is full the sample is measured against Rejected, so it need not beat an
    // entry.
    const PlacementScore w = worst().value_or(PlacementScore::rejected());
    if (!score_better(s, w))
        return;

    bool any_similar = false;
    for (const Entry& e : entries_) {
        if (!similar(e.first, t))
            continue;
        any_similar = true;
        // Returns before anything is erased, so losing to or tying with one similar entry leaves
        // the list as it was.
        if (!score_better(s, e.second))
            return;
    }
    if (any_similar) {
        std::erase_if(entries_, [&](const Entry& e) { return similar(e.first, t); });
    } else if (entries_.size() == capacity_) {
        // Only needed when nothing similar goes, as an erase makes room itself.
        entries_.pop_back();
    }
    entries_.emplace_back(t, s);

    // Stable insertion sort that only asks "strictly better": an entry moves in front of its
    // predecessor only when it beats it, so equals keep their order and the new one goes behind.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        for (std::size_t j = i; j > 0 && score_better(entries_[j].second, entries_[j - 1].second);
             --j) {
            std::swap(entries_[j], entries_[j - 1]);
        }
    }
}

DescentConfig coarse_descent(float m, bool turning)
{
    // For m = 4 the translation step starts at 1 and must fall below 0.08.
    return {0.25f * m, 0.02f * m, 0.08726646f, 0.017453292f, turning};
}

DescentConfig fine_descent(float m, bool turning)
{
    // Starts at half the translation step at which the coarse descent may stop.
    return {0.01f * m, 0.001f * m, 0.008726646f, 0.00087266462f, turning};
}

float item_min_dimension(const varnel::Item& item)
{
    const varnel::Rect& b = item.shape_cd->bbox;
    return std::min(b.width(), b.height());
}

} // namespace quenby
