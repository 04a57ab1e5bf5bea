// The working frame of the piece operations (pattern::pieceops): a piece taken apart into a
// ring of contour nodes, edited, and assembled again; the point queries on a contour; the
// contour as one polyline measured by arc length; and the rigid motion of the walking tool.
//
// Every operation that changes a contour goes through the same steps: toNodes, find or insert
// the nodes at the user's points (nodeIndexAt, ensureNodeAt), build a new ring from slices,
// new nodes and moved parts, dropCollinearNodes where asked, fromNodes with the input piece as
// template, the operation's own fix-ups, and keepGrainInside. fromNodes is where a result gets
// its derived data: it makes the contour counter-clockwise (y up), renumbers vertices "v1"…
// and edges "a1"…, and re-attaches notches, texts and grading offsets node by node.
//
// Lengths are millimetres, angles radians unless stated. Operations that can refuse return
// bool and write a Portuguese message to an optional std::string*; the input piece is never
// changed. Everything here is a pure function of its arguments; nothing keeps state.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace pattern::pieceops {

// One vertex of a contour ring with the edge that leaves it and everything on that edge.
// In a ring the edge of node i ends at node (i + 1) mod n. While a ring is edited, edge ids and
// the `aresta` of notches and texts are not kept in step; fromNodes sets them.
struct ContourNode
{
    core::Vec2 pos;
    PieceEdge edge;
    std::vector<PieceNotch> notches;           // pos measured from this node along the edge
    std::map<std::string, core::Vec2> grading; // offsets of this vertex by size name
    std::vector<PieceText> texts;              // pos measured like the notches
    // The input edges this node's edge was made from (see pattern/edge_lineage.h); a new edge
    // such as a dart leg or a cut edge has none.
    std::vector<EdgeSource> sources;
};

using NodeRing = std::vector<ContourNode>;

// The node ring of a piece (vertex i with edge i, for i below both counts). Notches and texts
// that name no edge, and grading records that name no vertex, are not taken; when several
// grading records name a vertex the last one is used. Each node's sources are its edge's
// (edgeSourcesOf).
NodeRing toNodes(const PatternPiece& piece);

// A new piece from a ring, with every field of the template kept except the contour and what
// hangs on it: a negatively oriented ring is reversed first; vertices become v1…vN and edges
// a1…aN; notches and texts get their node's new edge id; empty grading maps are not written.
// keepLinks false clears ligado, detached, deslocamento and every edge's origem. The result
// records its edges' sources (PatternPiece::edgeSources), so that the draft's seam links can
// follow the renumbering (followEdgeLineage).
PatternPiece fromNodes(const PatternPiece& templ, NodeRing nodes, bool keepLinks);

// Splits the edge of node i at curve parameter t in (0, 1); returns i + 1, the new node. The new
// edge's id is the old one followed by "+"; grading is interpolated linearly in t; notches and
// texts past the split move to the new edge.
std::size_t splitNode(NodeRing& nodes, std::size_t i, double t);

// Applies f to every position and control point; grading offsets follow as
// f(pos + offset) - f(pos), so a graded vertex keeps its graded place under the motion.
void transformNodes(NodeRing& nodes, const std::function<core::Vec2(core::Vec2)>& f);

// The ring run the other way, node 0 staying first: controls exchanged, corner kinds moved to
// the other end of each edge, notch and text positions measured from the other end.
NodeRing reverseNodes(const NodeRing& nodes);

// The ring's contour as a polygon: each node's position, followed on a curved edge by the
// points of the curve flattened at 0.05.
std::vector<core::Vec2> nodesPolygon(const NodeRing& nodes);

// Signed area in mm² of nodesPolygon, positive counter-clockwise.
double nodesArea(const NodeRing& nodes);

// Length of the node's edge up to `end` (curves flattened at 0.01).
double nodeEdgeLength(const ContourNode& node, core::Vec2 end);

// Curve parameter at which the node's edge to `end` has length s: 400 chord steps on a curve,
// s / length clamped to [0, 1] on a straight edge.
double paramAtLength(const ContourNode& node, core::Vec2 end, double s);

// Copies of nodes a, a + 1, … up to but not including b, cyclically; the whole ring from a when
// a equals b.
NodeRing sliceNodes(const NodeRing& nodes, std::size_t a, std::size_t b);

// Index of the first node strictly within 0.01 of p, or -1.
int nodeIndexAt(const NodeRing& nodes, core::Vec2 p);

// A node at p with a default straight, sewn edge on the piece's allowance and nothing attached.
ContourNode makeNode(core::Vec2 p);

// Index of the node at the contour point nearest p, splitting an edge there when needed;
// -1 when p lies farther than `pick` from the contour. The search runs on the ring in its own
// order, whatever its orientation.
int ensureNodeAt(NodeRing& nodes, core::Vec2 p, double pick);

