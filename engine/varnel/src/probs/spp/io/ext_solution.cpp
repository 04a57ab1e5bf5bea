/*
 * Converts solution records between JSON values and structs. Reading goes from the outside in:
 * each record's fields are first gathered into slots by key or by position, then converted in
 * turn, and the first error is returned. Writing emits nested objects directly, with the keys the
 * reader expects. Reader functions refer to slots by number, so their key lists and indices must
 * change together.
 */
#include "engine/varnel/src/probs/spp/io/ext_solution.h"

#include <optional>
#include <string_view>

namespace varnel {

namespace {

using json::Value;

// The fields of one record, read either from an object (by key, unknown keys skipped) or from
// an array (by position). `slots` holds one pointer per field of the record, in key order.
struct FieldSlots
{
    std::vector<std::string_view> keys;
    // Points into the value that was read, which must outlive the slots.
    std::vector<const Value*> values; // null: not given
};

// Collects the values of `keys` from `v`. `optional_mask` marks fields that may be absent.
Result<FieldSlots> gather(const Value& v, std::string_view record_name,
                          std::vector<std::string_view> keys, std::vector<bool> optional_fields)
{
    // Slots follow the order of keys, not the order in the input. The optional flags are indexed
    // the same way, so both lists need equal length.
    FieldSlots slots{std::move(keys), {}};
    slots.values.assign(slots.keys.size(), nullptr);
    if (v.kind == Value::Kind::Object) {
        for (const auto& [key, value] : v.members) {
            for (std::size_t i = 0; i < slots.keys.size(); ++i) {
                if (key != slots.keys[i])
                    continue;
                // A set slot means that the key has occurred before. Repeats of unknown keys are
                // not noticed, as those never reach a slot.
                if (slots.values[i] != nullptr)
                    return json::duplicate_field(key);
                slots.values[i] = &value;
            }
        }
        // Runs after all members have been seen, so the missing field reported is the first in key
        // order. A field given as null counts as present here, and its conversion decides what
        // happens.
        for (std::size_t i = 0; i < slots.keys.size(); ++i) {
            if (slots.values[i] == nullptr && !optional_fields[i]) {
                return json::missing_field(slots.keys[i]);
            }
        }
        return slots;
    }
    if (v.kind == Value::Kind::Array) {
        const std::string expected =
            std::string(record_name) + " with " + std::to_string(slots.keys.size()) + " elements";
        // The array form has no way to leave out a field, so optional ones must be given too. A
        // transformation, for instance, needs all three elements: [true, 0.5, [1, 2]].
        if (v.items.size() < slots.keys.size())
            return json::invalid_length(v.items.size(), expected);
        VARNEL_CHECK(json::content_seq_max(v.items, slots.keys.size()));
        for (std::size_t i = 0; i < slots.keys.size(); ++i)
            slots.values[i] = &v.items[i];
        return slots;
    }
    return json::invalid_type(v, record_name);
}

} // namespace

Result<ExtTransformation> ext_transformation_from_value(const Value& v)
{
    VARNEL_TRY(FieldSlots f,
               gather(v, "struct ExtTransformation", {"reflected", "rotation", "translation"},
                      {true, false, false}));
    ExtTransformation t;
    // Only the object form can leave this slot null; t.reflected then keeps its initial value.
    if (f.values[0] != nullptr) {
        VARNEL_TRY(t.reflected, json::content_bool(*f.values[0]));
    }
    VARNEL_TRY(t.rotation, json::content_f32(*f.values[1]));
    VARNEL_TRY(auto xy, json::content_f32_pair(*f.values[2]));
    t.translation = {xy.first, xy.second};
    return t;
}

Result<ExtPlacedItem> ext_placed_item_from_value(const Value& v)
{
    VARNEL_TRY(FieldSlots f,
               gather(v, "struct ExtPlacedItem", {"item_id", "transformation"}, {false, false}));
    ExtPlacedItem p;
    VARNEL_TRY(p.item_id, json::content_u64(*f.values[0]));
    VARNEL_TRY(p.transformation, ext_transformation_from_value(*f.values[1]));
    return p;
}

Result<ExtLayout> ext_layout_from_value(const Value& v)
{
    VARNEL_TRY(FieldSlots f,
               gather(v, "struct ExtLayout", {"container_id", "placed_items", "density"},
                      {false, false, false}));
    ExtLayout layout;
    VARNEL_TRY(layout.container_id, json::content_u64(*f.values[0]));
    // Yields a pointer to the list inside v, so the items are converted without copying the JSON
    // first.
    VARNEL_TRY(const std::vector<Value>* items, json::content_seq(*f.values[1]));
    layout.placed_items.reserve(items->size());
    for (const Value& item : *items) {
        // One bad item ends the whole read, and its error comes before any error in the density,
        // which is converted later.
        VARNEL_TRY(ExtPlacedItem p, ext_placed_item_from_value(item));
        layout.placed_items.push_back(p);
    }
    VARNEL_TRY(layout.density, json::content_f32(*f.values[2]));
    return layout;
}

Result<ExtSPSolution> ext_solution_from_value(const Value& v)
{
    VARNEL_TRY(FieldSlots f, gather(v, "struct ExtSPSolution",
                                    {"strip_width", "layout", "density", "run_time_sec"},
                                    {false, false, false, false}));
    ExtSPSolution s;
    VARNEL_TRY(s.strip_width, json::content_f32(*f.values[0]));
    VARNEL_TRY(s.layout, ext_layout_from_value(*f.values[1]));
    VARNEL_TRY(s.density, json::content_f32(*f.values[2]));
    VARNEL_TRY(s.run_time_sec, json::content_u64(*f.values[3]));
    return s;
}

// Begin and end calls must pair up in nesting order. Numbers of the layout and of the solution are
// written separately, so density appears twice, once inside the layout object and once beside it.
std::string solution_json(const ExtSPSolution& solution)
{
    json::Writer w;
    w.begin_object();
    w.key("strip_width").value(solution.strip_width);
    w.key("layout").begin_object();
    // Written as a constant; the container_id of the given layout is not consulted.
    w.key("container_id").value(std::uint64_t{0});
    w.key("placed_items").begin_array();
    for (const ExtPlacedItem& p : solution.layout.placed_items) {
        w.begin_object();
        w.key("item_id").value(p.item_id);
        w.key("transformation").begin_object();
        // Written only when true. The reader accepts the object without this key, so an unmirrored
        // placement takes the shorter form.
        if (p.transformation.reflected)
            w.key("reflected").value(true);
        w.key("rotation").value(p.transformation.rotation);
        w.key("translation").begin_array();
        w.value(p.transformation.translation[0]).value(p.transformation.translation[1]);
        // Closes the translation array, then the transformation, then the placed item.
        w.end_array();
        w.end_object();
        w.end_object();
    }
    w.end_array();
    w.key("density").value(solution.layout.density);
    w.end_object();
    w.key("density").value(solution.density);
    w.key("run_time_sec").value(solution.run_time_sec);
    w.end_object();
    return w.take();
}

} // namespace varnel
