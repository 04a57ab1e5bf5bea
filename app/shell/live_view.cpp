/*
 * Shows a running nesting search as moving pieces on the canvas. start saves the piece states and
 * sends the movable pieces to a queue beyond the fabric; refresh then copies the search's latest
 * snapshot under its mutex and gives each piece a new target. The document takes the target at
 * once, while an offset back to the old position shrinks to zero as the timer's tick draws it.
 * finish puts the saved states back, so the preview leaves no move in the document. start must
 * come first, and the document and canvas must outlive the run.
 */
#include "app/shell/live_view.h"

#include "marker/document.h"
#include "ui/marker/canvas_widget.h"

#include <QDateTime>
#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

// a brought into (-pi, pi].
double wrapped(double a)
{
    // fmod leaves a value between -2π and 2π, so one correction is enough: 270° becomes -90°.
    a = std::fmod(a, 2 * kPi);
    if (a <= -kPi)
        a += 2 * kPi;
    if (a > kPi)
        a -= 2 * kPi;
    return a;
}

} // namespace

QueueLayout queueLayout(const Document& document, const std::set<int>& movable)
{
    QueueLayout q;
    double area = 0;
    for (int i : movable) {
        if (const MarkerPiece* p = document.piece(i)) {
            area += p->area;
            q.order.push_back(i);
        }
    }
    // Largest pieces first. Equal areas keep their index order, so the queue comes out the same on
    // every run.
    std::stable_sort(q.order.begin(), q.order.end(), [&document](int a, int b) {
        return document.piece(a)->area > document.piece(b)->area;
    });
    const double width = document.fabricWidth();
    // Estimates the nested length at 80% use of the fabric, with 1500 as the least. An area of
    // 2,400,000 on a width of 1500 gives 2,400,000 / 1200 = 2000.
    q.rowWidth = std::max(1500.0, area / (width * 0.8));
    double x = 0;
    double y = width + 120;
    double h = 0;
    for (int i : q.order) {
        // The box of the piece as it would lie without any turn.
        MarkerPiece p = *document.piece(i);
        p.state.rot180 = false;
        p.state.angle = 0;
        p.state.x = 0;
        p.state.y = 0;
        // The bounds follow the state, so they are computed again on this copy; the document's
        // piece is untouched.
        p.updateOutline();
        const double w = p.bounds.maxX - p.bounds.minX;
        // The test for x > 0 keeps a piece longer than the row from leaving an empty row before
        // it.
        if (x > 0 && x + w > q.rowWidth) {
            y += h + 30;
            x = 0;
            h = 0;
        }
        // Puts the box's corner, not the piece's origin, at x, y: a box starting at -150 gets the
        // place x + 150.
        q.places[i] = {x - p.bounds.minX, y - p.bounds.minY};
        x += w + 30;
        h = std::max(h, p.bounds.maxY - p.bounds.minY);
    }
    q.bottom = y + h;
    return q;
}

LiveViewAnimator::LiveViewAnimator(QObject* parent) : QObject(parent) {}

// While a Batch lives, animatePiece collects its moves here and the destructor applies them in one
// call. Batches must not be nested, as there is one batch_ pointer.
LiveViewAnimator::Batch::Batch(LiveViewAnimator* animator) : animator_(animator)
{
    animator_->batch_ = &moves_;
}

LiveViewAnimator::Batch::~Batch()
{
    animator_->batch_ = nullptr;
    animator_->document_->applyStates(moves_);
}

double LiveViewAnimator::now() const
{
    return clock_.isValid() ? clock_.nsecsElapsed() / 1e9 : 0.0;
}

