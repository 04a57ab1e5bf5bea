/*
 * Turns a piece's contour and state into what gets drawn: the placed outline, the shape
 * decorations and the texts. Two paths work apart: updateOutline sends the contour through the
 * state and must run again after either changes, while prepareShape reads the contour alone.
 * fitLabelLines depends on the second path, since it reads `tall` to choose the direction in which
 * text runs. The label methods share firstLabel and copyText, so the short and the full label word
 * the same facts alike.
 */
#include "marker/piece/marker_piece.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "marker/piece/piece_shape.h"

namespace {

// The state's map from own to marker coordinates, with the turn's sine and cosine taken once.
struct Placement
{
    // In the initialisers `s` inside the parentheses is the parameter, which hides the member of
    // that name.
    explicit Placement(const PieceState& s)
        : state(s), turn(s.angle != 0), c(turn ? std::cos(s.angle * kPi / 180) : 1.0),
          s(turn ? std::sin(s.angle * kPi / 180) : 0.0)
    {
    }

    core::Vec2 operator()(core::Vec2 p) const
    {
        if (state.mirrored)
            p.x = -p.x;
        if (state.rot180)
            p = -p;
        if (turn)
            p = {p.x * c - p.y * s, p.x * s + p.y * c};
        return {p.x + state.x, p.y + state.y};
    }

    static constexpr double kPi = 3.141592653589793;
    // Held by reference, so a Placement must not outlive its state; c and s keep the angle seen at
    // construction.
    const PieceState& state;
    // Declared before c and s because members are initialised in this order and both read it.
    bool turn;
    double c, s;
};

std::string copyText(const MarkerPiece& p)
{
    return std::to_string(p.copy) + "/" + std::to_string(p.copies);
}

const std::string& firstLabel(const MarkerPiece& p)
{
    return p.piece.empty() ? p.name : p.piece;
}

} // namespace

MarkerPiece::MarkerPiece(MarkerPiece&& other) noexcept
{
    *this = std::move(other);
    // The defaulted move assignment leaves numbers and flags standing in the source, so they are
    // reset here. This assigns from a temporary and does not call this constructor again.
    other = MarkerPiece{};
}

core::Vec2 MarkerPiece::mapPoint(core::Vec2 own) const
{
    return Placement(state)(own);
}

void MarkerPiece::updateOutline()
{
    const Placement map(state);
    outline.resize(contour.size());
    for (size_t i = 0; i < contour.size(); ++i)
        outline[i] = map(contour[i]);
    bounds = core::geom::bbox(outline);
    // Moving, turning and mirroring keep the area, so the own contour serves; fabs drops the sign
    // that its direction gives.
    area = std::fabs(core::geom::signedArea(contour));
}

void MarkerPiece::prepareShape()
{
    triangles = triangulate(contour);
    // Cleared before the early return, so a contour that became too short keeps no old arrow.
    grainArrow.clear();
    if (contour.size() < 3)
        return;
    labelAnchor = findLabelAnchor(contour);
    const core::geom::Bounds box = core::geom::bbox(contour);
    const double w = box.maxX - box.minX;
    const double hgt = box.maxY - box.minY;
    const double ax = labelAnchor.x;
    const double ay = labelAnchor.y;
    // Half the shaft length. A piece 10 mm wide starts at 15 and shrinks through 12, 9.6, 7.68 and
    // 6.144 to 4.9152, the first to fit within 5 mm of the anchor.
    double h = std::clamp(0.3 * w, 15.0, 250.0);
    for (int tries = 0; tries < 12; ++tries) {
        if (core::geom::contains(contour, {ax - h, ay}) &&
            core::geom::contains(contour, {ax + h, ay}))
            break;
        h *= 0.8;
    }
    tall = hgt > 1.8 * w;
    const double l = std::min(20.0, 0.25 * h);
    const double hw = 0.45 * l;
    grainArrow = {{ax - h, ay}, {ax + h, ay},          // shaft
                  {ax - h, ay}, {ax - h + l, ay - hw}, // left head
                  {ax - h, ay}, {ax - h + l, ay + hw}, //
                  {ax + h, ay}, {ax + h - l, ay - hw}, // right head
                  {ax + h, ay}, {ax + h - l, ay + hw}};
}

core::LineKind MarkerPiece::internalKind(size_t i) const
{
    return core::lineKindAt(internalKinds, i);
}

void MarkerPiece::addInternal(std::vector<core::Vec2> line, core::LineKind kind)
{
    core::addLine(internals, internalKinds, std::move(line), kind);
}

std::vector<std::vector<core::Vec2>> MarkerPiece::shownInternals() const
{
    return clipLinesToContour(internals, contour);
}

void MarkerPiece::updateName()
{
    name = piece;
    if (!size.empty())
        name += " \u00b7 " + size;
    if (copies > 1)
        name += " (" + copyText(*this) + ")";
}

std::vector<std::string> MarkerPiece::labelLines() const
{
    std::vector<std::string> lines{firstLabel(*this)};
    if (!size.empty())
        lines.push_back("TAM " + size);
    std::string third = model;
    if (copies > 1)
        third += (model.empty() ? "" : "  ") + copyText(*this);
    if (!third.empty())
        lines.push_back(std::move(third));
    return lines;
}

std::vector<std::string> MarkerPiece::fitLabelLines(double textHeight) const
{
    std::vector<std::string> lines = labelLines();
    const core::geom::Bounds box = core::geom::bbox(contour);
    const double w = box.maxX - box.minX;
    const double h = box.maxY - box.minY;
    const double along = 0.85 * (tall ? h : w);
    const double across = tall ? w : h;
    const std::string copyLabel = copies >= 2 ? copyText(*this) : std::string();
    const auto length = [&](const std::string& s) { return static_cast<double>(s.size()); };
    const double count = static_cast<double>(lines.size());
    // A line takes 1.6 text heights across and a byte 0.9 along. Three lines of 5 mm need 24 mm,
    // so a piece 20 mm across, with 16 usable, gets one line.
    if (lines.size() >= 2 && count * textHeight * 1.6 > across * 0.8) {
        std::string first = firstLabel(*this);
        if (!size.empty())
            first += "  TAM " + size;
        const std::string tail = copyLabel.empty() ? "" : "  " + copyLabel;
        const std::string full = first + (model.empty() ? "" : "  " + model) + tail;
        if (along >= length(full) * textHeight * 0.9)
            return {full};
        return {first + tail};
    }
    // The model line is found by its prefix. An empty model is ruled out first because every
    // string starts with the empty one.
    for (std::string& line : lines)
        if (length(line) * textHeight * 0.9 > along && !model.empty() && line.starts_with(model))
            line = copyLabel;
    // With a single copy the replacement is empty, and its line goes.
    std::erase_if(lines, [](const std::string& s) { return s.empty(); });
    return lines;
}
