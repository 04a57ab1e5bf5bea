/*
 * Turns parsed JSON values into the Ext* structures that describe an item. Data flows downwards:
 * read_item_rest walks the members of an item and hands the nested values to read_ext_shape and
 * read_ext_orientation, which call the smaller readers for points, polygons, tags and rotations. A
 * reader returns either the finished value or the first error it meets, and callers pass that
 * error up unchanged. The order of the checks therefore decides which of several faults in one
 * input is reported, so moving a check can change the message.
 */
#include "engine/varnel/src/probs/spp/io/internal/ext_item_content.h"

#include <optional>

namespace varnel::internal {
namespace {

using json::Value;
using Members = std::vector<json::Member>;

constexpr const char* kLegacyMessage =
    "legacy orientation fields are not supported; use orientation.rotation";

// Expects a sequence of coordinate pairs, so [[0,0],[4,0],[0,3]] gives three points. The first bad
// pair fails the whole list. No minimum number of points is checked here.
Result<ExtPointList> read_points(const Value& v)
{
    VARNEL_TRY(const std::vector<Value>* items, json::content_seq(v));
    ExtPointList points;
    points.reserve(items->size());
    for (const Value& p : *items) {
        VARNEL_TRY(auto xy, json::content_f32_pair(p));
        points.push_back({xy.first, xy.second});
    }
    return points;
}

Result<std::vector<ExtPointList>> read_point_lists(const Value& v)
{
    VARNEL_TRY(const std::vector<Value>* items, json::content_seq(v));
    std::vector<ExtPointList> lists;
    for (const Value& l : *items) {
        VARNEL_TRY(ExtPointList points, read_points(l));
        lists.push_back(std::move(points));
    }
    return lists;
}

Result<std::vector<float>> read_f32_list(const Value& v)
{
    VARNEL_TRY(const std::vector<Value>* items, json::content_seq(v));
    std::vector<float> out;
    out.reserve(items->size());
    for (const Value& x : *items) {
        VARNEL_TRY(float f, json::content_f32(x));
        out.push_back(f);
    }
    return out;
}

// Accepts an object with `outer` and optional `inner`, or the same two values by position in an
// array. In both forms a polygon without `inner` keeps an empty hole list. Object keys other than
// these two are skipped without an error.
Result<ExtPolygon> read_polygon(const Value& v)
{
    ExtPolygon polygon;
    if (v.kind == Value::Kind::Object) {
        bool has_outer = false, has_inner = false;
        for (const auto& [key, value] : v.members) {
            if (key == "outer") {
                // Tested before the value is read, so a repeated key is reported as a duplicate
                // even when its second value is malformed.
                if (has_outer)
                    return json::duplicate_field("outer");
                VARNEL_TRY(polygon.outer, read_points(value));
                has_outer = true;
            } else if (key == "inner") {
                if (has_inner)
                    return json::duplicate_field("inner");
                VARNEL_TRY(polygon.inner, read_point_lists(value));
                has_inner = true;
            }
        }
        // Can only be known after the loop, so a malformed `inner` is reported ahead of a missing
        // `outer`.
        if (!has_outer)
            return json::missing_field("outer");
        return polygon;
    }
    if (v.kind == Value::Kind::Array) {
        if (v.items.empty())
            return json::invalid_length(0, "struct ExtPolygon with 2 elements");
        VARNEL_TRY(polygon.outer, read_points(v.items[0]));
        if (v.items.size() >= 2) {
            VARNEL_TRY(polygon.inner, read_point_lists(v.items[1]));
        }
        // The length check comes last: a fault inside the first two elements takes precedence over
        // surplus ones.
        VARNEL_CHECK(json::content_seq_max(v.items, 2));
        return polygon;
    }
    return json::invalid_type(v, "struct ExtPolygon");
}

// Takes the object form only; there is no positional array form as there is for polygons. Keys
// that match none of the four names fall through the inner loop and are skipped.
Result<ExtRectangle> read_rectangle(const Value& v)
{
    if (v.kind != Value::Kind::Object)
        return json::invalid_type(v, "struct variant ExtShape::Rectangle");
    // The index into this table is also the index into `values` and `seen`, and the return
    // statement passes `values` to ExtRectangle by position. The order must therefore match the
    // fields of that struct. It also decides which missing field is named: without y_min and
    // height, the error names y_min.
    static const char* const names[4] = {"x_min", "y_min", "width", "height"};
    float values[4] = {};
    bool seen[4] = {};
    for (const auto& [key, value] : v.members) {
        for (int f = 0; f < 4; ++f) {
            if (key != names[f])
                continue;
            if (seen[f])
                return json::duplicate_field(key);
            VARNEL_TRY(values[f], json::content_f32(value));
            seen[f] = true;
        }
    }
    for (int f = 0; f < 4; ++f) {
        if (!seen[f])
            return json::missing_field(names[f]);
    }
    return ExtRectangle{values[0], values[1], values[2], values[3]};
}

// The variant named by an enum tag: a string, or (tolerated) a map with one key and null.
Result<std::string> tag_name(const Value& v, std::string_view expected_kind)
{
    if (v.kind == Value::Kind::String)
        return v.string;
    if (v.kind == Value::Kind::Object) {
        // Exactly one member is required, which also makes the members[0] accesses below valid for
        // an empty map.
        if (v.members.size() != 1)
            return json::invalid_value_text("map", "map with a single key");
        // The value is checked before anyone looks at the name, so {"circle": 3} fails as a wrong
        // type and not as an unknown variant.
        if (v.members[0].second.kind != Value::Kind::Null) {
            return json::invalid_type(v.members[0].second, "unit variant");
        }
        return v.members[0].first;
    }
    return json::invalid_type(v, expected_kind);
}

// Names are compared exactly, including case. The list in the unknown_variant error repeats the
// names tested above it and has to grow with them.
Result<ExtShape::Type> shape_type(const Value& v)
{
    VARNEL_TRY(std::string name, tag_name(v, "string or map"));
    if (name == "rectangle")
        return ExtShape::Type::Rectangle;
    if (name == "simple_polygon")
        return ExtShape::Type::SimplePolygon;
    if (name == "polygon")
        return ExtShape::Type::Polygon;
    if (name == "multi_polygon")
        return ExtShape::Type::MultiPolygon;
    return json::unknown_variant(name, {"rectangle", "simple_polygon", "polygon", "multi_polygon"});
}

// Fills only the member that belongs to `type`; the others keep their default values, so users of
// the result must look at `type` before reading one.
Result<ExtShape> shape_content(ExtShape::Type type, const Value& data)
{
    ExtShape shape;
    shape.type = type;
    switch (type) {
    case ExtShape::Type::Rectangle: {
        VARNEL_TRY(shape.rectangle, read_rectangle(data));
        break;
    }
    case ExtShape::Type::SimplePolygon: {
        VARNEL_TRY(shape.simple_polygon, read_points(data));
        break;
    }
    case ExtShape::Type::Polygon: {
        VARNEL_TRY(shape.polygon, read_polygon(data));
        break;
    }
    case ExtShape::Type::MultiPolygon: {
        // Elements go through read_polygon, so object and array forms may be mixed in one list.
        // Such a shape is readable here, although build_outline later refuses it.
        VARNEL_TRY(const std::vector<Value>* items, json::content_seq(data));
        for (const Value& p : *items) {
            VARNEL_TRY(ExtPolygon polygon, read_polygon(p));
            shape.multi_polygon.push_back(std::move(polygon));
        }
        break;
    }
    }
    return shape;
}

} // namespace

// Reads a shape given either as ["rectangle", {...}] or as {"type": "rectangle", "data": {...}}.
// The content can only be interpreted once the type is known, so in both forms the tag is resolved
// first, wherever it stands.
Result<ExtShape> read_ext_shape(const Value& v)
{
    constexpr const char* kExpected = "adjacently tagged enum ExtShape";
    if (v.kind == Value::Kind::Array) {
        if (v.items.empty())
            return json::invalid_length(0, kExpected);
        // The tag is read before the length is checked for a second element, so ["circle"] is
        // reported as an unknown variant and not as too short.
        VARNEL_TRY(ExtShape::Type type, shape_type(v.items[0]));
        if (v.items.size() < 2)
            return json::invalid_length(1, kExpected);
        VARNEL_TRY(ExtShape shape, shape_content(type, v.items[1]));
        VARNEL_CHECK(json::content_seq_max(v.items, 2));
        return shape;
    }
    if (v.kind != Value::Kind::Object)
        return json::invalid_type(v, kExpected);

    // Tag and content may come in either order; other keys are skipped; a second tag or
    // content key after the pair is a duplicate.
    std::size_t next = 0;
    // Returns the next member named `type` or `data` and moves the shared cursor `next` past it,
    // or null at the end. The pointers refer into v.members, which stays unchanged throughout.
    auto next_relevant = [&]() -> const json::Member* {
        while (next < v.members.size()) {
            const auto& m = v.members[next++];
            if (m.first == "type" || m.first == "data")
                return &m;
        }
        return nullptr;
    };
    // Continues from the same cursor, so it must run only after both members of the pair have been
    // taken; earlier it would report the missing partner as a duplicate.
    auto no_more = [&]() -> Result<void> {
        if (const auto* m = next_relevant())
            return json::duplicate_field(m->first);
        return ok();
    };
    const auto* first = next_relevant();
    if (first == nullptr)
        return json::missing_field("type");
    if (first->first == "type") {
        VARNEL_TRY(ExtShape::Type type, shape_type(first->second));
        const auto* second = next_relevant();
        if (second == nullptr)
            return json::missing_field("data");
        if (second->first == "type")
            return json::duplicate_field("type");
        VARNEL_TRY(ExtShape shape, shape_content(type, second->second));
        VARNEL_CHECK(no_more());
        return shape;
    }
    // Here `data` came first. Its raw value waits in `first` until the tag is found, so for
    // {"data": [...], "type": "circle"} the bad tag is reported even if the data is malformed too.
    const auto* second = next_relevant();
    if (second == nullptr)
        return json::missing_field("type");
    if (second->first == "data")
        return json::duplicate_field("data");
    VARNEL_TRY(ExtShape::Type type, shape_type(second->second));
    VARNEL_TRY(ExtShape shape, shape_content(type, first->second));
    VARNEL_CHECK(no_more());
    return shape;
}

// Works in two passes, because `mode` may stand after the fields that depend on it. The first pass
// finds the mode and copies the other members, in order, into `rest`; the second interprets `rest`
// under that mode. A bad or missing mode is thus reported before a fault in `angles` or `step`.
Result<ExtRotation> read_ext_rotation(const Value& v)
{
    if (v.kind != Value::Kind::Object)
        return json::invalid_type(v, "internally tagged enum ExtRotation");
    std::optional<ExtRotation::Mode> mode;
    Members rest;
    for (const auto& member : v.members) {
        if (member.first != "mode") {
            rest.push_back(member);
            continue;
        }
        if (mode)
            return json::duplicate_field("mode");
        VARNEL_TRY(std::string name, tag_name(member.second, "variant identifier"));
        if (name == "discrete")
            mode = ExtRotation::Mode::Discrete;
        else if (name == "stepped")
            mode = ExtRotation::Mode::Stepped;
        else if (name == "continuous")
            mode = ExtRotation::Mode::Continuous;
        else
            return json::unknown_variant(name, {"discrete", "stepped", "continuous"});
    }
    if (!mode)
        return json::missing_field("mode");
    ExtRotation rotation;
    rotation.mode = *mode;
    // One flag is enough, since discrete accepts only `angles`, stepped only `step`, and
    // continuous no further key at all.
    bool seen = false;
    for (const auto& [key, value] : rest) {
        switch (*mode) {
        case ExtRotation::Mode::Discrete: {
            if (key != "angles")
                return json::unknown_field(key, {"angles"});
            if (seen)
                return json::duplicate_field("angles");
            VARNEL_TRY(rotation.angles, read_f32_list(value));
            break;
        }
        case ExtRotation::Mode::Stepped: {
            if (key != "step")
                return json::unknown_field(key, {"step"});
            if (seen)
                return json::duplicate_field("step");
            VARNEL_TRY(rotation.step, json::content_f32(value));
            break;
        }
        case ExtRotation::Mode::Continuous:
            return json::unknown_field(key, {});
        }
        seen = true;
    }
    // Only the presence of the key is required here. An empty `angles` list or a step out of range
    // is left for rotation_degrees to refuse.
    if (!seen && *mode == ExtRotation::Mode::Discrete)
        return json::missing_field("angles");
    if (!seen && *mode == ExtRotation::Mode::Stepped)
        return json::missing_field("step");
    return rotation;
}

// Takes an object or a positional array, like read_polygon, but is stricter: an unknown object key
// is an error. `reflection_axes` may be left out in both forms and then keeps its default.
Result<ExtOrientation> read_ext_orientation(const Value& v)
{
    ExtOrientation orientation;
    if (v.kind == Value::Kind::Object) {
        bool has_rotation = false, has_axes = false;
        for (const auto& [key, value] : v.members) {
            if (key == "rotation") {
                if (has_rotation)
                    return json::duplicate_field("rotation");
                VARNEL_TRY(orientation.rotation, read_ext_rotation(value));
                has_rotation = true;
            } else if (key == "reflection_axes") {
                if (has_axes)
                    return json::duplicate_field("reflection_axes");
                VARNEL_TRY(orientation.reflection_axes, read_f32_list(value));
                has_axes = true;
            } else {
                return json::unknown_field(key, {"rotation", "reflection_axes"});
            }
        }
        if (!has_rotation)
            return json::missing_field("rotation");
        return orientation;
    }
    if (v.kind == Value::Kind::Array) {
        if (v.items.empty())
            return json::invalid_length(0, "struct ExtOrientation with 2 elements");
        VARNEL_TRY(orientation.rotation, read_ext_rotation(v.items[0]));
        if (v.items.size() >= 2) {
            VARNEL_TRY(orientation.reflection_axes, read_f32_list(v.items[1]));
        }
        VARNEL_CHECK(json::content_seq_max(v.items, 2));
        return orientation;
    }
    return json::invalid_type(v, "struct ExtOrientation");
}

// Writes straight into `item`, so after an error the item may be partly filled and should not be
// used. Unknown keys are ignored.
Result<void> read_item_rest(const Members& members, ExtItem& item)
{
    bool has_id = false, has_shape = false, has_orientation = false, has_quality = false;
    for (const json::Member& member : members) {
        const std::string& key = member.first;
        const Value& value = member.second;
        // The error is returned as soon as one of these keys is met, so it wins over faults in
        // later members and over missing keys, but not over faults in earlier members.
        if (key == "allowed_orientations" || key == "allowed_rotations" ||
            key == "allowed_reflection_axes") {
            return Error(kLegacyMessage);
        }
        // Marks a key as seen before its value is read and fails on the second use. It captures
        // `key` by reference and so belongs to the current loop pass.
        auto once = [&](bool& seen) -> Result<void> {
            if (seen)
                return json::duplicate_field(key);
            seen = true;
            return ok();
        };
        if (key == "id") {
            VARNEL_CHECK(once(has_id));
            VARNEL_TRY(item.id, json::content_u64(value));
        } else if (key == "shape") {
            VARNEL_CHECK(once(has_shape));
            VARNEL_TRY(item.shape, read_ext_shape(value));
        } else if (key == "orientation") {
            VARNEL_CHECK(once(has_orientation));
            VARNEL_TRY(item.orientation, read_ext_orientation(value));
        } else if (key == "min_quality") {
            VARNEL_CHECK(once(has_quality));
            // An explicit null means the same as leaving the key out: no minimum quality. The
            // upper limit on the number is checked in build_item.
            if (value.kind == Value::Kind::Null) {
                item.min_quality.reset();
            } else {
                VARNEL_TRY(std::uint64_t q, json::content_u64(value));
                item.min_quality = q;
            }
        }
    }
    if (!has_id)
        return json::missing_field("id");
    if (!has_orientation)
        return json::missing_field("orientation");
    if (!has_shape)
        return json::missing_field("shape");
    return ok();
}

} // namespace varnel::internal
