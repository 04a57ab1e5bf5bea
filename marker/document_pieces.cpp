// Structural changes of the piece list: adding pieces, sending a model again, suppressing and
// restoring copies, renaming models, pieces and sizes, and keeping one fabric. Each ends in
// resetPieces, so none is recorded for undo.
#include <algorithm>
#include <set>

#include "marker/document.h"
#include "marker/internal/layout_constants.h"
#include "marker/internal/parking_rows.h"
#include "marker/layout/arrange_columns.h"

namespace {

using namespace marker_layout;

// A map rebuilt with every key passed through rename; on a clash the entry that comes later
// in the old order wins.
template <typename Map, typename Rename> Map renamedKeys(const Map& old, Rename rename)
{
    Map out;
    for (const auto& [key, value] : old) {
        // Map keys are const, so the rename works on a copy. The entries visited last overwrite
        // earlier ones: if a comes before b in the map's order, renaming a to b and renaming b to
        // a both keep b's value.
        auto k = key;
        rename(k);
        out[k] = value;
    }
    return out;
}

// The garment entry `from` moved to `to`, unless `to` has one already (then `from` is dropped).
template <typename Map> void moveEntry(Map& map, const std::string& from, const std::string& to)
{
    const auto it = map.find(from);
    if (it == map.end())
        return;
    // Expects from and to to differ, which the rename methods ensure by returning early. With
    // equal names the entry would count as already present and the erase below would drop it.
    if (!map.contains(to))
        map[to] = std::move(it->second);
    map.erase(from);
}

} // namespace

// Lays the new pieces out in columns and returns how many are taller than the fabric is wide;
// those are added all the same. Without append the present pieces and the suppressed copies are
// dropped first, while molds, garments and properties stay as they are.
int Document::addPieces(std::vector<MarkerPiece> newPieces, bool append)
{
    double startX = 0;
    if (append) {
        startX = layoutEnd();
    } else {
        pieces_.clear();
        suppressed_.clear();
    }
    const double right = core::geom::arrangeColumns(newPieces, fabricWidth_, startX, kColumnGap);
    int tooTall = 0;
    for (MarkerPiece& p : newPieces) {
        // The index is the size before the push, so numbering carries on from the pieces already
        // there.
        p.index = static_cast<int32_t>(pieces_.size());
        if (p.bounds.maxY - p.bounds.minY > fabricWidth_)
            ++tooTall;
        pieces_.push_back(std::move(p));
    }
    // The bound leaves room beyond the right edge of the columns but has a floor. With the figures
    // of the tests, a right edge of 3218 gives 1.15 * 3218 = 3700.7, while one of 212 stays at the
    // minimum of 3000.
    lengthBound_ = std::max(kMinLengthBound, kColumnBoundFactor * right);
    resetPieces();
    return tooTall;
}

// Fills the four tables that describe the models and leaves the piece lists alone. When appending,
// an entry with a known key is overwritten and the other entries stay, but molds are added at the
// end without a check for duplicates.
void Document::setMolds(const std::vector<Mold>& molds, const GarmentGrade& g,
                        const CopiesPerGarment& c, const PropertiesMap& p, bool append)
{
    // Copies first: the arguments may be the document's own members.
    std::vector<Mold> newMolds = molds;
    GarmentGrade grade = g;
    CopiesPerGarment copies = c;
    PropertiesMap props = p;
    if (!append) {
        molds_.clear();
        garments_.clear();
        copiesPerGarment_.clear();
        properties_.clear();
    }
    molds_.insert(molds_.end(), std::make_move_iterator(newMolds.begin()),
                  std::make_move_iterator(newMolds.end()));
    for (const auto& [model, sizes] : grade)
        for (const auto& [size, n] : sizes)
            garments_[model][size] = n;
    for (const auto& [key, n] : copies)
        copiesPerGarment_[key] = n;
    for (const auto& [key, value] : props)
        properties_[key] = value;
}

