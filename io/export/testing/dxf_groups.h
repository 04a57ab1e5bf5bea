// The DXF text of the writer as (code, value) groups and as the entities of each block, for
// the tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace export_testing {

using Groups = std::vector<std::pair<int, std::string>>;

inline Groups dxfGroups(const std::string& text)
{
    Groups out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t codeEnd = text.find('\n', at);
        const size_t valueEnd = text.find('\n', codeEnd + 1);
        out.emplace_back(std::stoi(text.substr(at, codeEnd - at)),
                         text.substr(codeEnd + 1, valueEnd - codeEnd - 1));
        at = valueEnd + 1;
    }
    return out;
}

// One entity: its type, its own groups after the 0 group and, for a POLYLINE, the (10, 20)
// values of its VERTEX entities.
struct Entity
{
    std::string type;
    std::string block; // the block it belongs to; empty in the ENTITIES section
    Groups groups;
    std::vector<std::pair<std::string, std::string>> vertices;

    std::string value(int code) const
    {
        for (const auto& [c, v] : groups)
            if (c == code)
                return v;
        return {};
    }
};

// Every entity of the BLOCKS and ENTITIES sections in file order (BLOCK, ENDBLK, VERTEX and
// SEQEND themselves not listed).
inline std::vector<Entity> dxfEntities(const std::string& text)
{
    const Groups g = dxfGroups(text);
    std::vector<Entity> out;
    std::string section;
    std::string block;
    for (size_t i = 0; i < g.size(); ++i) {
        if (g[i].first != 0)
            continue;
        Entity e{g[i].second, block, {}, {}};
        size_t k = i + 1;
        for (; k < g.size() && g[k].first != 0; ++k)
            e.groups.push_back(g[k]);
        i = k - 1;
        if (e.type == "SECTION")
            section = e.value(2);
        else if (e.type == "BLOCK")
            block = e.value(2);
        else if (e.type == "ENDBLK")
            block.clear();
        else if (e.type == "VERTEX" && !out.empty() && out.back().type == "POLYLINE")
            out.back().vertices.emplace_back(e.value(10), e.value(20));
        else if (e.type != "SEQEND" && e.type != "ENDSEC" && e.type != "EOF" &&
                 (section == "BLOCKS" || section == "ENTITIES"))
            out.push_back(std::move(e));
    }
    return out;
}

} // namespace export_testing
