// The panel settings of the drawing tools that draw shapes of a given size: what the next
// rectangle, circle or parallel line is. Lengths in millimetres.
#pragma once

namespace drafting {

struct RectangleOptions
{
    double width = 500; // mm
    double height = 500;
    bool fixed = true;    // the click draws this size rather than a second corner
    bool asPiece = false; // the rectangle's region becomes a piece
};

struct CircleOptions
{
    double radius = 100; // mm
    bool fixed = true;
    bool asPiece = false;
};

struct ParallelOptions
{
    double distance = 10; // mm
    bool auxiliary = false;
};

} // namespace drafting
