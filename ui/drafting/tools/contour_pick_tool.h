// The base of the piece tools whose step starts with a click on a piece's contour (split, join,
// fan, dart, pleat): the piece and point of that first pick, the piece's end of the step when it
// is gone, and the preview of the picks: the point or side under the mouse, the cut from the
// first point and the piece as the second click would leave it, with the cursor tag's caption.
#pragma once

#include <QPolygonF>

#include <vector>

#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

// The widget polygon of a model polyline.
QPolygonF screenPolygon(const ToolHost& host, const std::vector<core::Vec2>& polyline);

class ContourPickTool : public DraftingTool
{
  public:
    int step() const override { return step_; }
    void cancel() override;
    QString toolPiece() const override { return piece_; }

    // The picks at the layer over the drawing's points.
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                    QString* caption) const override;

  protected:
    // The contour point or side under `position`: on the step's piece only while its second
    // pick is due, unless the tool picks sides of two pieces.
    virtual PiecePick pickAt(const ToolHost& host, core::Vec2 position) const;
    // The first pick: its piece and point start step 1.
    void start(const PiecePick& pick);
    // The piece of the step; when it no longer exists the step ends and it is null.
    const pattern::PatternPiece* pieceOrCancel(ToolHost& host);
    // A click of a tool that picks two points on one piece's contour: the first pick starts the
    // step on its piece (selected, then started() below) and gives null; the second gives the
    // step's piece, or null when it is gone or the click missed the contour (with the refusal
    // reported).
    const pattern::PatternPiece* pointOnContour(ToolHost& host, const PiecePick& pick);
    // The step has just started on its first pick.
    virtual void started(ToolHost&) {}

    // Whether the tool picks a side on each of two pieces (rather than two points on one).
    virtual bool picksSides() const { return false; }
    // The cursor tag's caption of the pick, before any preview of the result.
    virtual QString pickCaption(bool later) const = 0;
    // Whether the second pick previews the piece it makes, and that preview of the step's
    // piece with the pick under `mouse`: false when the second click there makes nothing; its
    // caption goes to *caption.
    virtual bool previewsResult() const { return false; }
    virtual bool previewResult(const ToolHost&, const pattern::PatternPiece& /*piece*/,
                               const PiecePick& /*pick*/, core::Vec2 /*mouse*/,
                               pattern::PatternPiece& /*result*/, QString& /*caption*/) const
    {
        return false;
    }
    // The caption while the second pick makes nothing.
    virtual QString refusedCaption() const;

    int step_ = 0;
    QString piece_;    // the piece of the first pick
    core::Vec2 point_; // the point of the first pick on its contour
};

} // namespace drafting
