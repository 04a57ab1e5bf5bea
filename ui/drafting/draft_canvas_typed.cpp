// Typed values for the tool step in progress and the coordinate box's values, locks and
// header; the number reading and the measure grammar are in ui/drafting/model/typed_measure.h,
// the lock geometry in coord_locks.h.
#include "ui/drafting/draft_canvas.h"

#include <cmath>

#include "core/units/units.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/step_points.h"
#include "ui/foundation/theme.h"

namespace {

bool refuse(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool DraftCanvas::typeValue(const QString& text, QString* error)
{
    const int failuresBefore = document_->editFailures();
    drafting::TypedValue value{text, inputLine_, std::nullopt};
    const bool taken = currentTool_->typed(*this, value, error);
    inputLine_ = value.boxLine;
    if (value.placed)
        continueTypedDirection(value.placed->first, value.placed->second);
    if (!taken) {
        // Whatever the tool asked for, a number beyond the largest one is refused as that.
        if (const QString tooLarge = drafting::tooLargeRefusal(text); error && !tooLarge.isEmpty())
            *error = tooLarge;
        return false;
    }
    refreshCoordBox();
    // The value was taken but the edit it asked for failed: the value did not do its work, so
    // the box keeps it for another try and the failure's message stays with it.
    if (document_->editFailures() != failuresBefore)
        return refuse(error, document_->lastEditError());
    update();
    return true;
}

bool DraftCanvas::lockReference(core::Vec2& reference) const
{
    const std::optional<core::Vec2> r =
        currentTool_->lockReference();
    if (r)
        reference = *r;
    return r.has_value();
}

core::Vec2 DraftCanvas::constrainByLocks(core::Vec2 reference, core::Vec2 mouse,
                                         pattern::SnapHit* hit) const
{
    return drafting::constrainByLocks(draft(), locks_, reference, mouse, pickRadius(), hit);
}

void DraftCanvas::applyCoordBox()
{
    core::Vec2 reference;
    if (!lockReference(reference))
        return;
    if (!anyLockOn()) {
        emit measured(tr("Digite ΔX e ΔY (ou ângulo e distância) na caixa de coordenadas e "
                         "tecle Enter."));
        return;
    }
    const core::Vec2 p = constrainByLocks(reference, mousePos_, nullptr);
    placeImpl(p, drafting::typedHit(draft(), p));
    refreshCoordBox();
    resetCoordBox();
    if (currentTool_->typesInCoordBox())
        focusCoordDx();
    else
        setFocus();
    updateCursor(mousePos_);
}

void DraftCanvas::clearLocks()
{
    locks_.untick();
    syncCoordBox();
    updateCursor(mousePos_);
}

void DraftCanvas::resetCoordBox()
{
    locks_ = drafting::CoordLocks{};
    syncCoordBox();
}

void DraftCanvas::setCoordValues(double dx, double dy, double angle, double distance)
{
    auto fill = [](double value, double& field, bool& lock) {
        lock = !std::isnan(value);
        if (lock)
            field = value;
    };
    fill(dx, locks_.dx, locks_.lockDx);
    fill(dy, locks_.dy, locks_.lockDy);
    fill(angle, locks_.angle, locks_.lockAngle);
    fill(distance, locks_.distance, locks_.lockDistance);
    syncCoordBox();
    updateCursor(mousePos_);
}

void DraftCanvas::refreshCoordBox()
{
    const bool shown = currentTool_->showsCoordBox(*this);
    coordShown_ = shown;
    if (!shown) {
        coordHadReference_ = false;
        coordEnabled_ = false;
        syncCoordBox();
        return;
    }
    core::Vec2 reference;
    const bool has = lockReference(reference);
    coordEnabled_ = has;
    if (has && (!coordHadReference_ || (reference - coordReference_).length() > 1e-9)) {
        resetCoordBox();
        if (currentTool_->typesInCoordBox())
            focusCoordDx();
    }
    coordHadReference_ = has;
    if (has)
        coordReference_ = reference;
    const core::Vec2 d = cursorPos_ - reference;
    coordHeader_ = theme::recolor(
        has ? tr("<b>Coordenadas</b><br><span style='color:#7f8a96'>mouse: ΔX %1 · ΔY %2 · "
                 "%3</span>")
                  .arg(units::toText(d.x), units::toText(d.y), units::format(d.length()))
            : tr("<b>Coordenadas</b><br><span style='color:#7f8a96'>clique o ponto de "
                 "referência</span>"));
    syncCoordBox();
}
