// The drafting tools that are objects of their own, one line each: a new tool is its file plus
// its line here. The canvas builds one of each and looks the current one up by its id.
#pragma once

#include <memory>
#include <vector>

#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

#define TALVORA_DRAFTING_TOOLS(TOOL)                                                           \
    TOOL(Line)                                                                                 \
    TOOL(Curve)                                                                                \
    TOOL(Measure)                                                                              \
    TOOL(Rectangle)                                                                            \
    TOOL(Circle)                                                                               \
    TOOL(Arc)                                                                                  \
    TOOL(PointByCoord)                                                                         \
    TOOL(Trim)                                                                                 \
    TOOL(Parallel)                                                                             \
    TOOL(PointOnLine)                                                                          \
    TOOL(Square)                                                                               \
    TOOL(Extend)                                                                               \
    TOOL(Corner)                                                                               \
    TOOL(Dimension)                                                                            \
    TOOL(Piece)                                                                                \
    TOOL(SplitPiece)                                                                           \
    TOOL(JoinPieces)                                                                           \
    TOOL(Fan)                                                                                  \
    TOOL(Dart)                                                                                 \
    TOOL(Pleat)                                                                                \
    TOOL(InnerDart)                                                                            \
    TOOL(Grade)                                                                                \
    TOOL(Select)                                                                               \
    TOOL(Notch)                                                                                \
    TOOL(SeamAllowance)                                                                        \
    TOOL(Hem)                                                                                  \
    TOOL(TextNotch)                                                                            \
    TOOL(CompareMeasures)                                                                      \
    TOOL(WalkPiece)

#define TALVORA_DECLARE_DRAFTING_TOOL(NAME) std::unique_ptr<DraftingTool> make##NAME##Tool();
TALVORA_DRAFTING_TOOLS(TALVORA_DECLARE_DRAFTING_TOOL)
#undef TALVORA_DECLARE_DRAFTING_TOOL

// One fresh tool of each listed kind.
std::vector<std::unique_ptr<DraftingTool>> makeDraftingTools();

} // namespace drafting
