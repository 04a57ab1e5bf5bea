/*
 * Builds the table of tools by expanding the tool list into one block per name, which calls that
 * name's maker and stores the tool at the index of its id.
 */
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

std::vector<std::unique_ptr<DraftingTool>> makeDraftingTools()
{
    // The slots start out null and are filled by id, so the order of the list doesn't matter.
    std::vector<std::unique_ptr<DraftingTool>> tools(kDraftToolCount);
#define TALVORA_MAKE_DRAFTING_TOOL(NAME, ...)                                                      \
    {                                                                                              \
        std::unique_ptr<DraftingTool> tool = make##NAME##Tool();                                   \
        const auto index = static_cast<size_t>(tool->id());                                        \
        tools[index] = std::move(tool);                                                            \
    }
    TALVORA_DRAFTING_TOOLS(TALVORA_MAKE_DRAFTING_TOOL)
#undef TALVORA_MAKE_DRAFTING_TOOL
    return tools;
}

} // namespace drafting
