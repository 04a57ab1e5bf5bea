// One pattern piece as the technical sheet keeps it: the piece's data, its outlines and lines in
// the draft's own frame, and its measures in every size of the draft. A plain value made by the
// pattern-making page from the current draft and kept in the technical-sheet file.
//
// Millimetres, y up, as the draft keeps them.
#pragma once

#include "core/geometry/vec2.h"

#include <map>
#include <string>
#include <vector>

// The measures of one piece in one size, all on its seam line.
struct PieceMeasures
{
    double height = 0;    // extent along y, mm
    double width = 0;     // extent along x, mm
    double perimeter = 0; // closed perimeter, mm
    double area = 0;      // absolute area, mm²
};

// One seam allowance that sewn edges of a mould carry: its value, whether those edges are hems
// (a hem of a width above 0), and how many edges carry it.
struct MouldAllowance
{
    double margem = 0; // mm
    bool barra = false;
    int lados = 0;
};

// A segment from a to b.
struct MouldSegment
{
    core::Vec2 a;
    core::Vec2 b;
};

struct TechSheetMould
{
    std::string id;                  // the piece's id ("m<N>")
    std::string nome;                // the piece's name (UTF-8)
    int tecido = 1;                  // fabric number
    int porPeca = 1;                 // pieces per garment, at least 1 (not doubled for pairs)
    bool par = false;                // cut as a mirrored pair
    double margem = 0;               // the piece's seam allowance, mm
    // The allowances its sewn edges carry, one entry per value and hem, by hem then value;
    // empty when not known (sheets written before they were kept).
    std::vector<MouldAllowance> margens;
    std::vector<core::Vec2> corte;   // cut outline, closed implicitly
    std::vector<core::Vec2> costura; // seam line
    std::vector<std::vector<core::Vec2>> linhas;  // marks, inner lines, fold axis; open
    MouldSegment fio;                             // the grain line, as stored in the piece
    bool hasGrain = false;                        // the grain line is longer than 1e-6 mm
    bool straightGrain = true;                    // the grain mode is straight ("reto")
    bool vies = false; // the grain mode is the bias ("vies45"): the piece's axes lie at 45° to it
    bool openFold = false;                        // the piece was opened on its fold
    bool naDobra = false;                         // kept as the half, cut on its fold edge
    MouldSegment foldAxis;                        // the fold axis of an opened piece
    std::map<std::string, PieceMeasures> medidas; // by size name
};
