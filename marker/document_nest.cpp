// The document's side of automatic nesting: the items handed to a run, the answer taken back
// as one undo step, and two programmer's tools (the slide timing and the test pieces).
#include "marker/document.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <random>
#include <utility>

#include "core/nest/sampling.h"
#include "marker/internal/layout_constants.h"
#include "marker/internal/parking_rows.h"
#include "marker/layout/generated_pieces.h"
#include "marker/nest_settings.h"

namespace {

// Pieces a run leaves unplaced: their own boxes start this far beyond the far selvage.
constexpr double kUnplacedOffset = 60;
// Fixed pieces within this tolerance of the fabric stay fixed for the run, mm.
constexpr double kFixedTolerance = 0.5;

} // namespace

// The record of an automatic nest inside its undo macro, pushed after the pieces' moves: undo
// runs it first, so the views rebuilt by the pieces' signals already read the former record.
class Document::NestRecordCommand : public QUndoCommand
{
  public:
    NestRecordCommand(Document* d, LastNestInfo before, double shrinkBefore, LastNestInfo after,
                      double shrinkAfter, const QString& text)
        : QUndoCommand(text), document_(d), before_(std::move(before)),
          after_(std::move(after)), shrinkBefore_(shrinkBefore), shrinkAfter_(shrinkAfter)
    {
    }

    // Puts back the record and the shrink only; the moves of the pieces are undone by their own
    // command in the same macro.
    void undo() override { put(before_, shrinkBefore_); }
    void redo() override
    {
        // The first redo runs inside applyNestResult, which has set both already.
        if (pushed_)
            put(after_, shrinkAfter_);
        pushed_ = true;
    }

  private:
    void put(const LastNestInfo& info, double shrink)
    {
        document_->lastNest_ = info;
        // The flags of the pieces are worked out again only when the shrink really differs, since
        // that goes over the whole marker; the signal goes out either way.
        if (document_->shrink_ != shrink) {
            document_->shrink_ = shrink;
            document_->recomputeAllFlags();
        }
        emit document_->metricsChanged();
    }

    Document* document_;
    LastNestInfo before_;
    LastNestInfo after_;
    double shrinkBefore_;
    double shrinkAfter_;
    // False until the redo that QUndoStack::push runs itself; from then on a redo writes the
    // record again.
    bool pushed_ = false;
};

std::vector<core::nest::Item> Document::nestItems(int sense, int pinnedMode) const
{
    std::vector<core::nest::Item> items;
    std::map<std::string, int32_t> groups;
    for (const MarkerPiece& p : pieces_) {
        // In this mode a piece that is not in order where it lies is not handed to the run at all,
        // so the items may be fewer than the pieces. item.index keeps the link back to the piece.
        if (pinnedMode == marker_nest::NestOnFabric && !isPieceOk(p))
            continue;
        core::nest::Item item;
        item.index = p.index;
        item.polygon = p.contour;
        // An item has no mirror flag set here, so mirroring goes into the polygon itself. The half
        // turn and the angle are passed on for fixed pieces only, further down.
        if (p.state.mirrored)
            for (core::Vec2& v : item.polygon)
                v.x = -v.x;
        const auto prop = properties_.find(PieceKey{p.model, p.piece});
        const bool hasProp = prop != properties_.end();
        // A half turn needs both: a sense other than SenseOne and no property forbidding it. A
        // piece without properties may turn.
        item.allow180 = sense != marker_nest::SenseOne && !(hasProp && !prop->second.allow180);
        item.matchStripe = hasProp && prop->second.matchStripe;
        // A spacing of 0 is a real value and is kept; -1 stands for having none of its own.
        item.ownGap = hasProp && prop->second.spacing >= 0 ? prop->second.spacing : -1;
        if (sense == marker_nest::SensePerSize || sense == marker_nest::SensePerBundle) {
            // The separator keeps different pairs apart: without it model A1 with size 2 and model
            // A with size 12 would share a key.
            std::string key = p.model + '\x1f' + p.size;
            if (sense == marker_nest::SensePerBundle) {
                const auto k = copiesPerGarment_.find(PieceSizeKey{p.model, p.piece, p.size});
                const int perGarment = k == copiesPerGarment_.end() ? 1 : k->second;
                // Copies count from 1, and 0 is treated like 1. With two per garment, copies 1 and
                // 2 fall into bundle 0, and 3 and 4 into bundle 1. A missing or smaller count is
                // taken as 1, which also keeps the division valid.
                const int bundle =
                    (p.copy < 2 ? 0 : p.copy - 1) / (perGarment < 2 ? 1 : perGarment);
                key += '\x1f' + std::to_string(bundle);
            }
            // emplace adds the key with the next free number or returns the entry already there,
            // so groups are numbered 0, 1, 2 in the order they first appear.
            item.group = groups.emplace(key, static_cast<int32_t>(groups.size())).first->second;
        }
        const core::geom::Bounds& b = p.bounds;
        // A fixed piece keeps its place only if it lies on the fabric across the width and does
        // not start before x = 0. One that is parked goes to the run as a free item.
        if (pinnedMode == marker_nest::KeepPinned && p.state.fixed && b.minY >= -kFixedTolerance &&
            b.maxY <= fabricWidth_ + kFixedTolerance && b.minX >= -kFixedTolerance) {
            item.fixed = true;
            item.x = p.state.x;
            item.y = p.state.y;
            item.rot180 = p.state.rot180;
            item.angle = p.state.angle;
        }
        items.push_back(std::move(item));
    }
    return items;
}

