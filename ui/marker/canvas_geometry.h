// The vertex data the marker canvas hands to GL, built on the CPU: the coloured line and fill
// vertices of the pieces with one contiguous range per piece, and the plain vertices of the
// fabric (area, grid, stripe lines, border) for the visible part of the view. No GL here.
//
// A coloured vertex is five floats (x, y in marker millimetres, then r, g, b in 0..1); a plain
// vertex is two floats (x, y). Lines are vertex pairs (GL_LINES), fills vertex triples
// (GL_TRIANGLES).
#pragma once

#include <QColor>

#include <vector>

#include "core/geometry/geom.h"

class Document;
struct CanvasView;
struct MarkerPiece;
struct StripeRepeat;

inline constexpr int kColouredVertexFloats = 5;
inline constexpr int kPlainVertexFloats = 2;

// Appends piece p in colour c: its outline edges (the closing one included), grain-arrow
// segments and internal lines to `lines` in 0.3 x c, its triangles to `fills` in c. The outline
// and triangles are the placed ones; grain arrow and internal lines are mapped with the
// piece's state, the internal lines cut at the outline (MarkerPiece::shownInternals).
void appendPieceGeometry(const MarkerPiece& p, QColor c, std::vector<float>& lines,
                         std::vector<float>& fills);

// Where each piece's vertices lie in the two piece buffers, in piece order and contiguous:
// piece i's range ends where piece i + 1's begins. Counts are vertices, not floats.
struct PieceRanges
{
    std::vector<int> lineFirst;
    std::vector<int> lineCount;
    std::vector<int> fillFirst;
    std::vector<int> fillCount;
    int lineTotal = 0;
    int fillTotal = 0;

    int size() const { return static_cast<int>(lineFirst.size()); }
    bool contains(int i) const { return i >= 0 && i < size(); }
};

// Every piece of d in its size colour, with its ranges; the arrays are reused.
void buildMarkerGeometry(const Document& d, std::vector<float>& lines, std::vector<float>& fills,
                         PieceRanges& ranges);

// The fabric length the canvas draws: `displayLength` when it is 0 or more, else the used
// length; a marker with pieces (or suppressed copies) but no used length shows
// max(length bound, 1000) mm.
double drawnFabricLength(const Document& d, double displayLength);

// The grid spacing at `scale` px/mm: the first of 10, 50, 100, 500, 1000, 5000 and 10000 mm that
// is at least 14 pixels on screen, else 10000.
double gridStep(double scale);

struct FabricGeometry
{
    struct Range
    {
        int first = 0; // vertices
        int count = 0;
    };
    std::vector<float> vertices; // plain vertices
    Range area;                  // two triangles over [0, L] x [0, W], or none
    Range grid;                  // lines
    Range stripes;               // lines
    Range border;                // four sides, or none
};

// The fabric [0, length] x [0, width] as seen through `view`: the area and border when the
// length is above 0; grid and stripe lines only over the visible part of the fabric, stripes
// only where their repeat is above 0.5 mm and at least 4 pixels on screen.
void buildFabricGeometry(double length, double width, const CanvasView& view,
                         const StripeRepeat& stripes, FabricGeometry& out);
