// Reading of the instance file.
//
// Accepted forms: an ExtSPInstance object; the same object carrying a start layout under
// `solution` (the file then reads as an ExtSPOutput); an ExtSPInstance array of its values in
// the order name, min_item_separation, items, strip_height. Messages follow the JSON reader
// (" at line L column C"); inside an item, `demand` is checked where it stands and every other
// key once the item's closing brace has been read, with that brace's position.
//
// The file counts as an ExtSPOutput only when `solution` is present once, is not null and reads
// as a solution record; otherwise the solution is ignored without a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/varnel/src/probs/spp/io/ext_instance.h"
#include "engine/varnel/src/probs/spp/io/ext_solution.h"
#include "engine/varnel/src/util/error.h"

namespace varnel {

struct InstanceFile
{
    ExtSPInstance instance;
    std::optional<ExtSPSolution> solution; // the carried layout (ExtSPOutput form only)
};

// Parses the text of an instance file. Errors: "could not parse instance from input file"
// over the reader's message.
[[nodiscard]] Result<InstanceFile> parse_instance(std::string_view text);

// Reads the file at `path` whole and parses it. Errors: "could not read input file" over the
// operating system's message or "stream did not contain valid UTF-8"; then those of
// parse_instance.
[[nodiscard]] Result<InstanceFile> read_instance(const std::string& path);

// The ExtItem record alone, from a text holding one item object (tests and tools).
[[nodiscard]] Result<ExtItem> parse_ext_item(std::string_view text);

} // namespace varnel
