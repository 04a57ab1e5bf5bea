// Readers of the gathered parts of an instance item (shape, orientation and the other keys
// besides `demand`), from parsed JSON. Their errors carry no position; the item reader
// reports them at the item's closing brace.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/varnel/src/probs/spp/io/ext_instance.h"
#include "engine/varnel/src/util/error.h"
#include "engine/varnel/src/util/json.h"

namespace varnel::internal {

Result<ExtShape> read_ext_shape(const json::Value& v);
Result<ExtOrientation> read_ext_orientation(const json::Value& v);
Result<ExtRotation> read_ext_rotation(const json::Value& v);

// Interprets the keys of an item other than `demand`, in file order, into `item`; then reports
// the first missing key of `id`, `orientation`, `shape`.
Result<void> read_item_rest(const std::vector<json::Member>& members, ExtItem& item);

} // namespace varnel::internal
