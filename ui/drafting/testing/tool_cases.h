// Test support of the drafting tools: one row of a table of what a tool leaves in the draft
// after its clicks and, where the row has them, a value typed and the preview's caption with the
// pointer resting at a point.
// Each row runs on a stand-in host of its own at 4 px/mm, so the pick radius is 2 mm.
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/units/testing/qt_printers.h"
#include "pattern/draft.h"
#include "ui/drafting/testing/stand_in_host.h"

namespace testing_support {

struct ToolCase
{
    const char* name;
    std::unique_ptr<drafting::DraftingTool> (*make)();
    void (*drawing)(pattern::Draft&) = nullptr; // the drawing before the clicks, else empty
    std::vector<core::Vec2> clicks = {};
    const char* typed = nullptr; // typed after the clicks, else nothing is typed
    core::Vec2 mouse = {};       // where the pointer rests for the value and the caption
    bool taken = true;           // whether the tool takes the typed value
    const char* error = "";      // its refusal, when not taken
    const char* caption = nullptr; // the preview's caption, where the row checks it
    std::size_t lines = 0;       // lines in the draft afterwards
    std::size_t points = 0;      // points in the draft afterwards
    const char* label = "";      // label of the last undo step, empty for none
    std::optional<int> step = {}; // the tool's step afterwards, where the row checks it
    std::function<void(drafting::DraftingTool&)> options = {}; // set on the tool before the clicks
};

inline void expectToolCase(const ToolCase& c)
{
    SCOPED_TRACE(c.name);
    pattern::Draft drawing;
    if (c.drawing)
        c.drawing(drawing);
    const std::unique_ptr<drafting::DraftingTool> tool = c.make();
    StandInHost host(*tool, std::move(drawing));
    host.setScale(4);
    if (c.options)
        c.options(*tool);
    host.clicks(c.clicks);
    if (c.typed || c.caption)
        host.hoverAt(c.mouse);
    if (c.typed) {
        QString error;
        EXPECT_EQ(host.type(QString::fromUtf8(c.typed), &error), c.taken);
        EXPECT_EQ(error, QString::fromUtf8(c.error));
    }
    if (c.caption) {
        EXPECT_EQ(host.previewCaption(), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(host.draft().lines.size(), c.lines);
    EXPECT_EQ(host.draft().points.size(), c.points);
    EXPECT_EQ(host.lastLabel(), c.label);
    if (c.step) {
        EXPECT_EQ(tool->step(), *c.step);
    }
}

} // namespace testing_support
