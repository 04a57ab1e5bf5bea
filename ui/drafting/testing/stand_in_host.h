// Test support of the drafting tools: a host that is no widget, on which a tool's clicks, keys,
// pointer moves and typed values run as the canvas runs them, with the draft's edits kept as
// labelled undo steps and the sentences the tool reported. The view is a plain scale about the
// origin (1 px/mm unless set), with the pick radius of 8 px; the pointer is over the view, the
// cursor is the mouse (no magnet, no locks) unless the tool holds it elsewhere, and a tool that
// picks lines has the line under the pointer as its hovered line.
#pragma once

#include <QImage>
#include <QPainter>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pattern/draft.h"
#include "pattern/faces.h"
#include "ui/drafting/model/piece_geometry_cache.h"
#include "ui/drafting/tools/drafting_tool.h"

namespace testing_support {

class StandInHost final : public drafting::ToolHost
{
  public:
    // The tool works on this host for its life (bound once, as the canvas binds its tools).
    explicit StandInHost(drafting::DraftingTool& tool, pattern::Draft draft = {})
        : tool_(tool), draft_(std::move(draft))
    {
        tool_.bind(*this);
        tool_.bindShared(values);
        tool_.bindFocus(
            [this](std::optional<drafting::PieceBoxPart> field) { focusedField = field; });
    }

    // --- driving the tool as the canvas does ---
    // The pointer moves to p: the cursor follows it (or sits where the tool holds it).
    void hoverAt(core::Vec2 p)
    {
        pointerAt(p);
        tool_.pointerMoved(*this, p);
    }
    // A left click at p, with no snap caught.
    void clickAt(core::Vec2 p)
    {
        pointerAt(p);
        pattern::SnapHit hit;
        hit.pos = cursor_;
        tool_.click(*this, cursor_, hit);
    }
    void clicks(const std::vector<core::Vec2>& points)
    {
        for (core::Vec2 p : points)
            clickAt(p);
    }
    // A typed value: the tool's answer, its refusal in *error.
    bool type(const QString& text, QString* error = nullptr)
    {
        drafting::TypedValue value{text, {}, std::nullopt};
        return tool_.typed(*this, value, error);
    }
    // A key the canvas leaves to the tool: whether the tool took it.
    bool key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return tool_.key(*this, k, modifiers);
    }
    // The panel's "make it": whether the tool made something.
    bool commit() { return tool_.commit(*this); }
    // Enter: the tool's, else the step ends.
    void enter()
    {
        if (!tool_.enter(*this))
            tool_.cancel();
    }
    // The draft as it was before the last edit (nothing when there is none).
    void undo()
    {
        if (undo_.empty())
            return;
        draft_ = std::move(undo_.back().second);
        undo_.pop_back();
        ++revision_;
    }

    // --- what the tool did ---
    // The caption of the tool's preview with the pointer where it is (painted on a scratch
    // image).
    QString previewCaption()
    {
        QImage image(1, 1, QImage::Format_ARGB32);
        QPainter painter(&image);
        QString caption;
        tool_.paintPreview(*this, painter, &caption);
        return caption;
    }
    const std::vector<std::pair<std::string, pattern::Draft>>& undoSteps() const { return undo_; }
    std::size_t undoCount() const { return undo_.size(); }
    std::string lastLabel() const { return undo_.empty() ? std::string() : undo_.back().first; }
    QStringList messages;
    // The piece and side last selected (no piece: "", -1).
    QString selectedPiece;
    int selectedSide = -1;
    // The last field the tool put the focus on (none: the canvas itself, or never asked).
    std::optional<drafting::PieceBoxPart> focusedField;
    int refreshes = 0;

    // --- what the tool may read, set by the test ---
    void setScale(double pixelsPerMm) { scale_ = pixelsPerMm; }
    // The hovered line: found at each pointer move for a tool that picks lines.
    int hovered = -1;
    int selected = -1;
    drafting::PieceBoxValues values;

    // --- the host ---
    const pattern::Draft& draft() const override { return draft_; }
    bool runEdit(const char* label,
                 std::function<bool(pattern::Draft&, std::string&)> edit) override
    {
        pattern::Draft copy = draft_;
        std::string error;
        if (!edit(copy, error)) {
            report(QString::fromStdString(error));
            return false;
        }
        undo_.emplace_back(label, std::move(draft_));
        draft_ = std::move(copy);
        ++revision_;
        return true;
    }
    void runInPlace(const char* label, const std::function<void(pattern::Draft&)>& edit) override
    {
        undo_.emplace_back(label, draft_);
        edit(draft_);
        ++revision_;
    }
    int hoveredLine() const override { return hovered; }
    void refreshCursor() override { pointerAt(mouse_); }
    void report(const QString& text) override { messages << text; }
    core::Vec2 mousePos() const override { return mouse_; }
    core::Vec2 cursorPos() const override { return cursor_; }
    bool pointerInside() const override { return true; }
    QPointF toScreen(core::Vec2 model) const override
    {
        return {model.x * scale_, -model.y * scale_};
    }
    double scale() const override { return scale_; }
    int selectedPoint() const override { return selected; }
    const std::vector<pattern::Face>& regions() override
    {
        if (regionRevision_ != revision_) {
            regions_ = pattern::extractFaces(draft_, 0.01);
            regionRevision_ = revision_;
        }
        return regions_;
    }
    void selectPiece(const QString& id, int side) override
    {
        selectedPiece = id;
        selectedSide = id.isEmpty() ? -1 : side;
    }
    void refresh() override { ++refreshes; }
    const drafting::PieceGeometry& pieceGeometry(const pattern::PatternPiece& piece) const override
    {
        return geometry_.get(piece);
    }

  private:
    void pointerAt(core::Vec2 p)
    {
        mouse_ = p;
        cursor_ = tool_.hover(*this, p).value_or(p);
        if (tool_.picksLines())
            hovered = draft_.lineAt(p, pickRadius());
    }

    drafting::DraftingTool& tool_;
    pattern::Draft draft_;
    std::vector<std::pair<std::string, pattern::Draft>> undo_;
    int revision_ = 0;
    int regionRevision_ = -1;
    std::vector<pattern::Face> regions_;
    mutable drafting::PieceGeometryCache geometry_;
    double scale_ = 1;
    core::Vec2 mouse_;
    core::Vec2 cursor_;
};

} // namespace testing_support
