// The draft operations of the pattern-making self tests: lines and curves drawn between
// positions, lengths along curve paths and piece outlines, points, edges and pieces found by
// position or name, areas, grading of piece points by rules, notches, and the one-line piece
// edits handed to DraftCanvas::editSelectedPiece.
//
// Millimetres of the draft, y upwards. Indices are ints; -1 means "not found" everywhere, and a
// lookup that misses never reaches the outline or area code. The walks along curves stop after
// 50 lines. GUI thread for what takes a canvas; the rest works on any draft.
#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/piece_outline.h"

class DraftCanvas;
class QPainter;

namespace harness {

// --- drawing ---------------------------------------------------------------------------------
// The end, then the start, to point ids (an existing point within 0.01 mm, else a new one), then
// the line from start to end. The new line's id, or -1.
int lineBetween(pattern::Draft& draft, core::Vec2 start, core::Vec2 end);
// A curve from start to end through middle (pattern::cubicThrough), the points found as above.
int curveBetween(pattern::Draft& draft, core::Vec2 start, core::Vec2 middle, core::Vec2 end);

// --- lengths and points ----------------------------------------------------------------------
// Edges from, from + 1, ... up to but not including to (wrapping), each flattened at 0.05 mm;
// 0 when from == to, without edges or when an index is -1.
double outlineLength(const pattern::PatternPiece& piece, int from, int to);
// Length along curve lines from the point nearest start to the point nearest end (0.5 mm): from
// each point the first curve in line order that is not the one just walked; -1 when the end is
// not reached (no point, a dead end, or more than 50 lines).
double curvePathLength(const pattern::Draft& draft, core::Vec2 start, core::Vec2 end);
// The first flattened point of that walk at which the walked length reaches fraction × total
// (never the first point; the last point when none does); `start` for a walk of fewer than two
// points.
core::Vec2 pointAlongCurves(const pattern::Draft& draft, core::Vec2 start, core::Vec2 end,
                            double fraction);

// --- pieces ----------------------------------------------------------------------------------
const pattern::PatternPiece* findDraftPiece(const pattern::Draft& draft, const QString& id);
// Signed area of the outline at 0.01 mm; 0 without the piece.
double pieceSignedArea(const pattern::Draft& draft, const QString& id);
// |area| of the outline at 0.05 mm; 0 without the piece.
double pieceArea(const pattern::Draft& draft, const QString& id);
// |area| at 0.001 mm; 0 without the piece.
double pieceAreaFine(const pattern::Draft& draft, const QString& id);
// The first edge whose start lies within 1e-6 mm of a and whose end within 1e-6 mm of b.
int edgeIndexBetween(const pattern::Draft& draft, const QString& id, core::Vec2 a, core::Vec2 b);
// The first edge whose two vertices lie within 1e-6 mm of height y.
int horizontalEdgeAt(const pattern::Draft& draft, const QString& id, double y);
// Appends an I notch on the edge: pos 50, width 2, depth 5, single, distance 5, inset 15.
void addMiddleNotch(pattern::PatternPiece& piece, int edge);
// pattern::linkSourceLength of one origin side (not reversed) in the base size.
double linkSideLength(const pattern::Draft& draft, const QString& pieceId, const QString& sideId);
bool near(core::Vec2 p, core::Vec2 q, double tolerance);
core::geom::Bounds outlineBounds(const pattern::PieceOutline& outline);

// A row of `count` half discs of radius r, centres d apart along `direction` from `origin`,
// alternating to the side of `normal` and away from it (with d = 2r they touch).
void drawHalfDiscRow(QPainter& painter, core::Vec2 origin, core::Vec2 direction, core::Vec2 normal,
                     int count, double r, double d);

// --- grading ---------------------------------------------------------------------------------
// object[name] = {"P": [-dx, -dy], "G": [dx, dy], "GG": [2dx, 2dy]}.
void addGradingRule(QJsonObject& rules, const QString& name, double dx, double dy);

// A rule: a vertex position and its offset per size step.
struct GradingRule
{
    core::Vec2 point;
    core::Vec2 increment;
};
// Grades the last piece named `name`: for each rule the last vertex within 0.6 mm of its point
// gets {"P": -inc, "G": inc, "GG": 2 inc} (DraftCanvas::setPointGrading, no merge key). A rule
// without a vertex counts a failure and prints "FALHA <name>: ponto x;y" (cm); then the check
// "<name>: N pontos graduados" passes when every rule graded. Returns the piece id; empty (and
// the failure "molde <name>") when no piece has the name.
QString gradePiecePoints(int& failures, DraftCanvas* canvas, const QString& name,
                         const std::vector<GradingRule>& rules);

// --- piece edits (for DraftCanvas::editSelectedPiece) --------------------------------------
using PieceEdit = std::function<void(pattern::PatternPiece&)>;
PieceEdit setEdgeAllowance(int edge, double mm);
PieceEdit mirrorPreviousCorner(int edge); // edge (i - 1) mod 4 gets corner "espelhado"
PieceEdit unsewNextEdge(int edge);        // edge (i + 1) mod 4 is not sewn
PieceEdit biasGrain();                    // 120 mm at 45°, same midpoint, mode "vies45"
PieceEdit clearNotches();
PieceEdit zeroAllowance();
PieceEdit setPairFlag();
PieceEdit setQuantityTwo();
PieceEdit shiftRight800(); // vertices, controls, grain and offset 800 mm to the right
PieceEdit notchEdgeMiddle(int edge);
PieceEdit setPairSingle();
PieceEdit allowanceTwelve();    // the piece's and every edge's allowance 12 mm
PieceEdit edgeAllowanceFive();  // every edge's allowance 5 mm
PieceEdit hemAllowanceThirty(); // edges lying on y = 0: allowance 30 mm
// Name; quantity 2 when position is 2.
PieceEdit setPieceName(const QString& name, int position);
PieceEdit hemFold(); // edges with both ends at |y| < 0.5: allowance 20, one fold

} // namespace harness
