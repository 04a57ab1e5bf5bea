// Copy, paste and geometric transforms of a selection of drawing lines and points.
//
// Unlike the other line operations these fail only by returning empty lists, and new points
// merge into existing ones within 0.0001 mm (not 0.01), so that pasted or copied drawing joins
// exactly the drawing it lands on and nothing near it. A mapping is applied to positions and
// curve controls alike, so it should be affine (translation, rotation, scaling, mirror). A paste
// or transform that would write a non-finite coordinate changes nothing and returns empty lists.
// Coordinates in millimetres.
#pragma once

#include <functional>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/records.h"

namespace pattern {

// A self-contained snapshot of lines with every point they need (and free points): points
// ascending by id, lines in the order asked for. Ids are those of the source draft and serve
// only as keys.
struct LineClipboard
{
    std::vector<DraftPoint> points;
    std::vector<DraftLine> lines;
};

// What a paste added: the new lines in clipboard order, and the new ids of the free points
// (those that end no copied line) in clipboard order.
struct PasteResult
{
    std::vector<int> lines;
    std::vector<int> points;
};

// Missing ids are skipped.
LineClipboard copyLines(const Draft& draft, const std::vector<int>& lineIds,
                        const std::vector<int>& pointIds);

// Adds the snapshot shifted by offset; a line whose ends land on one point is skipped; the
// auxiliary flag is kept.
PasteResult pasteLines(Draft& draft, const LineClipboard& clipboard, core::Vec2 offset);

// Maps the selected lines and points (the lines' ends included) in place, or adds a mapped copy
// when copy is true. In place, every point moves once, curves that are not selected but end at a
// moved point carry their control at that end along, and selected curves get their mapped
// controls; the result is the selected lines and pointIdsOut a copy of pointIds. As a copy, the
// result is the new lines and pointIdsOut the new ids of the given points. Missing ids are
// ignored.
std::vector<int> transformLines(Draft& draft, const std::vector<int>& lineIds,
                                const std::vector<int>& pointIds,
                                const std::function<core::Vec2(core::Vec2)>& mapping, bool copy,
                                std::vector<int>* pointIdsOut = nullptr);

} // namespace pattern
