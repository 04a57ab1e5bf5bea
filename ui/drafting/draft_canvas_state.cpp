// The canvas object: its construction, the document it shows and what the canvas does after the
// document's edits, undo and redo, new drafts, and going back to a restore point.
#include "ui/drafting/draft_canvas.h"
#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/tools/circle_tool.h"
#include "ui/drafting/tools/corner_tool.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/drafting/tools/measure_tool.h"
#include "ui/drafting/tools/parallel_tool.h"
#include "ui/drafting/tools/rectangle_tool.h"
#include "ui/drafting/tools/tool_list.h"

#include <utility>

#include "core/units/units.h"
#include "ui/foundation/theme.h"

DraftCanvas::DraftCanvas(QWidget* parent, DraftDocument* document)
    : QWidget(parent),
      nav_(
          ViewNavigator::Options{false}, [this](Qt::CursorShape shape) { setCursor(shape); },
          [this] { return toolCursor(); })
{
    // The canvas's own document exists even when another is given, because forget falls back to it
    // when the shown one is destroyed. As a child of the canvas it is deleted along with it.
    own_ = new DraftDocument(this);
    document_ = document ? document : own_;
    watch(document_);
    tools_ = drafting::makeDraftingTools();
    // Each tool is bound to the canvas before anything else touches it. The hooks below and
    // currentTool_ look tools up in this list, so it has to be filled first.
    for (const std::unique_ptr<drafting::DraftingTool>& tool : tools_) {
        tool->bind(*this);
        tool->bindShared(boxValues_);
        tool->bindFocus([this](std::optional<drafting::PieceBoxPart> field) { takeFocus(field); });
    }
    // What the tools announce to the page.
    tool<drafting::GradeTool>()->onSizesNeeded = [this] { emit sizesRequested(); };
    tool<drafting::RectangleTool>()->onAnchored = [this] { emit shapeAnchored(); };
    tool<drafting::CircleTool>()->onAnchored = [this] { emit shapeAnchored(); };
    tool<drafting::ParallelTool>()->onDistanceTyped = [this](double mm) {
        emit parallelDistChanged(mm);
    };
    tool<drafting::CornerTool>()->onRadiusTyped = [this](double mm) {
        emit cornerRadiusChanged(mm);
    };
    currentTool_ = toolObject(tool_);
    view_.rules = kDraftViewRules;
    view_.scale = 1.0;
    view_.size = size();
    view_.setOrigin({0, 0});
    // The canvas is the context object of this connection and the next, so Qt ends both when the
    // canvas goes, although the notifiers live on.
    connect(theme::Notifier::instance(), &theme::Notifier::changed, this, [this] {
        refreshCoordBox();
        refreshPieceBox();
        refreshGradingBox();
        update();
    });
    // Rulers, dimensions and the coordinate box show lengths in the display unit.
    connect(units::Notifier::instance(), &units::Notifier::changed, this, [this] {
        refreshCoordBox();
        update();
    });
    // Without tracking, Qt sends move events only while a button is held, and nothing could follow
    // the bare pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background before a paint, so the painting code has to cover every
    // pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    setCursor(Qt::CrossCursor);

    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral("DraftInput"));
    input_->setFixedWidth(220);
    input_->hide();
    input_->installEventFilter(this);
    // Qt emits editingFinished on Return as well as on loss of focus. Only the second hides the
    // field here; after Return it still has the focus and stays.
    connect(input_, &QLineEdit::editingFinished, this, [this] {
        if (!input_->hasFocus())
            hideTypedInput();
    });
    inputCaption_ = new QLabel(this);
    inputCaption_->setObjectName(QStringLiteral("DraftInputCap"));
    inputCaption_->hide();

    buildFloatingBoxes();
}

// Here, where the record of the floating boxes is complete. The boxes go first, while the
// record their signals reach is still there.
DraftCanvas::~DraftCanvas()
{
    if (boxes_) {
        delete boxes_->coord;
        delete boxes_->piece;
        delete boxes_->grading;
    }
    // The documents that outlive the canvas no longer reach it.
    for (const auto& [document, shown] : shown_)
        disconnect(shown.gone);
}

