/*
 * Carries out the piece commands that come from the action table, from clicks in a mould list and
 * from moulds dropped on the canvas. After wireActions has connected these sources, each handler
 * looks up the current document, canvas or side panel through the tabs at the moment it runs, so
 * no page is remembered between calls. The command methods first ask busy_ and return silently
 * during a run or when no document is open. A drop goes from a window point to a canvas point to
 * model coordinates and ends in placeManually, which leaves the piece fixed. Results are reported
 * through the statusMessage signal.
 */
#include "app/shell/piece_commands.h"

#include "app/shell/action_table.h"
#include "app/shell/marker_tabs.h"
#include "marker/document.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/mold_list.h"
#include "ui/marker/side_panel.h"

#include <QMenu>
#include <QMimeData>
#include <QPoint>

#include <algorithm>
#include <optional>

// The window becomes the QObject parent and so deletes this object; the tabs and the action table
// are only pointed to and must outlive its use. busy must hold a callable, since it is called
// without a check.
PieceCommands::PieceCommands(MarkerTabs* tabs, ActionTable* actions, std::function<bool()> busy,
                             QWidget* window)
    : QObject(window), tabs_(tabs), actions_(actions), busy_(std::move(busy)), window_(window)
{
}

// Call once: a second call would double the two connects at the end, and one mould click would
// then step two copies on.
void PieceCommands::wireActions()
{
    using A = ActionId;
    // The document is looked up when the action fires, not when it is wired, so the command
    // follows the user from tab to tab and does nothing without a document.
    const auto onDocument = [this](A id, std::function<void(Document&)> run) {
        actions_->wire(id, this, [this, run = std::move(run)] {
            if (Document* d = tabs_->currentDocument())
                run(*d);
        });
    };
    actions_->wire(A::Fix, this, [this] { toggleFixed(); });
    actions_->wire(A::UnfixedOffFabric, this, [this] { removeUnfixedFromFabric(); });
    actions_->wire(A::RestoreDeleted, this, [this] { restoreDeleted(); });
    // Setting only on a difference makes a toggle that merely repeats the document's value change
    // nothing.
    actions_->wireToggled(A::Magnet, this, [this](bool checked) {
        if (Document* d = tabs_->currentDocument(); d && d->magnet() != checked)
            d->setMagnet(checked);
    });
    onDocument(A::Rotate, [](Document& d) { d.rotateSelection180(); });
    onDocument(A::Mirror, [](Document& d) { d.mirrorSelection(); });
    // Y grows downwards across the fabric, so up is -1.
    const std::pair<A, core::Vec2> pushes[] = {{A::PushLeft, {-1, 0}},
                                               {A::PushRight, {1, 0}},
                                               {A::PushUp, {0, -1}},
                                               {A::PushDown, {0, 1}}};
    // The init capture gives each handler its own copy of the vector, because the handlers outlive
    // this array.
    for (const auto& [id, direction] : pushes)
        onDocument(id, [direction = direction](Document& d) { d.pushCurrentPiece(direction); });
    actions_->wire(A::RemoveFromMarker, this, [this] { removeSelectionFromMarker(); });
    onDocument(A::ClearSelection, [](Document& d) { d.select(-1); });
    connect(tabs_, &MarkerTabs::moldRequested, this, &PieceCommands::findMouldPiece);
    connect(tabs_, &MarkerTabs::pieceMenuRequested, this, &PieceCommands::showPieceMenu);
}

void PieceCommands::repaint()
{
    if (CanvasWidget* c = tabs_->currentCanvas())
        c->update();
}

// After pieces are fixed, the messages promise that automatic nesting keeps them in place, so mode
// 0 gives way to 1 here. A different mode already chosen stays as it is.
void PieceCommands::pinIfReNestingAll()
{
    SidePanel* panel = tabs_->currentSidePanel();
    if (panel && panel->pinnedMode() == 0)
        panel->setPinnedMode(1);
}

void PieceCommands::toggleFixed()
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc)
        return;
    const std::vector<int> selection(doc->selection().begin(), doc->selection().end());
    if (selection.empty())
        return;
    // A mixed selection counts as not fixed: with 2 of 3 pieces fixed, the first toggle fixes all
    // 3 and the next releases all 3. An index without a piece also counts as not fixed.
    const bool allFixed = std::all_of(selection.begin(), selection.end(), [doc](int i) {
        const MarkerPiece* p = doc->piece(i);
        return p && p->state.fixed;
    });
    doc->setFixed(selection, !allFixed);
    if (allFixed) {
        emit statusMessage(tr("%1 peça(s) solta(s).").arg(selection.size()), 6000);
    } else {
        pinIfReNestingAll();
        emit statusMessage(
            tr("%1 peça(s) fixada(s): o encaixe automático mantém no lugar.").arg(selection.size()),
            6000);
    }
    repaint();
}

