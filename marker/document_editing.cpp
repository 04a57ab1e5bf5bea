// Selection, the point hit test, and the edits that change where and how pieces lie: the undo
// commands they all go through (setPieceState), move, mirror, half turn, fix, slide until
// contact and the parking rows beyond the far selvage.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "marker/document.h"
#include "marker/internal/layout_constants.h"
#include "marker/internal/parking_rows.h"
#include "marker/set_piece_state_command.h"

namespace {

using namespace marker_layout;

using core::Vec2;
using core::geom::Bounds;
using core::geom::shifted;

// Longest slide, mm.
constexpr double kMaxSlide = 5000;

} // namespace

// --- undoable state changes --------------------------------------------------------------

void Document::setPieceState(int i, const PieceState& before, const PieceState& after,
                             const QString& text)
{
    // An unchanged state or an index outside the pieces ends here, so a caller can pass what it
    // computed without checking first; pushCurrentPiece relies on this when a slide gets nowhere.
    if (before == after || i < 0 || i >= static_cast<int>(pieces_.size()))
        return;
    // A QUndoStack owns what is pushed and runs its redo at once, so the change goes through the
    // command and not through an assignment here.
    undoStack_.push(new SetPieceStateCommand(this, i, before, after, text));
}

void Document::setPieceStates(const std::vector<StateChange>& changes, const QString& text)
{
    if (changes.empty())
        return;
    // A single change goes through setPieceState, which does its own filtering and drops it if
    // before and after are equal.
    if (changes.size() == 1) {
        setPieceState(changes[0].index, changes[0].before, changes[0].after, text);
        return;
    }
    // In a larger list, unchanged entries and indices outside the pieces are left out, so the
    // command holds real changes only.
    std::vector<StateChange> kept;
    for (const StateChange& c : changes)
        if (!(c.before == c.after) && c.index >= 0 && c.index < static_cast<int>(pieces_.size()))
            kept.push_back(c);
    undoStack_.push(new SetPieceStatesCommand(this, std::move(kept), text));
}

// --- selection ---------------------------------------------------------------------------

void Document::select(int i)
{
    if (i < 0 || i >= static_cast<int>(pieces_.size()))
        i = -1;
    // Comparing the current piece alone is not enough: with 1 and 3 selected and 3 current,
    // select(3) must still shrink the selection to 3 and signal it. A size of one suffices as the
    // second test because the current piece is in the selection whenever there is one.
    if (currentPiece_ == i && selection_.size() == (i < 0 ? 0u : 1u))
        return;
    currentPiece_ = i;
    selection_.clear();
    if (i >= 0)
        selection_.push_back(i);
    emit selectionChanged(i);
}

void Document::setSelection(std::vector<int> indices, int current)
{
    // Brings the list to the form the other methods count on: in range, ascending, no duplicates,
    // with the current piece one of its entries, or -1 when it is empty. The steps depend on their
    // order, since unique and binary_search both need the sorted list.
    const int n = static_cast<int>(pieces_.size());
    std::erase_if(indices, [n](int i) { return i < 0 || i >= n; });
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // A current piece outside the list gives way to the largest index. With five pieces, {4, 1, 4,
    // 99} and current 7 become {1, 4} and current 4.
    if (!std::binary_search(indices.begin(), indices.end(), current))
        current = indices.empty() ? -1 : indices.back();
    if (indices == selection_ && current == currentPiece_)
        return;
    selection_ = std::move(indices);
    currentPiece_ = current;
    emit selectionChanged(current);
}

void Document::selectAll()
{
    std::vector<int> all(pieces_.size());
    for (size_t k = 0; k < all.size(); ++k)
        all[k] = static_cast<int>(k);
    // The current piece stays current, as it is in the full list; from -1 the last piece becomes
    // current.
    setSelection(std::move(all), currentPiece_);
}

void Document::toggleSelection(int i)
{
    if (i < 0 || i >= static_cast<int>(pieces_.size()))
        return;
    std::vector<int> list = selection_;
    int current = currentPiece_;
    // lower_bound finds either the entry itself or the place where inserting keeps the list
    // ascending.
    const auto it = std::lower_bound(list.begin(), list.end(), i);
    if (it == list.end() || *it != i) {
        list.insert(it, i);
        current = i;
    } else {
        list.erase(it);
        // Setting -1 leaves the choice to setSelection, which takes the largest index still
        // selected, or keeps -1 if none is left.
        if (current == i)
            current = -1;
    }
    setSelection(std::move(list), current);
}

