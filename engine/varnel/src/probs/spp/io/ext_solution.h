// External solution records: the layout as the client sees it, printed after "SOLUCAO " and
// accepted as a start layout under the instance file's key `solution`.
//
// Items are named by their instance ids, rotations are counter-clockwise degrees, lengths are in
// the instance's unit, and a transformation applies to the outline in the coordinates the
// instance lists it in: mirror (x, y) -> (x, -y) when `reflected`, turn about the origin, then
// add `translation`. The translation is thus the image of the instance outline's origin.
//
// Reading takes a parsed JSON value (object, or array of the values in key order); writing gives
// compact JSON with the shortest text of every 32-bit float. Plain values; thread safe.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/varnel/src/util/error.h"
#include "engine/varnel/src/util/json.h"

namespace varnel {

struct ExtTransformation
{
    bool reflected = false; // optional key, written only when true
    float rotation = 0.0f;  // degrees, counter-clockwise
    std::array<float, 2> translation{0.0f, 0.0f};

    friend bool operator==(const ExtTransformation&, const ExtTransformation&) = default;
};

struct ExtPlacedItem
{
    std::uint64_t item_id = 0; // the item's id in the instance
    ExtTransformation transformation;

    friend bool operator==(const ExtPlacedItem&, const ExtPlacedItem&) = default;
};

struct ExtLayout
{
    std::uint64_t container_id = 0; // always 0 when written
    std::vector<ExtPlacedItem> placed_items;
    float density = 0.0f;

    friend bool operator==(const ExtLayout&, const ExtLayout&) = default;
};

struct ExtSPSolution
{
    float strip_width = 0.0f;
    ExtLayout layout;
    float density = 0.0f; // the same value as layout.density
    std::uint64_t run_time_sec = 0;

    friend bool operator==(const ExtSPSolution&, const ExtSPSolution&) = default;
};

// Readers of a parsed value. Object keys the record does not know are skipped; a missing or
// repeated key fails ("missing field `x`", "duplicate field `x`"), as does a value of the wrong
// kind ("invalid type: ..., expected struct ExtSPSolution", "a sequence", "a tuple of size 2").
[[nodiscard]] Result<ExtTransformation> ext_transformation_from_value(const json::Value& v);
[[nodiscard]] Result<ExtPlacedItem> ext_placed_item_from_value(const json::Value& v);
[[nodiscard]] Result<ExtLayout> ext_layout_from_value(const json::Value& v);
[[nodiscard]] Result<ExtSPSolution> ext_solution_from_value(const json::Value& v);

// The compact JSON text of a solution: keys in record order, no white space, `reflected` only
// when true, `container_id` always 0.
std::string solution_json(const ExtSPSolution& solution);

} // namespace varnel
