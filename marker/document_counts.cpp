// Piece counts that follow the cutting grade, and the marker's figures: counts per piece and
// size, used length, efficiency, spread length, the garments the copies make and the
// consumption per garment.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>

#include "marker/document.h"
#include "marker/internal/layout_constants.h"
#include "marker/layout/arrange_columns.h"

namespace {

using namespace marker_layout;

// Index values that mark pieces inside syncPieceCounts.
constexpr int32_t kRemoved = -2;
// Marks a clone that has no orientation of its own yet. Revived copies get -1 instead, which is
// how the mirroring pass in syncPieceCounts tells the two apart.
constexpr int32_t kNew = -3;

// Copy number and mirroring are left out of the key, so the normal and mirrored copies of a paired
// piece count together.
PieceSizeKey keyOf(const MarkerPiece& p)
{
    return {p.model, p.piece, p.size};
}

bool sameKey(const MarkerPiece& p, const PieceTarget& t)
{
    return p.model == t.model && p.piece == t.piece && p.size == t.size;
}

} // namespace

// Stores the three inputs first, because gradeTargets reads the members and not the arguments. A
// caller may pass the document's own members, hence the address checks. syncPieceCounts returns
// early when no copy changes, so the signals are then emitted here.
int Document::applyGrade(const GarmentGrade& g, const CopiesPerGarment& c, const PropertiesMap& p)
{
    if (&g != &garments_)
        garments_ = g;
    if (&c != &copiesPerGarment_)
        copiesPerGarment_ = c;
    if (&p != &properties_)
        properties_ = p;
    const int changed = syncPieceCounts(gradeTargets());
    if (changed == 0) {
        emit piecesReset();
        emit metricsChanged();
    }
    return changed;
}

// Gives one target per entry of copiesPerGarment_, even when the count is 0, because a target of 0
// is what takes copies off the marker. Pieces without an entry get no target and are left alone.
// With 2 garments at 2 copies each the count is 4.
std::vector<PieceTarget> Document::gradeTargets() const
{
    std::vector<PieceTarget> targets;
    for (const auto& [key, perGarment] : copiesPerGarment_) {
        int count = 0;
        const auto prop = properties_.find({key.model, key.piece});
        // A piece without stored properties counts as used.
        if ((prop == properties_.end() || prop->second.use) && perGarment >= 1) {
            const auto model = garments_.find(key.model);
            if (model != garments_.end()) {
                const auto size = model->second.find(key.size);
                if (size != model->second.end()) {
                    const int64_t n = int64_t{perGarment} * size->second;
                    count = static_cast<int>(std::clamp<int64_t>(n, 0, INT_MAX));
                }
            }
        }
        targets.push_back({key.model, key.piece, key.size, count});
    }
    return targets;
}

// Returns one flag per entry of suppressed_, in the same order, so the result holds only while
// that list is unchanged. A copy is flagged when the grade still has room for it or does not count
// its piece at all.
std::vector<bool> Document::deletedCopies() const
{
    // How many more copies of each counted piece the grade asks for than the marker holds.
    std::map<PieceSizeKey, int64_t> missing;
    for (const PieceTarget& t : gradeTargets())
        missing[{t.model, t.piece, t.size}] = t.count;
    // The number goes below zero when the marker holds more than the grade asks for; no suppressed
    // copy is then flagged.
    for (const MarkerPiece& p : pieces_)
        if (const auto it = missing.find(keyOf(p)); it != missing.end())
            --it->second;
    std::vector<bool> deleted(suppressed_.size(), false);
    for (size_t k = 0; k < suppressed_.size(); ++k) {
        const auto it = missing.find(keyOf(suppressed_[k]));
        if (it == missing.end()) {
            deleted[k] = true;
        } else if (it->second > 0) {
            // Each flagged copy uses up one missing place. If the grade asks for 2, the marker
            // holds 1 and 2 are suppressed, the first is flagged and the second counts as left out
            // by the grade.
            deleted[k] = true;
            --it->second;
        }
    }
    return deleted;
}

int Document::deletedCount() const
{
    const std::vector<bool> deleted = deletedCopies();
    return static_cast<int>(std::count(deleted.begin(), deleted.end(), true));
}

