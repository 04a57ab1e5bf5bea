// DraftDocument, one pattern draft as the pattern maker edits it: the pattern::Draft, its
// snapshot undo (DraftHistory), the pass that keeps what is derived from the drawing in step
// after every change (derived_sync.h), the geometry of its pieces and the closed regions of its
// drawing as the canvas paints and hit-tests them, and the restore points. The pattern page holds
// one per draft tab, as the marker page holds a Document per fabric page; the drafting canvas
// shows one (DraftCanvas::setDocument) and edits it through the pipeline below.
//
// Coordinates and units: millimetres, y up, as in pattern::Draft.
//
// What is undoable. Every change of the draft is one snapshot in the history (at most 300, the
// oldest dropped), pushed with a Portuguese label ("Reta", "Mover ponto", …) before the change,
// through one pipeline: runEdit (on a trial copy, no step when the edit fails), runNamed (edits
// that cannot fail, in place), editPiece and runKeyed (keyed edits: a run with one non-empty key,
// each within 1500 ms of the previous, is one step), or a change made live and recorded once
// (changeLive, then recordLive: a drag is one step). The seam-link edits are the document's
// too. Any other step ends a keyed run. After every
// change syncAfterEdit re-derives the pieces linked to the drawing, the seam links and the
// opposite sides. setDraft starts the history afresh; the restore points are not undoable.
//
// Signals, each emitted synchronously from the operation that causes it:
//   changed()        after every change of the draft that is done: an edit, undo, redo, setDraft,
//                    setModelInfo, setSizes, a restore point gone back to, a live change recorded;
//   derived()        after every pass of syncAfterEdit (the revision grew), also while a drag
//                    changes the draft live without a step;
//   reported(text)   one Portuguese sentence: a failed edit's message, a seam link that could not
//                    be adjusted (once per change of the failures), an opposite side set free, a
//                    restore point kept or gone back to.
//
// Threads: the GUI thread only; nothing is locked.
//
// Invariants: a failed edit leaves the draft and the history as they were; the revision only
// grows; the geometry of a piece is rebuilt whenever its content changed; the regions are those
// of the current revision.
//
// Restore points are named copies of a draft kept outside its history: a document starts with a
// list of its own, and documents that share one (shareRestorePoints: the tabs of the pattern
// page) see the points any of them took, so they outlive a new draft and a change of tab.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "pattern/draft.h"
#include "pattern/draft_history.h"
#include "pattern/faces.h"
#include "ui/drafting/model/derived_sync.h"
#include "ui/drafting/model/piece_geometry_cache.h"

// A named copy of the draft with the time it was taken ("HH:mm").
struct RestorePoint
{
    QString name;
    QString time;
    pattern::Draft draft;
};

class DraftDocument : public QObject
{
    Q_OBJECT

  public:
    // Milliseconds since the epoch; the merge rule and the restore points read it.
    using Clock = std::function<qint64()>;
    using RestorePoints = std::vector<RestorePoint>;

    explicit DraftDocument(QObject* parent = nullptr);

    const pattern::Draft& draft() const { return draft_; }
    const DraftHistory& history() const { return history_; }
    bool canUndo() const { return !history_.undoEntries.empty(); }
    bool canRedo() const { return !history_.redoEntries.empty(); }
    // Grows by one at every pass of syncAfterEdit.
    qint64 revision() const { return revision_; }
    // Replaces the clock (tests); an empty function restores the system clock.
    void setClock(Clock clock);

