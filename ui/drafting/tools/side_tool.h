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
    // A typed point clicks where the mouse is, as the tool takes no typed value of its own.
    bool typed(ToolHost& host, const QString& text, QString* error) override;
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                    QString* caption) const override;

  protected:
    // What a click gives `side` of the piece with id `piece`; t is the parameter of the place
    // nearest the mouse on that side.
    virtual void apply(ToolHost& host, const QString& piece, const pattern::PatternPiece& record,
                       int side, double t) = 0;
    // What the side under the mouse shows over its orange line: a caption for the cursor tag,
    // and any mark the click would add.
    virtual void paintSide(const ToolHost& host, QPainter& painter,
                           const pattern::PatternPiece& piece, int side, double t,
                           QString* caption) const = 0;
    // A model polyline in widget coordinates.
    static QPolygonF screenPolyline(const ToolHost& host, const std::vector<core::Vec2>& polyline);
};

} // namespace drafting