// Swaps all that belongs to one model for new data and returns the number of pieces added. The old
// entries go first, so that the appending setMolds call merges only the new ones and the other
// models keep theirs.
int Document::replaceModel(const std::string& model, std::vector<MarkerPiece> newPieces,
                           const std::vector<Mold>& molds, const CopiesPerGarment& c,
                           const PropertiesMap& p,
                           const std::map<std::string, int>* garmentsPerSize)
{
    const auto ofModel = [&](const auto& x) { return x.model == model; };
    std::erase_if(pieces_, ofModel);
    std::erase_if(suppressed_, ofModel);
    std::erase_if(molds_, ofModel);
    std::erase_if(copiesPerGarment_, [&](const auto& e) { return e.first.model == model; });
    std::erase_if(properties_, [&](const auto& e) { return e.first.model == model; });
    garments_.erase(model);
    renumber();
    for (MarkerPiece& piece : pieces_)
        piece.updateOutline();

    // The grade is derived from the sizes found in the copies table. A size gets 1 garment when
    // garmentsPerSize is null or lacks it: with {P: 4} and copies for P and G, the result is P 4
    // and G 1.
    GarmentGrade grade;
    for (const auto& [key, n] : c) {
        int garments = 1;
        if (garmentsPerSize) {
            if (const auto it = garmentsPerSize->find(key.size); it != garmentsPerSize->end())
                garments = it->second;
        }
        grade[key.model][key.size] = garments;
    }
    setMolds(molds, grade, c, p, true);

    // The new columns start 20 beyond the rightmost edge of the pieces that remain, or at 0 when
    // none do. The whole list is searched because list order says nothing about position.
    double startX = 0;
    if (!pieces_.empty()) {
        startX = pieces_.front().bounds.maxX;
        for (const MarkerPiece& piece : pieces_)
            startX = std::max(startX, piece.bounds.maxX);
        startX += 20;
    }
    const double right = core::geom::arrangeColumns(newPieces, fabricWidth_, startX, kColumnGap);
    const int added = static_cast<int>(newPieces.size());
    for (MarkerPiece& piece : newPieces) {
        piece.index = static_cast<int32_t>(pieces_.size());
        pieces_.push_back(std::move(piece));
    }
    // The former bound takes part in the maximum, so replacing a model can lengthen the marker but
    // not shorten it, unlike addPieces.
    lengthBound_ = std::max({kMinLengthBound, kColumnBoundFactor * right, lengthBound_});
    resetPieces();
    return added;
}

// Moves the selected pieces to suppressed_, or the current piece when nothing is selected. They
// keep their state, which the restore methods build on.
void Document::suppressSelection()
{
    std::vector<int> indices(selection_.begin(), selection_.end());
    if (indices.empty() && piece(currentPiece_))
        indices.push_back(currentPiece_);
    // Goes from the highest index down, because each erase shifts the pieces behind it. With 1 and
    // 4 selected, taking 1 first would leave the wrong piece at 4. It also means that suppressed_
    // receives piece 4 before piece 1.
    std::sort(indices.begin(), indices.end(), std::greater<>());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    bool removed = false;
    for (const int i : indices) {
        if (!piece(i))
            continue;
        suppressed_.push_back(pieces_[static_cast<size_t>(i)]);
        pieces_.erase(pieces_.begin() + i);
        removed = true;
    }
    if (!removed)
        return;
    renumber();
    resetPieces();
}

int Document::restoreSuppressed()
{
    return restoreSuppressedCopies(std::vector<bool>(suppressed_.size(), true));
}