void LiveViewAnimator::start(Document* document, CanvasWidget* canvas,
                             std::shared_ptr<core::nest::LiveView> live, std::set<int> movable)
{
    document_ = document;
    canvas_ = canvas;
    live_ = std::move(live);
    movable_ = std::move(movable);
    lastVersion_ = -1;
    lastRefreshMs_ = 0;
    firstAssembly_ = true;
    canvas_->setLiveMode(true);
    // Saved before the first move, because finish restores the document from these.
    savedStates_.clear();
    for (const MarkerPiece& p : document_->pieces())
        savedStates_.emplace_back(p.index, p.state);
    queue_ = queueLayout(*document_, movable_);
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setTimerType(Qt::PreciseTimer);
        timer_->setInterval(33);
        connect(timer_, &QTimer::timeout, this, &LiveViewAnimator::tick);
    }
    // Animation times count from this clock, so the old animations are dropped along with it.
    clock_.restart();
    lastTickSeconds_ = 0;
    animations_.clear();
    shownTargets_.clear();
    shownLength_ = -1;
    {
        const Batch batch(this);
        for (size_t k = 0; k < queue_.order.size(); ++k) {
            const int i = queue_.order[k];
            PieceState target = document_->piece(i)->state;
            target.x = queue_.places[i].x;
            target.y = queue_.places[i].y;
            target.rot180 = false;
            target.angle = 0;
            // The pieces leave 12 ms apart, largest first: the one at position 50 sets off after
            // 0.6 s.
            animatePiece(i, target, 0.012 * static_cast<double>(k), 0.6, 0.35f, false);
        }
    }
    if (qEnvironmentVariableIsSet("ZQ_LIVE_DEBUG")) {
        qInfo("fila: %d pecas, sobrepostas %d, rowW %.0f, ate y %.0f",
              static_cast<int>(queue_.places.size()), document_->conflictCount(), queue_.rowWidth,
              queue_.bottom);
    }
    document_->select(-1);
    canvas_->animateTo({-50, -50, queue_.rowWidth + 50, queue_.bottom + 50}, 650);
}

QString LiveViewAnimator::refresh(bool running, int combinations)
{
    if (!live_ || !document_)
        return QString();
    // Once the first layout stands, updates come at least 1.5 s apart. A call with running false
    // passes, so the final result is not held back.
    if (!firstAssembly_ && running) {
        const qint64 t = QDateTime::currentMSecsSinceEpoch();
        if (t - lastRefreshMs_ < 1500)
            return QString();
        lastRefreshMs_ = t;
    }
    std::vector<core::nest::Placement> placements;
    bool copied = false;
    {
        // The lock covers just the copying, so the search does not wait for the animation work.
        const std::lock_guard<std::mutex> lock(live_->mutex);
        if (live_->version != lastVersion_) {
            lastVersion_ = live_->version;
            placements = live_->placements;
            liveCurrent_ = live_->current;
            livePlaced_ = live_->placed;
            firstAssembly_ = live_->building;
            liveLength_ = live_->length;
            liveEfficiency_ = live_->efficiency;
            copied = true;
        }
    }
    if (copied) {
        const Batch batch(this);
        liveCount_ = static_cast<int>(placements.size());
        double v = 1;
        for (const core::nest::Placement& pl : placements) {
            if (pl.placed)
                v = std::max(v, pl.x);
        }
        for (const core::nest::Placement& pl : placements) {
            const MarkerPiece* p = document_->piece(pl.index);
            if (!p)
                continue;
            PieceState target = p->state;
            if (pl.placed) {
                target.x = pl.x;
                target.y = pl.y;
                target.rot180 = pl.rot180;
                target.angle = pl.angle;
            } else {
                const auto q = queue_.places.find(pl.index);
                if (q == queue_.places.end())
                    continue;
                target.x = q->second.x;
                target.y = q->second.y;
                target.rot180 = false;
                target.angle = 0;
            }
            if (firstAssembly_) {
                const bool current = pl.index == liveCurrent_;
                animatePiece(pl.index, target, 0, current ? 0.55 : 0.45, current ? 1.0f : 0.5f,
                             current);
            } else {
                // Pieces start in a wave along the fabric, the farthest 0.25 s after the start: at
                // x 3000 of 6000 the delay is 0.125 s.
                animatePiece(pl.index, target, pl.placed ? pl.x * 0.25 / v : 0, 0.75, 0.55f, false);
            }
        }
    }
    const QLocale locale;
    if (firstAssembly_) {
        QString now;
        if (const MarkerPiece* p = document_->piece(liveCurrent_)) {
            now = tr(" · agora: %1 %2")
                      .arg(QString::fromStdString(p->piece), QString::fromStdString(p->size));
        }
        return tr("Montando o primeiro encaixe: %1 de %2 peças no tecido%3")
            .arg(livePlaced_)
            .arg(liveCount_)
            .arg(now);
    }
    return tr("Procurando ordens melhores · melhor até agora: %1% em %2 m · %3 ordens testadas")
        .arg(locale.toString(liveEfficiency_ * 100, 'f', 1))
        .arg(locale.toString(liveLength_ / 1000, 'f', 3))
        .arg(combinations);
}

double LiveViewAnimator::remainingSeconds() const
{
    const double t = now();
    double remaining = 0;
    // Includes delays not yet run out, but not the glow that follows a highlighted piece's
    // arrival.
    for (const auto& [i, a] : animations_)
        remaining = std::max(remaining, a.start + a.duration - t);
    return remaining;
}

