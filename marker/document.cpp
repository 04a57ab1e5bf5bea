// The document's core: construction, applying a piece's state (what its undo commands do), the
// conflict rule and its neighbourhood refresh, the rebuild after structural changes and the
// fabric setters.
#include "marker/document.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/sizes/size_names.h"

namespace {

// Tolerance of the width band and of the start of the marker, mm.
constexpr double kBandTolerance = 0.01;

// The steady clock is not moved by changes of the system time, so the difference cannot be
// negative.
double elapsedMs(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

Document::Document(QObject* parent) : QObject(parent)
{
    // Zero means no limit. Qt accepts a limit only while the stack is empty, so it is set here.
    undoStack_.setUndoLimit(0);
}

Document::~Document() = default;

// Null for an index out of range, including the -1 that stands for no current piece. The pointer
// leads into pieces_ and must not be kept across a change of that vector.
const MarkerPiece* Document::piece(int i) const
{
    if (i < 0 || i >= static_cast<int>(pieces_.size()))
        return nullptr;
    return &pieces_[static_cast<size_t>(i)];
}

bool Document::hasConflict(int i) const
{
    if (i < 0 || i >= static_cast<int>(conflictFlags_.size()))
        return false;
    return conflictFlags_[static_cast<size_t>(i)] != 0;
}

// There is no test against maxX: the marker may grow in length, only its start and the two edges
// of the fabric bind.
bool Document::liesOnFabric(const MarkerPiece& p) const
{
    return p.bounds.minY >= -kBandTolerance && p.bounds.maxY <= fabricWidth_ + kBandTolerance &&
           p.bounds.minX >= -kBandTolerance;
}

// Relies on p.index being the piece's position in pieces_, as renumber sets it. The fabric test is
// made afresh, the overlap is read from the stored flag.
bool Document::isPieceOk(const MarkerPiece& p) const
{
    return liesOnFabric(p) && p.index >= 0 && p.index < static_cast<int>(conflictFlags_.size()) &&
           !conflictFlags_[static_cast<size_t>(p.index)];
}

// The result points to p's outline, so it must not outlive p. With a shrink the box is taken from
// the shrunk points, so that box and points agree.
Document::ContactShape Document::contactShape(const MarkerPiece& p) const
{
    ContactShape s;
    s.outline = &p.outline;
    if (shrink_ > 0) {
        s.shrunk = core::geom::offset(p.outline, -shrink_);
        s.useShrunk = true;
        s.box = core::geom::bbox(s.shrunk);
    } else {
        s.box = p.bounds;
    }
    return s;
}

bool Document::shapesOverlap(const ContactShape& a, core::Vec2 offset, const ContactShape& b)
{
    return core::geom::overlaps(a.points(), a.box, offset, b.points(), b.box);
}

// Goes from cheap to costly: fabric, grid, boxes, then outlines. Leaving the fabric is a conflict
// by itself. The result is only returned; storeFlag records it.
bool Document::computeConflict(int i)
{
    if (!piece(i))
        return false;
    const MarkerPiece& p = pieces_[static_cast<size_t>(i)];
    const core::geom::Bounds& b = p.bounds;
    if (!liesOnFabric(p))
        return true;
    grid_.query(b, conflictBuffer_);
    bool haveSelf = false;
    ContactShape self;
    for (const int j : conflictBuffer_) {
        if (j == i || j < 0 || j >= static_cast<int>(pieces_.size()))
            continue;
        const MarkerPiece& q = pieces_[static_cast<size_t>(j)];
        if (!core::geom::boxesMeet(b, q.bounds))
            continue;
        // The own shape is built once, at the first neighbour whose box meets; a piece standing
        // free never pays for the offset.
        if (!haveSelf) {
            self = contactShape(p);
            haveSelf = true;
        }
        if (shapesOverlap(self, {0, 0}, contactShape(q)))
            return true;
    }
    return false;
}

// Keeps conflictCount_ in step with the flags by counting changes only, and tells whether there
// was one. The index must be valid.
bool Document::storeFlag(int i, bool conflict)
{
    unsigned char& flag = conflictFlags_[static_cast<size_t>(i)];
    if ((flag != 0) == conflict)
        return false;
    flag = conflict ? 1 : 0;
    conflictCount_ += conflict ? 1 : -1;
    return true;
}

// Flags and count are cleared together, because storeFlag only adds differences.
void Document::recomputeAllFlags()
{
    conflictFlags_.assign(pieces_.size(), 0);
    conflictCount_ = 0;
    for (int i = 0; i < static_cast<int>(pieces_.size()); ++i)
        storeFlag(i, computeConflict(i));
}

// Expects the new bounds in both the piece and the grid. The old bounds are needed too, since
// pieces left behind may have lost their conflict. No signal is sent for piece i itself; moveTo
// does that.
void Document::refreshConflicts(int i, const core::geom::Bounds& oldBounds)
{
    if (!piece(i))
        return;
    const auto start = std::chrono::steady_clock::now();
    // The neighbours of the old place and of the new one, each asked on its own: a piece moved
    // a long way (from the far end of a long marker into the live view's queue) would otherwise
    // ask for every piece in between.
    grid_.query(oldBounds, refreshBuffer_);
    grid_.query(pieces_[static_cast<size_t>(i)].bounds, newNeighbours_);
    refreshBuffer_.insert(refreshBuffer_.end(), newNeighbours_.begin(), newNeighbours_.end());
    // std::unique drops only adjacent repeats, hence the sort. Without it a neighbour of both
    // places would be checked twice.
    std::sort(refreshBuffer_.begin(), refreshBuffer_.end());
    refreshBuffer_.erase(std::unique(refreshBuffer_.begin(), refreshBuffer_.end()),
                         refreshBuffer_.end());
    storeFlag(i, computeConflict(i));
    // computeConflict reuses its own buffer, so the neighbour list stays intact.
    for (const int j : refreshBuffer_) {
        if (j == i || j < 0 || j >= static_cast<int>(pieces_.size()))
            continue;
        if (storeFlag(j, computeConflict(j)))
            emit pieceChanged(j);
    }
    lastSlideMs_ = elapsedMs(start);
    worstSlideMs_ = std::max(worstSlideMs_, lastSlideMs_);
}

// The old bounds are copied before updateOutline replaces them, and the grid is updated before the
// refresh that queries it. The metrics signal is left to the callers, so that a batch sends one.
bool Document::moveTo(int i, const PieceState& s)
{
    if (i < 0 || i >= static_cast<int>(pieces_.size()))
        return false;
    MarkerPiece& p = pieces_[static_cast<size_t>(i)];
    const core::geom::Bounds old = p.bounds;
    p.state = s;
    p.updateOutline();
    grid_.remove(i);
    grid_.insert(i, p.bounds);
    refreshConflicts(i, old);
    emit pieceChanged(i);
    return true;
}

void Document::applyState(int i, const PieceState& s)
{
    if (moveTo(i, s))
        emit metricsChanged();
}

void Document::applyStates(const std::vector<std::pair<int, PieceState>>& states)
{
    bool any = false;
    // |= calls moveTo for every entry, where || would stop after the first success. When two
    // pieces swap places, the first move may raise a conflict that the second one clears again.
    for (const auto& [i, s] : states)
        any |= moveTo(i, s);
    if (any)
        emit metricsChanged();
}

// To be run after pieces are added, removed or replaced, with the indices already renumbered,
// because the grid stores p.index. The undo history goes as well, since states are applied by
// index.
void Document::resetPieces()
{
    for (MarkerPiece& p : pieces_)
        if (p.triangles.empty())
            p.prepareShape();
    std::map<std::string, int> sizes;
    // Suppressed pieces count too, so a size stays in the order even when all its pieces are
    // suppressed.
    for (const std::vector<MarkerPiece>* list : {&pieces_, &suppressed_})
        for (const MarkerPiece& p : *list)
            if (!p.size.empty())
                ++sizes[p.size];
    sizeOrder_ = core::sortedSizeNames(sizes);
    lastNest_ = LastNestInfo{};
    grid_.clear();
    totalArea_ = 0;
    for (const MarkerPiece& p : pieces_) {
        grid_.insert(p.index, p.bounds);
        totalArea_ += p.area;
    }
    // Only now does the grid hold every piece; computed inside the loop above, flags would miss
    // later neighbours.
    recomputeAllFlags();
    undoStack_.clear();
    currentPiece_ = -1;
    selection_.clear();
    emit piecesReset();
    emit selectionChanged(-1);
    emit metricsChanged();
}

void Document::renumber()
{
    for (size_t k = 0; k < pieces_.size(); ++k)
        pieces_[k].index = static_cast<int32_t>(k);
}

// A width out of range is clamped, not refused, and a change below 1e-9 sends no signal.
void Document::setFabricWidth(double w)
{
    if (std::isnan(w))
        return; // a NaN would make every comparison with the width false
    w = marker_bounds::kFabricWidth.clamp(w);
    if (std::fabs(w - fabricWidth_) < 1e-9)
        return;
    fabricWidth_ = w;
    // The width cannot change an overlap, but one flag covers both causes, so each piece is
    // computed anew.
    for (int i = 0; i < static_cast<int>(pieces_.size()); ++i)
        storeFlag(i, computeConflict(i));
    emit fabricChanged();
    emit metricsChanged();
}

void Document::setMagnet(bool on)
{
    if (magnet_ == on)
        return;
    magnet_ = on;
    emit magnetChanged(on);
}

// Conflicts do not depend on the margins, so the flags stay.
void Document::setMargins(const MarkerMargins& m)
{
    if (m == margins_)
        return;
    margins_ = m;
    emit metricsChanged();
}

// Unlike the setters above, this one signals even when the value is unchanged.
void Document::setStripeRepeat(const StripeRepeat& r)
{
    stripes_ = r;
    emit fabricChanged();
}