// The flags run parallel to suppressed_. Copies past the end of a shorter vector stay suppressed,
// and surplus flags are ignored. Returns the number of copies restored.
int Document::restoreSuppressedCopies(const std::vector<bool>& which)
{
    const size_t n = std::min(which.size(), suppressed_.size());
    // With no flag set, this returns before resetPieces, so a call that restores nothing leaves
    // the document untouched.
    if (std::find(which.begin(), which.begin() + static_cast<std::ptrdiff_t>(n), true) ==
        which.begin() + static_cast<std::ptrdiff_t>(n))
        return 0;
    // One rows object serves the whole loop, so that each restored copy gets its place after the
    // one before it.
    ParkingRows rows = parkingRows();
    std::vector<MarkerPiece> kept;
    int count = 0;
    for (size_t k = 0; k < suppressed_.size(); ++k) {
        MarkerPiece& p = suppressed_[k];
        if (k >= which.size() || !which[k]) {
            kept.push_back(std::move(p));
            continue;
        }
        // Placed by the bounds it had when it was taken out.
        p.state = parkedState(
            p, rows.place(p.bounds.maxX - p.bounds.minX, p.bounds.maxY - p.bounds.minY));
        p.updateOutline();
        pieces_.push_back(std::move(p));
        ++count;
    }
    // The restored entries have been moved from by now, so the list is replaced by the copies that
    // were held back, in their old order.
    suppressed_ = std::move(kept);
    renumber();
    resetPieces();
    return count;
}

// Brings back the first matching copy at the given position and returns its new index, or -1
// without a match. Only x, y and the fixed flag are set; the rest of the state is as it was when
// the copy was suppressed.
int Document::restoreSuppressedPiece(const std::string& model, const std::string& piece,
                                     const std::string& size, core::Vec2 position, bool fixed)
{
    const MarkerPiece* found = hasSuppressedPiece(model, piece, size);
    if (!found)
        return -1;
    // The pointer is turned into an iterator by its offset in the vector. The piece must be moved
    // out before the erase, after which found no longer points to it.
    const auto it = suppressed_.begin() + (found - suppressed_.data());
    MarkerPiece p = std::move(*it);
    suppressed_.erase(it);
    p.state.x = position.x;
    p.state.y = position.y;
    p.state.fixed = fixed;
    p.updateOutline();
    pieces_.push_back(std::move(p));
    renumber();
    resetPieces();
    return static_cast<int>(pieces_.size()) - 1;
}

// An empty size matches every size. The result points into suppressed_, so it holds only until
// that list changes; null means no match.
const MarkerPiece* Document::hasSuppressedPiece(const std::string& model, const std::string& piece,
                                                const std::string& size) const
{
    for (const MarkerPiece& p : suppressed_)
        if (p.model == model && p.piece == piece && (size.empty() || p.size == size))
            return &p;
    return nullptr;
}

// A model counts as present even if all its pieces are suppressed or it has only molds. The
// garment, copies and property tables are not consulted.
bool Document::hasModel(const std::string& model) const
{
    const auto ofModel = [&](const auto& x) { return x.model == model; };
    return std::any_of(pieces_.begin(), pieces_.end(), ofModel) ||
           std::any_of(suppressed_.begin(), suppressed_.end(), ofModel) ||
           std::any_of(molds_.begin(), molds_.end(), ofModel);
}

// --- renames -------------------------------------------------------------------------------

void Document::renameModel(const std::string& from, const std::string& to)
{
    if (to.empty() || to == from)
        return;
    for (std::vector<MarkerPiece>* list : {&pieces_, &suppressed_})
        for (MarkerPiece& p : *list)
            if (p.model == from)
                p.model = to;
    for (Mold& m : molds_)
        if (m.model == from)
            m.model = to;
    // If both models have a grade, the target's is kept whole and the sizes are not merged. The
    // two tables below follow another rule, that of renamedKeys.
    moveEntry(garments_, from, to);
    const auto rename = [&](auto& key) {
        if (key.model == from)
            key.model = to;
    };
    copiesPerGarment_ = renamedKeys(copiesPerGarment_, rename);
    properties_ = renamedKeys(properties_, rename);
    resetPieces();
}

