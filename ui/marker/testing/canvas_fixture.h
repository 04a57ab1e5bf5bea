// A shown marker canvas over a document of the test's own, on the X display, with helpers to
// read the drawn frame and to send the canvas mouse, wheel and key events with exact buttons
// and modifiers.
#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include <gtest/gtest.h>

#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/testing/gl_app.h"

namespace testing_support {

class CanvasTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        glApp();
        TALVORA_REQUIRE_DISPLAY();
        doc = std::make_unique<Document>();
    }

    void TearDown() override
    {
        canvas.reset(); // before the document it shows
        doc.reset();
    }

    // The document holds exactly these pieces; then the canvas is made, shown and fitted.
    void show(const std::vector<MarkerPiece>& pieces, QSize size = QSize(800, 600))
    {
        if (!pieces.empty())
            marker_testing::place(*doc, pieces);
        canvas = std::make_unique<CanvasWidget>(doc.get());
        canvas->resize(size);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
        frame();
    }

    // Renders one frame and returns it.
    QImage frame() { return canvas->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }

    // The drawn colour at a marker point.
    QColor colourAt(const QImage& image, core::Vec2 model)
    {
        const QPointF p = canvas->toScreen(model);
        return image.pixelColor(static_cast<int>(p.x()), static_cast<int>(p.y()));
    }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent e(type, at, canvas->mapToGlobal(at), button, buttons, mods);
        QCoreApplication::sendEvent(canvas.get(), &e);
    }
    void press(QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, at, button, button, mods);
    }
    void moveTo(QPointF at, Qt::MouseButtons buttons = Qt::LeftButton,
                Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton, buttons, mods);
    }
    void release(QPointF at, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton, mods);
    }
    // A press, moves in `steps` equal steps and a release, all with the same modifiers.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier, int steps = 4)
    {
        press(from, mods);
        for (int k = 1; k <= steps; ++k)
            moveTo(from + (to - from) * (static_cast<double>(k) / steps), Qt::LeftButton, mods);
        release(to, mods);
    }
    // One wheel event of `delta` (120 = one notch away from the user).
    void wheel(QPointF at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWheelEvent e(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.get(), &e);
    }
    // A key press; returns whether the canvas accepted it.
    bool key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyPress, k, mods, QString(), autoRepeat);
        QCoreApplication::sendEvent(canvas.get(), &e);
        return e.isAccepted();
    }
    void keyUp(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyRelease, k, mods, QString(), autoRepeat);
        QCoreApplication::sendEvent(canvas.get(), &e);
    }

    std::unique_ptr<Document> doc;
    std::unique_ptr<CanvasWidget> canvas;
};

} // namespace testing_support
