// Reshaping lines of a draft: joining the two lines that meet at a point into one fitted cubic,
// smoothing the kink where two lines meet, and setting a line to a typed length.
//
// The conventions of line_construction.h hold: the draft is changed in place, a refusal writes
// a Portuguese message into the optional `message`, returns false and leaves the draft as it
// was (joinLines has one late failure, described there). Lengths in millimetres.
#pragma once

#include <string>

#include "pattern/draft.h"

namespace pattern {

// One line at a point: atEnd is true when the point is the line's end b, false for its start a.
struct LineEnd
{
    int line = -1;
    bool atEnd = false;
};

// The two lines that start or end at the point, in the draft's order; refused unless there are
// exactly two. Either pointer may be null. Changes nothing.
[[nodiscard]] bool jointAt(const Draft& draft, int pointId, LineEnd* first, LineEnd* second,
                           std::string* message = nullptr);

// Replaces the two lines at the point by one cubic from the first one's far end to the second
// one's, fitted by least squares to 65 arc-length samples of both (always a curve, also from two
// straight lines); the point goes when nothing else uses it. Keeps partial changes in one
// degenerate case: when the far ends, re-created after the removal, fall onto one point, the two
// lines are gone and false is returned without a message.
[[nodiscard]] bool joinLines(Draft& draft, int pointId, std::string* message = nullptr);

// Turns the controls at the point of the curve(s) meeting there onto one direction, each keeping
// its arm length; a straight line keeps its direction and the curve follows it. No point moves.
[[nodiscard]] bool smoothPoint(Draft& draft, int pointId, std::string* message = nullptr);

// Length modes of setLineLength.
enum LengthMode : int {
    KeepEnds = 0,   // curves only: the ends stay and the curve bends
    StretchEnd = 1, // the start stays
    StretchBoth = 2 // the middle of the chord stays
};

// Brings the line to `length` (above 0.01 mm) in the given mode. Moved ends take the lines that
// share them along (Draft::movePoint). False without a message for a mode outside 0 … 2.
[[nodiscard]] bool setLineLength(Draft& draft, int lineId, double length, int mode,
                                 std::string* message = nullptr);

} // namespace pattern
