// JSON reader and writer of the engine's files and protocol payloads.
//
// Reading follows the conventions of the instance and solution records:
// - `Reader` is a streaming parser over UTF-8 text that record readers drive value by value, so
//   that an error is reported where the parser stands, as " at line L column C" (line from 1,
//   column in bytes). Whitespace is space, tab, LF and CR only (a byte-order mark is not
//   skipped); at most 127 arrays/objects may nest ("recursion limit exceeded" at the 128th).
// - `Value` is a fully parsed value. Record parts that are gathered and interpreted later are
//   read into a Value and checked with the content readers below, whose errors carry no
//   position: the record reader positions them where it stands when it reports them.
// - Numbers: an integer literal without fraction or exponent is kept as U64 (or I64 when
//   negative and in range); every other number, and integers beyond the 64-bit ranges, as F64.
//   "-0" is F64 -0.0. A number beyond the 64-bit float range is "number out of range".
//
// Messages (value descriptions X and expected kinds E as in "invalid type: X, expected E"):
//   null, boolean `true`, integer `5`, integer `-5`, floating point `1.5`, string "s",
//   sequence, map; kinds "f32", "u64", "a string", "a sequence", "a boolean", record names.
//
// Writing: `Writer` appends compact JSON (no spaces, no line breaks); 32-bit floats use the
// shortest text that reads back as the same float (json_float_text in float_text.h).
//
// Thread rules: plain values; a Reader is used by one thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/varnel/src/util/error.h"

namespace varnel::json {

struct Member;

struct Value
{
    enum class Kind { Null, Bool, U64, I64, F64, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint64_t u64 = 0;
    std::int64_t i64 = 0;
    double f64 = 0.0;
    std::string string;
    std::vector<Value> items;    // Array
    std::vector<Member> members; // Object, in file order

    // Declared here, defined below where Member is complete (a recursive type).
    Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;
    ~Value();

    bool is_number() const { return kind == Kind::U64 || kind == Kind::I64 || kind == Kind::F64; }
};

// One key of an object with its value.
struct Member
{
    std::string first; // key
    Value second;      // value
};

inline Value::Value() = default;
inline Value::Value(const Value&) = default;
inline Value::Value(Value&&) noexcept = default;
inline Value& Value::operator=(const Value&) = default;
inline Value& Value::operator=(Value&&) noexcept = default;
inline Value::~Value() = default;

// ---- Messages ----------------------------------------------------------------------------

// Description of a value as the messages use it ("null", "integer `5`", "string \"a\"", ...).
std::string describe(const Value& v);
// Rust-style debug quoting of a text: "a\"b\n" -> "\"a\\\"b\\n\"".
std::string debug_quoted(std::string_view s);

Error invalid_type(const Value& v, std::string_view expected);
Error invalid_type_text(std::string_view description, std::string_view expected);
Error invalid_value_text(std::string_view description, std::string_view expected);
Error invalid_length(std::size_t n, std::string_view expected);
Error missing_field(std::string_view key);
Error duplicate_field(std::string_view key);
// "unknown field `K`, expected `a`" / "`a` or `b`" / "one of `a`, `b`, `c`" / "there are no fields"
Error unknown_field(std::string_view key, std::initializer_list<std::string_view> expected);
// "unknown variant `V`, expected one of `a`, `b`, ..." (or "expected `a`" / "`a` or `b`")
Error unknown_variant(std::string_view name, std::initializer_list<std::string_view> expected);

// ---- Content readers (errors without position) -------------------------------------------

// Any number, rounded to the nearest 32-bit float (beyond its range: infinite).
Result<float> content_f32(const Value& v);
// An integer literal from 0 to 2^64 - 1.
Result<std::uint64_t> content_u64(const Value& v);
Result<bool> content_bool(const Value& v);
Result<std::string> content_string(const Value& v);
// The elements of an array ("invalid type: X, expected a sequence").
Result<const std::vector<Value>*> content_seq(const Value& v);
// Two numbers ("a tuple of size 2"; too many: "invalid length N, expected 2 elements in
// sequence").
Result<std::pair<float, float>> content_f32_pair(const Value& v);
// Checks that an array used as a record of `n` fields holds at most n elements:
// "invalid length N, expected n elements in sequence".
Result<void> content_seq_max(const std::vector<Value>& items, std::size_t n);

// ---- Streaming reader ---------------------------------------------------------------------

// What the next step inside an object or an array found.
enum class Next : int {
    Failed = -1, // an error, reported by the reader
    End = 0,     // the closing brace or bracket (not consumed)
    Item = 1,    // a key (read) or an element (about to be read)
};

class Reader
{
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Next non-whitespace byte, not consumed; -1 at the end of the text.
    int peek();
    // Consumes the byte that peek() returned.
    void bump() { ++index_; }
    std::size_t index() const { return index_; }