bool Document::isSelected(int i) const
{
    // Works only because setSelection and select leave the list sorted.
    return std::binary_search(selection_.begin(), selection_.end(), i);
}

int Document::pieceAt(Vec2 p)
{
    // The query box is the point itself. The grid only narrows the search; the loop decides with
    // the box and then the outline.
    grid_.query(Bounds{p.x, p.y, p.x, p.y}, hitBuffer_);
    int best = -1;
    for (const int i : hitBuffer_) {
        // The highest index wins where pieces overlap. Candidates come in no assumed order, so
        // lower ones are skipped before the costlier outline test.
        if (i <= best || i >= static_cast<int>(pieces_.size()))
            continue;
        const MarkerPiece& q = pieces_[static_cast<size_t>(i)];
        if (p.x >= q.bounds.minX && p.x <= q.bounds.maxX && p.y >= q.bounds.minY &&
            p.y <= q.bounds.maxY && core::geom::contains(q.outline, p))
            best = i;
    }
    return best;
}

// --- edits of the selection ----------------------------------------------------------------

template <typename Change> void Document::changeSelection(const QString& text, Change change)
{
    // Every new state is worked out before anything is pushed, so the whole selection becomes one
    // undo step and no piece's change is computed from a half-edited marker.
    std::vector<StateChange> changes;
    for (const int i : selection_) {
        const MarkerPiece* p = piece(i);
        if (!p)
            continue;
        PieceState after = p->state;
        change(after);
        // A StateChange is filled as after, before, index, while setPieceState takes before and
        // then after. Swapping the two would turn the edit into its own undo.
        changes.push_back({after, p->state, i});
    }
    setPieceStates(changes, text);
}

void Document::moveSelection(Vec2 d)
{
    changeSelection(tr("Mover"), [d](PieceState& s) {
        s.x += d.x;
        s.y += d.y;
    });
}

void Document::mirrorSelection()
{
    changeSelection(tr("Espelhar"), [](PieceState& s) { s.mirrored = !s.mirrored; });
}

void Document::rotateSelection180()
{
    changeSelection(tr("Girar 180°"), [](PieceState& s) { s.rot180 = !s.rot180; });
}

void Document::setFixed(const std::vector<int>& indices, bool fixed)
{
    std::vector<StateChange> changes;
    for (const int i : indices) {
        const MarkerPiece* p = piece(i);
        // Pieces that already have the wanted flag are skipped, so a call that changes nothing
        // leaves the list empty and records no step.
        if (!p || p->state.fixed == fixed)
            continue;
        PieceState after = p->state;
        after.fixed = fixed;
        changes.push_back({after, p->state, i});
    }
    setPieceStates(changes, fixed ? tr("Fixar peça") : tr("Soltar peça"));
}

int Document::fixedCount() const
{
    return static_cast<int>(std::count_if(pieces_.begin(), pieces_.end(),
                                          [](const MarkerPiece& p) { return p.state.fixed; }));
}

// --- contact and slides ----------------------------------------------------------------------

bool Document::collidesAt(int i, Vec2 offset, const std::vector<int>& candidates) const
{
    const MarkerPiece* p = piece(i);
    if (!p)
        return false;
    // The offset counts from where the piece lies now, not from the origin of the fabric.
    // Candidates may include the piece itself or indices without a piece; both are passed over.
    const Bounds moved = shifted(p->bounds, offset);
    bool haveSelf = false;
    ContactShape self;
    for (const int j : candidates) {
        const MarkerPiece* q = j == i ? nullptr : piece(j);
        if (!q || !core::geom::boxesMeet(moved, q->bounds))
            continue;
        // The moving shape is built at the first candidate whose box meets it, and then reused, so
        // a piece far from its neighbours costs box tests only.
        if (!haveSelf) {
            self = contactShape(*p);
            haveSelf = true;
        }
        if (shapesOverlap(self, offset, contactShape(*q)))
            return true;
    }
    return false;
}

