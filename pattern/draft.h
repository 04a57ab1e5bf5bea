// pattern::Draft, the drafting document: numbered points, straight lines and cubic curves,
// pattern pieces, sizes with the base size, dimensions, model data and seam links.
//
// A plain value, copied whole for undo snapshots. One counter, nextId, numbers every point,
// line, generated piece id ("m" + N) and generated link id ("v" + N). Lengths in millimetres.
// Used by one thread at a time.
#pragma once

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"
#include "pattern/records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace pattern {

class Draft
{
  public:
    // Largest point or line id that restore accepts. The counter continues above the largest
    // id, so this leaves room for about a billion further adds before it could wrap.
    static constexpr int kMaxRestoredId = 1000000000;

    std::vector<DraftPoint> points;
    std::vector<DraftLine> lines;
    std::vector<PatternPiece> pieces;
    std::vector<std::string> sizes;
    std::string baseSize;
    std::vector<Dimension> dimensions;
    std::map<std::string, std::string> model;
    std::vector<SeamLink> links;
    std::unordered_map<int, std::size_t> pointIndex; // point id -> position in points
    std::unordered_map<int, std::size_t> lineIndex;  // line id -> position in lines
    int nextId = 1;

    // --- adding; point and line adds return the new id or -1 ---
    int addPoint(core::Vec2 pos);
    // Nearest existing point within tol (as nearestPoint), else a new point.
    int findOrAddPoint(core::Vec2 pos, double tol);
    // -1 when a or b is not a point or a == b (no id is used up then).
    int addLine(int a, int b);
    int addCurve(int a, int b, core::Vec2 c1, core::Vec2 c2);
    // Fixes an empty or repeated id ("m" + counter) and an empty name ("Molde n").
    std::string addPiece(PatternPiece piece);
    // The same id rule for the pieces already in the draft: each piece whose id is empty or
    // repeats an earlier piece's gets a fresh "m" + counter id that no piece has. Names are
    // left as they are.
    void fixPieceIds();
    // Fixes an empty or repeated id ("v" + counter).
    std::string addLink(SeamLink link);

    // --- finding; pointers stay valid until the vectors change ---
    DraftPoint* findPoint(int id);
    const DraftPoint* findPoint(int id) const;
    DraftLine* findLine(int id);
    const DraftLine* findLine(int id) const;
    PatternPiece* findPiece(const std::string& id);
    const PatternPiece* findPiece(const std::string& id) const;
    SeamLink* findLink(const std::string& id);
    const SeamLink* findLink(const std::string& id) const;
    // Position of the point, (0, 0) when there is none.
    core::Vec2 pointPos(int id) const;
    // Nearest point within radius (inclusive; among equals the later one), else -1.
    int nearestPoint(core::Vec2 pos, double radius) const;
    // Ids of the lines that start or end at the point, in the order of lines.
    std::vector<int> linesAt(int pointId) const;
    int baseSizeIndex() const;
    // The line under a position within radius (snapping); defined with the snapping code.
    int lineAt(core::Vec2 pos, double radius, double* distanceOut = nullptr) const;
    // Position of end 0 (pa / a) or 1 (pb / b) of a dimension.
    core::Vec2 dimensionEnd(const Dimension& d, int end) const;

    // --- editing; true when the draft changed ---
    // Moves the point and the curve controls that belong to it by the same displacement.
    bool movePoint(int id, core::Vec2 pos);
    bool setControl(int lineId, int which, core::Vec2 pos);
    bool setControls(int lineId, core::Vec2 c1, core::Vec2 c2);
    bool setAuxiliary(int lineId, bool aux);
    // end 0 = start, 1 = end. Removes the old point when nothing is attached to it any more.
    bool reconnectLine(int lineId, int end, int pointId);
    // Removes the point and every line attached to it (the far ends stay).
    bool removePoint(int id);
    // Removes the line and those of its end points that no other line uses.
    bool removeLine(int id);
    bool removePiece(const std::string& id);
    // Removes the link and the notches it placed in every piece.
    bool removeLink(const std::string& id);
    bool removeDimension(std::size_t index);
    // Base size falls back to the middle entry when not in the list; copied into every piece.
    void setSizes(std::vector<std::string> newSizes, std::string newBase);
    // Validates and installs a whole drawing; on failure the draft is unchanged and the
    // optional message says why.
    [[nodiscard]] bool restore(std::vector<DraftPoint> newPoints, std::vector<DraftLine> newLines,
                               std::vector<PatternPiece> newPieces, std::string* message = nullptr);
    void rebuildIndex();

    // --- hashing ---
    // Hash of the whole document, for "unsaved changes" and crash recovery.
    std::uint64_t fingerprint() const;
    // Hash of points and lines only.
    std::uint64_t geometryHash() const;

    // --- line and curve geometry (t runs 0 at the start to 1 at the end) ---
    core::Vec2 pointOnLine(const DraftLine& l, double t) const;
    double lineLength(const DraftLine& l) const;
    // Length from the start to t, t clamped to [0, 1].
    double lengthAt(const DraftLine& l, double t) const;
    double paramAtLength(const DraftLine& l, double s) const;
    // Unit tangent at t, (0, 0) when degenerate.
    core::Vec2 lineTangent(const DraftLine& l, double t) const;
    // Point at half the length.
    core::Vec2 lineMidpoint(const DraftLine& l) const;
    // Box of the ends and, for a curve, its controls.
    core::geom::Bounds lineBounds(const DraftLine& l) const;
    // Box of the drawing: every point and every flattened curve (tolerance 0.5).
    core::geom::Bounds bounds() const;
    void lineToPolyline(const DraftLine& l, std::vector<core::Vec2>& out, double tol) const;

  private:
    int takeId();
    int appendLine(int a, int b, LineKind tipo, core::Vec2 c1, core::Vec2 c2);
    bool pointUsed(int id) const;
    void erasePoints(int id);
};

} // namespace pattern
