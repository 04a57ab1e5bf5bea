// The view of the canvas and its input: fitting and zooming, the cursor pass with the magnet and
// the coordinate locks, the live length, the drags of points, curve handles and pieces, the
// rubber band and the canvas's keys.
#include "ui/drafting/draft_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/units/units.h"
#include "pattern/ops/line_construction.h"
#include "pattern/ops/piece_spread.h"

namespace {

// A press that moves less than this stays a plain click, so selecting a point or piece with an
// unsteady hand does not shift it.
constexpr double kDragDeadZone = 3; // px
constexpr double kBandMinimum = 4;  // px
constexpr double kFitFill = 0.88;   // of the widget
constexpr double kShowPieceFill = 0.7;
// Keeps the divisor in fitScale away from zero for flat drawings; a single horizontal line has no
// height at all.
constexpr double kMinFitExtent = 10; // mm
const core::geom::Bounds kEmptyDrawingBox{-20, -20, 1000, 640};

double screenDistance(QPointF a, QPointF b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Takes the smaller of the two ratios so that both sides fit. A box 100 mm wide and 0 high in an
// 800 by 600 widget with fill 0.88 gives 704 / 100 = 7.04 by width and 528 / 10 = 52.8 by height,
// so the scale is 7.04 pixels per mm.
double fitScale(const core::geom::Bounds& box, QSizeF widget, double fill)
{
    return std::min(widget.height() * fill / std::max(kMinFitExtent, box.maxY - box.minY),
                    widget.width() * fill / std::max(kMinFitExtent, box.maxX - box.minX));
}

core::Vec2 boxCentre(const core::geom::Bounds& b)
{
    return {(b.minX + b.maxX) / 2, (b.minY + b.maxY) / 2};
}

core::geom::Bounds boxOf(const PieceGeometry& g)
{
    return {g.minX, g.minY, g.maxX, g.maxY};
}

} // namespace

QPointF DraftCanvas::toScreen(core::Vec2 model) const
{
    return view_.toScreen(model);
}

core::Vec2 DraftCanvas::toModel(QPointF widget) const
{
    return view_.toModel(widget);
}

void DraftCanvas::setZoom(double scale, core::Vec2 centre)
{
    // The view gets the widget's present size before it zooms, so the centre is not worked out
    // from an outdated one.
    view_.size = size();
    view_.zoomTo(scale, centre);
    update();
}

// Frames the draft together with its pieces, whose boxes are added one by one; pieces with an
// empty box are skipped. A drawing that is empty, or under 1 mm in both directions, gets a fixed
// default area instead.
void DraftCanvas::fitToView()
{
    core::geom::Bounds box = draft().bounds();
    for (const pattern::PatternPiece& piece : draft().pieces) {
        const PieceGeometry& g = pieceGeometry(piece);
        if (!g.emptyBox())
            box = box.united(boxOf(g));
    }
    if (box.empty() || (box.maxX - box.minX < 1 && box.maxY - box.minY < 1))
        box = kEmptyDrawingBox;
    setZoom(fitScale(box, size(), kFitFill), boxCentre(box));
    // From here on resizeEvent leaves the view alone instead of fitting it again.
    viewSet_ = true;
}

// Brings a piece into view; an unknown id or a piece with an empty box changes nothing. Without
// zoom the scale is kept, and the view moves only if some part of the piece's box lies outside it.
void DraftCanvas::showPiece(const QString& id, bool zoom)
{
    const pattern::PatternPiece* piece = draft().findPiece(id.toStdString());
    if (!piece)
        return;
    const PieceGeometry& g = pieceGeometry(*piece);
    if (g.emptyBox())
        return;
    const core::geom::Bounds box = boxOf(g);
    if (zoom) {
        setZoom(fitScale(box, size(), kShowPieceFill), boxCentre(box));
        return;
    }
    const core::geom::Bounds seen = view_.visibleRect();
    if (box.minX >= seen.minX && box.maxX <= seen.maxX && box.minY >= seen.minY &&
        box.maxY <= seen.maxY)
        return;
    setZoom(view_.scale, boxCentre(box));
}

void DraftCanvas::hoverAt(core::Vec2 p)
{
    mouseInside_ = true;
    pointerAt(p);
    currentTool_->pointerMoved(*this, p);
}

// The cursor pass must run first: placeImpl receives the snapped and locked position it leaves in
// cursorPos_ and snapHit_, not the raw point.
void DraftCanvas::clickAt(core::Vec2 p)
{
    mouseInside_ = true;
    pointerAt(p);
    placeImpl(cursorPos_, snapHit_);
    refreshCoordBox();
}

void DraftCanvas::setSnapEnabled(bool on)
{
    snapEnabled_ = on;
    // Repeats the cursor pass at the last position, so the change takes effect without waiting for
    // the mouse to move.
    updateCursor(mousePos_);
}

void DraftCanvas::setSnapOptions(SnapOptions options)
{
    snapOptions_ = options;
    updateCursor(mousePos_);
}

// For positions that come from a pointer. It ends the state set by continueTypedDirection, in
// which mousePos_ has run ahead of the real pointer; calling updateCursor directly keeps that
// state.
void DraftCanvas::pointerAt(core::Vec2 p)
{
    typedMouse_ = false;
    updateCursor(p);
}

// Works out the cursor in layers, each overriding the one before: the raw position, the magnet,
// the coordinate locks, and last the point the current tool holds. The coordinate box and the live
// length read the results, so they are refreshed at the end.
void DraftCanvas::updateCursor(core::Vec2 p)
{
    mousePos_ = p;
    // After a typed value p may lie ahead of the real pointer. Snapping and locks follow p, while
    // the tool's hover, the hovered line and the piece under the pointer go by where the pointer
    // really is.
    const core::Vec2 pointer = typedMouse_ ? pointerPos_ : p;
    const bool dragging = dragPointId_ >= 0 || dragHandleLine_ >= 0;
    const bool snaps = dragging || currentTool_->snaps();
    snapHit_ = pattern::SnapHit{};
    snapHit_.pos = p;
    if (snapEnabled_ && snaps) {
        pattern::SnapQuery query;
        query.pos = p;
        query.radius = pickRadius();
        // A dragged point must not be attracted to its own position; with no point dragged this is
        // -1.
        query.excludePoint = dragPointId_;
        query.options = snapOptions_;
        if (const std::optional<core::Vec2> ref =
                currentTool_->snapReference()) {
            query.hasRef = true;
            query.ref = *ref;
        }
        snapHit_ = pattern::snap(draft(), query);
    }
    cursorPos_ = snapHit_.pos;
    core::Vec2 reference;
    // The hit is passed along so that it can be brought into line with the constrained position;
    // placeImpl later receives the two together.
    if (anyLockOn() && lockReference(reference))
        cursorPos_ = constrainByLocks(reference, p, &snapHit_);
    if (const std::optional<core::Vec2> held = currentTool_->hover(*this, pointer))
        cursorPos_ = *held;
    // No line is picked under a drag of the selection.
    const bool picksLines =
        currentTool_->picksLines() && !(dragging && selecting());
    // No line is under a pointer that is not over the canvas.
    hoverLine_ = picksLines && mouseInside_ ? draft().lineAt(pointer, pickRadius()) : -1;
    if (selecting() && !dragging && !nav_.panning())
        setCursor(hoverLine_ < 0 && !pieceAt(pointer).isEmpty() ? Qt::SizeAllCursor
                                                                : Qt::ArrowCursor);
    emit cursorMoved(cursorPos_.x, cursorPos_.y,
                     snapHit_.kind ? tr(pattern::snapKindName(snapHit_.kind)) : QString());
    refreshCoordBox();
    updateLiveLength();
    update();
}

// The first source with something to say wins: the tool, then the selected line, then the hovered
// one. With none of them an empty text is emitted, which replaces the previous reading.
void DraftCanvas::updateLiveLength()
{
    QString text;
    const QString toolText = currentTool_->liveLength(*this);
    if (!toolText.isEmpty()) {
        text = toolText;
    } else if (const pattern::DraftLine* line = draft().findLine(sel_.line)) {
        text = tr("Perímetro da linha: %1").arg(units::format(draft().lineLength(*line)));
    } else if (const pattern::DraftLine* hovered = draft().findLine(hoverLine_)) {
        text = tr("Perímetro: %1").arg(units::format(draft().lineLength(*hovered)));
    }
    emit liveLength(text);
}

void DraftCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    if (nav_.press(*event))
        return;
    if (event->button() == Qt::RightButton) {
        // The right button backs out by degrees: the tool may use it first, otherwise it cancels a
        // step in progress, and with no step it returns to the selection tool.
        if (currentTool_->rightButton(*this))
            update();
        else if (step() > 0)
            cancelStep();
        else
            setTool(Tool::Select);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const core::Vec2 model = toModel(event->position());
    pointerAt(model);
    // Drawing tools act on the press itself; only the selection tool goes on to look for something
    // to drag.
    if (!selecting()) {
        placeImpl(cursorPos_, snapHit_);
        refreshCoordBox();
        return;
    }
    startSelectPress(event, model);
}

// Tries targets in a fixed order: handles of the selected curve, points, edges of the selected
// piece, lines, then whole pieces. Small targets come first because the larger ones would cover
// them. Empty space starts a rubber band. Each branch that starts a drag keeps a copy of the draft
// in dragOrigin_, which later serves as the state to undo to.
bool DraftCanvas::startSelectPress(QMouseEvent* event, core::Vec2 model)
{
    const QPointF at = event->position();
    if (const pattern::DraftLine* line = draft().findLine(sel_.line);
        line && line->tipo == pattern::LineKind::Curva) {
        for (int handle : {1, 2}) {
            if (screenDistance(at, toScreen(handle == 1 ? line->c1 : line->c2)) <= 8) {
                dragHandleLine_ = line->id;
                dragHandle_ = handle;
                dragOrigin_ = draft();
                dragMoved_ = false;
                return true;
            }
        }
    }
    if (const int point = draft().nearestPoint(model, pickRadius()); point >= 0) {
        select(-1, point);
        dragPointId_ = point;
        dragOrigin_ = draft();
        dragMoved_ = false;
        return true;
    }
    if (const pattern::PatternPiece* piece = draft().findPiece(sel_.piece.toStdString())) {
        const PieceGeometry& g = pieceGeometry(*piece);
        int edge = -1;
        // Starting at the pick radius rejects edges that are too far away; each closer edge then
        // lowers the limit, so the nearest one remains.
        double best = pickRadius();
        for (size_t i = 0; i < g.edges.size(); ++i) {
            double along = 0;
            core::Vec2 foot;
            const double d = drafting::distanceToPolyline(g.edges[i], model, along, foot);
            if (d <= best) {
                best = d;
                edge = static_cast<int>(i);
            }
        }
        if (edge >= 0) {
            selectPiece(sel_.piece, edge);
            return true;
        }
    }
    if (const int line = draft().lineAt(model, pickRadius()); line >= 0) {
        select(line, -1);
        return true;
    }
    const QString piece = pieceAt(model);
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (piece.isEmpty()) {
        // Ctrl and Shift keep the present selection, since the band that starts here may add to
        // it.
        if (!(mods & (Qt::ControlModifier | Qt::ShiftModifier)))
            select(-1, -1);
        bandActive_ = true;
        bandStart_ = bandEnd_ = at;
        return true;
    }
    QStringList chosen = selectedPieces();
    // Ctrl toggles the piece in the selection and returns before any drag is set up.
    if (mods & Qt::ControlModifier) {
        if (chosen.contains(piece))
            chosen.removeAll(piece);
        else
            chosen << piece;
        selectPieces(chosen);
        return true;
    }
    // Pressing a piece of a multiple selection drags the whole group; pressing any other piece
    // selects that one alone.
    if (chosen.size() >= 2 && chosen.contains(piece)) {
        draggedPieceIds_.clear();
        for (const QString& id : chosen)
            draggedPieceIds_.push_back(id.toStdString());
    } else {
        selectPiece(piece, -1);
        draggedPieceIds_ = {piece.toStdString()};
    }
    dragPiece_ = piece;
    dragStart_ = model;
    dragOrigin_ = draft();
    dragMoved_ = false;
    return true;
}

void DraftCanvas::mouseMoveEvent(QMouseEvent* event)
{
    mouseInside_ = true;
    if (nav_.move(*event, view_)) {
        update();
        return;
    }
    const QPointF at = event->position();
    const core::Vec2 model = toModel(at);
    // A piece drag follows the raw pointer and returns before the cursor pass, so neither the
    // magnet nor the locks act on it.
    if (!dragPiece_.isEmpty()) {
        if (!dragMoved_ && screenDistance(at, toScreen(dragStart_)) < kDragDeadZone)
            return;
        // Every move starts again from the pieces as they were at the press and applies the whole
        // displacement. With the pointer first 3 mm and then 5 mm away, the piece ends 5 mm from
        // its start, not 8, and rounding does not build up.
        document_->changeLive([&](pattern::Draft& d) {
            for (const std::string& id : draggedPieceIds_) {
                const pattern::PatternPiece* was = dragOrigin_.findPiece(id);
                pattern::PatternPiece* piece = d.findPiece(id);
                if (!was || !piece)
                    continue;
                pattern::PatternPiece moved = *was;
                pattern::pieceops::translate(moved, model - dragStart_);
                *piece = std::move(moved);
            }
            return true;
        });
        dragMoved_ = true;
        return;
    }
    if (bandActive_) {
        bandEnd_ = at;
        update();
    }
    pointerAt(model);
    currentTool_->pointerMoved(*this, model);
    if (dragPointId_ < 0 && dragHandleLine_ < 0)
        return;
    // Only points wait for the dead zone here, and only until the first change; after that even
    // tiny moves count, so a point can be brought back near its start.
    if (dragPointId_ >= 0 && !dragMoved_ &&
        screenDistance(at, toScreen(dragOrigin_.pointPos(dragPointId_))) < kDragDeadZone)
        return;
    // The dragged point or handle goes to cursorPos_, so magnet and locks apply. dragMoved_ is set
    // only when the change succeeds, as the release records an undo step on the strength of it.
    if (document_->changeLive([this](pattern::Draft& d) {
            return dragPointId_ >= 0 ? d.movePoint(dragPointId_, cursorPos_)
                                     : d.setControl(dragHandleLine_, dragHandle_, cursorPos_);
        })) {
        dragMoved_ = true;
        emit selectionChanged();
    }
}

void DraftCanvas::releaseBand(QMouseEvent* event)
{
    bandActive_ = false;
    const QRectF band = QRectF(bandStart_, bandEnd_).normalized();
    // The band is dismissed as a click only if both sides are small; a long, thin one still
    // selects.
    if (band.width() <= kBandMinimum && band.height() <= kBandMinimum) {
        update();
        return;
    }
    // Screen y grows downwards and model y upwards, so the band's bottom left corner holds the
    // lowest model x and y.
    const core::Vec2 lo = toModel(band.bottomLeft());
    const core::Vec2 hi = toModel(band.topRight());
    const Qt::KeyboardModifiers mods = event->modifiers();
    QStringList inside;
    // Shift leaves the pieces out, so that lines lying inside them can be selected.
    if (!(mods & Qt::ShiftModifier)) {
        for (const pattern::PatternPiece& piece : draft().pieces) {
            const PieceGeometry& g = pieceGeometry(piece);
            if (!g.emptyBox() && g.minX >= lo.x && g.maxX <= hi.x && g.minY >= lo.y &&
                g.maxY <= hi.y)
                inside << QString::fromStdString(piece.id);
        }
    }
    // Pieces take precedence: lines and loose points are looked at only when no piece lies wholly
    // inside the band. For those, a band drawn from right to left also takes what it merely
    // touches. Ctrl adds to the earlier selection in both cases.
    if (!inside.isEmpty()) {
        if (mods & Qt::ControlModifier)
            for (const QString& id : selectedPieces())
                if (!inside.contains(id))
                    inside << id;
        selectPieces(inside);
        if (inside.size() > 1)
            emit measured(tr("%1 moldes selecionados: arraste um deles para mover todos; girar e "
                             "espelhar no painel. Shift+caixa pega só as linhas.")
                              .arg(inside.size()));
    } else if (selectInRect(lo, hi, bandStart_.x() > bandEnd_.x(),
                            mods.testFlag(Qt::ControlModifier)) > 0) {
        emit measured(tr("%1 linha(s) selecionada(s) e %2 ponto(s) solto(s). Delete apaga; Ctrl+Z "
                         "desfaz. Ctrl+caixa soma; caixa da direita para a esquerda pega o que "
                         "encosta.")
                          .arg(sel_.lineIds.size())
                          .arg(sel_.pointIds.size()));
    }
    update();
}

void DraftCanvas::endDrag()
{
    dragPiece_.clear();
    draggedPieceIds_.clear();
    dragPointId_ = -1;
    dragHandleLine_ = -1;
    dragHandle_ = 0;
    dragMoved_ = false;
    // Lets go of the draft copy, which is needed only while a drag lasts.
    dragOrigin_ = pattern::Draft();
}

void DraftCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (nav_.release(*event))
        return;
    if (event->button() != Qt::LeftButton)
        return;
    if (bandActive_)
        releaseBand(event);
    // The live changes of a drag become one undo step here, measured from the draft as it was at
    // the press. This has to come before endDrag, which clears both that copy and the ids that
    // choose the label.
    if (dragMoved_) {
        const char* label = dragPointId_ >= 0      ? "Mover ponto"
                            : dragHandleLine_ >= 0 ? "Mover alça"
                                                   : "Mover molde";
        document_->recordLive(dragOrigin_, label);
    }
    endDrag();
    // With the drag over, the cursor pass runs again so that the magnet and hovered line are no
    // longer treated as under a drag.
    pointerAt(toModel(event->position()));
}