    // Reads one whole value (any kind) into `out`.
    [[nodiscard]] bool parse_value(Value& out);

    // Typed reads of the next value. On a value of another kind the value is consumed (when
    // it is a scalar) and "invalid type: X, expected E" is reported after it.
    [[nodiscard]] bool read_string(std::string& out, std::string_view expected = "a string");
    [[nodiscard]] bool read_u64(std::uint64_t& out);
    [[nodiscard]] bool read_f32(float& out);
    // Reads an optional u64: null gives nullopt.
    [[nodiscard]] bool read_optional_u64(std::optional<std::uint64_t>& out);

    // Records: begin_record accepts '{' (sets is_object) or '[' and enters one nesting level;
    // any other value is reported as "invalid type: X, expected <expected>". A reader of an
    // object-only record passes accept_array = false.
    [[nodiscard]] bool begin_record(std::string_view expected, bool& is_object,
                                    bool accept_array = true);
    // An array value (a list): '[' enters one nesting level; any other value (an object
    // included) is reported as "invalid type: X, expected <expected>".
    [[nodiscard]] bool begin_array(std::string_view expected = "a sequence");
    // Object members: Item with the key read, End at the closing brace. The caller then checks
    // the key (duplicate, unknown) and calls colon() before reading the value, so that key
    // errors are reported at the key.
    [[nodiscard]] Next next_key(std::string& key);
    [[nodiscard]] bool colon();
    // Reads and drops the next value (it must be well-formed).
    [[nodiscard]] bool skip_value();
    // Array elements: Item when an element follows, End at the closing bracket.
    [[nodiscard]] Next next_element();
    // Consumes the closing brace / bracket and leaves the nesting level. A record read as an
    // array that has more elements reports "trailing characters".
    [[nodiscard]] bool end_object();
    [[nodiscard]] bool end_array();
    // Reports `e` for the record being read: like the parser it first skips whitespace and a
    // closing bracket of the record (or a comma after an array element), then positions the
    // message where it stands. Always returns false.
    bool fail_in_object(Error e);
    bool fail_in_array(Error e);
    // Reports `e` positioned at the last byte read. Always returns false.
    bool fail_here(Error e);

    // After the top-level value: only whitespace may follow ("trailing characters").
    [[nodiscard]] bool finish();

    // The error with " at line L column C" (after a function returned false).
    const Error& error() const { return *error_; }

  private:
    bool fail_at(std::size_t index, std::string message);
    bool fail_peek(std::string message)
    {
        return fail_at(std::min(text_.size(), index_ + 1), std::move(message));
    }
    bool fail_last(std::string message) { return fail_at(index_, std::move(message)); }
    bool enter();
    void leave()
    {
        ++remaining_depth_;
        first_.pop_back();
    }
    // The closing of an object or array; `eof_message` names the container.
    bool end_container(char close, const char* eof_message);
    bool parse_string(std::string& out); // after the opening quote
    bool parse_number(Value& out);       // at '-' or a digit
    bool parse_ident(std::string_view rest);
    bool parse_scalar_or_skip(Value& out, bool& container); // for invalid-type reports
    // Reads the value that stands where `expected` should and fails with its invalid-type report.
    bool fail_invalid_type(std::string_view expected);

    std::string_view text_;
    std::vector<bool> first_; // per open container: no member read yet
    std::size_t index_ = 0;
    int remaining_depth_ = 128;
    std::optional<Error> error_;
};

// Parses a whole text into a Value (trailing whitespace only).
Result<Value> parse(std::string_view text);

// ---- Writer -------------------------------------------------------------------------------

class Writer
{
  public:
    Writer& begin_object();
    Writer& end_object();
    Writer& begin_array();
    Writer& end_array();
    Writer& key(std::string_view k);
    Writer& value(float v);
    Writer& value(std::uint64_t v);
    Writer& value(bool v);
    Writer& value(std::string_view s);
    Writer& value(const char* s) { return value(std::string_view(s)); }
    Writer& null();

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

  private:
    void separate();
    Writer& open(char bracket);
    Writer& close(char bracket);
    std::string out_;
    std::vector<bool> first_; // per open container: no element yet
    bool after_key_ = false;
};

// Appends a JSON string literal (quotes, escapes for '"', '\\' and control characters).
void append_quoted(std::string& out, std::string_view s);

} // namespace varnel::json
