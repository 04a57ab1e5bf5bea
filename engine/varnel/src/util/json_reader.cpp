// The JSON reader: messages, content readers of parsed values and the streaming parser.
#include "engine/varnel/src/util/json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/varnel/src/util/float_text.h"
#include "engine/varnel/src/util/utf8.h"

namespace varnel::json {
namespace {

// Covers exactly the four whitespace bytes JSON allows between tokens, so a form feed or a byte
// order mark is not skipped and ends up as an unexpected character.
bool is_ws(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// Takes an int so that the -1 which the peeking code returns at the end of the text can be passed
// straight in and counts as no digit.
bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

std::string ticked(std::string_view s)
{
    return "`" + std::string(s) + "`";
}

// Joins the allowed names for an error message: one name gives `a`, two give `a` or `b`, three or
// more give one of `a`, `b`, `c`. The list must not be empty; unknown_field and unknown_variant
// handle that case before calling.
std::string or_list(std::initializer_list<std::string_view> names)
{
    std::string out;
    if (names.size() == 1)
        return ticked(*names.begin());
    if (names.size() == 2)
        return ticked(*names.begin()) + " or " + ticked(*(names.begin() + 1));
    out = "one of ";
    bool first = true;
    for (std::string_view n : names) {
        if (!first)
            out += ", ";
        out += ticked(n);
        first = false;
    }
    return out;
}

} // namespace

// ---- Messages ----------------------------------------------------------------------------

std::string debug_quoted(std::string_view s)
{
    std::string out = "\"";
    std::size_t i = 0;
    while (i < s.size()) {
        std::uint32_t cp = 0;
        std::size_t n = utf8_sequence(s.substr(i), cp);
        if (n == 0) { // not UTF-8 (cannot happen for checked input): show the byte
            cp = static_cast<unsigned char>(s[i]);
            n = 1;
        }
        switch (cp) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case 0:
            out += "\\0";
            break;
        default:
            if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
                char buf[16];
                auto res = std::to_chars(buf, buf + sizeof buf, cp, 16);
                // to_chars writes no terminating zero, so the string is built from the range up to
                // res.ptr.
                out += "\\u{" + std::string(buf, res.ptr) + "}";
            } else {
                // Printable text is copied as its original bytes, which avoids encoding cp again.
                out.append(s.substr(i, n));
            }
        }
        i += n;
    }
    return out + "\"";
}

// Names a value's type for an error message, and its content too where that is a scalar. Arrays
// and objects give just the type word, so a large container cannot swell the message.
std::string describe(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::Null:
        return "null";
    case Value::Kind::Bool:
        return v.boolean ? "boolean `true`" : "boolean `false`";
    case Value::Kind::U64:
        return "integer `" + std::to_string(v.u64) + "`";
    case Value::Kind::I64:
        return "integer `" + std::to_string(v.i64) + "`";
    case Value::Kind::F64:
        return "floating point `" + message_double_text(v.f64) + "`";
    case Value::Kind::String:
        return "string " + debug_quoted(v.string);
    case Value::Kind::Array:
        return "sequence";
    case Value::Kind::Object:
        return "map";
    }
    return "value";
}

Error invalid_type_text(std::string_view description, std::string_view expected)
{
    return Error("invalid type: " + std::string(description) + ", expected " +
                 std::string(expected));
}
// For a value of the wrong kind. When the kind is acceptable but the content is not,
// invalid_value_text is the counterpart; content_u64 shows the split.
Error invalid_type(const Value& v, std::string_view expected)
{
    return invalid_type_text(describe(v), expected);
}
Error invalid_value_text(std::string_view description, std::string_view expected)
{
    return Error("invalid value: " + std::string(description) + ", expected " +
                 std::string(expected));
}
Error invalid_length(std::size_t n, std::string_view expected)
{
    return Error("invalid length " + std::to_string(n) + ", expected " + std::string(expected));
}
Error missing_field(std::string_view key)
{
    return Error("missing field " + ticked(key));
}
Error duplicate_field(std::string_view key)
{
    return Error("duplicate field " + ticked(key));
}
// Expects the complete list of accepted keys, since the message presents it as such. An empty list
// gets its own wording because or_list needs at least one name.
Error unknown_field(std::string_view key, std::initializer_list<std::string_view> expected)
{
    if (expected.size() == 0)
        return Error("unknown field " + ticked(key) + ", there are no fields");
    return Error("unknown field " + ticked(key) + ", expected " + or_list(expected));
}
Error unknown_variant(std::string_view name, std::initializer_list<std::string_view> expected)
{
    if (expected.size() == 0)
        return Error("unknown variant " + ticked(name) + ", there are no variants");
    return Error("unknown variant " + ticked(name) + ", expected " + or_list(expected));
}

