// The raw drawing: what every foreign pattern reader (DXF, HP-GL/PLT, ISO Faca) produces before
// anything is known about pieces, sizes or quantities. Closed outlines, open lines and texts keep
// the layer and block-instance path they came from; the counters and remarks feed the import
// report. Interpreting the drawing (names, sizes, unit scale, flipping Y) is the piece builder's
// job, never a reader's.
//
// Coordinates: DXF drawings keep the file's own coordinates and units (`headerUnit` says which);
// plotter and ISO Faca drawings are already in millimetres. The Y axis is the file's.
//
// Invariants after a successful read: every contour is `closed` with at least two points (three
// for chained, plotter and ISO Faca outlines) and does not repeat its first point at the end;
// every open line has `closed` false and at least two points; texts are UTF-8, while layer and
// block names are the file's bytes.
//
// A plain value: one reader fills it on one thread, then its owner moves it where it needs it.
#pragma once

#include "core/geometry/vec2.h"

#include <map>
#include <string>
#include <vector>

namespace core::dxf {

// One polyline of the drawing, used for closed outlines and for open lines alike.
struct Contour
{
    std::vector<Vec2> points;
    bool closed = false;
    std::string layer;
    // Block-instance path: empty outside blocks; otherwise the top-level INSERT's block name,
    // "#" and the 1-based count of top-level INSERTs of that name (FRENTE#2). Geometry of nested
    // INSERTs keeps the path of its top-level INSERT.
    std::string block;
    // Set by the plotter reader's grade detection; -1 when the outline is not in a size nest.
    int gradeGroup = -1;
    int gradeIndex = -1;
};

// One text, with its insertion point in the contours' coordinates (block transforms applied).
struct Text
{
    Vec2 position;
    std::string text; // UTF-8, formatting codes removed, surrounding white space trimmed
    std::string layer;
    std::string block; // as for Contour::block
};

// A POINT of the drawing at its place (block transforms applied), with its block path.
struct PointMark
{
    Vec2 position;
    std::string block; // as for Contour::block
};

struct File
{
    std::string version; // DXF $ACADVER as written; "HP-GL" or "HP-GL/2" for plotter files
    int headerUnit = -1; // $INSUNITS code; -1: none declared; 4 (mm) for plotter and ISO Faca
    std::vector<Contour> contours;
    std::vector<Text> texts;
    std::vector<Contour> openLines;
    // DXF: entities processed by kind as written ("LINE", "INSERT", ...), block contents counted
    // at each expansion. ISO Faca: "PECA" with the number of contours.
    std::map<std::string, int> entityCounts;
    // What the DXF reader skipped or could not handle, by short description, with how often.
    std::map<std::string, int> problems;
    bool aama = false;       // the DXF follows the AAMA/ASTM piece-block convention
    int chainedContours = 0; // DXF: closed contours assembled from open strokes
    int looseOpenLines = 0;  // DXF: open lines left by chaining outside any block instance
    int blockOpenLines = 0;  // DXF: open lines left by chaining inside a block instance
    int drillHoles = 0;      // DXF: POINTs on layer 13, the drill holes of AAMA files (not read)
    // DXF: POINTs on layer 4, the notches of AAMA files, each where its notch meets the outline.
    std::vector<PointMark> notchPoints;
    // "DXF", "PLT (HP-GL)", "PLT (HP-GL/2)" or "ISO Faca (M14/M15)".
    std::string formatTag = "DXF";
    double fabricWidth = 0.0;       // mm; 0: the file gives none
    int gradeCount = 0;             // sizes found by the plotter reader's grade detection
    std::vector<std::string> notes; // one UTF-8 sentence each, for the import report
    // Signs of a file cut short. `missingEnd`: the code(s) its format ends a file with, when it
    // ends without one ("M0", "SP0, PG ou IN", "EOF"); empty when the file has its end.
    // `unfinished`: what the file begins and does not finish, one short name each (the block
    // "N4", where a plotter's pen path breaks off, a DXF block or polyline); such outlines are
    // left out of `contours`, never closed by a line the file does not draw.
    std::string missingEnd;
    std::vector<std::string> unfinished;
};

// Whether the file shows that it was cut short.
bool damaged(const File& drawing);

// Name of a $INSUNITS code for the user: -1 "não informada", 0 "sem unidade", 1 "polegadas",
// 2 "pés", 4 "mm", 5 "cm", 6 "metros", any other "outra".
const char* insUnitsName(int code);

// Millimetres per unit of a $INSUNITS code (1 → 25.4, 2 → 304.8, 4 → 1, 5 → 10, 6 → 1000);
// 0 for a code without a factor (-1, 0 and the unknown ones).
double insUnitsToMm(int code);

} // namespace core::dxf
