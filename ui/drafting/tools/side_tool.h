// The finishing tools that act on a whole side of a piece (SeamAllowance, Hem, TextNotch): a
// click on a piece gives the side nearest the mouse what the tool puts there, and the side under
// the mouse is drawn in orange with what the click would give it.
#pragma once

#include <QPolygonF>

#include <vector>

#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class SideTool : public DraftingTool
{
  public:
    int step() const override { return 0; }
    void cancel() override {}

    // The side is the one nearest the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override;
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                    QString* caption) const override;

  protected:
    // A piece's side nearest the mouse: the piece's id and record, the side and the parameter t
    // of the place on it nearest the mouse.
    struct SidePick
    {
        QString id;
        const pattern::PatternPiece* piece = nullptr;
        int side = -1;
        double t = 0;
    };
    // What a click gives the picked side (one that exists).
    virtual void apply(ToolHost& host, const SidePick& pick) = 0;
    // What the side under the mouse shows over its orange line: a caption for the cursor tag,
    // and any mark the click would add.
    virtual void paintSide(const ToolHost& host, QPainter& painter, const SidePick& pick,
                           QString* caption) const = 0;
    // A model polyline in widget coordinates.
    static QPolygonF screenPolyline(const ToolHost& host, const std::vector<core::Vec2>& polyline);

  private:
    // The piece under the mouse (none when no piece is there) and its side nearest the mouse
    // (-1 when it has none).
    static SidePick sideAtMouse(const ToolHost& host);
};

} // namespace drafting