int Document::restoreDeleted()
{
    return restoreSuppressedCopies(deletedCopies());
}

// Brings each target's piece to its count and returns how many copies were revived, cloned or
// suppressed. Pieces already laid and kept do not move, and pieces that no target names stay as
// they are.
int Document::syncPieceCounts(const std::vector<PieceTarget>& targets)
{
    std::vector<MarkerPiece> revivedAndNew;
    int changes = 0;
    for (const PieceTarget& t : targets) {
        std::vector<size_t> matching;
        // These are positions in pieces_, valid because the list is neither grown nor shrunk until
        // the loop over the targets has ended. Copies already marked as removed are still in it
        // and have to be skipped.
        for (size_t k = 0; k < pieces_.size(); ++k)
            if (pieces_[k].index != kRemoved && sameKey(pieces_[k], t))
                matching.push_back(k);
        const int have = static_cast<int>(matching.size());
        const int want = std::max(t.count, 0);
        if (want > have) {
            int need = want - have;
            // Suppressed copies come back before any clone is made, earliest suppressed first, and
            // keep their state, such as a half turn.
            for (auto it = suppressed_.begin(); it != suppressed_.end() && need > 0;) {
                if (!sameKey(*it, t)) {
                    ++it;
                    continue;
                }
                revivedAndNew.push_back(std::move(*it));
                revivedAndNew.back().index = -1;
                it = suppressed_.erase(it);
                --need;
                ++changes;
            }
            if (need == 0)
                continue;
            MarkerPiece copy;
            // The shape comes from a laid copy, else from one just revived, else from the mold.
            if (have > 0) {
                copy = pieces_[matching.front()];
            } else if (!revivedAndNew.empty() && sameKey(revivedAndNew.back(), t)) {
                copy = revivedAndNew.back();
            } else {
                const auto mold = std::find_if(molds_.begin(), molds_.end(), [&](const Mold& m) {
                    return m.model == t.model && m.piece == t.piece && m.size == t.size;
                });
                if (mold == molds_.end())
                    continue; // nothing to copy: the target stays short
                copy.model = mold->model;
                copy.piece = mold->piece;
                copy.size = mold->size;
                copy.contour = mold->contour;
                copy.internals = mold->internals;
                copy.internalKinds = mold->internalKinds;
            }
            // The source may be turned or mirrored, so the clone starts from a default state.
            copy.index = kNew;
            copy.state = PieceState{};
            for (int k = 0; k < need; ++k)
                revivedAndNew.push_back(copy);
            changes += need;
        } else if (want < have) {
            // Runs from the last copy to the first: going from 4 copies to 1 suppresses the
            // fourth, third and second, in that order. The piece is stored before it is marked, so
            // the suppressed copy does not carry kRemoved.
            for (int k = have - 1; k >= want; --k) {
                MarkerPiece& p = pieces_[matching[static_cast<size_t>(k)]];
                suppressed_.push_back(p);
                p.index = kRemoved;
                ++changes;
            }
        }
    }
    if (changes == 0)
        return 0;

    // Has to come before layoutEnd, which would otherwise still measure the removed pieces.
    std::erase_if(pieces_, [](const MarkerPiece& p) { return p.index == kRemoved; });
    if (!revivedAndNew.empty()) {
        for (MarkerPiece& p : revivedAndNew)
            p.updateOutline();
        // Only the incoming copies are arranged, in columns that start after the pieces already
        // laid.
        core::geom::arrangeColumns(revivedAndNew, fabricWidth_, layoutEnd(), kColumnGap);
        for (MarkerPiece& p : revivedAndNew)
            pieces_.push_back(std::move(p));
    }

    // Copies numbered anew; the mirror of each new copy of a paired piece keeps its normal and
    // mirrored copies as even as the count allows (alternating when all copies are new).
    struct Tally
    {
        // The mirrored and normal counts start with the copies whose orientation is settled; each
        // new copy is added once its side is chosen.
        int total = 0, numbered = 0, mirrored = 0, normal = 0;
    };
    std::map<PieceSizeKey, Tally> tally;
    for (const MarkerPiece& p : pieces_) {
        Tally& t = tally[keyOf(p)];
        ++t.total;
        if (p.index != kNew)
            ++(p.state.mirrored ? t.mirrored : t.normal);
    }
    // A second pass is needed because each name depends on the final total, and each mirror choice
    // on all the settled copies.
    for (MarkerPiece& p : pieces_) {
        Tally& t = tally[keyOf(p)];
        p.copies = t.total;
        p.copy = ++t.numbered;
        p.updateName();
        if (p.index != kNew)
            continue;
        const auto prop = properties_.find({p.model, p.piece});
        const bool pair = prop != properties_.end() && prop->second.pair;
        // A tie gives a normal copy. Four new copies alternate, starting with normal; two new ones
        // beside two normal copies are both mirrored.
        p.state.mirrored = pair && t.mirrored < t.normal;
        ++(p.state.mirrored ? t.mirrored : t.normal);
        p.updateOutline();
    }
    // Comes after the last test for kNew, since the incoming pieces still carry their marks in
    // index until here.
    renumber();
    resetPieces();
    return changes;
}

