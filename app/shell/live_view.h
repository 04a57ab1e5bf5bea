// The live view of a nesting run on the marker canvas: at the start the movable pieces line up
// in a queue below the fabric, then fly to the places of the best layout the engine published
// so far; during the first assembly the piece just laid is highlighted, afterwards a better
// layout rolls in as a wave along the marker. Pieces move in the model at once (Document::
// applyState, no undo); only a decaying visual offset is animated, so the model is not touched
// per frame. When the run ends the saved states are put back, so the result is applied as one
// undo step onto the marker as it was.
//
// Times are seconds on the animator's own clock; lengths millimetres; angles degrees in the
// model and radians in the animation offsets. GUI thread only; the engine's side is the shared
// core::nest::LiveView, read under its mutex.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/geometry/vec2.h"
#include "core/nest/run_records.h"
#include "marker/piece/marker_piece.h"

class CanvasWidget;
class Document;
class QTimer;

// One running piece animation.
struct PieceAnimation
{
    double offsetX = 0; // mm, from the piece's new place to where it was last drawn
    double offsetY = 0;
    double angle = 0;    // radians
    double start = 0;    // s
    double duration = 0; // s
    float lift = 0;      // amplitude of the lift at mid-flight
    bool highlight = false;
};

// The queue below the fabric: rows W = max(1500, area / (fabric width x 0.8)) mm wide starting
// 120 mm below the far selvage, the pieces by decreasing area (stable), 30 mm apart; each place
// puts the piece's unrotated box with its left edge at the row position and its top on the
// row. `bottom` is the lower edge of the last row.
struct QueueLayout
{
    std::map<int, core::Vec2> places; // piece index -> state position
    std::vector<int> order;           // the pieces in queue order
    double rowWidth = 0;
    double bottom = 0;
};
QueueLayout queueLayout(const Document& document, const std::set<int>& movable);

class LiveViewAnimator : public QObject
{
    Q_OBJECT

  public:
    explicit LiveViewAnimator(QObject* parent);

    // Starts the live view of a run on the document shown by the canvas: saves every piece's
    // state, lines the movable pieces up in the queue and moves the view over it.
    void start(Document* document, CanvasWidget* canvas, std::shared_ptr<core::nest::LiveView> live,
               std::set<int> movable);
    bool active() const { return live_ != nullptr; }
    bool firstAssembly() const { return firstAssembly_; }
    core::nest::LiveView* live() const { return live_.get(); }

    // Takes a newer published layout into the model and the animations; `running` says the
    // worker still runs (then, after the first assembly, at most one refresh per 1.5 s).
    // Returns the status text, or an empty text when nothing was refreshed.
    QString refresh(bool running, int combinations);
    // The longest time still to go over the animations, s (at least 0).
    double remainingSeconds() const;
    // Puts every saved piece back in its saved state and ends the live view and its animations
    // on the canvas. False when no live view was shown.
    bool finish();

    // Moves the piece to `target` in the model (at once, or with the others of a start, refresh
    // or finish) and animates it from where it was drawn.
    void animatePiece(int index, const PieceState& target, double delay, double duration,
                      float lift, bool highlight);
    void tick();
    const std::map<int, PieceAnimation>& animations() const { return animations_; }
    const std::map<int, core::Vec2>& queueTargets() const { return queue_.places; }

  private:
    // The model moves of animatePiece while one lives are gathered and applied together when
    // it ends (Document::applyStates): a layout of thousands of pieces works out the marker's
    // figures once, not once per piece.
    class Batch
    {
      public:
        explicit Batch(LiveViewAnimator* animator);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        LiveViewAnimator* animator_;
        std::vector<std::pair<int, PieceState>> moves_;
    };

    double now() const;

    Document* document_ = nullptr;
    CanvasWidget* canvas_ = nullptr;
    std::shared_ptr<core::nest::LiveView> live_;
    std::set<int> movable_;
    std::vector<std::pair<int, PieceState>> savedStates_;
    QueueLayout queue_;
    std::map<int, PieceAnimation> animations_;
    std::map<int, PieceState> shownTargets_;
    QElapsedTimer clock_;
    QTimer* timer_ = nullptr;
    double shownLength_ = -1;
    double lastTickSeconds_ = 0;
    qint64 lastRefreshMs_ = 0;
    int lastVersion_ = -1;
    bool firstAssembly_ = true;
    double liveLength_ = 0;
    double liveEfficiency_ = 0;
    int livePlaced_ = 0;
    int liveCount_ = 0;
    int liveCurrent_ = -1;
    std::vector<std::pair<int, PieceState>>* batch_ = nullptr; // the Batch that gathers moves
};