// ---- Content readers ----------------------------------------------------------------------

Result<float> content_f32(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::U64:
        return static_cast<float>(v.u64);
    case Value::Kind::I64:
        return static_cast<float>(v.i64);
    case Value::Kind::F64:
        return static_cast<float>(v.f64);
    default:
        return invalid_type(v, "f32");
    }
}

// Accepts U64 alone. A float is refused even when it is whole, so 1.0 is a type error, as is an
// integer too large for 64 bits, which the parser stores as F64.
Result<std::uint64_t> content_u64(const Value& v)
{
    switch (v.kind) {
    case Value::Kind::U64:
        return v.u64;
    case Value::Kind::I64:
        // The parser produces I64 just for negative integers, so the kind is right but the value
        // is out of range, hence a value error instead of a type error.
        return invalid_value_text(describe(v), "u64");
    default:
        return invalid_type(v, "u64");
    }
}

Result<bool> content_bool(const Value& v)
{
    if (v.kind == Value::Kind::Bool)
        return v.boolean;
    return invalid_type(v, "a boolean");
}

Result<std::string> content_string(const Value& v)
{
    if (v.kind == Value::Kind::String)
        return v.string;
    return invalid_type(v, "a string");
}

// Returns a pointer into v and copies nothing, so v must outlive the result and its items must not
// be changed while the pointer is in use.
Result<const std::vector<Value>*> content_seq(const Value& v)
{
    if (v.kind == Value::Kind::Array)
        return &v.items;
    return invalid_type(v, "a sequence");
}

// Checks the upper bound only; a caller that needs a minimum length has to test for it separately,
// as content_f32_pair does.
Result<void> content_seq_max(const std::vector<Value>& items, std::size_t n)
{
    if (items.size() > n)
        return invalid_length(items.size(), std::to_string(n) + " elements in sequence");
    return ok();
}

// The order of the checks decides which error is reported. Too few items comes first, which also
// guards the two index accesses; then the element types; surplus items come last. So [1,"a",3]
// complains about the string, not about the length.
Result<std::pair<float, float>> content_f32_pair(const Value& v)
{
    if (v.kind != Value::Kind::Array)
        return invalid_type(v, "a tuple of size 2");
    if (v.items.size() < 2)
        return invalid_length(v.items.size(), "a tuple of size 2");
    VARNEL_TRY(float x, content_f32(v.items[0]));
    VARNEL_TRY(float y, content_f32(v.items[1]));
    VARNEL_CHECK(content_seq_max(v.items, 2));
    return std::pair<float, float>(x, y);
}

// ---- Reader -------------------------------------------------------------------------------

int Reader::peek()
{
    while (index_ < text_.size() && is_ws(text_[index_]))
        ++index_;
    if (index_ >= text_.size())
        return -1;
    return static_cast<unsigned char>(text_[index_]);
}

bool Reader::fail_at(std::size_t index, std::string message)
{
    std::size_t start = text_.substr(0, index).rfind('\n');
    start = start == std::string_view::npos ? 0 : start + 1;
    std::size_t line = 1;
    for (std::size_t i = 0; i < start; ++i)
        line += text_[i] == '\n';
    message += " at line " + std::to_string(line) + " column " + std::to_string(index - start);
    error_ = Error(std::move(message));
    return false;
}

