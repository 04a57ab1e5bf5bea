// One piece copy laid in a marker: its contour in its own coordinates, its place on the fabric
// (PieceState), the outline derived from the two, and the decorations prepared once per contour
// for drawing and plotting (triangles, label anchor, grain arrow, label lines).
//
// Own coordinates are millimetres, the contour centred on its own bounding box by whoever
// creates the piece. On the fabric x runs along the length and y across the width; the state's
// (x, y) is where the own origin lands, so turns and mirrors happen about the box centre.
// A plain value record; nothing here fails or depends on a thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/geometry/geom.h"
#include "core/geometry/line_kind.h"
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
    // The kind of each internal line, by index; a line without an entry is of unknown kind.
    std::vector<core::LineKind> internalKinds{};
    PieceState state;
    std::vector<uint32_t> triangles;    // vertex index triples for drawing; empty = not prepared
    core::Vec2 labelAnchor;             // label centre inside the contour, own coordinates
    std::vector<core::Vec2> grainArrow; // 5 segments as point pairs: shaft, then the two heads
    bool tall = false;                  // box height above 1.8 x its width: label runs along y
    std::vector<core::Vec2> outline;    // contour mapped by state into marker coordinates
    core::geom::Bounds bounds;          // box of outline; empty before the first update
    double area = 0;                    // |signed area| of contour, mm²

    MarkerPiece() = default;
    MarkerPiece(const MarkerPiece&) = default;
    MarkerPiece& operator=(const MarkerPiece&) = default;
    MarkerPiece& operator=(MarkerPiece&&) noexcept = default;
    // Moves every field and leaves the source as a default piece.
    MarkerPiece(MarkerPiece&& other) noexcept;

    // Marker position of an own point under the current state: mirrored (x negated) when
    // `mirrored`, turned (both negated) when `rot180`, rotated counter-clockwise by `angle`
    // degrees when it is not 0, then moved by (x, y).
    core::Vec2 mapPoint(core::Vec2 own) const;
    // Recomputes outline (every contour point through mapPoint, storage reused), bounds and
    // area (of the own contour). Call after any change of contour or state.
    void updateOutline();
    // Recomputes triangles and the grain arrow and, for a contour of at least three points, the
    // label anchor and `tall`. Independent of the state: call once after the contour is set.
    void prepareShape();
    // name = piece, then " · " and the size when there is one, then " (copy/copies)" when
    // copies is above 1.
    void updateName();

    // The kind of internal line i (Unknown when it has none).
    core::LineKind internalKind(size_t i) const;
    // Appends an internal line (own coordinates) of the given kind, e.g. the fold line of a piece
    // opened from its half: addInternal(centreLine, core::LineKind::Fold).
    void addInternal(std::vector<core::Vec2> line, core::LineKind kind);

    // The internal lines cut to their parts within the contour (own coordinates), as the canvas
    // and the printed page draw them: files carry lines that run past the outline.
    std::vector<std::vector<core::Vec2>> shownInternals() const;

    // The full label: the piece name (or `name` when it is empty), "TAM <size>" when there is a
    // size, and the model with "copy/copies" when there are several copies (when not empty).
    std::vector<std::string> labelLines() const;
    // The label lines that fit the piece for a text height of `textHeight` mm (byte lengths
    // count as text lengths): one line when the lines do not fit across, otherwise the lines
    // with a model line too long for the piece shortened to the copy number.
    std::vector<std::string> fitLabelLines(double textHeight) const;
};