Vec2 Document::slideUntilContact(int i, Vec2 direction, double maxDistance)
{
    // Returns the position the piece would take, as a new state x and y and not as an offset, and
    // leaves the piece where it is. An index without a piece gives {0, 0}; a zero direction gives
    // the present position. Neither of these is timed.
    const MarkerPiece* p = piece(i);
    if (!p)
        return {0, 0};
    const Vec2 dir = core::unit(direction);
    const Vec2 here{p->state.x, p->state.y};
    if (dir.x == 0 && dir.y == 0)
        return here;
    const auto start = std::chrono::steady_clock::now();
    const auto finish = [&](Vec2 result) {
        lastSlideMs_ =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        worstSlideMs_ = std::max(worstSlideMs_, lastSlideMs_);
        return result;
    };

    const Bounds& b = p->bounds;
    // The reach is cut down by each wall the direction heads for. A box ending at x = 725 and
    // moving in +x under a length bound of 3000 gets 2275 mm. Components near zero are skipped so
    // that nothing is divided by them.
    double h = std::min(maxDistance, kMaxSlide);
    if (dir.x < -1e-9)
        h = std::min(h, b.minX / -dir.x);
    else if (dir.x > 1e-9)
        h = std::min(h, (lengthBound_ - b.maxX) / dir.x);
    if (dir.y < -1e-9)
        h = std::min(h, b.minY / -dir.y);
    else if (dir.y > 1e-9)
        h = std::min(h, (fabricWidth_ - b.maxY) / dir.y);
    // A piece already past the wall it heads for has a negative reach, which becomes 0: it stays
    // and is not pulled back. std::max returns a NaN first argument unchanged, hence the form of
    // the next test.
    h = std::max(h, 0.0);
    if (!(h > 1e-6)) // also a NaN reach
        return finish(here);

    // The box around the start and the end covers the whole sweep, so one query finds every piece
    // that could be met on the way.
    grid_.query(b.united(shifted(b, dir * h)), refreshBuffer_);
    // The shapes of the candidates once, not once per step of the march.
    const ContactShape self = contactShape(*p);
    std::vector<const MarkerPiece*> others;
    std::vector<ContactShape> shapes;
    for (const int j : refreshBuffer_) {
        const MarkerPiece* q = j == i ? nullptr : piece(j);
        if (!q)
            continue;
        others.push_back(q);
        shapes.push_back(contactShape(*q));
    }
    const auto collides = [&](double u) {
        const Vec2 offset = dir * u;
        const Bounds moved = shifted(b, offset);
        for (size_t k = 0; k < others.size(); ++k)
            if (core::geom::boxesMeet(moved, others[k]->bounds) &&
                shapesOverlap(self, offset, shapes[k]))
                return true;
        return false;
    };
    // A piece that overlaps at the start does not move, not even in a direction that would free
    // it: the march below needs a free starting point.
    if (!others.empty() && collides(0))
        return finish(here);

    // A quarter of the smaller box side, between 0.5 and 5 mm, so a step is short against the
    // piece and thin neighbours are not easily jumped. A 50 mm square would get 12.5 and is held
    // to 5; a 4 mm strip gets 1.
    const double step = std::clamp(std::min(b.maxX - b.minX, b.maxY - b.minY) * 0.25, 0.5, 5.0);
    // From here on u is the furthest distance tested free, and it is what gets returned.
    double u = 0;
    while (u < h) {
        double hit = std::min(h, u + step);
        if (collides(hit)) {
            // Halves the step between the free u and the colliding hit until they are 0.01 mm
            // apart: a 5 mm step takes nine halvings. The result is the free end, so it falls
            // short of contact by at most that much.
            for (int halvings = 0; hit - u > 0.01 && halvings < 24; ++halvings) {
                const double mid = (u + hit) / 2;
                (collides(mid) ? hit : u) = mid;
            }
            break;
        }
        u = hit;
    }
    // With a reach of 20 and a contact 30 away, u ends at 20 and the piece stays put. A wall 12
    // away cuts h to 12, below the reach, so the piece still goes to the wall.
    if (maxDistance < kMaxSlide && u >= h - 1e-6 && h >= maxDistance - 1e-6)
        u = 0; // a short reach only snaps to a contact within reach
    return finish(here + dir * u);
}