// Renames the piece within one model only. The garment table needs no change, as it is keyed by
// model and size.
void Document::renamePiece(const std::string& model, const std::string& from, const std::string& to)
{
    if (to.empty() || to == from)
        return;
    for (std::vector<MarkerPiece>* list : {&pieces_, &suppressed_}) {
        for (MarkerPiece& p : *list) {
            if (p.model != model || p.piece != from)
                continue;
            p.piece = to;
            // The display name is built from piece and size, so it is refreshed after the field is
            // set.
            p.updateName();
            p.triangles.clear(); // prepared again by resetPieces
        }
    }
    for (Mold& m : molds_)
        if (m.model == model && m.piece == from)
            m.piece = to;
    const auto rename = [&](auto& key) {
        if (key.model == model && key.piece == from)
            key.piece = to;
    };
    copiesPerGarment_ = renamedKeys(copiesPerGarment_, rename);
    properties_ = renamedKeys(properties_, rename);
    resetPieces();
}

// Applies to every model at once. Properties are left alone because their key holds model and
// piece but no size.
void Document::renameSize(const std::string& from, const std::string& to)
{
    if (to.empty() || to == from)
        return;
    for (std::vector<MarkerPiece>* list : {&pieces_, &suppressed_}) {
        for (MarkerPiece& p : *list) {
            if (p.size != from)
                continue;
            p.size = to;
            p.updateName();
            p.triangles.clear();
        }
    }
    for (Mold& m : molds_)
        if (m.size == from)
            m.size = to;
    // Each model's sizes are handled separately: a model that already has the target size keeps
    // that number and loses the old one.
    for (auto& [model, sizes] : garments_)
        moveEntry(sizes, from, to);
    copiesPerGarment_ = renamedKeys(copiesPerGarment_, [&](PieceSizeKey& key) {
        if (key.size == from)
            key.size = to;
    });
    resetPieces();
}

// --- fabrics -------------------------------------------------------------------------------

int Document::defaultFabricForPiece(const std::string& pieceName)
{
    std::string upper = pieceName;
    // Only ASCII letters are raised; the bytes of accented letters pass unchanged. The words are
    // then looked for anywhere in the name, and FORRO is tested first, so a name that also holds
    // ENTRETELA still gives 2.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (upper.find("FORRO") != std::string::npos)
        return 2;
    if (upper.find("ENTRETELA") != std::string::npos || upper.find("TNT") != std::string::npos)
        return 3;
    return 1;
}

// A fabric above 0 in the properties overrides the name; 0 or less, or no entry, falls back to the
// rule by name.
int Document::fabricOf(const std::string& model, const std::string& piece) const
{
    const auto it = properties_.find({model, piece});
    if (it != properties_.end() && it->second.fabric > 0)
        return it->second.fabric;
    return defaultFabricForPiece(piece);
}

std::map<int, std::vector<std::string>> Document::piecesByFabric() const
{
    // The sets sort the names and drop repeats, so a name used by several copies or models appears
    // once per fabric. A fabric without pieces has no entry.
    std::map<int, std::set<std::string>> names;
    for (const std::vector<MarkerPiece>* list : {&pieces_, &suppressed_})
        for (const MarkerPiece& p : *list)
            names[fabricOf(p.model, p.piece)].insert(p.piece);
    std::map<int, std::vector<std::string>> out;
    for (const auto& [fabric, set] : names)
        out[fabric].assign(set.begin(), set.end());
    return out;
}

void Document::keepOnlyFabric(int fabric)
{
    // This test reads properties_ through fabricOf, so that table must stay intact while the lists
    // are filtered. The garment table stays too, since its keys name no piece.
    const auto elsewhere = [&](const auto& x) { return fabricOf(x.model, x.piece) != fabric; };
    std::erase_if(pieces_, elsewhere);
    std::erase_if(suppressed_, elsewhere);
    std::erase_if(molds_, elsewhere);
    std::erase_if(copiesPerGarment_, [&](const auto& e) { return elsewhere(e.first); });
    renumber();
    // The remaining pieces are laid out afresh from 0, which gives up their former positions.
    const double right = core::geom::arrangeColumns(pieces_, fabricWidth_, 0, kColumnGap);
    lengthBound_ = std::max(kMinLengthBound, kColumnBoundFactor * right);
    resetPieces();
}
