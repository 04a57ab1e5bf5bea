/*
 * Brings what depends on the drawing back in step after an edit, and decides whether two edits
 * share an undo step. syncDerived works in stages that build on one another, and DerivedSync
 * carries the drawing hash and the last link messages from one pass to the next. Callers must
 * therefore hand in the same state for the same draft.
 */
#include "ui/drafting/model/derived_sync.h"

#include <QCoreApplication>

#include <algorithm>

#include "pattern/edge_lineage.h"
#include "pattern/ops/opposite_side.h"
#include "pattern/ops/seam_link.h"
#include "pattern/relink.h"

namespace drafting {

bool mergesWithLastEdit(const QString& key, const QString& lastKey, qint64 now, qint64 lastTime)
{
    // The test on now >= lastTime is needed because a negative difference would otherwise pass as
    // less than the limit.
    return !key.isEmpty() && key == lastKey && now >= lastTime && now - lastTime < kEditMergeMs;
}

SyncReport syncDerived(pattern::Draft& draft, DerivedSync& state)
{
    SyncReport report;
    // A piece operation renumbered the edges of the pieces it rebuilt: the links move first.
    pattern::followEdgeLineage(draft);
    const std::uint64_t hash = draft.geometryHash();
    if (hash != state.drawingHash) {
        state.drawingHash = hash;
        pattern::relinkPieces(draft);
    }
    if (!draft.links.empty() && !state.applyingLinks) {
        state.applyingLinks = true;
        const pattern::LinkApplyReport applied = pattern::applyLinks(draft, 0.05);
        // An adjusted link need not have moved the drawing, so the hash decides whether to relink.
        // Storing the new hash keeps the next pass from taking this move for a fresh edit.
        if (applied.adjusted > 0) {
            const std::uint64_t moved = draft.geometryHash();
            if (moved != state.drawingHash) {
                pattern::relinkPieces(draft);
                state.drawingHash = draft.geometryHash();
            }
        }
        QStringList failures;
        for (const std::string& m : applied.messages)
            failures << QString::fromStdString(m);
        // The whole list is compared, but the user is told its first message only.
        if (!failures.isEmpty() && failures != state.linkFailures)
            report.linkFailure =
                QCoreApplication::translate("DraftCanvas", "Vínculo de costura não ajustado — %1")
                    .arg(failures.first());
        // Stored even when empty: that is what makes a failure news again after a clean pass.
        state.linkFailures = failures;
        state.applyingLinks = false;
    }
    const bool opposites =
        std::any_of(draft.pieces.begin(), draft.pieces.end(),
                    [](const pattern::PatternPiece& p) { return !p.ladoOpostoDe.empty(); });
    if (opposites) {
        const std::vector<std::string> freed = pattern::syncOppositePieces(draft);
        if (!freed.empty())
            report.detachedOpposite =
                QCoreApplication::translate(
                    "DraftCanvas", "“%1” foi mexido direto e agora é um molde independente (não "
                                   "acompanha mais o original). Ctrl+Z volta.")
                    .arg(QString::fromStdString(freed.front()));
    }
    // Outside the hash test, so a piece that was merely renamed still passes its name on to its
    // links.
    pattern::refreshLinkNames(draft);
    return report;
}

} // namespace drafting
