#include "ui/marker/canvas_widget.h"

#include <QSignalSpy>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marker/testing/marker_fixtures.h"
#include "ui/marker/label_overlay.h"
#include "ui/marker/select_move_tool.h"
#include "ui/marker/testing/canvas_fixture.h"

namespace {

using marker_testing::rectangle;
using marker_testing::square;
using testing_support::CanvasTest;

// A tool that writes every call into a log and consumes keys and wheels as told.
class RecordingTool : public MarkerTool
{
  public:
    RecordingTool(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log)
    {
    }
    ~RecordingTool() override { log_->push_back(name_ + " destroyed"); }
    QString name() const override { return QString::fromStdString(name_); }
    void activate(CanvasWidget*) override { log_->push_back(name_ + " activate"); }
    void deactivate(CanvasWidget*) override { log_->push_back(name_ + " deactivate"); }
    void press(CanvasWidget*, QMouseEvent* e) override
    {
        log_->push_back(name_ + " press " + std::to_string(e->button()));
    }
    void move(CanvasWidget*, QMouseEvent*) override { log_->push_back(name_ + " move"); }
    void release(CanvasWidget*, QMouseEvent* e) override
    {
        log_->push_back(name_ + " release " + std::to_string(e->button()));
    }
    bool key(CanvasWidget*, QKeyEvent* e) override
    {
        log_->push_back(name_ + " key " + std::to_string(e->key()));
        return takeKeys;
    }
    bool wheel(CanvasWidget*, QWheelEvent*) override
    {
        log_->push_back(name_ + " wheel");
        return takeWheel;
    }
    bool takeKeys = false;
    bool takeWheel = false;

