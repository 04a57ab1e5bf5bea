// The drafting tools of the canvas by integer id (the ids are stable: actions, settings and the
// self tests name tools by them). Exactly one tool is current; each works in numbered steps,
// step 0 meaning that nothing is started.
//
// The list below gives each tool its id, by its place (Select is 0): a new tool goes at the end,
// with its file in ui/drafting/tools, which the list names too (tool_list.h).
#pragma once

namespace drafting {

#define TALVORA_DRAFTING_TOOLS(TOOL)                                                               \
    TOOL(Select)                                                                                   \
    TOOL(Line)                                                                                     \
    TOOL(Curve)                                                                                    \
    TOOL(Measure)                                                                                  \
    TOOL(Piece)                                                                                    \
    TOOL(Notch)                                                                                    \
    TOOL(Rectangle)                                                                                \
    TOOL(Parallel)                                                                                 \
    TOOL(PointOnLine)                                                                              \
    TOOL(Square)                                                                                   \
    TOOL(Arc)                                                                                      \
    TOOL(Trim)                                                                                     \
    TOOL(Extend)                                                                                   \
    TOOL(Corner)                                                                                   \
    TOOL(PointByCoord)                                                                             \
    TOOL(Circle)                                                                                   \
    TOOL(SplitPiece)                                                                               \
    TOOL(JoinPieces)                                                                               \
    TOOL(Fan)                                                                                      \
    TOOL(Dart)                                                                                     \
    TOOL(WalkPiece)                                                                                \
    TOOL(CompareMeasures)                                                                          \
    TOOL(Grade)                                                                                    \
    TOOL(SeamAllowance)                                                                            \
    TOOL(Hem)                                                                                      \
    TOOL(TextNotch)                                                                                \
    TOOL(Pleat)                                                                                    \
    TOOL(InnerDart)                                                                                \
    TOOL(Dimension)

enum class DraftTool : int {
#define TALVORA_DRAFT_TOOL_ID(NAME) NAME,
    TALVORA_DRAFTING_TOOLS(TALVORA_DRAFT_TOOL_ID)
#undef TALVORA_DRAFT_TOOL_ID
};

#define TALVORA_COUNT_DRAFT_TOOL(NAME) +1
inline constexpr int kDraftToolCount = 0 TALVORA_DRAFTING_TOOLS(TALVORA_COUNT_DRAFT_TOOL);
#undef TALVORA_COUNT_DRAFT_TOOL

} // namespace drafting