void Document::pushCurrentPiece(Vec2 direction)
{
    const MarkerPiece* p = piece(currentPiece_);
    if (!p)
        return;
    PieceState after = p->state;
    // The full reach of kMaxSlide turns off the snap rule, so a push with nothing in the way goes
    // on to the wall.
    const Vec2 to = slideUntilContact(currentPiece_, direction, kMaxSlide);
    after.x = to.x;
    after.y = to.y;
    setPieceState(currentPiece_, p->state, after, tr("Encostar"));
}

// --- parking rows ------------------------------------------------------------------------

ParkingRows Document::parkingRows() const
{
    // A piece counts as parked when its whole box lies beyond the far selvage. No list of parked
    // pieces is kept: the rows are read back from the positions each time.
    const double firstTop = fabricWidth_ + kParkingOffset;
    // The row furthest out holds the parked piece whose top lies furthest out; pieces of one
    // row share their top.
    bool any = false;
    double top = firstTop;
    double bottom = firstTop;
    for (const MarkerPiece& p : pieces_) {
        if (p.bounds.minY <= fabricWidth_)
            continue;
        top = any ? std::max(top, p.bounds.minY) : p.bounds.minY;
        bottom = any ? std::max(bottom, p.bounds.maxY) : p.bounds.maxY;
        any = true;
    }
    if (!any)
        return ParkingRows(0, firstTop, firstTop, kParkingGap);
    // The next free x in that last row is one gap after its rightmost piece. Tops within half a
    // gap of the outermost one belong to the row, which absorbs small differences in position.
    double x = 0;
    for (const MarkerPiece& p : pieces_)
        if (p.bounds.minY > fabricWidth_ && p.bounds.minY >= top - kParkingGap / 2)
            x = std::max(x, p.bounds.maxX + kParkingGap);
    return ParkingRows(x, top, bottom, kParkingGap);
}

PieceState Document::parkedState(const MarkerPiece& p, Vec2 corner) const
{
    // The state's x and y need not be the corner of the box, so the distance between them is kept.
    // A piece at x = 300 whose box starts at 260, sent to corner 0, gets x = 40 and a box starting
    // at 0. Turns and mirroring stay; the fixed flag is cleared.
    PieceState s = p.state;
    s.x = corner.x - (p.bounds.minX - s.x);
    s.y = corner.y - (p.bounds.minY - s.y);
    s.fixed = false;
    return s;
}

int Document::removeFromMarker(const std::vector<int>& indices)
{
    // The rows are read once, before any change, and then advance with each place call, so the
    // pieces line up in the order of the indices.
    ParkingRows rows = parkingRows();
    std::vector<StateChange> changes;
    for (const int i : indices) {
        const MarkerPiece* p = piece(i);
        if (!p)
            continue;
        const Vec2 corner =
            rows.place(p->bounds.maxX - p->bounds.minX, p->bounds.maxY - p->bounds.minY);
        changes.push_back({parkedState(*p, corner), p->state, i});
    }
    setPieceStates(changes, tr("Tirar do encaixe"));
    return static_cast<int>(changes.size());
}

int Document::removeUnfixedFromFabric()
{
    const double top = fabricWidth_ + kParkingOffset;
    // Starts again at the first row instead of going on from parkingRows, so unfixed pieces that
    // are parked already are laid out anew too. A second call finds the same slots, records
    // nothing and returns 0.
    ParkingRows rows(0, top, top, kParkingGap);
    std::vector<StateChange> changes;
    for (const MarkerPiece& p : pieces_) {
        if (p.state.fixed)
            continue;
        const Vec2 corner =
            rows.place(p.bounds.maxX - p.bounds.minX, p.bounds.maxY - p.bounds.minY);
        const PieceState after = parkedState(p, corner);
        if (!(after == p.state))
            changes.push_back({after, p.state, p.index});
    }
    setPieceStates(changes, tr("Tirar do tecido as não fixadas"));
    return static_cast<int>(changes.size());
}