// Gives an error raised outside the parser, such as a failed content check, the reader's current
// position.
bool Reader::fail_here(Error e)
{
    return fail_last(e.to_string());
}

// Steps over a closing brace if it comes next, so the reported position lies behind the object
// when the error concerns the object as a whole.
bool Reader::fail_in_object(Error e)
{
    if (peek() == '}')
        bump();
    return fail_last(e.to_string());
}

// Like fail_in_object, but also steps over a comma.
bool Reader::fail_in_array(Error e)
{
    int c = peek();
    if (c == ']') {
        bump();
    } else if (c == ',') {
        bump();
        // Called for its side effect: it skips the whitespace after the comma, so the position
        // lands on the next element.
        peek();
    }
    return fail_last(e.to_string());
}

// Opens a container whose bracket has been peeked but not consumed. The depth test comes before
// bump(), so a refusal points at the offending bracket. The limit also bounds the recursion of
// parse_value.
bool Reader::enter()
{
    if (--remaining_depth_ == 0)
        return fail_peek("recursion limit exceeded");
    // One flag per open container, true until its first entry is reached. next_key and
    // next_element use it to decide whether a comma is due.
    first_.push_back(true);
    bump();
    return true;
}

// Matches the rest of a literal after its first letter has been consumed. A mismatching character
// is consumed as well, so the reported column is that of the wrong character: "nulx" fails at
// column 4.
bool Reader::parse_ident(std::string_view rest)
{
    for (char expected : rest) {
        if (index_ >= text_.size())
            return fail_last("EOF while parsing a value");
        if (text_[index_++] != expected)
            return fail_last("expected ident");
    }
    return true;
}

// Reads up to and including the closing quote; the caller must already have consumed the opening
// one. On failure out holds whatever was decoded so far.
bool Reader::parse_string(std::string& out)
{
    out.clear();
    for (;;) {
        if (index_ >= text_.size())
            return fail_last("EOF while parsing a string");
        char c = text_[index_++];
        if (c == '"')
            return true;
        // Without the unsigned cast, bytes of multi-byte UTF-8 sequences would be negative where
        // char is signed and would be taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
            return fail_last("control character (\\u0000-\\u001F) found while parsing a string");
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (index_ >= text_.size())
            return fail_last("EOF while parsing a string");
        c = text_[index_++];
        switch (c) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            // Reads exactly four hex digits in either case into v. On failure it has already
            // recorded the error, so callers just return false.
            auto hex4 = [&](std::uint32_t& v) {
                v = 0;
                for (int k = 0; k < 4; ++k) {
                    if (index_ >= text_.size())
                        return fail_last("EOF while parsing a string");
                    char h = text_[index_++];
                    int d = (h >= '0' && h <= '9')   ? h - '0'
                            : (h >= 'a' && h <= 'f') ? h - 'a' + 10
                            : (h >= 'A' && h <= 'F') ? h - 'A' + 10
                                                     : -1;
                    if (d < 0)
                        return fail_last("invalid escape");
                    v = v * 16 + static_cast<std::uint32_t>(d);
                }
                return true;
            };
            std::uint32_t cp = 0;
            if (!hex4(cp))
                return false;
            // A code unit from the low surrogate range cannot start a pair, so it is refused here
            // before the high range is tested.
            if (cp >= 0xDC00 && cp <= 0xDFFF)
                return fail_last("lone leading surrogate in hex escape");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                if (index_ + 1 >= text_.size() || text_[index_] != '\\' ||
                    text_[index_ + 1] != 'u') {
                    if (index_ >= text_.size())
                        return fail_last("EOF while parsing a string");
                    return fail_last("unexpected end of hex escape");
                }
                index_ += 2;
                std::uint32_t low = 0;
                if (!hex4(low))
                    return false;
                if (low < 0xDC00 || low > 0xDFFF)
                    return fail_last("lone leading surrogate in hex escape");
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            }
            // UTF-8 encoding of the code point.
            if (cp < 0x80) {
                out += static_cast<char>(cp);
            } else if (cp < 0x800) {
                out += static_cast<char>(0xC0 | (cp >> 6));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else if (cp < 0x10000) {
                out += static_cast<char>(0xE0 | (cp >> 12));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                out += static_cast<char>(0xF0 | (cp >> 18));
                out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
                out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (cp & 0x3F));
            }
            break;
        }
        default:
            return fail_last("invalid escape");
        }
    }
}

