// Small DXF texts for the reader tests: groups, sections, blocks and a few entities.
#pragma once

#include <initializer_list>
#include <string>

namespace core::dxf::testing {

// One DXF group: a numeric code and its value, each written on a line of its own.
struct Group
{
    int code;
    std::string value;
};

// Every group ends with a line break, so results can be joined by plain concatenation. Values are
// not escaped; a line break inside one would shift the pairs after it.
inline std::string groups(std::initializer_list<Group> gs)
{
    std::string out;
    for (const Group& g : gs)
        out += std::to_string(g.code) + "\n" + g.value + "\n";
    return out;
}

inline std::string section(const std::string& name, const std::string& body)
{
    return groups({{0, "SECTION"}, {2, name}}) + body + groups({{0, "ENDSEC"}});
}

// Closes the text with EOF, so other sections have to be put in front of it.
inline std::string entities(const std::string& body)
{
    return section("ENTITIES", body) + groups({{0, "EOF"}});
}

// The base point is the spot in the block that lands on the insertion point. std::to_string writes
// six decimals, so finer coordinates are lost.
inline std::string block(const std::string& name, const std::string& body, double baseX = 0,
                         double baseY = 0)
{
    return groups({{0, "BLOCK"},
                   {8, "0"},
                   {2, name},
                   {10, std::to_string(baseX)},
                   {20, std::to_string(baseY)}}) +
           body + groups({{0, "ENDBLK"}, {8, "0"}});
}

// Refers to the block by name and sets neither scale nor rotation.
inline std::string insert(const std::string& name, double x = 0, double y = 0)
{
    return groups(
        {{0, "INSERT"}, {8, "0"}, {2, name}, {10, std::to_string(x)}, {20, std::to_string(y)}});
}

// Codes 10 and 20 hold the start, 11 and 21 the end.
inline std::string line(double x1, double y1, double x2, double y2, const std::string& layer = "1")
{
    return groups({{0, "LINE"},
                   {8, layer},
                   {10, std::to_string(x1)},
                   {20, std::to_string(y1)},
                   {11, std::to_string(x2)},
                   {21, std::to_string(y2)}});
}

inline std::string circle(double x, double y, double r, const std::string& layer = "1")
{
    return groups({{0, "CIRCLE"},
                   {8, layer},
                   {10, std::to_string(x)},
                   {20, std::to_string(y)},
                   {40, std::to_string(r)}});
}

// The position is fixed at (1, 2), and no text height is written.
inline std::string text(const std::string& value, const std::string& layer = "1")
{
    return groups({{0, "TEXT"}, {8, layer}, {10, "1"}, {20, "2"}, {1, value}});
}

} // namespace core::dxf::testing
