/*
 * Reads an instance file from disk and turns its text into records in one forward pass over a
 * json::Reader. read_instance loads and checks the bytes, then parse_instance picks the object or
 * the array form, and both forms hand their item list to read_items and read_item. The bool
 * helpers return false once the Reader holds an error and their callers stop at once, so the first
 * error is the one reported. A carried solution is kept as a parsed value and interpreted only
 * after the whole text has been accepted.
 */
#include "engine/varnel/src/probs/spp/io/instance_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/varnel/src/probs/spp/io/internal/ext_item_content.h"
#include "engine/varnel/src/util/utf8.h"

namespace varnel {
namespace {

using json::Reader;
using json::Value;

constexpr const char* kInstanceArrayKind = "struct ExtSPInstance with 4 elements";

// One item object: `demand` where it stands, the rest after the closing brace.
bool read_item(Reader& r, ExtItem& item)
{
    bool is_object = false;
    // The last argument refuses the array form, so an item written as [0,1] fails with an invalid
    // type.
    if (!r.begin_record("struct ExtItem", is_object, false))
        return false;
    bool has_demand = false;
    // Keeps file order and repeated keys, since read_item_rest reports the first error in that
    // order and has to see duplicates.
    std::vector<json::Member> rest;
    std::string key;
    json::Next k;
    while ((k = r.next_key(key)) == json::Next::Item) {
        if (key == "demand") {
            if (has_demand)
                return r.fail_in_object(json::duplicate_field("demand"));
            // Read straight from the text, so a bad demand is reported at its own column and not
            // at the closing brace.
            if (!r.colon() || !r.read_u64(item.demand))
                return false;
            has_demand = true;
            continue;
        }
        if (!r.colon())
            return false;
        rest.push_back(json::Member{key, Value{}});
        if (!r.parse_value(rest.back().second))
            return false;
    }
    if (k == json::Next::Failed)
        return false;
    // Comes before read_item_rest so that a missing demand wins over errors in the other keys.
    if (!has_demand)
        return r.fail_in_object(json::missing_field("demand"));
    Result<void> interpreted = internal::read_item_rest(rest, item);
    if (!interpreted.ok())
        return r.fail_in_object(std::move(interpreted).error());
    return r.end_object();
}

bool read_items(Reader& r, std::vector<ExtItem>& items)
{
    if (!r.begin_array())
        return false;
    json::Next k;
    while ((k = r.next_element()) == json::Next::Item) {
        // A failed item stays half read at the end of the list; parse_instance then returns the
        // error and drops the whole instance.
        items.emplace_back();
        if (!read_item(r, items.back()))
            return false;
    }
    return k == json::Next::End && r.end_array();
}

// The instance as an object. `solution` (unknown to the instance) is captured for the
// ExtSPOutput form when `capture` is given; `solution_count` counts its occurrences.
bool read_instance_object(Reader& r, ExtSPInstance& out, Value* capture, int& solution_count)
{
    bool seen_name = false, seen_items = false, seen_height = false, seen_sep = false;
    std::string key;
    json::Next k;
    // Refuses a repeated key before its value is read, so the error stands at the key itself:
    // column 18 for the second name in {"name":"a","name":"b"}. On success the colon is consumed
    // and the value comes next.
    auto once = [&](bool& seen) {
        if (seen)
            return r.fail_in_object(json::duplicate_field(key));
        seen = true;
        return r.colon();
    };
    while ((k = r.next_key(key)) == json::Next::Item) {
        bool ok = true;
        if (key == "name") {
            ok = once(seen_name) && r.read_string(out.name);
        } else if (key == "items") {
            ok = once(seen_items) && read_items(r, out.items);
        } else if (key == "strip_height") {
            ok = once(seen_height) && r.read_f32(out.strip_height);
        } else if (key == "min_item_separation") {
            ok = once(seen_sep) && r.read_f32(out.min_item_separation);
        } else if (key == "solution" && capture != nullptr) {
            // A repeat is no error here, unlike for the keys above. It is skipped but counted, and
            // a count of 2 makes parse_instance leave the solution out.
            ok = r.colon() && (++solution_count == 1 ? r.parse_value(*capture) : r.skip_value());
        } else {
            ok = r.colon() && r.skip_value();
        }
        if (!ok)
            return false;
    }
    if (k == json::Next::Failed)
        return false;
    // Missing keys are looked for in this fixed order, whatever the order in the file.
    // min_item_separation has no such test and keeps its default.
    if (!seen_name)
        return r.fail_in_object(json::missing_field("name"));
    if (!seen_items)
        return r.fail_in_object(json::missing_field("items"));
    if (!seen_height)
        return r.fail_in_object(json::missing_field("strip_height"));
    return r.end_object();
}

// The instance as an array: name, min_item_separation (may be left out at the end), items,
// strip_height.
bool read_instance_array(Reader& r, ExtSPInstance& out)
{
    json::Next k = r.next_element();
    if (k == json::Next::Failed)
        return false;
    if (k == json::Next::End)
        return r.fail_in_array(json::invalid_length(0, kInstanceArrayKind));
    if (!r.read_string(out.name))
        return false;
    k = r.next_element();
    if (k == json::Next::Failed)
        return false;
    // For ["n"] the call above gives End, both Item tests are passed over and length 2 is
    // reported, the separation counting as defaulted. For ["n",0.5] the number is read and the
    // next call gives End, with the same length.
    if (k == json::Next::Item && !r.read_f32(out.min_item_separation))
        return false;
    if (k == json::Next::Item)
        k = r.next_element();
    if (k == json::Next::Failed)
        return false;
    if (k == json::Next::End)
        return r.fail_in_array(json::invalid_length(2, kInstanceArrayKind));
    if (!read_items(r, out.items))
        return false;
    k = r.next_element();
    if (k == json::Next::Failed)
        return false;
    if (k == json::Next::End)
        return r.fail_in_array(json::invalid_length(3, kInstanceArrayKind));
    if (!r.read_f32(out.strip_height))
        return false;
    // A fifth element fails here, as trailing characters.
    return r.end_array();
}

std::string os_error_text(int err)
{
    return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

} // namespace

Result<InstanceFile> parse_instance(std::string_view text)
{
    InstanceFile file;
    Reader r(text);
    Value solution;
    int solution_count = 0;
    bool is_object = false;
    bool ok = r.begin_record("struct ExtSPInstance", is_object);
    if (ok) {
        ok = is_object ? read_instance_object(r, file.instance, &solution, solution_count)
                       : read_instance_array(r, file.instance);
    }
    if (ok)
        ok = r.finish();
    if (!ok)
        return r.error().context("could not parse instance from input file");
    // The ExtSPOutput form: everything of the instance plus one readable solution.
    if (solution_count == 1 && solution.kind != Value::Kind::Null) {
        if (Result<ExtSPSolution> carried = ext_solution_from_value(solution); carried.ok())
            file.solution = std::move(carried).value();
    }
    return file;
}

Result<InstanceFile> read_instance(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Error(os_error_text(errno)).context("could not read input file");
    std::string text;
    char buf[1 << 16];
    for (;;) {
        // The file size is not asked for: reads of up to 65536 bytes are appended until one
        // returns 0, so a short read is not taken for the end.
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal can interrupt read before any data has arrived; the same read is then tried
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first because close may overwrite errno.
            int err = errno;
            ::close(fd);
            return Error(os_error_text(err)).context("could not read input file");
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Runs before parsing, so bad bytes anywhere in the file give a read error and not a parse
    // error with a position.
    if (!is_valid_utf8(text)) {
        return Error("stream did not contain valid UTF-8").context("could not read input file");
    }
    return parse_instance(text);
}

Result<ExtItem> parse_ext_item(std::string_view text)
{
    Reader r(text);
    ExtItem item;
    // The Reader's message is returned without the context that parse_instance adds.
    if (!read_item(r, item) || !r.finish())
        return r.error();
    return item;
}

} // namespace varnel