// Checks the JSON number grammar by hand while collecting the integer value, then picks the
// narrowest fitting kind. index_ must be on a '-' or a digit, because the first character is read
// without a bounds check.
bool Reader::parse_number(Value& out)
{
    const std::size_t start = index_;
    bool negative = false;
    if (text_[index_] == '-') {
        negative = true;
        ++index_;
    }
    // Unlike peek(), this does not skip whitespace, since a space ends a number: "1 2" must not be
    // read as 12.
    auto raw_peek = [&]() -> int {
        return index_ < text_.size() ? static_cast<unsigned char>(text_[index_]) : -1;
    };
    if (index_ >= text_.size())
        return fail_last("EOF while parsing a value");
    char first = text_[index_++];
    std::uint64_t mag = 0;
    bool overflow = false;
    // A leading zero must stand alone before any fraction or exponent, so "01" is refused at its
    // second digit.
    if (first == '0') {
        if (is_digit(raw_peek()))
            return fail_peek("invalid number");
    } else if (first >= '1' && first <= '9') {
        mag = static_cast<std::uint64_t>(first - '0');
        while (is_digit(raw_peek())) {
            std::uint64_t d = static_cast<std::uint64_t>(text_[index_] - '0');
            // Tests whether mag * 10 + d would exceed 64 bits without computing it. With mag at
            // 1844674407370955161, a next digit of 5 still fits, while 6 does not.
            if (mag > (std::numeric_limits<std::uint64_t>::max() - d) / 10)
                overflow = true;
            else
                mag = mag * 10 + d;
            ++index_;
        }
    } else {
        return fail_last("invalid number");
    }
    // An integer beyond 64 bits is not an error: it takes the floating point path and loses
    // precision.
    bool is_float = overflow;
    if (raw_peek() == '.') {
        is_float = true;
        ++index_;
        if (!is_digit(raw_peek())) {
            return raw_peek() < 0 ? fail_peek("EOF while parsing a value")
                                  : fail_peek("invalid number");
        }
        while (is_digit(raw_peek()))
            ++index_;
    }
    if (raw_peek() == 'e' || raw_peek() == 'E') {
        is_float = true;
        ++index_;
        if (raw_peek() == '+' || raw_peek() == '-')
            ++index_;
        if (index_ >= text_.size())
            return fail_last("EOF while parsing a value");
        // The character is consumed before the test, so the error position covers it.
        if (!is_digit(text_[index_++]))
            return fail_last("invalid number");
        while (is_digit(raw_peek()))
            ++index_;
    }
    if (!is_float) {
        if (!negative) {
            out.kind = Value::Kind::U64;
            out.u64 = mag;
            return true;
        }
        // Zero is left out so that "-0" falls through to strtod and keeps its sign as -0.0.
        // Magnitudes above 2^63 fall through as well and become F64.
        if (mag != 0 && mag <= (std::uint64_t{1} << 63)) {
            out.kind = Value::Kind::I64;
            // A magnitude of 2^63 has no positive int64 counterpart to negate, so the minimum is
            // given directly.
            out.i64 = mag == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(mag);
            return true;
        }
    }
    // strtod in the "C" locale (the engine never changes it) rounds correctly.
    std::string literal(text_.substr(start, index_ - start));
    double v = std::strtod(literal.c_str(), nullptr);
    // Overflow shows up as infinity, which JSON cannot express, so "1e400" is refused.
    if (std::isinf(v))
        return fail_last("number out of range");
    out.kind = Value::Kind::F64;
    out.f64 = v;
    return true;
}

