// What the piece builder takes and gives: the reading options chosen by the user, the unit of
// a drawing, and the built pieces of one file with the builder's decisions and report.
//
// Lengths are millimetres; outlines are closed implicitly (the first point is not repeated),
// centred on their bounding box and turned so that the grain runs along X. Report lines are
// Portuguese sentences in UTF-8. Plain values: made on one thread, moved where they are needed.
#pragma once

#include "core/geometry/line_kind.h"
#include "core/geometry/vec2.h"

#include <string>
#include <vector>

namespace core::importer {

// The unit of a drawing as the user chose it; Auto lets the builder decide.
enum ImportUnit : int {
    Auto = 0,
    Millimetre = 1,
    Centimetre = 2,
    Metre = 3,
    Inch = 4,
};

// "auto", "mm", "cm", "m", "pol"; "auto" for any other value.
const char* unitName(ImportUnit unit);

// Millimetres per drawing unit: 1, 10, 1000, 25.4; 0 for Auto and any other value (no factor).
double unitMmFactor(ImportUnit unit);

// What a piece without grain line in the file is taken to have, the values of
// ImportOptions::grainRule: the grain runs vertically in the drawing (the piece turns by -90
// degrees), it runs horizontally, or the piece is kept as drawn (the last two differ only in
// the report).
enum GrainRule : int {
    GrainVertical = 0,
    GrainHorizontal = 1,
    GrainAsDrawn = 2,
};

// Reading options. The defaults are those of every import made without the import dialog
// (the command line, the pattern page, the headless report).
struct ImportOptions
{
    // A piece without grain line in the file: a GrainRule.
    int grainRule = GrainVertical;
    ImportUnit unit = Auto;
    // Contours whose larger box side is below this many millimetres are dropped as noise.
    double noiseMm = 20.0;
    // Negate every Y read from the drawing.
    bool flipY = true;
    // Names of the sizes of a detected grade, smallest first (index = the contour's
    // gradeIndex); empty and missing entries fall back to numbers.
    std::vector<std::string> gradeSizeNames;
};

// One built piece.
struct ImportedPiece
{
    std::string name;  // never empty after a build
    std::string size;  // empty: no size found
    std::string style; // style (model) name read from the texts; empty: none
    // Pieces per garment: at least 1, or 0 when the file says 0 (a mold kept but not cut).
    int quantity = 1;
    bool grainFromFile = false;
    std::vector<Vec2> outline; // mm, centred on its box
    int internalCount = 0;
    // Internal lines in mm in the piece's frame; closed ones repeat their first point.
    std::vector<std::vector<Vec2>> internals;
    // The kind of each internal line, as the file's layers tell it (Unknown where they do not).
    std::vector<LineKind> internalKinds;
    // Shared by the outlines of one piece in all sizes of a detected grade; -1: none.
    int gradeGroup = -1;
    // Radians (counter-clockwise, after the y flip) the piece was turned by to lay its grain
    // along X, so that a reader can stand it as it was drawn.
    double turn = 0.0;
    // Of the quantity, the copies per garment cut mirrored, where the file tells the side of
    // every copy: the ASTM "Quantity: n,m" (n + m pieces, m of them mirrored), or a plot, which
    // draws each copy as it lies (the first copy's side or its mirror image); -1 where it does
    // not, and the import's pair option decides.
    int mirroredCopies = -1;
    // Garments of the piece's style and size that the file holds (a plotted marker of two
    // garments of a size draws each of its pieces twice); the quantity is for one of them.
    int garments = 1;
};

// The builder's result for one drawing.
struct ImportResult
{
    std::vector<ImportedPiece> pieces; // largest area first, copies merged
    double mmPerUnit = 1.0;
    // A unitName, a header unit name of the file, or "mm" when millimetres were assumed.
    std::string unitName;
    // Millimetres were assumed: no usable unit in the file, or an implausible one.
    bool unitAssumed = false;
    int closedContours = 0;   // closed contours of the drawing, all of them
    int noiseContours = 0;    // dropped as too small or without area
    int internalContours = 0; // closed contours taken as internal lines
    std::vector<std::string> report;
};

} // namespace core::importer
