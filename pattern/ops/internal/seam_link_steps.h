// The steps of the seam-link solver (pattern/ops/seam_link.h), shared by its base-size
// adjustment, its grading by size and their tests; not for other areas.
//
// A destination run (f, c) is c consecutive edges of a piece starting at edge f, in contour
// order, never the whole contour; its start vertex is f, its end vertex (f + c) mod n and its
// inner vertices lie between. Lengths in millimetres.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/ops/seam_link.h"
#include "pattern/records.h"

namespace pattern {

// A target length that is not a finite number (an ease or factor out of all proportion) cannot
// be reached in any mode.
inline constexpr const char* kTargetOutOfReach = "o comprimento pedido é grande demais";

// Applies one link: validates, measures, adjusts the base size, grades when `gradua` is set,
// transfers notches and checks the result. -1: failed, *message says why, and the changes made
// before the failure stay in the draft; 0: nothing changed (a grading message may be set);
// 1: the draft changed.
int applyOne(Draft& draft, const SeamLink& link, double tolerance, std::string& message);

// Link ids in dependency order (a link comes after every link that changes one of its origin
// pieces); links on or behind a cycle are missing. Active and inactive links alike.
std::vector<std::string> linkOrder(const Draft& draft);

// Index of the first edge with that id, or -1.
int edgeIndexById(const PatternPiece& piece, const std::string& edgeId);
// Whether the ids name a run of the piece; then *first and *count describe it. A piece needs
// at least 3 edges and as many vertices as edges.
bool destinationRun(const PatternPiece& piece, const std::vector<std::string>& sideIds, int* first,
                    int* count);
// Sum of edgeLength over the run's edges.
double runLength(const PatternPiece& piece, int first, int count);

// The cut of a stretch: the vertices beyond the cut line move along `direction`.
struct StretchCut
{
    core::Vec2 direction;         // unit, from the run's fixed end towards its moving end
    core::Vec2 cut;               // where the cut line crosses the run's chord
    std::vector<bool> beyond;     // per vertex: beyond the cut line
    double nearestDistance = 0.0; // smallest distance beyond it among those, 0 for none
};
StretchCut stretchCut(const PatternPiece& piece, int first, int count, const SeamLink& link);

// Moves each flagged vertex, the c1 of the edge leaving it and the c2 of the edge reaching it.
void moveMarkedVertices(PatternPiece& piece, const std::vector<bool>& flags, core::Vec2 offset);

// The chord of a run: origin at its start vertex, u along the chord, v = u turned by +90°.
struct ChordFrame
{
    core::Vec2 origin;
    core::Vec2 u{1, 0};
    core::Vec2 v{0, 1};

    // p with its distance from the chord's line multiplied by k.
    core::Vec2 scaled(core::Vec2 p, double k) const;
};
ChordFrame chordFrame(const PatternPiece& piece, int first, int count);

// Multiplies the distance of the run's inner vertices and controls from its chord by k; the
// run's ends stay.
void scaleRunDepth(PatternPiece& piece, int first, int count, const ChordFrame& frame, double k);

// Ids of the drawing points under the piece: the points at its vertices, then the points
// inside its outline, in the draft's order.
std::vector<int> drawingPointsOfPiece(const Draft& draft, const PatternPiece& piece,
                                      double tolerance);

// Scales the depth of the drawing lines behind a run of a piece that follows the drawing. False
// with a message, and the drawing unchanged, when a line of the run ends elsewhere than at a
// vertex of the run.
bool reshapeDrawingRun(Draft& draft, const PatternPiece& piece, int first, int count,
                       const ChordFrame& frame, double k, std::string* message);

// Makes the destination's notches placed by this link match the origin's seams and notches,
// each notch with the kind and attributes of the origin notch it comes from and a join's with
// the default single notch; true when they changed (in place, kind or attributes).
bool transferLinkNotches(Draft& draft, const SeamLink& link);

// The marks along the origin chain; fills the layout's sourceLength, isSeam, markNotches and
// sideEnds.
std::vector<double> linkMarks(const Draft& draft, const SeamLink& link, LinkLayout& layout);

// The piece's grading entry for that vertex (the last one, which pieceInSize uses), or null.
VertexGrading* findVertexGrading(PatternPiece& piece, const std::string& vertexId);

// A piece that the solver reshapes through the drawing rather than directly.
bool followsDrawing(const PatternPiece& piece);

// Bisection of a length function g(x) = (run length after a change of size x) - target on the
// bracket [lo, hi]. Found: the amount is in *root, where |g| < 0.2 × tolerance or after 100
// halvings. NoRoot: g(lo) > 0 or g(hi) < 0. NotFinite: an end of the bracket or g there is not
// a finite number (a target or a change out of all proportion), so nothing between can be
// trusted either.
enum class RootSearch { Found, NoRoot, NotFinite };
RootSearch findLengthRoot(const std::function<double(double)>& g, double lo, double hi,
                          double tolerance, double* root);

// Grading of the destination run in every size other than the base size, after the base-size
// step. Return the number of passes (0 to 3) that changed some size; a size that cannot reach
// its length is left as it was, with a message (may be null), and does not stop the others.
int gradeStretch(Draft& draft, const SeamLink& link, double tolerance, std::string* message);
// Works on the stored link with that id: a one-edge run first gets a vertex at the top of its
// curve, and the stored link's destinoLados then name the two edges around it.
int gradeCurve(Draft& draft, const std::string& linkId, double tolerance, std::string* message);

} // namespace pattern
