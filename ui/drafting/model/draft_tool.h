// The drafting tools of the canvas by integer id (the ids are stable: actions, settings and the
// self tests name tools by them). Exactly one tool is current; each works in numbered steps,
// step 0 meaning that nothing is started.
#pragma once

namespace drafting {

enum class DraftTool : int {
    Select = 0,
    Line = 1,
    Curve = 2,
    Measure = 3,
    Piece = 4,
    Notch = 5,
    Rectangle = 6,
    Parallel = 7,
    PointOnLine = 8,
    Square = 9,
    Arc = 10,
    Trim = 11,
    Extend = 12,
    Corner = 13,
    PointByCoord = 14,
    Circle = 15,
    SplitPiece = 16,
    JoinPieces = 17,
    Fan = 18,
    Dart = 19,
    WalkPiece = 20,
    CompareMeasures = 21,
    Grade = 22,
    SeamAllowance = 23,
    Hem = 24,
    TextNotch = 25,
    Pleat = 26,
    InnerDart = 27,
    Dimension = 28,
};

inline constexpr int kDraftToolCount = 29;

} // namespace drafting
