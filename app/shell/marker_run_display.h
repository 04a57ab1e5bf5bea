// How the marker page shows a nesting run while it goes on. When the run starts the focus
// leaves the current canvas and side panel (so that the keys go to the window's commands
// instead of the next box, "Altura do texto"), the canvas is disabled, the context toolbar
// follows (shown()), the marker tab bar and the fabric bars are disabled, no undo stack is
// active and the side panel shows the run. Its progress goes to the side panel; a stop turns
// the panel's stop button into "Parando…" (the focus leaves the panel again); when the run
// finishes all comes back, and the run's canvas, when it is still the current one, takes the
// keys again (during the run the window may have handed the focus to any button it found
// first when it was activated again). Once the result is in, the canvas shows the marker.
//
// GUI thread only.
#pragma once

#include <QObject>

class MarkerTabs;
class NestController;
class QWidget;

class MarkerRunDisplay : public QObject
{
    Q_OBJECT

  public:
    MarkerRunDisplay(MarkerTabs* tabs, QWidget* window);

    // Follows the runs the controller announces.
    void follow(NestController* nest);
    // A run is shown, from its start until it finished (the context toolbar is disabled then).
    bool shown() const { return shown_; }

  signals:
    void shownChanged();

  private:
    void started();
    void progressed(int permille, int bestPermille, int combinations, double remainingSeconds,
                    int threads);
    void stopping();
    void finished(bool onItsPage);
    // The canvas shows the marker: the whole of a new layout (zooming to it at once, or in
    // steps after a live view), or the kept one drawn again.
    void resultShown(bool ok, bool liveLayout);
    // The focus leaves the current canvas and side panel.
    void releaseFocus();
    // The marker tab bar and the fabric bars.
    void enableTabBars(bool enabled);

    MarkerTabs* tabs_;
    QWidget* window_;
    bool shown_ = false;
};