// ensureNodeAt on the piece: the piece is rebuilt (and so renumbered and made
// counter-clockwise, links kept) even when p was already a vertex; returns the index of the
// vertex at that place in the rebuilt piece, or -1.
int ensureVertexAt(PatternPiece& piece, core::Vec2 p, double pick);

// Splits edge i of the piece at parameter t and rebuilds the piece (links kept). Returns the
// vertex index at that place: i for t <= 1e-6, i + 1 mod n for t >= 0.999999, else i + 1.
// Because the rebuilt piece is counter-clockwise, callers locate the new vertex by position.
// -1, and the piece unchanged, for an edge index out of range.
int splitEdgeAt(PatternPiece& piece, std::size_t i, double t);

// Merges nodes where two straight edges with equal allowance, sewing and hem folds run straight
// on (or one has no length); notches, texts and sources move to the merged edge. Never below 3
// nodes.
// Quadratic in the node count, sized for single pieces.
void dropCollinearNodes(NodeRing& nodes);

// Refits the grain line when it no longer lies inside the piece's outline.
void keepGrainInside(PatternPiece& piece);

// Whether the segment a-b runs inside the polygon: it crosses no side away from its ends
// (1e-4 of its length) and its midpoint is inside by core::geom::contains. False for a segment
// shorter than 1e-6 or an empty polygon.
bool segmentInside(const std::vector<core::Vec2>& polygon, core::Vec2 a, core::Vec2 b);

// Index of the edge nearest p (-1 for a piece without edges), with the curve parameter there
// and the distance (0 and 1e300 when none). Curves: 129 samples then 60 ternary rounds. The
// first of equally near edges wins.
int nearestOnContour(const PatternPiece& piece, core::Vec2 p, double* t = nullptr,
                     double* distance = nullptr);

// Unit tangent of edge i at parameter t, in the edge's direction; (0, 0) without direction.
core::Vec2 edgeTangentAt(const PatternPiece& piece, std::size_t i, double t);

// Unit normal into the piece at the contour point nearest p, whatever the piece's orientation;
// (0, 0) for a piece without edges.
core::Vec2 inwardNormalAt(const PatternPiece& piece, core::Vec2 p);

// Whether vertex i is a dart apex: a concave vertex whose straight chords to its neighbours
// open by less than about 99.8 degrees (cosine above -0.17). False for pieces of 3 vertices.
bool isDartApex(const PatternPiece& piece, std::size_t i);

// The contour as one closed polyline from vertex 0 round and back to it (first point repeated
// at the end), curves flattened at 0.05, measured by arc length.
struct ContourPath
{
    std::vector<core::Vec2> points;
    std::vector<double> cumulative; // arc length at each point, 0 at the first
    std::vector<double> edgeStart;  // arc length at which each edge of the piece starts
    double perimeter = 0.0;         // last cumulative length, 0 for an empty path

    // s folded into [0, perimeter); 0 when the perimeter is not positive.
    double wrap(double s) const;
    // Index of the polyline segment holding arc length s (s is not wrapped here).
    std::size_t segmentAt(double s) const;
    // The point at arc length s (wrapped).
    core::Vec2 pointAt(double s) const;
    // Unit direction at arc length s (wrapped), skipping forward over segments shorter than
    // 1e-9; (1, 0) for fewer than two points.
    core::Vec2 tangentAt(double s) const;
    // The edge holding arc length s (wrapped) and the distance from that edge's start.
    void edgeAt(double s, std::size_t* edge, double* offset) const;
    // Arc length of a place given by edge id and distance along it (the first edge with that
    // id), folded into [0, perimeter); -1 when the piece has no such edge.
    double positionOf(const PatternPiece& piece, const std::string& edgeId, double distance) const;
    double positionOf(const PatternPiece& piece, const PieceNotch& notch) const
    {
        return positionOf(piece, notch.aresta, notch.pos);
    }
    double positionOf(const PatternPiece& piece, const PieceText& text) const
    {
        return positionOf(piece, text.aresta, text.pos);
    }
    // Arc length of the polyline point nearest p; the distance goes to `distance` when given.
    // 0 and 1e300 with fewer than two points.
    double project(core::Vec2 p, double* distance = nullptr) const;
};

ContourPath contourPath(const PatternPiece& piece);

// A rigid motion: rotate about the origin by `angle` (radians, counter-clockwise with y up),
// then add (dx, dy).
struct RigidMove
{
    double angle = 0.0;
    double dx = 0.0;
    double dy = 0.0;

    core::Vec2 apply(core::Vec2 p) const;
};

} // namespace pattern::pieceops