// Makes the given document the only one whose signals reach the canvas: the connections to the
// previous one are cut first. Only the connection to destroyed is kept for every foreign document
// shown so far, as its entry in shown_ must go when it does.
void DraftCanvas::watch(DraftDocument* document)
{
    for (const QMetaObject::Connection& c : signals_)
        disconnect(c);
    signals_ = {
        connect(document, &DraftDocument::changed, this,
                [this] {
                    // While followChange runs, the signal is only noted here and sent at its end.
                    if (holdChanged_)
                        changedHeld_ = true;
                    else
                        emit changed();
                }),
        connect(document, &DraftDocument::derived, this,
                [this] {
                    // The paths of the lines are worked out from the document's geometry, so they
                    // are marked for rebuilding before the repaint is asked for.
                    linePathsDirty_ = true;
                    update();
                }),
        connect(document, &DraftDocument::reported, this, &DraftCanvas::measured),
    };
    // A document shown before keeps its entry, and with it the stored view; the test of first also
    // prevents a second connection to destroyed.
    auto [known, first] = shown_.try_emplace(document);
    // The canvas's own document goes with the canvas.
    if (first && document != own_)
        known->second.gone =
            connect(document, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
}

// Called from the QObject destructor, when the DraftDocument part is already gone. The pointer
// therefore serves only as a key and for comparison and must not be cast back or read.
void DraftCanvas::forget(QObject* document)
{
    shown_.erase(document);
    if (document != document_)
        return;
    // Only as the page that held it is torn down: nothing more is shown or said.
    document_ = own_;
    watch(own_);
    linePathsDirty_ = true;
}

// Shows another document and keeps a view for each. The view being left is stored under the old
// document before document_ changes; the new one is then shown as if fresh, and a stored view, if
// there is one, replaces the fitted one. A null pointer or the document already shown changes
// nothing.
void DraftCanvas::setDocument(DraftDocument* document)
{
    if (!document || document == document_)
        return;
    Shown& left = shown_[document_];
    left.scale = view_.scale;
    left.origin = view_.origin();
    // Remembers whether the view was really set. If not, coming back keeps the fitted view from
    // showAfresh.
    left.stored = viewSet_;
    document_ = document;
    watch(document_);
    linePathsDirty_ = true;
    document_->syncAfresh();
    showAfresh();
    if (const Shown& again = shown_[document_]; again.stored) {
        // The scale is restored before the origin and passes through the view's limits again.
        view_.scale = view_.clampedScale(again.scale);
        view_.setOrigin(again.origin);
        viewSet_ = true;
    }
    refreshGradingBox();
    update();
    emit changed();
}

// Runs a change with the changed signal held back, then follow if the change succeeded, and only
// then emits changed, at most once. Listeners thus see the canvas after its selection and tool
// state have caught up. A change that fails skips follow, but a signal held meanwhile is still
// sent.
void DraftCanvas::followChange(const std::function<bool()>& change,
                               const std::function<void()>& follow)
{
    holdChanged_ = true;
    changedHeld_ = false;
    const bool done = change();
    holdChanged_ = false;
    if (done)
        follow();
    // The flag is cleared before the signal goes out, so a listener that starts another change
    // finds no leftover.
    if (std::exchange(changedHeld_, false))
        emit changed();
}

// Resets the single selection where its line, point or piece is no longer in the draft. A side
// means nothing without its piece, so both go together. The lists of several selected items are
// not touched here.
void DraftCanvas::dropStaleSelection(bool alsoPiece)
{
    const pattern::Draft& d = draft();
    if (!d.findLine(sel_.line))
        sel_.line = -1;
    if (!d.findPoint(sel_.point))
        sel_.point = -1;
    if (alsoPiece && !sel_.piece.isEmpty() && !d.findPiece(sel_.piece.toStdString())) {
        sel_.piece.clear();
        sel_.side = -1;
    }
}

bool DraftCanvas::runEdit(const char* label,
                          std::function<bool(pattern::Draft&, std::string&)> edit)
{
    // A failed edit leaves the selection alone and sends no selectionChanged; its reason arrives
    // through the document's reported signal, which watch passes on as measured.
    if (!document_->runEdit(label, std::move(edit)))
        return false;
    dropStaleSelection(false);
    emit selectionChanged();
    return true;
}

void DraftCanvas::editSelectedPiece(const char* label,
                                    std::function<void(pattern::PatternPiece&)> edit,
                                    const QString& mergeKey)
{
    document_->editPiece(label, sel_.piece.toStdString(), edit, mergeKey);
}

void DraftCanvas::undo()
{
    followHistory(true);
}

void DraftCanvas::redo()
{
    followHistory(false);
}

void DraftCanvas::followHistory(bool undo)
{
    // A drag holds the id of the point or line it moves, and a step through the history could
    // remove that item, so undo and redo do nothing until the drag ends.
    if (dragPointId_ >= 0 || dragHandleLine_ >= 0)
        return;
    followChange([this, undo] { return undo ? document_->undo() : document_->redo(); },
                 [this, undo] {
                     cancelStep();
                     // Undo also empties the lists of selected lines and points, which could name
                     // items that it takes away; redo keeps them. The single selection is checked
                     // against the draft in both cases.
                     if (undo) {
                         sel_.lineIds.clear();
                         sel_.pointIds.clear();
                     }
                     dropStaleSelection(true);
                     emit selectionChanged();
                     refreshGradingBox();
                 });
}

// Clears what belonged to the draft shown before: selection, measurement and half-finished tool
// step, then fits the view. The new draft must already be in place, as the fit is made to it.
void DraftCanvas::showAfresh()
{
    // A multi-piece selection of the old draft would name pieces of the new one that share
    // its ids ("m1", "m2", …), and Delete would then remove them.
    sel_.piece.clear();
    sel_.side = -1;
    sel_.pieceIds.clear();
    tool<drafting::MeasureTool>()->clearMeasure();
    cancelStep();
    select(-1, -1);
    fitToView();
}

// The change always reports success, so showAfresh runs every time, and changed reaches listeners
// only after the old selection is gone and the view is fitted.
void DraftCanvas::setDraft(pattern::Draft draft)
{
    followChange(
        [&] {
            document_->setDraft(std::move(draft));
            return true;
        },
        [this] { showAfresh(); });
}

void DraftCanvas::setSizes(std::vector<std::string> sizes, std::string base)
{
    document_->setSizes(std::move(sizes), std::move(base));
    refreshGradingBox();
    update();
}

const PieceGeometry& DraftCanvas::pieceGeometry(const pattern::PatternPiece& piece) const
{
    return document_->pieceGeometry(piece);
}

bool DraftCanvas::revertToRestorePoint(int index)
{
    // An index that the document refuses returns before the selection is cleared, so a failed
    // return leaves the canvas as it was.
    if (!document_->revertToRestorePoint(index))
        return false;
    drafting::clearSelection(sel_);
    update();
    emit selectionChanged();
    return true;
}

// The meta-object code of the class, whose header has no source file of the same name.
#include "moc_draft_canvas.cpp"
