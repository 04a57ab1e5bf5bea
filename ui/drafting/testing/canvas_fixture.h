// Test support of the drafting canvas: a shown 1000 × 700 canvas on the offscreen platform with
// the settings store in a temporary folder, a chosen display unit, the messages it sent, and
// short ways to click, type and send mouse and key events in model coordinates.
#pragma once

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/settings/testing/settings_sandbox.h"
#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "ui/drafting/draft_canvas.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

namespace testing_support {

// Where the drafting tests leave pictures for a person to look at: the build folder when ctest
// runs them, else the working folder.
inline QString draftingPicturePath(const QString& name)
{
    return picturePath(name, QStringLiteral("ui/drafting"));
}

class CanvasTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        guiApp();
        clearSettings();
        units::setCurrent(units::Unit::Mm);
        canvas = std::make_unique<DraftCanvas>();
        canvas->resize(1000, 700);
        canvas->show();
        QCoreApplication::processEvents();
        QObject::connect(canvas.get(), &DraftCanvas::measured,
                         [this](const QString& text) { messages << text; });
        canvas->setDraft({});
        messages.clear();
    }
    void TearDown() override { canvas.reset(); }

    const pattern::Draft& draft() const { return canvas->draft(); }
    std::size_t undoCount() const { return canvas->document()->history().undoEntries.size(); }
    std::string lastLabel() const
    {
        return canvas->document()->history().undoEntries.empty()
                   ? std::string()
                   : canvas->document()->history().undoEntries.back().label;
    }
    void clicks(const std::vector<core::Vec2>& points)
    {
        for (core::Vec2 p : points)
            canvas->clickAt(p);
    }
    // A new drawing at 4 px/mm about (50, 0), the tool chosen and its first clicks made.
    void begin(const std::function<void(pattern::Draft&)>& drawing, DraftCanvas::Tool tool,
               const std::vector<core::Vec2>& firstClicks)
    {
        pattern::Draft d;
        if (drawing)
            drawing(d);
        canvas->setDraft(d);
        canvas->setZoom(4, {50, 0});
        canvas->setTool(tool);
        clicks(firstClicks);
    }
    bool type(const QString& text, QString* error = nullptr)
    {
        return canvas->typeValue(text, error);
    }

    QPointF at(core::Vec2 model) const { return canvas->toScreen(model); }
    void mouse(QEvent::Type type, Qt::MouseButton button, QPointF pos,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent e(type, pos, canvas->mapToGlobal(pos), button, held, mods);
        QApplication::sendEvent(canvas.get(), &e);
    }
    void press(QPointF pos, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, b, pos, mods);
    }
    void release(QPointF pos, Qt::MouseButton b = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonRelease, b, pos, mods);
    }
    void moveTo(QPointF pos, Qt::MouseButton held = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseMove, pos, canvas->mapToGlobal(pos), Qt::NoButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(canvas.get(), &e);
    }
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(from, Qt::LeftButton, mods);
        moveTo((from + to) / 2);
        moveTo(to);
        release(to, Qt::LeftButton, mods);
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent e(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(canvas.get(), &e);
    }

    QImage picture()
    {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        canvas->render(&image);
        return image;
    }

    std::unique_ptr<DraftCanvas> canvas;
    QStringList messages;
};

} // namespace testing_support
