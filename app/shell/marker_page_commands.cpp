/*
 * Ties the window's shared actions to whichever marker tab is current. Handlers look up the
 * current canvas, panel or document when they run, so a change of tab needs no rewiring. In the
 * other direction, the tabs' signals bring the current document's magnet and selection back into
 * the actions' check mark and text. The page asks for the toolbar's title and actions and calls
 * updateCommands for the enabled state; these depend on whether the document has a current piece.
 * A missing document or panel is tolerated throughout.
 */
#include "app/shell/marker_page_commands.h"

#include "app/shell/action_table.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/nest_controller.h"
#include "app/shell/tab_limit_notice.h"
#include "marker/document.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/side_panel.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <vector>

MarkerPageCommands::MarkerPageCommands(MarkerTabs* tabs, ActionTable* actions, QWidget* window)
    : QObject(window), tabs_(tabs), actions_(actions), window_(window)
{
    // The page that becomes current may differ in magnet and selection from the last one, so both
    // are read from its document instead of waiting for a change signal.
    connect(tabs_, &MarkerTabs::currentChanged, this, [this] {
        followMagnet();
        updateRemoveText();
    });
    connect(tabs_, &MarkerTabs::currentSelectionChanged, this,
            &MarkerPageCommands::updateRemoveText);
    connect(tabs_, &MarkerTabs::currentMagnetChanged, this,
            [this](bool on) { actions_->action(ActionId::Magnet)->setChecked(on); });
    connect(tabs_, &MarkerTabs::tabMenuRequested, this, &MarkerPageCommands::showTabMenu);
    connect(tabs_, &MarkerTabs::tabDoubleClicked, this, [this](int index) {
        // A negative index stands for no tab, and nothing opens.
        if (index >= 0)
            actions_->action(ActionId::Properties)->trigger();
    });
}

void MarkerPageCommands::wireActions()
{
    QTabWidget* tabs = tabs_->tabWidget();
    auto* plus = new QToolButton(tabs);
    plus->setText(QStringLiteral("+"));
    plus->setAutoRaise(true);
    plus->setToolTip(actions_->action(ActionId::New)->toolTip());
    // The button triggers the New action instead of adding a tab itself, so the room check below
    // applies to both. Its tooltip was copied once and does not follow later changes to the
    // action.
    connect(plus, &QToolButton::clicked, actions_->action(ActionId::New), &QAction::trigger);
    tabs->setCornerWidget(plus, Qt::TopRightCorner);
    actions_->wire(ActionId::New, this, [this] {
        if (roomForMarkerTab(*tabs_, window_, tr("Novo")))
            tabs_->addMarkerTab(tabs_->nextMarkerTabName());
    });
    actions_->wire(ActionId::Fit, this, [this] {
        if (CanvasWidget* canvas = tabs_->currentCanvas())
            canvas->zoomToFit();
    });
    actions_->wire(ActionId::TogglePanel, this, [this] {
        if (SidePanel* panel = tabs_->currentSidePanel())
            panel->setVisible(!panel->isVisible());
    });
}

void MarkerPageCommands::wireNest(NestController* nest)
{
    // The -1 keeps the panel's own time and its question about deleted pieces. The lambda holds
    // `nest` as a plain pointer, so the controller must stay alive while the action can fire.
    actions_->wire(ActionId::Nest, this, [this, nest] {
        if (const std::optional<NestRequest> request = nestRequest(-1))
            nest->start(*request, {});
    });
}

std::optional<NestRequest> MarkerPageCommands::nestRequest(double seconds) const
{
    const SidePanel* panel = tabs_->currentSidePanel();
    if (!panel)
        return std::nullopt;
    NestRequest request = panel->nestRequest();
    // Zero counts as a given time; only a negative value leaves the panel's request as it is. A
    // call with 30 sets 30 seconds and also turns the question off.
    if (seconds >= 0) {
        request.settings.seconds = seconds;
        request.askAboutDeleted = false;
    }
    return request;
}

// Without a document the check mark keeps its last state.
void MarkerPageCommands::followMagnet()
{
    if (const Document* doc = tabs_->currentDocument())
        actions_->action(ActionId::Magnet)->setChecked(doc->magnet());
}

void MarkerPageCommands::updateRemoveText()
{
    const Document* doc = tabs_->currentDocument();
    if (!doc)
        return;
    const size_t n = doc->selection().size();
    // An empty selection shares the singular text with a single piece; three pieces read "Suprimir
    // 3 peças".
    actions_->action(ActionId::RemoveFromMarker)
        ->setText(n < 2 ? tr("Suprimir peça") : tr("Suprimir %1 peças").arg(n));
}

// `at` is in the tab bar's coordinates: both the hit test and the mapping to the screen rely on
// that.
void MarkerPageCommands::showTabMenu(const QPoint& at)
{
    QTabWidget* tabs = tabs_->tabWidget();
    const int index = tabs->tabBar()->tabAt(at);
    if (index < 0)
        return;
    // The shared actions carry no tab index, so the clicked tab has to be current before the menu
    // offers them.
    tabs->setCurrentIndex(index);
    QMenu menu(window_);
    menu.addAction(actions_->action(ActionId::Properties));
    menu.addAction(actions_->action(ActionId::New));
    menu.addSeparator();
    menu.addAction(actions_->action(ActionId::CloseTab));
    menu.exec(tabs->tabBar()->mapToGlobal(at));
}

QString MarkerPageCommands::contextTitle() const
{
    const Document* doc = tabs_->currentDocument();
    return doc && doc->currentPiece() >= 0 ? tr("Peça") : tr("Encaixe");
}

QList<QAction*> MarkerPageCommands::contextActions() const
{
    const Document* doc = tabs_->currentDocument();
    if (!doc)
        return {};
    using A = ActionId;
    std::vector<A> ids;
    const A sep = A::Quit; // stands for a separator in the lists below
    // The same test as in contextTitle, so the title and the actions switch together between piece
    // and marker.
    if (doc->currentPiece() >= 0) {
        ids = {
            A::Rotate, A::Mirror,           sep, A::PushLeft, A::PushRight, A::PushUp, A::PushDown,
            sep,       A::RemoveFromMarker, sep, A::Magnet,   sep,          A::Undo,   A::Redo};
    } else {
        ids = {A::New,
               A::Open,
               A::Save,
               A::Import,
               A::Nest,
               A::CompareWidths,
               A::BatchQueue,
               A::Export,
               A::Print,
               sep,
               A::Properties,
               A::SplitFabric,
               A::UnfixedOffFabric,
               A::RestoreDeleted,
               A::Fit,
               A::Magnet,
               sep,
               A::Undo,
               A::Redo};
    }
    QList<QAction*> list;
    // Separators leave here as null entries, which the caller must expect. Because Quit is the
    // placeholder, it cannot be offered as a real action in these lists.
    for (A id : ids)
        list << (id == sep ? nullptr : actions_->action(id));
    return list;
}

void MarkerPageCommands::updateCommands(bool shown)
{
    const Document* doc = tabs_->currentDocument();
    // The current piece decides, not the size of the selection. With the page hidden or no
    // document, all the commands in the list are disabled, including ClearSelection, which the
    // context toolbar does not show.
    const bool on = shown && doc && doc->currentPiece() >= 0;
    for (ActionId id : {ActionId::Rotate, ActionId::Mirror, ActionId::PushLeft, ActionId::PushRight,
                        ActionId::PushUp, ActionId::PushDown, ActionId::ClearSelection,
                        ActionId::RemoveFromMarker})
        actions_->action(id)->setEnabled(on);
}
