// The canvas object: its construction, the edit pipeline every change of the draft goes
// through, undo and redo, new drafts and tab states, and the restore points.
#include "ui/drafting/draft_canvas.h"
#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/tools/circle_tool.h"
#include "ui/drafting/tools/corner_tool.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/drafting/tools/measure_tool.h"
#include "ui/drafting/tools/parallel_tool.h"
#include "ui/drafting/tools/rectangle_tool.h"
#include "ui/drafting/tools/tool_list.h"

#include <QDateTime>

#include <algorithm>
#include <utility>

#include "pattern/ops/piece_spread.h"
#include "core/units/units.h"
#include "ui/foundation/theme.h"

DraftCanvas::DraftCanvas(QWidget* parent)
    : QWidget(parent),
      nav_(
          ViewNavigator::Options{false}, [this](Qt::CursorShape shape) { setCursor(shape); },
          [this] { return toolCursor(); })
{
    tools_ = drafting::makeDraftingTools();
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
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    setCursor(Qt::CrossCursor);

    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral("DraftInput"));
    input_->setFixedWidth(220);
    input_->hide();
    input_->installEventFilter(this);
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
}

void DraftCanvas::setClock(Clock clock)
{
    clock_ = std::move(clock);
}

qint64 DraftCanvas::now() const
{
    return clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
}

void DraftCanvas::pushUndo(const char* label)
{
    history_.push(draft_, label);
    lastEditKey_.clear();
}

void DraftCanvas::commitEdit()
{
    syncAfterEdit();
    emit changed();
}

void DraftCanvas::dropStaleSelection(bool alsoPiece)
{
    if (!draft_.findLine(sel_.line))
        sel_.line = -1;
    if (!draft_.findPoint(sel_.point))
        sel_.point = -1;
    if (alsoPiece && !sel_.piece.isEmpty() && !draft_.findPiece(sel_.piece.toStdString())) {
        sel_.piece.clear();
        sel_.side = -1;
    }
}

bool DraftCanvas::runEdit(const char* label,
                          std::function<bool(pattern::Draft&, std::string&)> edit)
{
    pattern::Draft copy = draft_;
    std::string error;
    if (!edit(copy, error)) {
        ++editFailures_;
        lastEditError_ = QString::fromStdString(error);
        emit measured(lastEditError_);
        return false;
    }
    pushUndo(label);
    draft_ = std::move(copy);
    commitEdit();
    dropStaleSelection(false);
    emit selectionChanged();
    return true;
}

void DraftCanvas::editSelectedPiece(const char* label,
                                    std::function<void(pattern::PatternPiece&)> edit,
                                    const QString& mergeKey)
{
    const std::string id = sel_.piece.toStdString();
    pattern::PatternPiece* piece = id.empty() ? nullptr : draft_.findPiece(id);
    if (!piece)
        return;
    const qint64 t = now();
    if (!drafting::mergesWithLastEdit(mergeKey, lastEditKey_, t, lastEditTime_))
        history_.push(draft_, label);
    edit(*piece);
    lastEditKey_ = mergeKey;
    lastEditTime_ = t;
    syncAfterEdit();
    if (const pattern::PatternPiece* after = draft_.findPiece(id))
        pieceGeometry(*after);
    emit changed();
}

void DraftCanvas::syncAfterEdit()
{
    const drafting::SyncReport report = drafting::syncDerived(draft_, sync_);
    if (!report.linkFailure.isEmpty())
        emit measured(report.linkFailure);
    if (!report.detachedOpposite.isEmpty())
        emit measured(report.detachedOpposite);
    ++revision_;
    linePathsDirty_ = true;
    update();
}

void DraftCanvas::undo()
{
    if (dragPointId_ >= 0 || dragHandleLine_ >= 0 || !history_.undo(draft_))
        return;
    cancelStep();
    sel_.lineIds.clear();
    sel_.pointIds.clear();
    dropStaleSelection(true);
    lastEditKey_.clear();
    emit selectionChanged();
    commitEdit();
    refreshGradingBox();
}

