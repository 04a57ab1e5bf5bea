// The commands of the pattern-making page as one table: each of its 62 rows with its stable id
// (its place in the page's action list), text, shortcut, drawn icon, help text and, for the 29
// drafting tools, the canvas tool it chooses; and the five sections that group them in the
// main window's context toolbar, with the fixed file and edit groups around them.
//
// A tool's row is made from its line of the tool list (ui/drafting/model/draft_tool.h): the
// table only says where in the list of actions and in its section each tool stands. A tool the
// table does not place comes after the table's rows and at the end of its section.
//
// The page makes its actions from these rows in id order (1 to 44 in its constructor, 45 to 61
// with the line tool panels, 62 with the piece list, then the tools the table does not place),
// so the table, the palette and the shortcuts never disagree. Plain data; any thread.
#pragma once

#include <QKeySequence>
#include <QString>

#include <vector>

#include "ui/drafting/model/draft_tool.h"

namespace pattern_page {

enum class PageActionId : int {
    NewDraft = 1,
    OpenDraft,
    ImportPieces,
    Save,
    SaveAs,
    Undo,
    Redo,
    Select, // 8
    Line,
    Curve,
    Measure,
    Delete, // 12
    SelectAll,
    Fit,
    Magnet,
    Rectangle, // 16
    Parallel,
    PointOnLine,
    Square,
    Arc,
    Trim,
    Extend,
    Corner,
    Circle,
    SplitPiece, // 25
    JoinPieces,
    Opposite,
    Fan,
    WalkPiece,
    CompareMeasures, // 30
    SeamLinks,
    SeamAllowance,
    Hem,
    TextNotch,
    ShowMenu, // 35
    Grade,
    Sizes,
    ShowSizes,
    Dart,
    PointByCoord, // 40
    Piece,
    Notch,
    ExportPlt,
    SendToMarker, // 44
    Pleat,
    InnerDart,
    Dimension,
    CopyLines,
    CutLines,
    PasteLines, // 50
    InvertSelection,
    ConvertToSeam,
    PieceToLines,
    NotchSeries,
    RetypeNotches, // 55
    DigitizePhoto,
    SeparateSizes,
    GradingRules,
    ModelData,
    RestorePoints, // 60
    RemoveDimensions,
    PieceList, // 62
};

// The rows of the table. The page's actions are these and, after them, one for each tool of the
// tool list that the table does not place (actionCount()).
inline constexpr int kTableRowCount = static_cast<int>(PageActionId::PieceList);
inline constexpr int kConstructorActions = 44; // ids 1 to 44
inline constexpr int kLineToolActions = 17;    // ids 45 to 61

struct ActionRow
{
    PageActionId id;
    const char* text;
    // The platform's standard sequence for a role, or else a fixed one ("Shift+C"); neither
    // for a command without a shortcut.
    QKeySequence::StandardKey standardKey;
    const char* keys;
    int icon;         // icons::Id
    const char* help; // the tooltip's text
    int tool;         // the canvas tool (DraftCanvas::Tool) it chooses, -1 for a command
    bool checkable;
};

// The rows, in id order: the table's, then the tools it does not place; and how many.
const std::vector<ActionRow>& actionRows();
int actionCount();
const ActionRow& actionRow(PageActionId id);
// The rows followed by a row for each tool of the tool list that none of them chooses, in the
// list's order, with the ids that come next.
std::vector<ActionRow> withEveryTool(std::vector<ActionRow> rows);
// The shortcut of a row (empty for none).
QKeySequence shortcutOf(const ActionRow& row);
// The action of canvas tool t, or Select for a tool without one.
PageActionId actionOfTool(int tool);

// The entries of a section or group: an action, or a separator.
struct Entry
{
    bool separator = false;
    PageActionId id = PageActionId::Select;
};
using Entries = std::vector<Entry>;

// In the order of drafting::ToolSection, whose Every stands for all five.
inline constexpr int kSectionCount = 5;
static_assert(static_cast<int>(drafting::ToolSection::Every) == kSectionCount);
// "Traçado", "Moldes", "Acabamento", "Gradação", "Conferir"; their tooltips.
QString sectionName(int section);
QString sectionTooltip(int section);
// The actions of section i (empty outside 0 to 4): those the table places there, then the tools
// of that section that the table does not place.
Entries sectionEntries(int section);
// The first section, from 0 upward, that holds the action; -1 when none does.
int sectionOf(PageActionId id);
// The fixed file group (ending in a separator) and edit group (starting with one).
Entries fileGroup();
Entries editGroup();

} // namespace pattern_page
