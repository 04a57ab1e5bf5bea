// The JSON writer: compact text, numbers through float_text.
#include "engine/varnel/src/util/json.h"

#include <charconv>

#include "engine/varnel/src/util/float_text.h"

namespace varnel::json {
namespace {

void append_u64(std::string& out, std::uint64_t v)
{
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so to_chars cannot run out of
    // room. It writes no terminating zero, hence the append up to res.ptr.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

} // namespace

void append_quoted(std::string& out, std::string_view s)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : s) {
        // Where char is signed, bytes from 0x80 up are negative; tested as they are, they would
        // pass for control characters and index hex out of bounds.
        auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (u < 0x20) {
                out += "\\u00";
                out += hex[u >> 4];
                out += hex[u & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Writes the comma before an element, never after one. first_ holds one flag per open container,
// true until its first element. In {"a":1,"b":2} the key "a" clears the flag, the 1 only consumes
// after_key_, and the key "b" finds the flag cleared and gets the comma.
void Writer::separate()
{
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back())
            out_ += ',';
        first_.back() = false;
    }
}

Writer& Writer::open(char bracket)
{
    // Must run before the push: the comma belongs to the enclosing container, whose flag is still
    // at the back.
    separate();
    out_ += bracket;
    first_.push_back(true);
    return *this;
}
Writer& Writer::close(char bracket)
{
    out_ += bracket;
    // Needs a matching open before it, as pop_back on an empty vector is undefined.
    first_.pop_back();
    return *this;
}
Writer& Writer::begin_object()
{
    return open('{');
}
Writer& Writer::end_object()
{
    return close('}');
}
Writer& Writer::begin_array()
{
    return open('[');
}
Writer& Writer::end_array()
{
    return close(']');
}
Writer& Writer::key(std::string_view k)
{
    separate();
    append_quoted(out_, k);
    out_ += ':';
    // Makes the next value, null or opening bracket follow the colon without a comma.
    after_key_ = true;
    return *this;
}
Writer& Writer::value(float v)
{
    separate();
    out_ += json_float_text(v);
    return *this;
}
Writer& Writer::value(std::uint64_t v)
{
    separate();
    append_u64(out_, v);
    return *this;
}
Writer& Writer::value(bool v)
{
    separate();
    out_ += v ? "true" : "false";
    return *this;
}
Writer& Writer::value(std::string_view s)
{
    separate();
    append_quoted(out_, s);
    return *this;
}
Writer& Writer::null()
{
    separate();
    out_ += "null";
    return *this;
}

} // namespace varnel::json