// Qt delivers an ordinary press before the double click, so the selection tested here is the one
// that first press made.
void DraftCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const core::Vec2 model = toModel(event->position());
    if (selecting() && sel_.point >= 0)
        editPointPosition(sel_.point);
    else if (selecting() && sel_.line >= 0)
        insertPointAt(model);
    else if (currentTool_->doubleClick(*this))
        update();
}

void DraftCanvas::wheelEvent(QWheelEvent* event)
{
    view_.size = size();
    nav_.wheel(*event, view_);
    // Zooming puts another model point under a still pointer, so the cursor has to be worked out
    // again.
    pointerAt(toModel(event->position()));
    event->accept();
}

// The step is in millimetres: 1 normally, 10 with Shift, 0.1 with Ctrl, and Shift wins if both are
// held. Up is positive because model y grows upwards. Other keys give a zero step.
core::Vec2 DraftCanvas::arrowStep(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    const double step = (mods & Qt::ShiftModifier)     ? 10.0
                        : (mods & Qt::ControlModifier) ? 0.1
                                                       : 1.0;
    switch (event->key()) {
    case Qt::Key_Left:
        return {-step, 0};
    case Qt::Key_Right:
        return {step, 0};
    case Qt::Key_Up:
        return {0, step};
    case Qt::Key_Down:
        return {0, -step};
    default:
        return {0, 0};
    }
}