    // ---- the edit pipeline ----
    // Runs the edit on a copy of the draft; when it returns true the copy becomes the draft as
    // one undo step `label`, else its message goes out through reported and nothing changes.
    bool runEdit(const char* label, std::function<bool(pattern::Draft&, std::string&)> edit);
    // An edit that cannot fail, in place: undo step, body, syncAfterEdit, changed. Returns what
    // the body returns.
    template <typename Body> decltype(auto) runNamed(const char* label, Body&& body);
    // A keyed edit of the draft: its undo step is shared with the previous keyed edit when the
    // key is not empty, equals that edit's and came less than 1500 ms after it.
    void runKeyed(const char* label, const QString& mergeKey,
                  const std::function<void(pattern::Draft&)>& body);
    // A keyed edit of the piece with that id; nothing, and no step, when there is none.
    void editPiece(const char* label, const std::string& id,
                   const std::function<void(pattern::PatternPiece&)>& edit,
                   const QString& mergeKey);
    // A change made in place without an undo step, for a drag while the mouse moves: when it
    // returns true (it changed something) the derived pass follows. Returns what it returns.
    bool changeLive(const std::function<bool(pattern::Draft&)>& change);
    // The one undo step of the live changes since `before` (the draft as it was when they
    // began), then changed.
    void recordLive(const pattern::Draft& before, const char* label);
    // The derived pass: linked pieces, seam links, opposite sides (derived_sync.h); its
    // sentences go out through reported.
    void syncAfterEdit();
    // The derived pass for a draft shown afresh: the seam-link failures it has are told again.
    void syncAfresh();
    // Failed runEdit calls so far and the last one's message, so that a caller sees whether an
    // edit it asked for failed.
    int editFailures() const { return editFailures_; }
    const QString& lastEditError() const { return lastEditError_; }
    bool undo();
    bool redo();
    // Another draft (new or opened): its history starts afresh.
    void setDraft(pattern::Draft draft);
    // The model data as one undo step "Dados do modelo"; nothing when equal.
    void setModelInfo(std::map<std::string, std::string> info);
    // The size list and base size, always one undo step "Tamanhos".
    void setSizes(std::vector<std::string> sizes, std::string base);
    // The drawing hash of the last relink; 0 makes the next syncAfterEdit relink.
    std::uint64_t syncedDrawingHash() const { return sync_.drawingHash; }
    void setSyncedDrawingHash(std::uint64_t hash) { sync_.drawingHash = hash; }

    // ---- seam links, each change one undo step ----
    // Adds the link under a new id, named by its pieces when it has no name or an automatic one,
    // and runs it once ("Vincular costura"); false, with nothing changed, when it does not hold.
    bool addSeamLink(pattern::SeamLink link, QString* error = nullptr, QString* newId = nullptr);
    // Runs the link once ("Ajustar vínculo de costura"): true when it ran without messages, the
    // first one in *message otherwise; false, without a step, for an unknown id.
    bool applySeamLink(const QString& id, QString* message = nullptr);
    // The link of that id becomes `link`, run once when active ("Mudar vínculo de costura");
    // false, with nothing changed, for an unknown id or a link that does not hold.
    bool editSeamLink(const pattern::SeamLink& link, QString* error = nullptr);
    // "Apagar vínculo de costura"; false for an unknown id.
    bool removeSeamLink(const QString& id);

    // ---- what is derived from the draft ----
    const drafting::PieceGeometry& pieceGeometry(const pattern::PatternPiece& piece) const
    {
        return geometry_.get(piece);
    }
    // The cache itself, for the hit tests that look pieces up in it.
    drafting::PieceGeometryCache& geometryCache() const { return geometry_; }
    double lastGeometryMs() const { return geometry_.lastBuildMs(); }
    // The closed regions of the drawing's lines (tolerance 0.01 mm), of the current revision.
    const std::vector<pattern::Face>& regions();

    // ---- restore points ----
    // Keeps a copy of the draft under the trimmed name ("Ponto N" for a blank one); no step.
    void addRestorePoint(const QString& name);
    // The point's draft as one undo step "Voltar ao ponto de restauração"; false for an index
    // out of range.
    bool revertToRestorePoint(int index);
    const RestorePoints& restorePoints() const { return *restorePoints_; }
    // From now on this document keeps its restore points in the list of `other`.
    void shareRestorePoints(const DraftDocument& other);

  signals:
    void changed();
    void derived();
    void reported(const QString& text);

  private:
    qint64 now() const;
    // Pushes the undo snapshot of the draft as it is and ends a keyed run.
    void pushUndo(const char* label);
    // The undo step of a keyed edit at time t: pushed unless it joins the previous one.
    void keyedStep(const char* label, const QString& mergeKey, qint64 t);
    // syncAfterEdit, then changed().
    void commitEdit();
    // Undo or redo: the history's step, then the pass and changed(); false when it had none.
    bool stepHistory(bool (DraftHistory::*step)(pattern::Draft&));

    pattern::Draft draft_;
    DraftHistory history_;
    drafting::DerivedSync sync_; // drawing hash, link failures, the links' guard
    qint64 revision_ = 0;
    QString lastEditKey_;
    qint64 lastEditTime_ = 0;
    int editFailures_ = 0;
    QString lastEditError_;
    Clock clock_;
    mutable drafting::PieceGeometryCache geometry_; // filled as pieces are read
    std::vector<pattern::Face> regions_;
    qint64 regionRevision_ = -1;
    std::shared_ptr<RestorePoints> restorePoints_;
};

template <typename Body> decltype(auto) DraftDocument::runNamed(const char* label, Body&& body)
{
    pushUndo(label);
    if constexpr (std::is_void_v<std::invoke_result_t<Body, pattern::Draft&>>) {
        body(draft_);
        commitEdit();
    } else {
        auto result = body(draft_);
        commitEdit();
        return result;
    }
}
