// The pass that hands the current tool object its preview (the tools paint their own, in
// ui/drafting/tools), the coordinate box's guides and reference, the cursor tag with the step's
// caption, and the paint benchmark. Everything is computed afresh each frame.
#include "ui/drafting/draft_canvas.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/internal/paint_helpers.h"

using drafting::paint::colour;
using drafting::paint::drawAnchorMark;
using drafting::paint::drawCross;
using drafting::paint::pen;
using drafting::paint::setFontSize;

// A tool with a step under way keeps its preview when the mouse leaves; one that has not started
// shows nothing. The tool writes caption_ here, so this has to run before paintCursorTag for the
// tag to show the text of the same frame.
void DraftCanvas::paintToolPreviews(QPainter& painter)
{
    if (!mouseInside_ && step() == 0)
        return;
    painter.setBrush(Qt::NoBrush);
    currentTool_->paintPreview(*this, painter, &caption_);
}

void DraftCanvas::paintCoordGuides(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    core::Vec2 reference;
    const bool hasReference = lockReference(reference);
    const QPointF r = toScreen(reference);
    // The boxes may not exist yet, hence the test of the pointers first. Without a reference, r is
    // meaningless and nothing below uses it.
    if (boxes_ && boxes_->coord && hasReference && (locks_.lockDistance || locks_.lockAngle)) {
        painter.setPen(pen(theme::DraftPointMark, 1, Qt::DashLine));
        if (locks_.lockDistance)
            painter.drawEllipse(r, locks_.distance * view_.scale, locks_.distance * view_.scale);
        if (locks_.lockAngle) {
            const double alpha = locks_.angle * std::numbers::pi / 180;
            // The sine is negated because y grows downwards on the screen and upwards in the
            // model: 90° gives (0, -4000), straight up.
            painter.drawLine(r, r + 4000 * QPointF(std::cos(alpha), -std::sin(alpha)));
        }
    }
    setFontSize(painter, 8.5);
    currentTool_->paintGuides(*this, painter);
    if (coordShown_ && hasReference) {
        drawAnchorMark(painter, r, tr("referência"));
        if (anyLockOn()) {
            // Where the locks put the mouse, which can be far from the pointer itself.
            const QPointF t = toScreen(constrainByLocks(reference, mousePos_, nullptr));
            painter.setPen(pen(theme::DraftMarked, 2));
            painter.drawEllipse(t, 7, 7);
            drawCross(painter, t, 11);
            painter.setPen(pen(theme::DraftMarked, 1, Qt::DashLine));
            painter.drawLine(r, t);
        }
    }
}

void DraftCanvas::paintCursorTag(QPainter& painter, QSize size)
{
    const QPointF c = toScreen(cursorPos_);
    const QColor& text = colour(theme::DraftMeasureText);
    if (const std::optional<drafting::CursorTag> tag =
            currentTool_->cursorTag(*this)) {
        // A tag from the tool replaces the caption even when its text is empty, so a tool can
        // silence the caption by returning an empty tag.
        if (!tag->text.isEmpty())
            drawTag(painter, c, tag->text, colour(tag->colour), size);
        return;
    }
    if (!caption_.isEmpty() && mouseInside_)
        drawTag(painter, toScreen(mousePos_), caption_, text, size);
}

// Returns the mean milliseconds per frame. The widget takes the requested size for the run and
// gets its own back at the end, along with the mouse flag.
double DraftCanvas::benchmarkPaint(int frames, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const QSize before = this->size();
    resize(size);
    view_.size = size;
    fitToView();
    // Keeps the divisions below valid when no frames are asked for.
    const int n = std::max(1, frames);
    // The frames follow a pointer moving across the canvas, hovering what it passes.
    const bool wasInside = mouseInside_;
    mouseInside_ = true;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        QPainter painter(&image);
        // At 640 wide, 3 frames put the pointer at x = 128, 256 and 384.
        pointerAt(toModel(QPointF(size.width() * (0.2 + 0.6 * i / n), size.height() * 0.5)));
        paintScene(painter, size);
        painter.end();
    }
    const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    mouseInside_ = wasInside;
    resize(before);
    return elapsed / n;
}
