// The ids of the drawn icons (ui/foundation/icons.h), in a header of its own without Qt and
// below the widgets, beside the view code both canvases share: the action tables of the
// libraries that link no widgets (the pattern page's, in ui/pattern/model) name their icons by
// these ids, and the window turns them into icons with icons::make.
//
// The list below gives each icon its id, by its place (New is 0), and its name (icons::names,
// under which one image per icon is written). The seam-link icon comes after the list: it is
// drawn, but has no name.
#pragma once

namespace icons {

// Keeps the icons in one list, a macro that applies the macro it is given to each entry, so that
// the enum below and any other table expanded from it hold the same names in the same order. A
// row's place becomes its number: Open is 1, Unused 22, and Photo, the last of the 64 rows, 63.
// Inserting, removing or moving a row therefore renumbers the icons behind it. A remark within the
// list has to be a block comment, because continued lines are joined before comments are dropped,
// and a line comment would swallow the rest of the list.
#define TALVORA_ICONS(ICON)                                                                        \
    ICON(New)                                                                                      \
    ICON(Open)                                                                                     \
    ICON(Save)                                                                                     \
    ICON(Import)                                                                                   \
    ICON(AutoNest)                                                                                 \
    ICON(Export)                                                                                   \
    ICON(Print)                                                                                    \
    ICON(Properties)                                                                               \
    ICON(SplitFabric)                                                                              \
    ICON(Park)                                                                                     \
    ICON(Restore)                                                                                  \
    ICON(Fit)                                                                                      \
    ICON(Magnet)                                                                                   \
    ICON(Undo)                                                                                     \
    ICON(Redo)                                                                                     \
    ICON(Rotate)                                                                                   \
    ICON(Mirror)                                                                                   \
    ICON(PushLeft)                                                                                 \
    ICON(PushRight)                                                                                \
    ICON(PushUp)                                                                                   \
    ICON(PushDown)                                                                                 \
    ICON(Remove)                                                                                   \
    ICON(Unused) /* draws nothing */                                                               \
    ICON(Widths)                                                                                   \
    ICON(Queue)                                                                                    \
    ICON(Select)                                                                                   \
    ICON(Line)                                                                                     \
    ICON(Curve)                                                                                    \
    ICON(Measure)                                                                                  \
    ICON(Piece)                                                                                    \
    ICON(Notch)                                                                                    \
    ICON(Rect)                                                                                     \
    ICON(Parallel)                                                                                 \
    ICON(PointOn)                                                                                  \
    ICON(Perp)                                                                                     \
    ICON(Arc)                                                                                      \
    ICON(Trim)                                                                                     \
    ICON(Extend)                                                                                   \
    ICON(Corner)                                                                                   \
    ICON(CoordPoint)                                                                               \
    ICON(Circle)                                                                                   \
    ICON(SendMarker)                                                                               \
    ICON(MoldList)                                                                                 \
    ICON(SplitPiece)                                                                               \
    ICON(JoinPieces)                                                                               \
    ICON(Spread)                                                                                   \
    ICON(MoveDart)                                                                                 \
    ICON(WalkPiece)                                                                                \
    ICON(CompareLen)                                                                               \
    ICON(Grade)                                                                                    \
    ICON(Sizes)                                                                                    \
    ICON(ShowSizes)                                                                                \
    ICON(SeamTool)                                                                                 \
    ICON(HemTool)                                                                                  \
    ICON(TextNotch)                                                                                \
    ICON(ShowMenu)                                                                                 \
    ICON(Opposite)                                                                                 \
    ICON(Pleat)                                                                                    \
    ICON(InnerDart)                                                                                \
    ICON(Dimension)                                                                                \
    ICON(Paste)                                                                                    \
    ICON(Copy)                                                                                     \
    ICON(Cut)                                                                                      \
    ICON(Photo)

// No enumerator has a value of its own, so they count up from 0 without gaps, and SeamLinks,
// straight after Photo, is 64. SeamLinks has to stay last, because kIconCount is reckoned from it
// and an id added behind it would fall outside the count. Unused holds a number like the others:
// dropping it would move Widths from 23 to 22 and shift each later id with it. The enum is scoped,
// so common names such as Line, Select or Copy stay out of the namespace, and using an id as an
// index takes a static_cast.
enum class Id : int {
// Turns one row into one enumerator: ICON(Open) becomes "Open" and a comma. The comma belongs here
// because the rows of the list have no separator between them, and the one after Photo is what
// lets SeamLinks follow. Macros ignore namespaces, so this helper is undefined as soon as it has
// been used, while TALVORA_ICONS stays defined for files that expand the list with a row macro of
// their own.
#define TALVORA_ICON_ID(NAME) NAME,
    // The row macro is passed by its bare name and expands only once the list puts a parenthesised
    // name behind it. No comma may follow this line, since the expansion already ends in one.
    TALVORA_ICONS(TALVORA_ICON_ID)
#undef TALVORA_ICON_ID
    // Drawn, under no name.
    SeamLinks,
};

// The ids run from 0 without gaps, so the last one plus 1 is their number: 64 + 1 = 65, the size
// an array indexed by Id needs. That is one more than the list has rows, so a loop over the named
// icons has to stop before SeamLinks.
inline constexpr int kIconCount = static_cast<int>(Id::SeamLinks) + 1;

} // namespace icons