void PieceCommands::removeSelectionFromMarker()
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc || doc->selection().empty())
        return;
    // Copied before the edit, because the selection is cleared below. The message counts what the
    // document reports as removed, not the size of this list.
    const std::vector<int> selection(doc->selection().begin(), doc->selection().end());
    const int n = doc->removeFromMarker(selection);
    doc->select(-1);
    repaint();
    emit statusMessage(tr("%1 peça(s) fora do risco, embaixo do tecido. Arraste os moldes da lista "
                          "para encaixar à mão; o encaixe automático coloca o resto. Ctrl+Z "
                          "desfaz.")
                           .arg(n),
                       12000);
}

void PieceCommands::removeUnfixedFromFabric()
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc)
        return;
    const int n = doc->removeUnfixedFromFabric();
    // The view is refitted even when n is 0, since pieces off the fabric may lie outside the part
    // on screen.
    if (CanvasWidget* c = tabs_->currentCanvas())
        c->zoomToFit();
    emit statusMessage(
        tr("%1 peça(s) fora do tecido. Arraste os moldes da lista da esquerda para o risco.")
            .arg(n),
        10000);
}

void PieceCommands::restoreDeleted()
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc)
        return;
    const int n = doc->restoreSuppressed();
    if (CanvasWidget* c = tabs_->currentCanvas())
        c->zoomToFit();
    emit statusMessage(n > 0 ? tr("%1 peça(s) de volta, embaixo do tecido.").arg(n)
                             : tr("Nenhuma peça apagada."),
                       8000);
}

void PieceCommands::findMouldPiece(const Document* from, const std::string& model,
                                   const std::string& piece, const std::string& size)
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc || from != doc)
        return;
    const int n = static_cast<int>(doc->pieces().size());
    const int current = doc->currentPiece();
    for (int k = 1; k <= n; ++k) {
        // Starts after the current piece and wraps round, so repeated clicks walk through the
        // copies. With n = 5 and current = 4, k = 1 gives 0; with nothing selected (-1) it also
        // gives 0. k = n comes back to the current piece, so a lone copy is found again.
        const int i = (n + current + k) % n;
        const MarkerPiece& p = doc->pieces()[static_cast<size_t>(i)];
        if (p.model != model || p.piece != piece || (!size.empty() && p.size != size))
            continue;
        doc->select(i);
        if (CanvasWidget* c = tabs_->currentCanvas()) {
            // Only the centre is replaced in the copied view, so the zoom stays.
            CanvasView v = c->view();
            v.centerX = (p.bounds.minX + p.bounds.maxX) / 2;
            v.centerY = (p.bounds.minY + p.bounds.maxY) / 2;
            c->setView(v);
        }
        emit statusMessage(QString::fromStdString(p.name), 4000);
        return;
    }
    emit statusMessage(tr("Nenhuma peça %1 %2 no encaixe (suprimida ou quantidade 0).")
                           .arg(QString::fromStdString(piece), QString::fromStdString(size)),
                       6000);
}

// Needs a current document. The box edges are taken relative to the piece's state, so they hold
// wherever it is moved unturned. With a box from 100 to 300 and y = 200, top is -100 and bottom
// 100; on a fabric 1500 wide, y = 1450 becomes 1400 and y = 50 becomes 100. Along the length only
// the start at 0 limits it.
core::Vec2 PieceCommands::clampedPosition(const MarkerPiece& piece, core::Vec2 at) const
{
    const double width = tabs_->currentDocument()->fabricWidth();
    const double top = piece.bounds.minY - piece.state.y;
    const double bottom = piece.bounds.maxY - piece.state.y;
    const double left = piece.bounds.minX - piece.state.x;
    if (at.y + top < 0)
        at.y = -top;
    if (at.y + bottom > width) // wins for a piece wider than the fabric
        at.y = width - bottom;
    if (at.x + left < 0)
        at.x = -left;
    return at;
}