bool LiveViewAnimator::finish()
{
    if (!live_)
        return false;
    document_->applyStates(savedStates_);
    live_.reset();
    savedStates_.clear();
    queue_ = {};
    animations_.clear();
    shownTargets_.clear();
    if (timer_)
        timer_->stop();
    shownLength_ = -1;
    canvas_->setAnimatedPieces({});
    canvas_->setDisplayLength(-1);
    canvas_->setLiveMode(false);
    canvas_->update();
    return true;
}

void LiveViewAnimator::animatePiece(int index, const PieceState& target, double delay,
                                    double duration, float lift, bool highlight)
{
    const MarkerPiece* p = document_->piece(index);
    if (!p)
        return;
    const auto shown = shownTargets_.find(index);
    // An unchanged target leaves the running animation alone instead of starting it again.
    if (shown != shownTargets_.end() && shown->second == target)
        return;
    const double t = now();
    double remX = 0;
    double remY = 0;
    double remAngle = 0;
    // What is left of a running move is carried into the new one, so the piece turns off from
    // where it is drawn without a jump.
    if (const auto a = animations_.find(index); a != animations_.end()) {
        const double progress = std::clamp((t - a->second.start) / a->second.duration, 0.0, 1.0);
        const double left = 1 - easeInOutCubic(progress);
        remX = left * a->second.offsetX;
        remY = left * a->second.offsetY;
        remAngle = left * a->second.angle;
    }
    const PieceState old = p->state;
    const double angle = wrapped(radians(old.angle) + (old.rot180 ? kPi : 0) + remAngle -
                                 (target.rot180 ? kPi : 0) - radians(target.angle));
    shownTargets_[index] = target;
    // In a batch the document changes later, so an index should come up once per batch: a second
    // move would still read the old state.
    if (batch_)
        batch_->emplace_back(index, target);
    else
        document_->applyState(index, target);
    // The offset leads from the target back to the old place: from x 200 to 1200 it is -1000.
    const double dx = remX + old.x - target.x;
    const double dy = remY + old.y - target.y;
    if (std::hypot(dx, dy) < 0.5 && std::abs(angle) < 0.001 && !highlight) {
        animations_.erase(index);
        return;
    }
    animations_[index] = {dx, dy, angle, t + delay, duration, lift, highlight};
    if (timer_ && !timer_->isActive())
        timer_->start();
}

void LiveViewAnimator::tick()
{
    if (!document_ || !canvas_)
        return;
    const double t = now();
    // The cap keeps the length from leaping after a stall.
    const double dt = std::clamp(t - lastTickSeconds_, 0.0, 0.1);
    lastTickSeconds_ = t;
    std::vector<AnimatedPiece> drawn;
    for (auto it = animations_.begin(); it != animations_.end();) {
        const PieceAnimation& a = it->second;
        const MarkerPiece* p = document_->piece(it->first);
        const double progress = (t - a.start) / a.duration;
        const double q = (t - a.start - a.duration) / 0.45;
        // A highlighted piece stays another 0.45 s after arriving, while its glow fades.
        if (!p || (progress >= 1 && (!a.highlight || q >= 1))) {
            it = animations_.erase(it);
            continue;
        }
        const double clamped = std::clamp(progress, 0.0, 1.0);
        const double left = 1 - easeInOutCubic(clamped);
        AnimatedPiece r;
        r.index = it->first;
        r.offsetX = a.offsetX * left;
        r.offsetY = a.offsetY * left;
        r.angle = a.angle * left;
        r.pivotX = p->state.x;
        r.pivotY = p->state.y;
        r.lift = static_cast<float>(std::sin(clamped * kPi) * a.lift);
        r.glow = a.highlight && progress >= 1 ? static_cast<float>((1 - q) * (1 - q)) : 0.0f;
        drawn.push_back(r);
        ++it;
    }
    // std::map already walks the pieces by ascending index.
    const double used = document_->usedLength();
    if (shownLength_ < 0)
        shownLength_ = used;
    // Closes part of the gap according to the time passed, so the speed does not depend on the
    // tick rate: 33 ms covers about 17%.
    shownLength_ += (1 - std::exp(-dt / 0.18)) * (used - shownLength_);
    // Snapping to the exact value lets the equality test below succeed and the timer stop.
    if (std::abs(shownLength_ - used) < 0.5)
        shownLength_ = used;
    canvas_->setDisplayLength(shownLength_);
    canvas_->setAnimatedPieces(std::move(drawn));
    if (animations_.empty() && shownLength_ == used && timer_)
        timer_->stop();
}