  private:
    std::string name_;
    std::vector<std::string>* log_;
};

class CanvasWidgetTest : public CanvasTest
{
  protected:
    RecordingTool* installRecorder()
    {
        auto tool = std::make_unique<RecordingTool>("t", &log);
        RecordingTool* raw = tool.get();
        canvas->setTool(std::move(tool));
        log.clear();
        return raw;
    }
    std::vector<std::string> log;
};

// The view zoomToFit must give for a box in an 800 x 600 canvas: sides of at least 300 mm plus
// 5 %, a 40-pixel border, kept 10 pixels clear of the card (none: the plain fit).
CanvasView expectedFit(core::geom::Bounds box, double factor = 1.05, QRectF card = {})
{
    CanvasView v;
    v.fitRectClearOf(grownForFit(box, factor), 40, card, 10);
    return v;
}

TEST_F(CanvasWidgetTest, FitsItsMarkerWhenShownAndWhenThePiecesAreReplaced)
{
    struct Case
    {
        const char* what;
        std::vector<MarkerPiece> pieces;
        double cx, cy, scale; // the plain fit
        bool underCard;       // which would put pieces under the info card
    };
    const Case cases[] = {
        // 1050 x 1575 mm: the height decides, 520 / 1575 px/mm.
        {"empty: 1000 x fabric width", {}, 500, 750, 520.0 / 1575, false},
        // One 100 x 50 piece: a 315 x 315 area around it, as tall as the card's corner.
        {"one small piece", {rectangle(100, 50, 200, 300)}, 200, 300, 520.0 / 315, true},
        {"pieces on and off the fabric",
         {square(100, 100, 100), square(100, 2000, 1700)},
         1050,
         900,
         520.0 / (1700 * 1.05),
         true},
        {"a long marker", {rectangle(4000, 600, 2000, 300)}, 2000, 300, 720.0 / 4200, false},
    };
    // The first row is the fit of the first show; the others the fit after the piece list was
    // replaced (piecesReset), on the same canvas.
    show({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.pieces.empty()) {
            marker_testing::place(*doc, c.pieces);
            doc->resetPieces(); // with the pieces where they were placed
        }
        const CanvasView v = canvas->view();
        const QRectF card = infoCardRect(infoCardLines(*doc, -1), canvas->font(), 800);
        if (c.underCard) {
            core::geom::Bounds all;
            for (const MarkerPiece& p : doc->pieces())
                all = all.united(p.bounds);
            EXPECT_EQ(v, expectedFit(all, 1.05, card));
            const QRectF shown =
                QRectF(v.toScreen({all.minX, all.minY}), v.toScreen({all.maxX, all.maxY}))
                    .normalized();
            EXPECT_FALSE(shown.intersects(card));
            EXPECT_LE(v.scale, c.scale);
        } else {
            EXPECT_NEAR(v.centerX, c.cx, 1e-9);
            EXPECT_NEAR(v.centerY, c.cy, 1e-9);
            EXPECT_NEAR(v.scale, c.scale, 1e-12);
        }
        EXPECT_EQ(v.size, QSizeF(800, 600));
    }
}

TEST_F(CanvasWidgetTest, RefitsOnResetButNotOnResize)
{
    show({square(100, 200, 300)});
    const CanvasView fitted = canvas->view();
    CanvasView zoomed = fitted;
    zoomed.scale = 3;
    zoomed.centerX = 1234;
    canvas->setView(zoomed);
    canvas->resize(900, 700);
    frame();
    EXPECT_EQ(canvas->view().size, QSizeF(900, 700));
    EXPECT_DOUBLE_EQ(canvas->view().scale, 3);
    EXPECT_DOUBLE_EQ(canvas->view().centerX, 1234);

    QSignalSpy zooms(canvas.get(), &CanvasWidget::zoomChanged);
    canvas->resize(800, 600);
    frame();
    doc->resetPieces();
    EXPECT_EQ(canvas->view(), fitted);
    ASSERT_EQ(zooms.count(), 1);
    EXPECT_DOUBLE_EQ(zooms[0][0].toDouble(), fitted.scale);
}

TEST_F(CanvasWidgetTest, WheelZoomsAboutTheCursorUnlessTheToolTakesIt)
{
    show({square(100, 200, 300), square(100, 500, 300)});
    canvas->setTool(std::make_unique<SelectMoveTool>());
    doc->select(0);
    QSignalSpy zooms(canvas.get(), &CanvasWidget::zoomChanged);

    // Over empty fabric: one notch forward is 1.2 times the scale, the point stays put.
    const QPointF empty = canvas->toScreen({350, 450});
    const double before = canvas->view().scale;
    const core::Vec2 under = canvas->toModel(empty);
    wheel(empty, 120);
    EXPECT_NEAR(canvas->view().scale, before * 1.2, 1e-12);
    EXPECT_NEAR(canvas->toModel(empty).x, under.x, 1e-9);
    EXPECT_NEAR(canvas->toModel(empty).y, under.y, 1e-9);
    EXPECT_EQ(zooms.count(), 1);

    // Over the selected piece the tool mirrors instead; over the other piece it zooms.
    const double zoomed = canvas->view().scale;
    wheel(canvas->toScreen({200, 300}), -120);
    EXPECT_DOUBLE_EQ(canvas->view().scale, zoomed);
    EXPECT_TRUE(doc->pieces()[0].state.mirrored);
    wheel(canvas->toScreen({500, 300}), -120);
    EXPECT_NEAR(canvas->view().scale, zoomed / 1.2, 1e-12);
    EXPECT_EQ(zooms.count(), 2);
}

TEST_F(CanvasWidgetTest, SpaceAndLeftButtonPan)
{
    show({square(100, 200, 300)});
    installRecorder();
    const CanvasView start = canvas->view();
    key(Qt::Key_Space);
    EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor);
    press({100, 100});
    EXPECT_EQ(canvas->cursor().shape(), Qt::ClosedHandCursor);
    moveTo({130, 90});
    EXPECT_FALSE(key(Qt::Key_Space, Qt::NoModifier, true)); // auto-repeat: to the tool
    moveTo({160, 80});
    EXPECT_NEAR(canvas->view().centerX, start.centerX - 60 / start.scale, 1e-9);
    EXPECT_NEAR(canvas->view().centerY, start.centerY + 20 / start.scale, 1e-9);
    EXPECT_DOUBLE_EQ(canvas->view().scale, start.scale);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ClosedHandCursor);
    release({160, 80});
    EXPECT_EQ(canvas->cursor().shape(), Qt::OpenHandCursor); // Space still held
    keyUp(Qt::Key_Space);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    // The tool saw only the auto-repeated Space, none of the pan.
    EXPECT_EQ(log, std::vector<std::string>{"t key 32"});
}

