// One piece copy laid in a marker: its contour in its own coordinates, its place on the fabric
// (PieceState) and the outline derived from the two.
//
// Own coordinates are millimetres, the contour centred on its own bounding box by whoever
// creates the piece. On the fabric x runs along the length and y across the width; the state's
// (x, y) is where the own origin lands. A plain value record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "core/geometry/vec2.h"

// Position and orientation of a piece copy. Equal when x, y and angle compare equal as doubles
// (a NaN never does) and the three flags are equal.
struct PieceState
{
    double x = 0;          // mm
    double y = 0;          // mm
    bool rot180 = false;   // turned half a turn about the own origin
    bool mirrored = false; // mirrored in its own x
    double angle = 0;      // degrees, counter-clockwise
    bool fixed = false;    // kept in place by nesting
    friend bool operator==(const PieceState&, const PieceState&) = default;
};

struct MarkerPiece
{
    int32_t index = 0;  // position in the owning vector
    std::string name;   // display name
    std::string piece;  // piece name (FRENTE, MANGA, ...)
    std::string size;   // may be empty
    std::string model;  // garment name
    int32_t copy = 0;   // 1-based number among copies of the same model, piece and size
    int32_t copies = 0; // number of such copies in the marker
    std::vector<core::Vec2> contour;                // closed implicitly, own coordinates
    std::vector<std::vector<core::Vec2>> internals; // internal lines, own coordinates
    PieceState state;
    std::vector<uint32_t> triangles; // vertex index triples for drawing; empty = not prepared
    core::Vec2 labelAnchor;
    std::vector<core::Vec2> grainArrow;
    bool tall = false;
    std::vector<core::Vec2> outline; // contour mapped by state into marker coordinates
    core::geom::Bounds bounds;       // box of outline; empty before the first update
    double area = 0;                 // |signed area| of contour, mm²

    MarkerPiece() = default;
    MarkerPiece(const MarkerPiece&) = default;
    MarkerPiece& operator=(const MarkerPiece&) = default;
    MarkerPiece& operator=(MarkerPiece&&) noexcept = default;
    // Moves every field and leaves the source as a default piece.
    MarkerPiece(MarkerPiece&& other) noexcept;

    // Recomputes outline, bounds and area from contour and state: each own point is mirrored
    // (x negated) when `mirrored`, turned (both negated) when `rot180`, rotated
    // counter-clockwise by `angle` degrees when it is not 0, then moved by (x, y).
    void updateOutline();
};