// Parses one value of any kind, calling itself for nested containers. The kind is set before the
// content is read, so after a failure out may be partly filled and must not be used.
bool Reader::parse_value(Value& out)
{
    out = Value{};
    int c = peek();
    switch (c) {
    case -1:
        return fail_peek("EOF while parsing a value");
    case 'n':
        bump();
        // Neither this branch nor the one for false sets its result: both rely on the defaults
        // from the reset above.
        return parse_ident("ull");
    case 't':
        bump();
        out.kind = Value::Kind::Bool;
        out.boolean = true;
        return parse_ident("rue");
    case 'f':
        bump();
        out.kind = Value::Kind::Bool;
        return parse_ident("alse");
    case '"':
        bump();
        out.kind = Value::Kind::String;
        return parse_string(out.string);
    case '[': {
        if (!enter())
            return false;
        out.kind = Value::Kind::Array;
        Next r;
        while ((r = next_element()) == Next::Item) {
            out.items.emplace_back();
            if (!parse_value(out.items.back()))
                return false;
        }
        // The loop also stops on Next::Failed, where the error is already recorded. Next::End
        // means the bracket has been seen but not consumed; end_array does that.
        return r == Next::End && end_array();
    }
    case '{': {
        if (!enter())
            return false;
        out.kind = Value::Kind::Object;
        std::string key;
        Next r;
        while ((r = next_key(key)) == Next::Item) {
            if (!colon())
                return false;
            // Members keep their order in the text, and a repeated key is stored again instead of
            // replacing the earlier one. The key is copied because the loop reuses the variable.
            out.members.push_back(Member{key, Value{}});
            if (!parse_value(out.members.back().second))
                return false;
        }
        return r == Next::End && end_object();
    }
    default:
        if (c == '-' || is_digit(c))
            return parse_number(out);
        return fail_peek("expected value");
    }
}

// Parses the value in full and drops it, so ignored content must still be valid JSON within the
// depth limit.
bool Reader::skip_value()
{
    Value ignored;
    return parse_value(ignored);
}

// Reads a scalar completely, but for an array or object it sets just the kind and leaves the
// opening bracket unread. That is enough for a type error message, since describe() prints no
// container contents.
bool Reader::parse_scalar_or_skip(Value& out, bool& container)
{
    int c = peek();
    container = c == '[' || c == '{';
    if (container) {
        out = Value{};
        out.kind = c == '[' ? Value::Kind::Array : Value::Kind::Object;
        return true;
    }
    return parse_value(out);
}

bool Reader::read_string(std::string& out, std::string_view expected)
{
    int c = peek();
    if (c == -1)
        return fail_peek("EOF while parsing a value");
    if (c == '"') {
        bump();
        return parse_string(out);
    }
    return fail_invalid_type(expected);
}

// Goes through content_u64 so that streamed and already parsed values follow the same rules and
// give the same messages, here with a position. out is written on success only.
bool Reader::read_u64(std::uint64_t& out)
{
    int c = peek();
    if (c == -1)
        return fail_peek("EOF while parsing a value");
    Value v;
    bool container = false;
    if (!parse_scalar_or_skip(v, container))
        return false;
    Result<std::uint64_t> r = content_u64(v);
    if (!r.ok())
        return fail_last(r.error().to_string());
    out = *r;
    return true;
}

bool Reader::read_f32(float& out)
{
    int c = peek();
    if (c == -1)
        return fail_peek("EOF while parsing a value");
    Value v;
    bool container = false;
    if (!parse_scalar_or_skip(v, container))
        return false;
    Result<float> r = content_f32(v);
    if (!r.ok())
        return fail_last(r.error().to_string());
    out = *r;
    return true;
}

// A null clears out, while any other value must satisfy read_u64. After a failed number read, out
// keeps its former content.
bool Reader::read_optional_u64(std::optional<std::uint64_t>& out)
{
    if (peek() == 'n') {
        bump();
        out.reset();
        return parse_ident("ull");
    }
    std::uint64_t v = 0;
    if (!read_u64(v))
        return false;
    out = v;
    return true;
}