TEST_F(CanvasWidgetTest, MiddleButtonPansWhateverTheTool)
{
    show({square(100, 200, 300)});
    installRecorder();
    const CanvasView start = canvas->view();
    press({300, 300}, Qt::NoModifier, Qt::MiddleButton);
    mouse(QEvent::MouseMove, {280, 310}, Qt::NoButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, {280, 310}, Qt::MiddleButton, Qt::NoButton);
    EXPECT_NEAR(canvas->view().centerX, start.centerX + 20 / start.scale, 1e-9);
    EXPECT_NEAR(canvas->view().centerY, start.centerY - 10 / start.scale, 1e-9);
    EXPECT_EQ(canvas->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(log.empty());
}

TEST_F(CanvasWidgetTest, RoutesInputToTheTool)
{
    show({square(100, 200, 300)});
    RecordingTool* tool = installRecorder();
    QSignalSpy cursor(canvas.get(), &CanvasWidget::cursorMoved);
    ASSERT_NE(canvas->focusWidget(), canvas.get());
    press({10, 10});
    moveTo({20, 20});
    release({20, 20});
    press({10, 10}, Qt::NoModifier, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(key(Qt::Key_X)); // declined: left to the parent widgets and shortcuts
    tool->takeKeys = true;
    EXPECT_TRUE(key(Qt::Key_X));
    tool->takeWheel = true;
    const double scale = canvas->view().scale;
    wheel({400, 300}, 120);
    EXPECT_DOUBLE_EQ(canvas->view().scale, scale);
    EXPECT_EQ(log, (std::vector<std::string>{"t press 1", "t move", "t release 1", "t press 2",
                                             "t release 2", "t key 88", "t key 88", "t wheel"}));
    ASSERT_EQ(cursor.count(), 1);
    const core::Vec2 at = canvas->toModel({20, 20});
    EXPECT_DOUBLE_EQ(cursor[0][0].toDouble(), at.x);
    EXPECT_DOUBLE_EQ(cursor[0][1].toDouble(), at.y);
    EXPECT_EQ(canvas->focusWidget(), canvas.get()); // the press took the focus
}

TEST_F(CanvasWidgetTest, SetToolDeactivatesReplacesDestroysActivates)
{
    show({});
    canvas->setTool(std::make_unique<RecordingTool>("a", &log));
    canvas->setTool(std::make_unique<RecordingTool>("b", &log));
    EXPECT_EQ(
        log, (std::vector<std::string>{"a activate", "a deactivate", "a destroyed", "b activate"}));
    EXPECT_EQ(canvas->tool()->name(), QStringLiteral("b"));
    log.clear();
    canvas->setTool(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b deactivate", "b destroyed"}));
    // Without a tool keys are declined and mouse events dropped.
    EXPECT_FALSE(key(Qt::Key_X));
    press({10, 10});
    release({10, 10});
}

TEST_F(CanvasWidgetTest, HoverFollowsTheMouseUnlessTheLeftButtonIsHeld)
{
    show({square(100, 200, 300), square(100, 500, 300)});
    installRecorder();
    moveTo(canvas->toScreen({200, 300}), Qt::NoButton);
    EXPECT_EQ(canvas->hoverPiece(), 0);
    moveTo(canvas->toScreen({500, 300}), Qt::LeftButton);
    EXPECT_EQ(canvas->hoverPiece(), 0);
    moveTo(canvas->toScreen({500, 300}), Qt::NoButton);
    EXPECT_EQ(canvas->hoverPiece(), 1);
    moveTo(canvas->toScreen({350, 300}), Qt::NoButton);
    EXPECT_EQ(canvas->hoverPiece(), -1);
}

// The info card describes the piece under the pointer, not the last one it crossed: it goes
// when the pointer leaves the canvas (a dialog opens over it) and follows a fit or a zoom that
// moves the pieces under a still pointer.
TEST_F(CanvasWidgetTest, HoverEndsWhenThePointerLeavesAndFollowsTheView)
{
    show({square(100, 200, 300), square(100, 500, 300)});
    installRecorder();
    moveTo(canvas->toScreen({200, 300}), Qt::NoButton);
    ASSERT_EQ(canvas->hoverPiece(), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas.get(), &leave);
    EXPECT_EQ(canvas->hoverPiece(), -1);
    EXPECT_EQ(canvas->overlayScene().hoverPiece, -1);

    const QPointF still = canvas->toScreen({200, 300});
    moveTo(still, Qt::NoButton);
    ASSERT_EQ(canvas->hoverPiece(), 0);
    // The view moves the second piece under the pointer.
    CanvasView v = canvas->view();
    v.centerX += 300;
    canvas->setView(v);
    EXPECT_EQ(canvas->hoverPiece(), 1);
    // A fit puts empty fabric under it.
    v.centerX += 150;
    canvas->setView(v);
    EXPECT_EQ(canvas->hoverPiece(), -1);
    canvas->zoomToFit();
    EXPECT_EQ(canvas->hoverPiece(), doc->pieceAt(canvas->toModel(still)));
}

TEST_F(CanvasWidgetTest, AnimationZoomsOutInLogStepsAndEndsOnTheFit)
{
    // A marker 10 m long, seen from close by.
    show({square(100, 100, 100), square(100, 9900, 100)});
    CanvasView close = canvas->view();
    close.scale = 2;
    canvas->setView(close);
    std::vector<double> scales;
    QObject::connect(canvas.get(), &CanvasWidget::zoomChanged,
                     [&](double s) { scales.push_back(s); });
    canvas->animateToMarker(700);
    EXPECT_TRUE(canvas->isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvas->isAnimating(); }, 5000));

    const CanvasView target = expectedFit({0, 0, 9950, 1500}, 1.04);
    EXPECT_EQ(canvas->view().scale, target.scale);
    EXPECT_EQ(canvas->view().centerX, target.centerX);
    EXPECT_EQ(canvas->view().centerY, target.centerY);
    ASSERT_GE(scales.size(), 2u); // one per frame
    for (size_t k = 1; k < scales.size(); ++k)
        EXPECT_LE(scales[k], scales[k - 1]);
    EXPECT_EQ(scales.back(), target.scale);

    // 0 ms takes 1 ms: the first frame after it shows the end.
    canvas->setView(close);
    canvas->animateToMarker(0);
    QTest::qWait(5);
    frame();
    EXPECT_FALSE(canvas->isAnimating());
    EXPECT_EQ(canvas->view().scale, target.scale);
}

TEST_F(CanvasWidgetTest, AnimationNeedsPieces)
{
    show({});
    canvas->animateToMarker(700);
    EXPECT_FALSE(canvas->isAnimating());
    canvas->animateTo({0, 0, 5000, 1500}, 650); // a rectangle needs none
    EXPECT_TRUE(canvas->isAnimating());
}

TEST_F(CanvasWidgetTest, LabelHeightBelowZeroTurnsLabelsOff)
{
    show({});
    EXPECT_DOUBLE_EQ(canvas->labelHeight(), 15);
    canvas->setLabelHeight(-3);
    EXPECT_DOUBLE_EQ(canvas->labelHeight(), 0);
    canvas->setLabelHeight(8.5);
    EXPECT_DOUBLE_EQ(canvas->labelHeight(), 8.5);
}

} // namespace
