/*
 * Reacts to a nesting controller's signals by locking and then unlocking the widgets of the marker
 * page. What started() takes away (tab bars, undo, the idle side panel) finished() gives back, so
 * the two must be kept in step. No canvas or panel is stored: each handler asks the tabs for the
 * current one, and most accept that there is none. The one state kept here is shown_, which
 * changes together with shownChanged().
 */
#include "app/shell/marker_run_display.h"

#include "app/shell/marker_tabs.h"
#include "app/shell/nest_controller.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/side_panel.h"

#include <QTabBar>
#include <QTabWidget>

MarkerRunDisplay::MarkerRunDisplay(MarkerTabs* tabs, QWidget* window)
    : QObject(window), tabs_(tabs), window_(window)
{
}

void MarkerRunDisplay::follow(NestController* nest)
{
    // Plain connections, so call this once per controller: after a second call each signal would
    // run its handler twice.
    connect(nest, &NestController::started, this, &MarkerRunDisplay::started);
    connect(nest, &NestController::progressed, this, &MarkerRunDisplay::progressed);
    connect(nest, &NestController::stopping, this, &MarkerRunDisplay::stopping);
    connect(nest, &NestController::finished, this, &MarkerRunDisplay::finished);
    connect(nest, &NestController::resultShown, this, &MarkerRunDisplay::resultShown);
}

void MarkerRunDisplay::releaseFocus()
{
    // The focus is cleared if it is on the canvas itself or on a widget inside the panel; anywhere
    // else in the window it stays.
    QWidget* focus = window_->focusWidget();
    const SidePanel* panel = tabs_->currentSidePanel();
    if (focus && (focus == tabs_->currentCanvas() || (panel && panel->isAncestorOf(focus))))
        focus->clearFocus();
}

void MarkerRunDisplay::enableTabBars(bool enabled)
{
    tabs_->tabWidget()->tabBar()->setEnabled(enabled);
    for (const FabricPage& p : tabs_->records())
        p.fabricBar->setEnabled(enabled);
}

void MarkerRunDisplay::started()
{
    // Comes before the canvas is disabled, because Qt hands the focus of a widget being disabled
    // on to another one.
    releaseFocus();
    if (CanvasWidget* canvas = tabs_->currentCanvas())
        canvas->setEnabled(false);
    // Set before the signal, so that a receiver calling shown() already reads the new value.
    shown_ = true;
    emit shownChanged();
    enableTabBars(false);
    tabs_->suspendUndo(true);
    if (SidePanel* panel = tabs_->currentSidePanel())
        panel->setRunning(true);
}

void MarkerRunDisplay::progressed(int permille, int bestPermille, int combinations,
                                  double remainingSeconds, int threads)
{
    if (SidePanel* panel = tabs_->currentSidePanel())
        panel->showProgress(permille, bestPermille, combinations, remainingSeconds, threads);
}

void MarkerRunDisplay::stopping()
{
    if (SidePanel* panel = tabs_->currentSidePanel())
        panel->setStopping();
    releaseFocus();
}

void MarkerRunDisplay::finished(bool onItsPage)
{
    enableTabBars(true);
    tabs_->suspendUndo(false);
    shown_ = false;
    emit shownChanged();
    if (SidePanel* panel = tabs_->currentSidePanel())
        panel->setRunning(false);
    if (onItsPage) {
        CanvasWidget* canvas = tabs_->currentCanvas();
        // Enabled first, since a disabled widget does not take the focus.
        canvas->setEnabled(true);
        canvas->setFocus(Qt::OtherFocusReason);
    }
}

void MarkerRunDisplay::resultShown(bool ok, bool liveLayout)
{
    CanvasWidget* canvas = tabs_->currentCanvas();
    // A failed run gets a repaint with the zoom left as it was, whatever liveLayout says.
    if (!ok)
        canvas->update();
    else if (liveLayout)
        canvas->animateToMarker(700);
    else
        canvas->zoomToFit();
}
