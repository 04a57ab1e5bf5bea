// What an internal line of a pattern piece is, where the one who made it knows: a line drawn on
// the piece, a notch mark, a hole cut out of it, the fold (centre) line about which a half
// piece was opened, or the seam line inside the cut line of a piece with seam allowance. The
// pattern import, the marker's pieces and molds and the plotter and cutter writers share it; the
// writers put each kind where a cutting room expects it (a drawn line is never cut as a hole or a
// notch).
//
// A piece keeps its lines and their kinds in two vectors side by side; the kinds may be shorter
// than the lines (or empty), and every line without an entry is of unknown kind. So code that
// fills the lines alone, and files written before kinds existed, keep their meaning: a line of
// unknown kind is judged by its shape, as before.
//
// Plain values and pure functions, any thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/geometry/vec2.h"

namespace core {

enum class LineKind : std::uint8_t {
    Unknown = 0, // not known (old files, plotter and cutter imports): judged by its shape
    Drawn,       // drawn on the piece: pocket place, dart, seam or placement line
    Notch,       // a notch mark, from the outline inwards
    CutOut,      // a hole cut out of the piece
    Fold,        // the fold or centre line of a piece opened from its half
    Seam,        // the seam line of a piece cut with seam allowance (closed); plotted dashed
};

// The kind of line i: kinds[i], Unknown when kinds has no entry for it.
LineKind lineKindAt(const std::vector<LineKind>& kinds, std::size_t i);

// Appends a line and its kind; lines added before without a kind get Unknown first, so that
// the kinds stay beside their lines.
void addLine(std::vector<std::vector<Vec2>>& lines, std::vector<LineKind>& kinds,
             std::vector<Vec2> line, LineKind kind);

// The name of a kind in files: "" for Unknown, then "linha", "pique", "recorte", "dobra",
// "costura".
const char* lineKindKey(LineKind kind);
// The kind of a file name; Unknown for "" and for any name it does not know.
LineKind lineKindFromKey(std::string_view key);

} // namespace core
