// The CompareMeasures tool: clicks pick the sides of pieces into two groups (a second click
// takes a side out), Space or Enter switches the group being picked, and the piece box shows the
// groups' lengths in every size, with the seam link that can be made of them. The tool keeps the
// groups; they outlive its steps, other tools and new drafts until clearLinkGroups empties them
// (the page does so when it starts a link). Picking records nothing in the draft.
#pragma once

#include "ui/drafting/model/compare_groups.h"
#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

class CompareMeasuresTool final : public DraftingTool
{
  public:
    static constexpr DraftTool kId = DraftTool::CompareMeasures;
    DraftTool id() const override { return kId; }
    int step() const override { return 0; }
    void cancel() override {}

    // The two groups of compared sides and the one being picked.
    const ComparePick& comparePick() const { return compare_; }
    // The other group becomes the one being picked; both groups emptied, group 1 picked.
    void toggleLinkGroup();
    void clearLinkGroups();
    // Summed length in mm of group 0 or 1 in that size (empty: the base size).
    double linkGroupLength(int group, const std::string& size) const;
    // The seam link that makes group 2 follow group 1: false, with the reason in *error and
    // `out` untouched, when the groups do not make one.
    bool linkFromGroups(pattern::SeamLink& out, QString* error = nullptr) const;

    // The side is the one under the unsnapped mouse; on a vertex, the side nearest the mouse,
    // not the one that starts there.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override;
    bool key(ToolHost& host, int key, Qt::KeyboardModifiers) override;
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                    QString* caption) const override;
    std::optional<PieceBoxView> pieceBox(const ToolHost& host) const override;
    QString hint(const HintContext& context) const override;

  private:
    ComparePick compare_;
};

} // namespace drafting