void DraftCanvas::redo()
{
    if (dragPointId_ >= 0 || dragHandleLine_ >= 0 || !history_.redo(draft_))
        return;
    cancelStep();
    dropStaleSelection(true);
    lastEditKey_.clear();
    emit selectionChanged();
    commitEdit();
    refreshGradingBox();
}

void DraftCanvas::setDraft(pattern::Draft draft)
{
    draft_ = std::move(draft);
    history_.clear();
    geometryCache_.clear();
    sel_.piece.clear();
    sel_.side = -1;
    // A multi-piece selection of the old draft would name pieces of the new one that share
    // its ids ("m1", "m2", …), and Delete would then remove them.
    sel_.pieceIds.clear();
    // The new draft's link failures are news to the user even when the old one had the same.
    sync_.linkFailures.clear();
    tool<drafting::MeasureTool>()->clearMeasure();
    cancelStep();
    select(-1, -1);
    syncAfterEdit();
    fitToView();
    emit changed();
}

void DraftCanvas::loadState(DraftTabState state)
{
    setDraft(std::move(state.draft));
    history_.undoEntries = std::move(state.undo);
    history_.redoEntries = std::move(state.redo);
    history_.cap = static_cast<std::size_t>(std::max<qint64>(0, state.cap));
    if (state.viewStored) {
        view_.scale = view_.clampedScale(state.scale);
        view_.setOrigin({state.originX, state.originY});
        viewSet_ = true;
    }
    refreshGradingBox();
    update();
    emit changed();
}

DraftTabState DraftCanvas::saveState() const
{
    DraftTabState state;
    state.draft = draft_;
    state.undo = history_.undoEntries;
    state.redo = history_.redoEntries;
    state.cap = static_cast<qint64>(history_.cap);
    state.scale = view_.scale;
    state.originX = originX();
    state.originY = originY();
    state.viewStored = viewSet_;
    return state;
}

void DraftCanvas::setModelInfo(std::map<std::string, std::string> info)
{
    if (info == draft_.model)
        return;
    pushUndo("Dados do modelo");
    draft_.model = std::move(info);
    commitEdit();
}

void DraftCanvas::setSizes(std::vector<std::string> sizes, std::string base)
{
    pushUndo("Tamanhos");
    draft_.setSizes(std::move(sizes), std::move(base));
    commitEdit();
    refreshGradingBox();
    update();
}

const PieceGeometry& DraftCanvas::pieceGeometry(const pattern::PatternPiece& piece) const
{
    return geometryCache_.get(piece);
}

void DraftCanvas::translatePiece(pattern::PatternPiece& piece, core::Vec2 d)
{
    pattern::pieceops::translate(piece, d);
}

void DraftCanvas::addRestorePoint(const QString& name)
{
    QString n = name.trimmed();
    if (n.isEmpty())
        n = tr("Ponto %1").arg(restorePoints_.size() + 1);
    const QString time = QDateTime::fromMSecsSinceEpoch(now()).toString(QStringLiteral("HH:mm"));
    restorePoints_.push_back({n, time, draft_});
    emit measured(tr("Ponto de restauração \"%1\" guardado.").arg(n));
}

bool DraftCanvas::revertToRestorePoint(int index)
{
    if (index < 0 || index >= static_cast<int>(restorePoints_.size()))
        return false;
    const RestorePoint& point = restorePoints_[static_cast<std::size_t>(index)];
    pushUndo("Voltar ao ponto de restauração");
    draft_ = point.draft;
    commitEdit();
    drafting::clearSelection(sel_);
    update();
    emit selectionChanged();
    emit measured(tr("Voltou para \"%1\" (%2). Ctrl+Z desfaz.").arg(point.name, point.time));
    return true;
}

// The meta-object code of the class, whose header has no source file of the same name.
#include "moc_draft_canvas.cpp"