// All selected pieces move within one named edit, so a single undo brings them all back.
void DraftCanvas::moveSelectedPieces(core::Vec2 delta)
{
    const QStringList ids = selectedPieces();
    document_->runNamed("Mover molde", [&](pattern::Draft& d) {
        for (const QString& id : ids)
            if (pattern::PatternPiece* piece = d.findPiece(id.toStdString()))
                pattern::pieceops::translate(*piece, delta);
    });
}

// Needs an existing selected point, which keyPressEvent checks beforehand. The signal lets
// listeners pick up the new position although the selection itself is the same.
void DraftCanvas::moveSelectedPointBy(core::Vec2 delta)
{
    document_->runNamed("Mover ponto", [&](pattern::Draft& d) {
        d.movePoint(sel_.point, d.pointPos(sel_.point) + delta);
    });
    emit selectionChanged();
}

bool DraftCanvas::acceptsTypedValue() const
{
    return currentTool_->acceptsTyped(*this);
}

// Keys are offered in order: Escape, the tool's own keys, Enter for the tool, arrows for the
// selection, and finally characters that begin a typed value. What nobody takes goes to QWidget.
void DraftCanvas::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (key == Qt::Key_Escape) {
        // Each Escape undoes one level: first the step, then the tool, then the selection.
        if (step() >= 1)
            cancelStep();
        else if (tool_ != Tool::Select)
            setTool(Tool::Select);
        else
            select(-1, -1);
        return;
    }
    if (currentTool_->key(*this, key, event->modifiers())) {
        update();
        return;
    }
    if (enter && currentTool_->enter(*this)) {
        update();
        return;
    }
    if (arrow && selecting()) {
        // A selected point takes the arrows before a selected piece does. With neither, the key is
        // still consumed.
        if (sel_.point < 0 && !sel_.piece.isEmpty())
            moveSelectedPieces(arrowStep(event));
        else if (draft().findPoint(sel_.point))
            moveSelectedPointBy(arrowStep(event));
        return;
    }
    const QString text = event->text();
    // The character that opens the input box is passed on as its first text, so typing 25 on the
    // canvas loses no digit. Ctrl and Alt combinations are left for shortcuts.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && text.size() == 1 &&
        QStringLiteral("0123456789@-.,/").contains(text) && acceptsTypedValue()) {
        showTypedInput(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

void DraftCanvas::leaveEvent(QEvent* event)
{
    // The cursor pass can also run without a mouse move, for example when locks are cleared; this
    // flag keeps it from finding a hovered line again while the pointer is away.
    mouseInside_ = false;
    hoverLine_ = -1;
    updateLiveLength();
    update();
    QWidget::leaveEvent(event);
}

void DraftCanvas::resizeEvent(QResizeEvent* event)
{
    view_.resize(size(), ResizeAnchor::Origin);
    placeCoordBox();
    placePieceBox();
    placeGradingBox();
    // Until the view has been fitted once, each resize fits it again, as an earlier size may not
    // be the one the widget ends up with.
    if (!viewSet_)
        fitToView();
    QWidget::resizeEvent(event);
}