// A piece whose copies are all suppressed still gets a row, with 0 on the marker.
std::vector<PieceCount> Document::pieceCounts() const
{
    std::map<PieceSizeKey, PieceCount> rows;
    const auto row = [&](const MarkerPiece& p) -> PieceCount& {
        PieceCount& r = rows[keyOf(p)];
        r.model = p.model;
        r.piece = p.piece;
        r.size = p.size;
        return r;
    };
    for (const MarkerPiece& p : pieces_)
        ++row(p).onMarker;
    for (const MarkerPiece& p : suppressed_)
        ++row(p).suppressedCount;
    std::vector<PieceCount> out;
    out.reserve(rows.size());
    for (auto& entry : rows)
        out.push_back(std::move(entry.second));
    return out;
}

std::vector<SizeStat> Document::sizeStats() const
{
    std::map<std::string, SizeStat> bySize;
    for (const MarkerPiece& p : pieces_) {
        SizeStat& s = bySize[p.size];
        s.size = p.size;
        ++s.count;
        if (!hasConflict(p.index))
            ++s.withoutConflict;
    }
    std::vector<SizeStat> out;
    for (const std::string& size : sizeOrder_)
        if (const auto it = bySize.find(size); it != bySize.end())
            out.push_back(it->second);
    // Pieces without a size have no place in the size order, so their row goes last.
    if (const auto it = bySize.find(std::string()); it != bySize.end())
        out.push_back(it->second);
    return out;
}

int Document::sizeIndex(const std::string& size) const
{
    if (size.empty())
        return -1;
    const auto it = std::find(sizeOrder_.begin(), sizeOrder_.end(), size);
    return it == sizeOrder_.end() ? -1 : static_cast<int>(it - sizeOrder_.begin());
}

// Counts any piece that overlaps the fabric's width, even partly, so that new columns clear pieces
// hanging over a selvage. On 1500 mm fabric a piece from 1400 to 1600 counts, and one parked from
// 1580 on does not.
double Document::layoutEnd() const
{
    double length = 0;
    bool any = false;
    for (const MarkerPiece& p : pieces_) {
        if (!(p.bounds.minY < fabricWidth_ && p.bounds.maxY > 0))
            continue;
        // The first piece sets the length even if it is negative; comparing with the initial 0
        // would hide that.
        length = any ? std::max(length, p.bounds.maxX) : p.bounds.maxX;
        any = true;
    }
    return length;
}

// Stricter than layoutEnd: a piece partly off the fabric does not count. The length is measured
// from x = 0, not from the leftmost piece.
double Document::usedLength() const
{
    double length = 0;
    bool any = false;
    for (const MarkerPiece& p : pieces_) {
        if (!liesOnFabric(p))
            continue;
        length = any ? std::max(length, p.bounds.maxX) : p.bounds.maxX;
        any = true;
    }
    return length;
}

double Document::efficiency() const
{
    const double used = usedLength() * fabricWidth_;
    if (!(used > 0))
        return 0;
    double area = 0;
    for (const MarkerPiece& p : pieces_)
        if (liesOnFabric(p))
            area += p.area;
    // Overlaps are not subtracted from the area. Three 100 mm squares stacked on 100 mm fabric add
    // up to 3 times the area used, which is capped at 1.
    return std::min(area / used, 1.0);
}

