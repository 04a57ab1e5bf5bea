// External records of the instance file, as read from JSON (key names kept).
//
// Coordinates, angles, steps and axes are 32-bit floats (nearest value of the JSON number;
// beyond the 32-bit range: infinite). Angles and axes are degrees. Nothing here is validated
// beyond the JSON forms; item construction checks the values.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

using ExtPoint = std::array<float, 2>; // x, y
using ExtPointList = std::vector<ExtPoint>;

struct ExtRectangle
{
    float x_min = 0.0f;
    float y_min = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct ExtPolygon
{
    ExtPointList outer;
    std::vector<ExtPointList> inner; // holes
};

struct ExtShape
{
    enum class Type { Rectangle, SimplePolygon, Polygon, MultiPolygon };
    Type type = Type::SimplePolygon;
    ExtRectangle rectangle;                // Rectangle
    ExtPointList simple_polygon;           // SimplePolygon
    ExtPolygon polygon;                    // Polygon
    std::vector<ExtPolygon> multi_polygon; // MultiPolygon
};

struct ExtRotation
{
    enum class Mode { Discrete, Stepped, Continuous };
    Mode mode = Mode::Continuous;
    std::vector<float> angles; // Discrete, degrees
    float step = 0.0f;         // Stepped, degrees
};

struct ExtOrientation
{
    ExtRotation rotation;
    std::vector<float> reflection_axes; // degrees
};

struct ExtItem
{
    std::uint64_t id = 0;
    std::uint64_t demand = 0;
    ExtShape shape;
    ExtOrientation orientation;
    std::optional<std::uint64_t> min_quality;
};

struct ExtSPInstance
{
    std::string name;
    std::vector<ExtItem> items; // file order
    float strip_height = 0.0f;
    float min_item_separation = 0.0f;
};

} // namespace varnel