void PieceCommands::placeManually(const std::string& model, const std::string& piece,
                                  const std::string& size, core::Vec2 position)
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc)
        return;
    const auto ofMould = [&](const MarkerPiece& p) {
        return p.model == model && p.piece == piece && (size.empty() || p.size == size);
    };
    // The first pass takes a loose copy that isPieceOk rejects; only when there is none does the
    // second take any loose copy. Well-placed pieces are thus moved last, and fixed ones are never
    // taken.
    int found = -1;
    for (int pass = 0; pass < 2 && found < 0; ++pass) {
        for (const MarkerPiece& p : doc->pieces()) {
            if (ofMould(p) && !p.state.fixed && (pass == 1 || !doc->isPieceOk(p))) {
                found = p.index;
                break;
            }
        }
    }
    if (found >= 0) {
        const MarkerPiece& p = *doc->piece(found);
        const core::Vec2 at = clampedPosition(p, position);
        // Starting from the old state changes only position and fixing. The old state is passed
        // along with the new one.
        PieceState after = p.state;
        after.x = at.x;
        after.y = at.y;
        after.fixed = true;
        doc->setPieceStates({{after, p.state, found}}, tr("Encaixar à mão"));
        doc->select(found);
        pinIfReNestingAll();
        repaint();
        emit statusMessage(tr("%1 encaixada à mão e fixada (F solta/fixa). %2 peça(s) fixada(s); o "
                              "encaixe automático mantém todas no lugar.")
                               .arg(QString::fromStdString(doc->piece(found)->name))
                               .arg(doc->fixedCount()),
                           10000);
        return;
    }
    // Reached only when no loose copy is left. The position is clamped with the suppressed copy's
    // own box before it is brought back.
    if (const MarkerPiece* copy = doc->hasSuppressedPiece(model, piece, size)) {
        const core::Vec2 at = clampedPosition(*copy, position);
        const int index = doc->restoreSuppressedPiece(model, piece, size, at, true);
        if (index >= 0) {
            doc->select(index);
            pinIfReNestingAll();
            repaint();
            emit statusMessage(tr("%1 voltou para o encaixe e ficou fixada.")
                                   .arg(QString::fromStdString(doc->piece(index)->name)),
                               8000);
        }
        return;
    }
    const QString sizePart =
        size.empty() ? QString() : tr(" tam. %1").arg(QString::fromStdString(size));
    emit statusMessage(tr("Todas as peças de %1%2 já estão fixadas no risco.")
                           .arg(QString::fromStdString(piece), sizePart),
                       6000);
}

// window_ must be an ancestor of the canvas, as mapFrom requires. canvasPoint is also written when
// it falls outside the canvas, so use it only when the result is true.
bool PieceCommands::canvasPointAt(const QPointF& windowPos, QPoint& canvasPoint) const
{
    const CanvasWidget* canvas = tabs_->currentCanvas();
    if (!canvas || !canvas->isVisible())
        return false;
    canvasPoint = canvas->mapFrom(window_, windowPos.toPoint());
    return canvas->rect().contains(canvasPoint);
}

bool PieceCommands::acceptsMouldAt(const QPointF& windowPos) const
{
    QPoint at;
    return canvasPointAt(windowPos, at) && !busy_();
}

bool PieceCommands::dropMould(const QMimeData& data, const QPointF& windowPos)
{
    const std::optional<MoldDrop> mold = readMoldDrop(data);
    QPoint at;
    // This order matters: canvasPointAt fills the point and proves there is a current canvas,
    // which the call below uses unchecked.
    if (!mold || !canvasPointAt(windowPos, at) || busy_())
        return false;
    placeManually(mold->model, mold->piece, mold->size,
                  tabs_->currentCanvas()->toModel(QPointF(at)));
    // True means the drop was taken, even if placeManually found no copy to lay and only reported
    // that.
    return true;
}

void PieceCommands::showPieceMenu(const QPoint& globalPos)
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc)
        return;
    // The menu shows the table's own actions, so their state and handlers are shared. It does not
    // own them, and they survive when it is destroyed on return.
    QMenu menu(window_);
    if (doc->currentPiece() >= 0) {
        menu.addAction(actions_->action(ActionId::Rotate));
        menu.addAction(actions_->action(ActionId::Mirror));
        menu.addAction(actions_->action(ActionId::RemoveFromMarker));
        menu.addSeparator();
    }
    menu.addAction(actions_->action(ActionId::Properties));
    menu.addAction(actions_->action(ActionId::Nest));
    menu.addAction(actions_->action(ActionId::Fit));
    menu.exec(globalPos);
}