double spreadLengthFor(double usedLength, const MarkerMargins& margins)
{
    if (!(usedLength > 0))
        return 0;
    // The loss applies to the end margins too: 1000 mm with 50 mm at each end and 10 % loss gives
    // 1100 * 1.1 = 1210 mm. A negative loss counts as none.
    return (usedLength + margins.start + margins.end) *
           (1 + std::max(margins.lossPercent, 0.0) / 100);
}

double consumptionPerGarmentFor(double usedLength, const MarkerMargins& margins, int garments)
{
    if (garments <= 0 || !(usedLength > 0))
        return 0;
    return spreadLengthFor(usedLength, margins) / garments;
}

double Document::spreadLength() const
{
    return spreadLengthFor(usedLength(), margins_);
}

// Sums the stored grade, whatever the pieces on the marker can make; madeGarmentCount gives the
// latter.
int Document::garmentCount() const
{
    int64_t total = 0;
    for (const auto& [model, sizes] : garments_)
        for (const auto& [size, n] : sizes)
            total += n;
    return static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

// Works out garments from copies: the scarcest counted piece of each model and size sets the
// number. Held also counts pieces off the fabric and deleted copies, but not copies the grade
// itself left out.
GarmentGrade Document::madeGrade(MadeBy by) const
{
    // Copies per model, piece and size.
    std::map<PieceSizeKey, int64_t> held;
    for (const MarkerPiece& p : pieces_)
        if (by == MadeBy::Held || liesOnFabric(p))
            ++held[keyOf(p)];
    if (by == MadeBy::Held) {
        const std::vector<bool> deleted = deletedCopies();
        for (size_t k = 0; k < suppressed_.size(); ++k)
            if (deleted[k])
                ++held[keyOf(suppressed_[k])];
    }
    // The fewest garments any counted piece of a model and size has copies for.
    std::map<std::pair<std::string, std::string>, int64_t> fewest;
    for (const auto& [key, perGarment] : copiesPerGarment_) {
        const auto prop = properties_.find({key.model, key.piece});
        if (perGarment < 1 || (prop != properties_.end() && !prop->second.use))
            continue;
        const auto it = held.find(key);
        // Whole garments only: 5 sleeves at 2 per garment make 2. A counted piece with no copies
        // gives 0 and so brings its size to 0.
        const int64_t garments = (it == held.end() ? 0 : it->second) / perGarment;
        const auto [slot, added] = fewest.try_emplace({key.model, key.size}, garments);
        if (!added)
            slot->second = std::min(slot->second, garments);
    }
    // Starts from the stored grade, so a size that no counted piece limits keeps its stored
    // number.
    GarmentGrade made = garments_;
    for (const auto& [modelSize, garments] : fewest)
        made[modelSize.first][modelSize.second] =
            static_cast<int>(std::min<int64_t>(garments, INT_MAX));
    return made;
}

int Document::madeGarmentCount(MadeBy by) const
{
    int64_t total = 0;
    for (const auto& [model, sizes] : madeGrade(by))
        for (const auto& [size, n] : sizes)
            total += std::max(n, 0);
    return static_cast<int>(std::min<int64_t>(total, INT_MAX));
}

// Compares with the held copies, so deleting a piece by hand is not reported as a mismatch. Going
// through the made grade covers every stored size, because it starts as a copy of the stored one;
// a size missing from the stored grade counts as 0.
std::vector<Document::GradeMismatch> Document::gradeMismatches() const
{
    std::vector<GradeMismatch> out;
    for (const auto& [model, sizes] : madeGrade(MadeBy::Held)) {
        const auto stored = garments_.find(model);
        for (const auto& [size, made] : sizes) {
            int grade = 0;
            if (stored != garments_.end())
                if (const auto s = stored->second.find(size); s != stored->second.end())
                    grade = std::max(s->second, 0);
            if (grade != std::max(made, 0))
                out.push_back({model, size, grade, std::max(made, 0)});
        }
    }
    return out;
}

// Divides by the garments the copies make. With a grade of 999 but pieces for 4, the divisor is 4.
double Document::consumptionPerGarment() const
{
    return consumptionPerGarmentFor(usedLength(), margins_, madeGarmentCount());
}
