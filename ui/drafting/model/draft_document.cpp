/*
 * Owns a draft and its undo history and takes edits through a fixed order: store the draft as it
 * was, change it, re-derive what depends on it, then emit changed(). syncAfterEdit is the common
 * middle step; it raises the revision that regions() checks and emits derived(). Drags split that
 * order, with changeLive called as often as needed and recordLive once at the end. Restore points
 * sit outside the history in a list that several documents can share.
 */
#include "ui/drafting/model/draft_document.h"

#include <QCoreApplication>
#include <QDateTime>

#include <utility>

#include "pattern/ops/seam_link.h"
#include "pattern/relink.h"

namespace {

// The document's sentences keep the translation context of the canvas that says them.
QString say(const char* text)
{
    return QCoreApplication::translate("DraftCanvas", text);
}

// Returns false so that a refusing method can return this call directly; a caller that passed no
// error string just gets the false.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

DraftDocument::DraftDocument(QObject* parent)
    : QObject(parent), restorePoints_(std::make_shared<RestorePoints>())
{
}

void DraftDocument::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

qint64 DraftDocument::now() const
{
    // Without a clock set, this is system time, which can jump backwards; mergesWithLastEdit then
    // starts a new step.
    return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
}

void DraftDocument::pushUndo(const char* label)
{
    // Must run before the draft is changed, since the history is given the state to return to.
    history_.push(draft_, label);
    // With the key cleared, a keyed edit that follows cannot slip into this step.
    lastEditKey_.clear();
}

void DraftDocument::keyedStep(const char* label, const QString& mergeKey, qint64 t)
{
    // A merged edit stores nothing, so undo goes back to the state before the first edit of the
    // run.
    if (!drafting::mergesWithLastEdit(mergeKey, lastEditKey_, t, lastEditTime_))
        history_.push(draft_, label);
    lastEditKey_ = mergeKey;
    // The time moves on with merged edits too, so the window slides: edits with one key at 0, 1000
    // and 2000 ms form a single step, though the last is 2 s after the first.
    lastEditTime_ = t;
}

void DraftDocument::commitEdit()
{
    syncAfterEdit();
    emit changed();
}

bool DraftDocument::runEdit(const char* label,
                            std::function<bool(pattern::Draft&, std::string&)> edit)
{
    // The edit works on a copy, so a failure leaves the draft, the history and the merge key as
    // they were.
    pattern::Draft copy = draft_;
    std::string error;
    if (!edit(copy, error)) {
        ++editFailures_;
        lastEditError_ = QString::fromStdString(error);
        emit reported(lastEditError_);
        return false;
    }
    // Comes before the move below, while draft_ still holds the old state.
    pushUndo(label);
    draft_ = std::move(copy);
    commitEdit();
    return true;
}

void DraftDocument::runKeyed(const char* label, const QString& mergeKey,
                             const std::function<void(pattern::Draft&)>& body)
{
    // The body changes the draft in place and cannot report failure, so the step is stored first
    // in any case.
    keyedStep(label, mergeKey, now());
    body(draft_);
    commitEdit();
}

void DraftDocument::editPiece(const char* label, const std::string& id,
                              const std::function<void(pattern::PatternPiece&)>& edit,
                              const QString& mergeKey)
{
    // An empty or unknown id ends here, before a step is stored, so it leaves no empty entry in
    // the history.
    pattern::PatternPiece* piece = id.empty() ? nullptr : draft_.findPiece(id);
    if (!piece)
        return;
    keyedStep(label, mergeKey, now());
    edit(*piece);
    // The pass may rebuild pieces, so the pointer found above is not used after it; the piece is
    // looked up again by id.
    syncAfterEdit();
    // The edited piece's outlines are there before anyone is told of the change.
    if (const pattern::PatternPiece* after = draft_.findPiece(id))
        pieceGeometry(*after);
    emit changed();
}

bool DraftDocument::changeLive(const std::function<bool(pattern::Draft&)>& change)
{
    // A change that returns false is neither re-derived nor announced, so it must not have altered
    // the draft. A successful one emits derived() but not changed(), and stores no undo step;
    // recordLive does both later.
    if (!change(draft_))
        return false;
    syncAfterEdit();
    return true;
}

void DraftDocument::recordLive(const pattern::Draft& before, const char* label)
{
    // Stores the caller's earlier draft, because draft_ already holds the result of the live
    // changes.
    history_.push(before, label);
    lastEditKey_.clear();
    emit changed();
}

void DraftDocument::syncAfterEdit()
{
    const drafting::SyncReport report = drafting::syncDerived(draft_, sync_);
    if (!report.linkFailure.isEmpty())
        emit reported(report.linkFailure);
    if (!report.detachedOpposite.isEmpty())
        emit reported(report.detachedOpposite);
    // Raised before derived() goes out, so a listener that calls regions() gets faces of the new
    // drawing.
    ++revision_;
    emit derived();
}

void DraftDocument::syncAfresh()
{
    // The draft's link failures are news to the user even when the last pass had the same.
    sync_.linkFailures.clear();
    syncAfterEdit();
}

bool DraftDocument::undo()
{
    return stepHistory(&DraftHistory::undo);
}

bool DraftDocument::redo()
{
    return stepHistory(&DraftHistory::redo);
}

bool DraftDocument::stepHistory(bool (DraftHistory::*step)(pattern::Draft&))
{
    // False means there was nothing to step to: the draft is unchanged and nothing is emitted.
    if (!(history_.*step)(draft_))
        return false;
    // Otherwise a quick keyed edit after an undo could join a step that is no longer the current
    // one, and store no state of its own.
    lastEditKey_.clear();
    commitEdit();
    return true;
}

void DraftDocument::setDraft(pattern::Draft draft)
{
    draft_ = std::move(draft);
    // The steps and cached outlines belong to the draft just replaced; undoing into them would
    // bring back another drawing.
    history_.clear();
    geometry_.clear();
    syncAfresh();
    emit changed();
}

void DraftDocument::setModelInfo(std::map<std::string, std::string> info)
{
    // Unchanged data must not leave a step in the history that undoes nothing.
    if (info == draft_.model)
        return;
    runNamed("Dados do modelo", [&](pattern::Draft& d) { d.model = std::move(info); });
}

void DraftDocument::setSizes(std::vector<std::string> sizes, std::string base)
{
    runNamed("Tamanhos", [&](pattern::Draft& d) { d.setSizes(std::move(sizes), std::move(base)); });
}

bool DraftDocument::addSeamLink(pattern::SeamLink link, QString* error, QString* newId)
{
    // An id brought by the caller is dropped; the one that addLink returns is handed back in
    // newId.
    link.id.clear();
    std::string message;
    if (!pattern::validateLink(draft_, link, &message))
        return fail(error, QString::fromStdString(message));
    // Has to happen before the lambda below, which moves the link away.
    if (link.nome.empty() || link.nome_automatico)
        pattern::nameByPieces(draft_, link);
    const std::string id = runNamed("Vincular costura", [&](pattern::Draft& d) {
        const std::string made = d.addLink(std::move(link));
        pattern::applyLink(d, made, 0.05);
        pattern::relinkPieces(d);
        return made;
    });
    if (newId)
        *newId = QString::fromStdString(id);
    return true;
}

bool DraftDocument::applySeamLink(const QString& id, QString* message)
{
    const std::string linkId = id.toStdString();
    // An unknown link returns false with *message untouched; a link that could not be adjusted
    // also returns false, but with its first message there.
    if (!draft_.findLink(linkId))
        return false;
    const pattern::LinkApplyReport report =
        runNamed("Ajustar vínculo de costura", [&](pattern::Draft& d) {
            pattern::LinkApplyReport r = pattern::applyLink(d, linkId, 0.05);
            pattern::relinkPieces(d);
            return r;
        });
    if (message)
        *message =
            report.messages.empty() ? QString() : QString::fromStdString(report.messages.front());
    return report.messages.empty();
}

bool DraftDocument::editSeamLink(const pattern::SeamLink& link, QString* error)
{
    if (!draft_.findLink(link.id))
        return fail(error, say("Esse vínculo não existe mais."));
    std::string message;
    // Checked before the step is stored, so a refused link changes neither the draft nor the
    // history.
    if (!pattern::validateLink(draft_, link, &message))
        return fail(error, QString::fromStdString(message));
    runNamed("Mudar vínculo de costura", [&](pattern::Draft& d) {
        *d.findLink(link.id) = link;
        // An inactive link is stored as edited but moves no geometry.
        if (link.ativo) {
            pattern::applyLink(d, link.id, 0.05);
            pattern::relinkPieces(d);
        }
    });
    return true;
}

bool DraftDocument::removeSeamLink(const QString& id)
{
    const std::string linkId = id.toStdString();
    if (!draft_.findLink(linkId))
        return false;
    runNamed("Apagar vínculo de costura", [&](pattern::Draft& d) { d.removeLink(linkId); });
    return true;
}

const std::vector<pattern::Face>& DraftDocument::regions()
{
    // Extracting the faces is repeated only after the revision has moved. The reference returned
    // points at this cache, whose contents a later call may replace.
    if (regionRevision_ != revision_) {
        regions_ = pattern::extractFaces(draft_, 0.01);
        regionRevision_ = revision_;
    }
    return regions_;
}

void DraftDocument::addRestorePoint(const QString& name)
{
    QString n = name.trimmed();
    // The number follows the current count: with two points in the list, an unnamed third becomes
    // "Ponto 3".
    if (n.isEmpty())
        n = say("Ponto %1").arg(restorePoints_->size() + 1);
    const QString time = QDateTime::fromMSecsSinceEpoch(now()).toString(QStringLiteral("HH:mm"));
    // Keeps a full copy of the draft, so later edits do not reach it.
    restorePoints_->push_back({n, time, draft_});
    emit reported(say("Ponto de restauração \"%1\" guardado.").arg(n));
}

bool DraftDocument::revertToRestorePoint(int index)
{
    if (index < 0 || index >= static_cast<int>(restorePoints_->size()))
        return false;
    // A copy: the list may be another document's too.
    const RestorePoint point = (*restorePoints_)[static_cast<std::size_t>(index)];
    // Goes through a named edit, so the return can itself be undone, as the message below tells
    // the user. The point stays in the list and can be used again.
    runNamed("Voltar ao ponto de restauração", [&](pattern::Draft& d) { d = point.draft; });
    emit reported(say("Voltou para \"%1\" (%2). Ctrl+Z desfaz.").arg(point.name, point.time));
    return true;
}

void DraftDocument::shareRestorePoints(const DraftDocument& other)
{
    // Both documents now hold the same list, not copies: a point added in one shows up in the
    // other. This document lets go of the list it had before.
    restorePoints_ = other.restorePoints_;
}
