#include "ui/drafting/tools/tool_list.h"

namespace drafting {

std::vector<std::unique_ptr<DraftingTool>> makeDraftingTools()
{
    std::vector<std::unique_ptr<DraftingTool>> tools;
#define TALVORA_MAKE_DRAFTING_TOOL(NAME) tools.push_back(make##NAME##Tool());
    TALVORA_DRAFTING_TOOLS(TALVORA_MAKE_DRAFTING_TOOL)
#undef TALVORA_MAKE_DRAFTING_TOOL
    return tools;
}

} // namespace drafting
