// The makers of the drafting tools, one per line of the tool list (model/draft_tool.h), each in
// its tool's file: a new tool is its file plus its line in that list. The canvas builds one of
// each and looks the current one up by its id.
#pragma once

#include <memory>
#include <vector>

#include "ui/drafting/tools/drafting_tool.h"

namespace drafting {

#define TALVORA_DECLARE_DRAFTING_TOOL(NAME, ...) std::unique_ptr<DraftingTool> make##NAME##Tool();
TALVORA_DRAFTING_TOOLS(TALVORA_DECLARE_DRAFTING_TOOL)
#undef TALVORA_DECLARE_DRAFTING_TOOL

// One fresh tool of each listed kind, at the index of its id.
std::vector<std::unique_ptr<DraftingTool>> makeDraftingTools();

} // namespace drafting
