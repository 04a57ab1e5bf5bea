// What the current tool expects next: the hint and the prompt (their texts are in
// ui/drafting/model/tool_hints.h), and the floating typed-value box.
#include "ui/drafting/draft_canvas.h"

#include <QCursor>
#include <QKeyEvent>

#include <algorithm>

#include "ui/drafting/tools/circle_tool.h"
#include "ui/drafting/tools/compare_measures_tool.h"
#include "ui/drafting/tools/pleat_tool.h"
#include "ui/drafting/tools/rectangle_tool.h"

// Gathers canvas state and tool options into plain values for the hint texts. The rectangle,
// circle, compare and pleat options are read even when another tool is current.
drafting::HintContext DraftCanvas::hintContext() const
{
    drafting::HintContext c;
    c.tool = tool_;
    c.step = step();
    c.pieceSelected = !sel_.piece.isEmpty();
    c.side = sel_.side;
    c.pointSelected = sel_.point >= 0;
    c.lineSelected = sel_.line >= 0;
    c.rectFixed = tool<drafting::RectangleTool>()->options().fixed;
    c.circleFixed = tool<drafting::CircleTool>()->options().fixed;
    c.dartTransferring = dartMode() == 1;
    // The active group counts from 0 and the hint from 1.
    c.compareGroup = tool<drafting::CompareMeasuresTool>()->comparePick().active + 1;
    // One size alone does not count; it takes at least two.
    c.hasSizes = draft().sizes.size() >= 2;
    const drafting::PleatOptions& pleat = tool<drafting::PleatTool>()->options();
    c.pleatDepth = pleat.depth;
    c.boxPleat = pleat.box;
    return c;
}

QString DraftCanvas::hintText() const
{
    return currentTool_->hint(hintContext());
}

QString DraftCanvas::inputPrompt() const
{
    return currentTool_->prompt(step());
}

void DraftCanvas::showTypedInput(const QString& text)
{
    // Keeps the hovered line and mouse position of this moment, since the pointer may move before
    // Enter is pressed.
    inputLine_ = {hoverLine_, mousePos_};
    QPoint at = mapFromGlobal(QCursor::pos()) + QPoint(18, 18);
    // With the cursor outside the canvas, the box opens at the centre.
    if (!rect().contains(at))
        at = QPoint(width() / 2, height() / 2);
    // The inner max keeps the upper limit from falling below 4, which std::clamp requires: a
    // canvas 100 wide with an input of 120 would give -24.
    at.setX(std::clamp(at.x(), 4, std::max(4, width() - input_->width() - 4)));
    at.setY(std::clamp(at.y(), 4, std::max(4, height() - input_->height() - 4)));
    input_->move(at);
    inputCaption_->setText(inputPrompt());
    inputCaption_->adjustSize();
    inputCaption_->move(at.x(), std::max(0, at.y() - inputCaption_->height() - 2));
    inputCaption_->show();
    inputCaption_->raise();
    input_->setText(text);
    input_->setToolTip(hintText());
    input_->setStyleSheet(input_->styleSheet());
    input_->show();
    input_->raise();
    input_->setFocus();
    // Leaves the cursor after the given text with nothing selected, so further keys append to it.
    input_->end(false);
}

void DraftCanvas::hideTypedInput()
{
    if (input_)
        input_->hide();
    if (inputCaption_)
        inputCaption_->hide();
}

// Returns true when the key was used up here. Escape closes the box without applying anything; an
// Enter whose value fails keeps it open with the text selected for retyping.
bool DraftCanvas::typedInputKey(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hideTypedInput();
        setFocus();
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    const int failuresBefore = document_->editFailures();
    QString error;
    if (typeValue(input_->text(), &error)) {
        hideTypedInput();
        setFocus();
        update();
        return true;
    }
    input_->setToolTip(error);
    if (document_->editFailures() == failuresBefore) // a failed edit has said so already
        emit measured(error);
    input_->selectAll();
    return true;
}

bool DraftCanvas::eventFilter(QObject* watched, QEvent* event)
{
    // Typed keys are tried first; keys that typedInputKey declines go on to the floating boxes and
    // then to QWidget.
    if (watched == input_ && event->type() == QEvent::KeyPress &&
        typedInputKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (boxEventFilter(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}
