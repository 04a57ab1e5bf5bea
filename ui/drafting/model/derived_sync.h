// What the drafting canvas re-derives after every change of its draft, and when two edits of a
// piece share one undo step.
//
// After an edit, in this order: the seam links follow the edges of pieces that an operation
// rebuilt (pattern/edge_lineage.h); the pieces linked to the drawing are rebuilt when the drawing's
// geometry hash changed; the active seam links are applied (tolerance 0.05 mm) and the linked
// pieces rebuilt again when that moved the drawing; the opposite sides are regenerated from
// their sources (see pattern/relink.h); the links named by their pieces take the names the
// pieces give them now (pattern/ops/seam_link.h). Link failures are reported once per change of the
// failure list, so an unrelated edit with the same failure stays quiet and a failure that comes
// back after a clean pass is reported again. GUI thread; the draft is changed in place.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

#include "pattern/draft.h"

namespace drafting {

// Milliseconds within which keyed edits of one piece with the same key share an undo step.
inline constexpr qint64 kEditMergeMs = 1500;

// Whether a keyed edit at `now` joins the undo step of the previous one: a non-empty key equal
// to the last one, less than kEditMergeMs after it (a clock that went back does not merge).
bool mergesWithLastEdit(const QString& key, const QString& lastKey, qint64 now, qint64 lastTime);

// What the pass remembers between edits.
struct DerivedSync
{
    std::uint64_t drawingHash = 0; // geometry hash at the last relink; 0 forces one
    QStringList linkFailures;      // the link messages last seen
    bool applyingLinks = false;    // guard while the links are applied
};

// The sentences the pass has for the user; empty when it has nothing to say.
struct SyncReport
{
    QString linkFailure;      // the first message of a new failure list
    QString detachedOpposite; // an opposite side that was edited directly and is now free
};

SyncReport syncDerived(pattern::Draft& draft, DerivedSync& state);

} // namespace drafting
