// The ids of the drawn icons (ui/foundation/icons.h), in a header of its own without Qt and
// below the widgets, beside the view code both canvases share: the action tables of the
// libraries that link no widgets (the pattern page's, in ui/pattern/model) name their icons by
// these ids, and the window turns them into icons with icons::make.
#pragma once

namespace icons {

enum class Id : int {
    New = 0,
    Open = 1,
    Save = 2,
    Import = 3,
    AutoNest = 4,
    Export = 5,
    Print = 6,
    Properties = 7,
    SplitFabric = 8,
    Park = 9,
    Restore = 10,
    Fit = 11,
    Magnet = 12,
    Undo = 13,
    Redo = 14,
    Rotate = 15,
    Mirror = 16,
    PushLeft = 17,
    PushRight = 18,
    PushUp = 19,
    PushDown = 20,
    Remove = 21,
    Unused = 22, // draws nothing
    Widths = 23,
    Queue = 24,
    Select = 25,
    Line = 26,
    Curve = 27,
    Measure = 28,
    Piece = 29,
    Notch = 30,
    Rect = 31,
    Parallel = 32,
    PointOn = 33,
    Perp = 34,
    Arc = 35,
    Trim = 36,
    Extend = 37,
    Corner = 38,
    CoordPoint = 39,
    Circle = 40,
    SendMarker = 41,
    MoldList = 42,
    SplitPiece = 43,
    JoinPieces = 44,
    Spread = 45,
    MoveDart = 46,
    WalkPiece = 47,
    CompareLen = 48,
    Grade = 49,
    Sizes = 50,
    ShowSizes = 51,
    SeamTool = 52,
    HemTool = 53,
    TextNotch = 54,
    ShowMenu = 55,
    Opposite = 56,
    Pleat = 57,
    InnerDart = 58,
    Dimension = 59,
    Paste = 60,
    Copy = 61,
    Cut = 62,
    Photo = 63,
    SeamLinks = 64,
};

inline constexpr int kIconCount = 65;

} // namespace icons