// Opens a record written as an object or, if accept_array is set, as an array of its fields in
// order. is_object tells the caller whether to go on with next_key or next_element; it is left
// unset on failure.
bool Reader::begin_record(std::string_view expected, bool& is_object, bool accept_array)
{
    int c = peek();
    if (c == -1)
        return fail_peek("EOF while parsing a value");
    if (c == '{' || (c == '[' && accept_array)) {
        is_object = c == '{';
        return enter();
    }
    return fail_invalid_type(expected);
}

// Reads the unexpected value first so the message can quote it. If that value is itself malformed,
// its syntax error is reported instead.
bool Reader::fail_invalid_type(std::string_view expected)
{
    Value v;
    bool container = false;
    if (!parse_scalar_or_skip(v, container))
        return false;
    return fail_last(invalid_type(v, expected).to_string());
}

bool Reader::begin_array(std::string_view expected)
{
    int c = peek();
    if (c == -1)
        return fail_peek("EOF while parsing a value");
    if (c == '[')
        return enter();
    return fail_invalid_type(expected);
}

// Advances to the next key of the object opened by enter(). On Next::Item the caller must call
// colon() and consume one value before calling again. On Next::End the brace is still unread and
// end_object must follow.
Next Reader::next_key(std::string& key)
{
    int c = peek();
    if (c == '}')
        return Next::End;
    if (c == ',' && !first_.back()) {
        bump();
        c = peek();
    } else if (c == -1) {
        fail_peek("EOF while parsing an object");
        return Next::Failed;
    } else if (!first_.back()) {
        fail_peek("expected `,` or `}`");
        return Next::Failed;
    }
    // A comma before the first key reaches this point unconsumed and fails below as "key must be a
    // string".
    first_.back() = false;
    if (c == '"') {
        bump();
        return parse_string(key) ? Next::Item : Next::Failed;
    }
    if (c == '}')
        fail_peek("trailing comma");
    else if (c == -1)
        fail_peek("EOF while parsing a value");
    else
        fail_peek("key must be a string");
    return Next::Failed;
}

bool Reader::colon()
{
    int c = peek();
    if (c == ':') {
        bump();
        return true;
    }
    if (c == -1)
        return fail_peek("EOF while parsing an object");
    return fail_peek("expected `:`");
}

// Array counterpart of next_key: it handles the comma and leaves the element itself for the caller
// to read. In "[,1]" it returns Next::Item for the leading comma, and parse_value then reports
// "expected value".
Next Reader::next_element()
{
    int c = peek();
    if (c == ']')
        return Next::End;
    if (c == ',' && !first_.back()) {
        bump();
        c = peek();
        if (c == ']' || c == -1) {
            fail_peek(c == ']' ? "trailing comma" : "EOF while parsing a value");
            return Next::Failed;
        }
    } else if (c == -1) {
        fail_peek("EOF while parsing a list");
        return Next::Failed;
    } else if (!first_.back()) {
        fail_peek("expected `,` or `]`");
        return Next::Failed;
    }
    first_.back() = false;
    return Next::Item;
}

// Consumes the closing bracket. The branches after the match serve callers that stop before
// Next::End, such as one reading a fixed number of elements: leftover entries then become an
// error.
bool Reader::end_container(char close, const char* eof_message)
{
    int c = peek();
    if (c == close) {
        bump();
        leave();
        return true;
    }
    if (c == ',') {
        bump();
        return peek() == close ? fail_peek("trailing comma") : fail_peek("trailing characters");
    }
    if (c == -1)
        return fail_peek(eof_message);
    return fail_peek("trailing characters");
}

bool Reader::end_object()
{
    return end_container('}', "EOF while parsing an object");
}

bool Reader::end_array()
{
    return end_container(']', "EOF while parsing a list");
}

// Accepts nothing but whitespace after the top-level value, which makes "1 2" an error.
bool Reader::finish()
{
    if (peek() == -1)
        return true;
    return fail_peek("trailing characters");
}

Result<Value> parse(std::string_view text)
{
    Reader r(text);
    Value v;
    if (!r.parse_value(v) || !r.finish())
        return r.error();
    return v;
}

} // namespace varnel::json