void Document::applyNestResult(const core::nest::Result& result,
                               const core::nest::Settings& settings)
{
    // Comes first because the rows for unplaced pieces, further down, start from fabricWidth_.
    if (std::fabs(settings.width - fabricWidth_) > 1e-9)
        setFabricWidth(settings.width);
    // Leaves a tenth more than the nested length: a result of 5000 mm gives 5500, unless the
    // minimum is larger.
    lengthBound_ = std::max(marker_layout::kMinLengthBound, 1.1 * result.length);
    // Both old values must be copied before they are overwritten, as the undo command needs them.
    const LastNestInfo recordBefore = lastNest_;
    const double shrinkBefore = shrink_;
    shrink_ = std::max(settings.shrink, 0.0);

    const QString text = tr("Encaixe automático");
    // Everything pushed before endMacro becomes one step: the moves of the pieces and the record
    // of the nest.
    undoStack_.beginMacro(text);
    std::vector<StateChange> changes;
    changes.reserve(result.placements.size());
    const double unplacedTop = fabricWidth_ + kUnplacedOffset;
    marker_layout::ParkingRows unplaced(0, unplacedTop, unplacedTop, marker_layout::kParkingGap);
    for (const core::nest::Placement& pl : result.placements) {
        const MarkerPiece* p = piece(pl.index);
        if (!p)
            continue;
        const PieceState before = p->state;
        PieceState after = before;
        after.rot180 = pl.rot180;
        after.angle = pl.angle;
        if (pl.placed) {
            after.x = pl.x;
            after.y = pl.y;
            // The flag survives only if the run gave the piece back where it was: within a
            // millionth of a millimetre and with the same half turn. A piece that was not fixed
            // does not become so.
            after.fixed = before.fixed && std::hypot(pl.x - before.x, pl.y - before.y) < 1e-6 &&
                          pl.rot180 == before.rot180;
        } else {
            // The slot is sized by the contour's own box, and the position is its corner plus half
            // that box. A contour 100 mm high, centred on its origin, gets y = 1560 + 50 on a
            // fabric 1500 wide, and so starts at 1560.
            const core::geom::Bounds own = core::geom::bbox(p->contour);
            const double w = own.maxX - own.minX;
            const double h = own.maxY - own.minY;
            const core::Vec2 corner = unplaced.place(w, h);
            after.x = corner.x + w / 2;
            after.y = corner.y + h / 2;
            after.fixed = false;
        }
        changes.push_back({after, before, pl.index});
    }
    // The push carries out the moves at once, so usedLength and efficiency below already measure
    // the new layout. Filling the record earlier would store the figures of the old one.
    setPieceStates(changes, text);

    lastNest_ = LastNestInfo{};
    lastNest_.valid = true;
    lastNest_.width = settings.width;
    lastNest_.gap = settings.gap;
    // The engine's own length may hold the gap after the last piece, and its efficiency that
    // length: the record keeps the marker's figures.
    lastNest_.length = usedLength();
    lastNest_.efficiency = efficiency();
    lastNest_.seconds = result.seconds;
    lastNest_.searchSeconds = result.searchSeconds;
    lastNest_.placed = result.placed;
    lastNest_.combinations = result.combinations;
    lastNest_.stopped = result.stopped;
    lastNest_.compactionGain = result.compactionGain;
    lastNest_.compressionGain = result.compressionGain;
    lastNest_.message = result.message;
    // Counts all the placements in the answer, including those the run could not place.
    lastNest_.total = static_cast<int32_t>(result.placements.size());
    lastNest_.externalEngine = result.engine == "Quenby";
    lastNest_.shrink = settings.shrink;
    // Pushed after the moves, so undo reaches it before them. Its first redo changes nothing:
    // lastNest_ and shrink_ already hold the new values.
    undoStack_.push(
        new NestRecordCommand(this, recordBefore, shrinkBefore, lastNest_, shrink_, text));
    undoStack_.endMacro();

    recomputeAllFlags();
    emit metricsChanged();
    emit nestApplied();
    emit metricsChanged();
}

std::pair<double, double> Document::collisionBenchmark(int count)
{
    // Returns the mean and the worst time of a slide in milliseconds, over count random pieces and
    // four directions each; without pieces or with a count below 1, both are 0.
    if (pieces_.empty() || count < 1)
        return {0, 0};
    // A fixed seed picks the same sequence of pieces on each run, so timings of the same marker
    // can be compared.
    std::mt19937 engine(7);
    const auto n = static_cast<uint32_t>(pieces_.size());
    double sum = 0;
    double worst = 0;
    static constexpr core::Vec2 kDirections[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int c = 0; c < count; ++c) {
        const int i = static_cast<int>(core::nest::uniformBelow(engine, n));
        for (const core::Vec2 d : kDirections) {
            const auto start = std::chrono::steady_clock::now();
            // Only the time matters, so the position is dropped and no piece moves. The slide
            // still updates lastSlideMs_ and may raise worstSlideMs_.
            slideUntilContact(i, d, 5000);
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
            const double ms = static_cast<double>(ns) / 1e6;
            sum += ms;
            worst = std::max(worst, ms);
        }
    }
    return {sum / (4.0 * count), worst};
}

void Document::loadTestPieces(int count)
{
    // Replaces the whole marker directly, with no undo command. The fixed seed gives the same
    // pieces for the same count and width.
    core::TestPieceSet set = core::makeTestPieces(count, fabricWidth_, 42);
    pieces_ = std::move(set.pieces);
    // These tables are keyed by model, piece or size, or belong to the former pieces, and would
    // otherwise be applied to the new ones.
    suppressed_.clear();
    molds_.clear();
    garments_.clear();
    copiesPerGarment_.clear();
    properties_.clear();
    lengthBound_ =
        std::max(marker_layout::kMinLengthBound, marker_layout::kColumnBoundFactor * set.rightEdge);
    renumber();
    resetPieces();
}
