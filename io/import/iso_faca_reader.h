// Reader of ISO Faca cutter files (the M14/M15 family that drives knife cutting tables) into the
// raw drawing. A file is a stream of codes separated by '*': a header such as H1, one block
// N1, N2, ... per piece, knife down M14 and up M15, notches M19, and absolute positions X<x>Y<y>
// in tenths of a millimetre, and an end code (M0, M00, M02, M30, or a Q code before it). Each
// block's cut becomes one closed outline on layer "1", each notch a two-point open line on layer
// "PIQUE"; the fabric width is the largest Y. The files carry no piece names or sizes, which a
// note in the drawing says. A file that ends without its end code is marked so in the drawing;
// a block whose knife is still down there, its cut not back at its start, is left out and named
// as unfinished rather than closed by a straight line.
//
// Coordinates come out in millimetres. Codes are read as a stream, so memory follows the pieces
// and not the number of codes; a file whose outlines and notches would pass the reader's budget
// is refused. Reentrant.
#pragma once

#include "io/import/raw_drawing.h"

#include <string>
#include <string_view>

namespace core::iso {

// Resets `drawing` and reads the file's text into it. False with "Arquivo ISO Faca sem peças
// (nenhum N… com contorno)." when no block yields an outline of three points or more.
[[nodiscard]] bool readFaca(const std::string& text, dxf::File& drawing, std::string& error);

// A position token: 'X', the x value, 'Y', the y value (at least four bytes), each a decimal
// number in tenths of a millimetre followed by anything; `point` in millimetres. False when a
// value does not read, is not finite or lies 1e8 mm or more from 0.
bool parseXY(std::string_view token, Vec2& point);

// The reader's state while it walks the codes.
struct FacaState
{
    bool knifeDown = false;
    bool blockOpen = false;
    Vec2 current;      // the last position read, mm
    double maxY = 0.0; // largest Y of all positions, mm
    int notchCount = 0;
    dxf::Contour outline; // of the open block
    std::string block;    // code of the open block ("N4")
    bool ended = false;   // the last code read ends the program (M0, M00, M02, M30 or a Q code)
};

// Stores the open block's outline in the drawing when it has three points or more once a last
// point repeating the first (within 1e-6 mm) is dropped, and starts an empty one.
void finishBlock(FacaState& state, dxf::File& drawing);

} // namespace core::iso
