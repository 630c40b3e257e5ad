/*
 * Parses JSON text in place with one cursor, `i_`, into tokens, buffered Content or Json trees, or
 * checks a value while skipping it. token() consumes a scalar but leaves the cursor on an opening
 * bracket; begin_object or begin_array then takes it, and next_key with colon, or next_element,
 * walks the entries until false comes back. Decoded strings share `scratch_`, so a view of one
 * lasts only until the next decode. `depth_` counts the nesting still allowed, and error() adds
 * the cursor's line and column to its message.
 */
#include "zelto/codec/json_reader.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <fmt/format.h>

#include "zelto/base/json.hpp"

namespace zelto {

namespace {

// Indexed by the numeric value of JsonSyntax, so the order must follow that enum. Too many entries
// fail to compile, but too few would leave empty texts at the end.
constexpr std::array<std::string_view, 25> kSyntaxTexts = {
    "",
    "",
    "EOF while parsing a list",
    "EOF while parsing an object",
    "EOF while parsing a string",
    "EOF while parsing a value",
    "expected `:`",
    "expected `,` or `]`",
    "expected `,` or `}`",
    "expected ident",
    "expected value",
    "expected `\"`",
    "invalid escape",
    "invalid number",
    "number out of range",
    "invalid unicode code point",
    "control character (\\u0000-\\u001F) found while parsing a string",
    "key must be a string",
    "invalid value: expected key to be a number in quotes",
    "float key must be finite (got NaN or +/-inf)",
    "lone leading surrogate in hex escape",
    "trailing comma",
    "trailing characters",
    "unexpected end of hex escape",
    "recursion limit exceeded",
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Expects a code point that isn't a surrogate; string() has refused lone ones by then. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void put_utf8(std::string& s, char32_t cp) {
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// A string of plain bytes only, seen where it stands: the text between the quotes, with `i` (at the
// opening quote) moved past the closing one. None, `i` left alone, where it needs decoding or checking.
std::optional<std::string_view> plain_string(std::string_view t, std::size_t& i) {
    // If the run stops at anything but the closing quote, the caller decodes again with string()
    // from the same opening quote, which is why `i` moves only on success.
    const std::size_t j = json_plain_run(t, i + 1);
    if (j >= t.size() || t[j] != '"') return std::nullopt;
    const std::string_view s = t.substr(i + 1, j - i - 1);
    i = j + 1;
    return s;
}

}  // namespace

std::string_view json_syntax_text(JsonSyntax code) { return kSyntaxTexts[static_cast<std::size_t>(code)]; }

// Lines and columns count from 1, and columns count bytes. In `[1,x` an error at offset 3 is
// column 4. At the end of the text there is no byte to point to, so the column is the length of
// the last line. The text is scanned from its start, a cost paid only on failure.
CodecError JsonReader::error_at(std::size_t at, CodecError msg) const {
    std::size_t line = 1, start = 0;
    const std::size_t end = std::min(at, t_.size());
    for (std::size_t k = 0; k < end; ++k)
        if (t_[k] == '\n') ++line, start = k + 1;
    std::size_t col = end - start + (at < t_.size() ? 1 : 0);
    fmt::format_to(std::back_inserter(msg.text), " at line {} column {}", line, col);
    return msg;
}

// Only the two codes that concern limits get a kind of their own; the others are plain syntax
// errors.
CodecError json_syntax_error(JsonSyntax code) {
    CodecErrorKind kind = CodecErrorKind::syntax;
    if (code == JsonSyntax::number_out_of_range) kind = CodecErrorKind::out_of_range;
    if (code == JsonSyntax::recursion_limit) kind = CodecErrorKind::too_deep;
    return {kind, std::string(json_syntax_text(code))};
}

CodecError JsonReader::error(JsonSyntax code) const { return error_at(i_, json_syntax_error(code)); }

void JsonReader::blanks() {
    while (i_ < t_.size() && is_blank(t_[i_])) ++i_;
}

// Skips blanks, then looks without consuming. The cast to unsigned keeps a 0xFF byte at 255, apart
// from the -1 that means end of text.
int JsonReader::peek() {
    blanks();
    return i_ < t_.size() ? static_cast<unsigned char>(t_[i_]) : -1;
}

CodecResult<void> JsonReader::finish() {
    if (peek() >= 0) return fail(JsonSyntax::trailing_characters);
    return {};
}

// Called before the bracket is consumed, so the error points at it. With `depth_` at 3, two nested
// brackets are accepted and the third is refused. A refused bracket gives its level back, since no
// leave() will follow for it.
CodecResult<void> JsonReader::enter() {
    if (--depth_ == 0) {
        ++depth_;
        return fail(JsonSyntax::recursion_limit);
    }
    return {};
}

// A misspelling is found at its first wrong byte; a text ending inside the word lacks a value.
CodecResult<void> JsonReader::literal(std::string_view word) {
    // The comparison settles a correct word in one step; the loop runs only to place an error.
    // `nul` at the end of the text reports a missing value, while `nulx` fails with the cursor on
    // the x.
    if (t_.compare(i_, word.size(), word) == 0) {
        i_ += word.size();
        return {};
    }
    for (char c : word) {
        if (i_ >= t_.size()) return fail(JsonSyntax::eof_value);
        if (t_[i_] != c) return fail(JsonSyntax::expected_ident);
        ++i_;
    }
    return {};
}

// Reads exactly four hex digits of either case. The cursor stays on a bad digit, so the error
// names its position.
CodecResult<void> JsonReader::hex4(char32_t& out) {
    out = 0;
    for (int k = 0; k < 4; ++k) {
        if (i_ >= t_.size()) return fail(JsonSyntax::eof_string);
        char c = t_[i_];
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return fail(JsonSyntax::invalid_escape);
        ++i_;
        out = out * 16 + static_cast<char32_t>(d);
    }
    return {};
}

// UTF-8 is checked as it is copied, so every decoded string is well-formed.
CodecResult<void> JsonReader::string(std::string* out) {
    // Starts on the opening quote and ends just past the closing one. With a null `out` the same
    // checks run but nothing is stored, which is how skip() passes over strings. On failure `out`
    // may hold the part decoded so far.
    ++i_;
    if (out) out->clear();
    for (;;) {
        std::size_t run = i_;
        // Bytes that need no decoding are appended as one block; the code below handles only what
        // stopped the run.
        i_ = json_plain_run(t_, i_);
        if (out && i_ > run) out->append(t_.data() + run, i_ - run);
        if (i_ >= t_.size()) return fail(JsonSyntax::eof_string);
        unsigned char c = static_cast<unsigned char>(t_[i_]);
        if (c == '"') {
            ++i_;
            return {};
        }
        if (c < 0x20) return fail(JsonSyntax::control_character);
        if (c == '\\') {
            ++i_;
            if (i_ >= t_.size()) return fail(JsonSyntax::eof_string);
            char e = t_[i_++];
            char plain = 0;
            switch (e) {
                case '"': plain = '"'; break;
                case '\\': plain = '\\'; break;
                case '/': plain = '/'; break;
                case 'b': plain = '\b'; break;
                case 'f': plain = '\f'; break;
                case 'n': plain = '\n'; break;
                case 'r': plain = '\r'; break;
                case 't': plain = '\t'; break;
                case 'u': {
                    char32_t cp;
                    if (auto r = hex4(cp); !r) return r;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        // A high surrogate needs a `\u` escape right after it, holding a low one.
                        if (t_.substr(i_, 2) != "\\u") return fail(JsonSyntax::eof_hex_escape);
                        i_ += 2;
                        char32_t lo;
                        if (auto r = hex4(lo); !r) return r;
                        if (lo < 0xDC00 || lo >= 0xE000)
                            return std::unexpected(error_taken(json_syntax_text(JsonSyntax::lone_surrogate)));
                        // Each surrogate carries ten bits: D83D and DE00 give 0x10000 + (0x3D <<
                        // 10) + 0x200, which is 1F600.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp < 0xE000) {
                        return std::unexpected(error_taken(json_syntax_text(JsonSyntax::lone_surrogate)));
                    }
                    if (out) put_utf8(*out, cp);
                    // Goes on with the outer loop, past the append of `plain`, which is still zero
                    // here and would add a NUL byte.
                    continue;
                }
                // The escape letter was already consumed, so the cursor steps back to make the
                // error point at it.
                default: --i_; return fail(JsonSyntax::invalid_escape);
            }
            if (out) *out += plain;
            continue;
        }
        // The lead byte gives the length: C3 gives 2, E2 gives 3, F0 gives 4. A continuation byte
        // in lead position gives 0 and is refused, as is a sequence that the text cuts short.
        std::size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i_ + n > t_.size()) return fail(JsonSyntax::invalid_unicode);
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(t_[i_ + k]) & 0xC0) != 0x80) return fail(JsonSyntax::invalid_unicode);
        if (out) out->append(t_.data() + i_, n);
        i_ += n;
    }
}

namespace {

// A number's syntax and what its value needs: the digits gathered into `mag` (at most 19
// significant ones), the power of ten they take, and `scale`, the integer digits plus the written
// exponent, which bounds the value's decimal magnitude.
struct NumberText {
    bool neg = false;
    bool wide = false;  // more digits than a u64 holds
    bool is_float = false;
    int digits = 0;
    std::uint64_t mag = 0;
    long exp10 = 0;
    long scale = 0;
};

// Scans the number at `i` (a '-' or a digit there); the syntax error with `i` where it lies.
// Inlined where it is called: the skip of a large document spends much of its time here.
[[gnu::always_inline]] inline std::optional<JsonSyntax> scan_number(std::string_view t, std::size_t& i, NumberText& n) {
    if (t[i] == '-') {
        n.neg = true;
        ++i;
    }
    if (i >= t.size()) return JsonSyntax::eof_value;
    // A zero may not be followed by another digit, so `01` is invalid, while `0`, `0.5` and `0e1`
    // are accepted.
    if (t[i] == '0') {
        ++i;
        if (i < t.size() && is_digit(t[i])) return JsonSyntax::invalid_number;
    } else if (t[i] >= '1' && t[i] <= '9') {
        while (i < t.size() && is_digit(t[i])) {
            auto d = static_cast<std::uint64_t>(t[i] - '0');
            // Nineteen digits always fit.
            if (n.digits >= 19 && n.mag > (UINT64_MAX - d) / 10) n.wide = true;
            // This may wrap once `wide` is set; number_at() then ignores `mag` and works from the
            // text.
            n.mag = n.mag * 10 + d;
            ++n.digits;
            ++n.scale;
            ++i;
        }
    } else {
        return JsonSyntax::invalid_number;
    }
    if (i < t.size() && t[i] == '.') {
        n.is_float = true;
        ++i;
        if (i >= t.size() || !is_digit(t[i])) return JsonSyntax::invalid_number;
        while (i < t.size() && is_digit(t[i])) {
            if (!n.wide && n.digits < 19) {
                n.mag = n.mag * 10 + static_cast<std::uint64_t>(t[i] - '0');
                // Zeros right after the point don't use up the 19 digits: 0.00012 counts two
                // digits, with `mag` 12 and `exp10` -5.
                if (n.mag != 0) ++n.digits;
                --n.exp10;
            } else {
                // The digit is left out of `mag`, so the flag sends the number to the conversion
                // from text.
                n.wide = true;
            }
            ++i;
        }
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        n.is_float = true;
        ++i;
        bool eneg = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) eneg = t[i++] == '-';
        if (i >= t.size() || !is_digit(t[i])) return JsonSyntax::invalid_number;
        long e = 0;
        while (i < t.size() && is_digit(t[i])) {
            // Stops growing at six digits, so an absurdly long exponent can't overflow `e`.
            if (e < 100000) e = e * 10 + (t[i] - '0');
            ++i;
        }
        // The written exponent shifts both counters: 12.50e3 ends with `mag` 1250, `exp10` -2 + 3
        // = 1 and `scale` 2 + 3 = 5.
        n.exp10 += eneg ? -e : e;
        n.scale += eneg ? -e : e;
    }
    return std::nullopt;
}

// The plain forms, [-]digits[.digits] with 19 digits at most and no exponent, in one pass, worked out
// as the general rule works them out: the digits fit a u64, so an integer is exact, a fraction with
// a mantissa a double holds is one correctly rounded division, and any other is handed to
// from_chars as it stands (no such number leaves a double's range). False, nothing taken, for any
// other number.
bool short_number(std::string_view t, std::size_t& i, FoundValue& v) {
    // Reaches 1e19 because zeros after the point count toward `fraction` here, so 0. followed by
    // 19 digits divides by the last entry.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    constexpr int kMostDigits = 19;
    std::size_t j = i;
    const bool neg = t[j] == '-';
    if (neg) ++j;
    if (j >= t.size() || !is_digit(t[j])) return false;
    std::uint64_t mag = 0;
    int digits = 0;
    if (t[j] == '0') {
        ++j;
    } else {
        while (j < t.size() && is_digit(t[j]) && digits < kMostDigits) {
            mag = mag * 10 + static_cast<std::uint64_t>(t[j] - '0');
            ++digits;
            ++j;
        }
    }
    int fraction = 0;
    if (j < t.size() && t[j] == '.') {
        ++j;
        while (j < t.size() && is_digit(t[j]) && digits + fraction < kMostDigits) {
            mag = mag * 10 + static_cast<std::uint64_t>(t[j] - '0');
            ++fraction;
            ++j;
        }
        if (fraction == 0) return false;
    }
    // A further digit, an exponent or a second point means the number isn't finished or isn't
    // valid. The full scan then starts over from the same place, and it also reports errors such
    // as the one in `01`.
    if (j < t.size() && (is_digit(t[j]) || t[j] == 'e' || t[j] == 'E' || t[j] == '.')) return false;
    constexpr std::uint64_t kExact = std::uint64_t{1} << 53;
    // -0 becomes unsigned 0, but -0.0 has a fraction and keeps its sign as a double.
    if (fraction == 0 && (!neg || mag == 0)) {
        v.kind = FoundValue::Kind::u64;
        v.u = mag;
    } else if (fraction == 0 && mag <= std::uint64_t{1} << 63) {
        v.kind = FoundValue::Kind::i64;
        // The magnitude 2^63 has no positive int64 counterpart to negate, so it is mapped to
        // INT64_MIN directly.
        v.i = mag == std::uint64_t{1} << 63 ? INT64_MIN : -static_cast<std::int64_t>(mag);
    } else if (mag <= kExact) {
        // For 1.25 this is 125 / 100.
        const double d = static_cast<double>(mag) / kPow10[fraction];
        v.kind = FoundValue::Kind::f64;
        v.f = neg ? -d : d;
    } else {
        double d = 0;
        auto [p, ec] = std::from_chars(t.data() + i, t.data() + j, d);
        if (ec != std::errc{} || p != t.data() + j) return false;
        v.kind = FoundValue::Kind::f64;
        v.f = d;
    }
    i = j;
    return true;
}

}  // namespace

CodecResult<FoundValue> JsonReader::number() {
    FoundValue v;
    if (auto e = number_at(v)) return fail(*e);
    return v;
}

// Returns the error code bare, without building a message, and leaves the cursor where scanning
// stopped. An integer outside both the u64 and i64 ranges becomes a double: 18446744073709551615
// stays a u64, while one more gives an f64.
std::optional<JsonSyntax> JsonReader::number_at(FoundValue& v) {
    if (short_number(t_, i_, v)) return std::nullopt;
    const std::size_t start = i_;
    NumberText n;
    if (auto e = scan_number(t_, i_, n)) return e;
    const bool neg = n.neg, wide = n.wide, is_float = n.is_float;
    const std::uint64_t mag = n.mag;
    const long exp10 = n.exp10;
    // A fraction or exponent makes a float even if the value is whole, so 1.0 and 1e2 never become
    // integers.
    if (!is_float && !wide) {
        if (!neg || mag == 0) {
            // -0 is the unsigned zero: ids and counts never see a sign.
            v.kind = FoundValue::Kind::u64;
            v.u = mag;
            return std::nullopt;
        }
        if (mag <= std::uint64_t{1} << 63) {
            v.kind = FoundValue::Kind::i64;
            v.i = mag == std::uint64_t{1} << 63 ? INT64_MIN : -static_cast<std::int64_t>(mag);
            return std::nullopt;
        }
    }
    v.kind = FoundValue::Kind::f64;
    // Exact when the digits fit a double's mantissa and the power of ten is itself exact: one
    // correctly rounded multiply or divide.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!wide && mag <= (std::uint64_t{1} << 53) && exp10 >= -22 && exp10 <= 22) {
        double d = static_cast<double>(mag);
        d = exp10 < 0 ? d / kPow10[-exp10] : d * kPow10[exp10];
        v.f = neg ? -d : d;
        return std::nullopt;
    }
    const char* b = t_.data() + start;
    const char* e = t_.data() + i_;
    double d = 0;
    auto [p, ec] = std::from_chars(b, e, d);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone here: strtod tells underflow (read as 0) from overflow.
        d = std::strtod(std::string(b, e).c_str(), nullptr);
        // 1e400 turns into infinity here and is refused, while 1e-400 turns into 0 and is kept.
        if (!std::isfinite(d)) return JsonSyntax::number_out_of_range;
    } else if (ec != std::errc{} || p != e || !std::isfinite(d)) {
        return JsonSyntax::number_out_of_range;
    }
    v.f = d;
    return std::nullopt;
}

// Scalars are consumed whole. For a bracket only the kind is returned and the cursor stays on it,
// because begin_array() and begin_object() do the depth check and then step over it.
CodecResult<FoundValue> JsonReader::token() {
    blanks();
    if (i_ >= t_.size()) return fail(JsonSyntax::eof_value);
    FoundValue v;
    switch (t_[i_]) {
        case 'n':
            if (auto r = literal("null"); !r) return std::unexpected(r.error());
            return v;
        case 't':
            if (auto r = literal("true"); !r) return std::unexpected(r.error());
            v.kind = FoundValue::Kind::boolean;
            v.b = true;
            return v;
        case 'f':
            if (auto r = literal("false"); !r) return std::unexpected(r.error());
            v.kind = FoundValue::Kind::boolean;
            return v;
        case '"':
            v.kind = FoundValue::Kind::string;
            // A string without escapes is returned as a view of the input itself, with no copy.
            // Otherwise the view is of `scratch_` and the next decode overwrites it, so a caller
            // must copy the text before reading on.
            if (auto plain = plain_string(t_, i_)) {
                v.s = *plain;
                return v;
            }
            if (auto r = string(&scratch_); !r) return std::unexpected(r.error());
            v.s = scratch_;
            return v;
        case '[': v.kind = FoundValue::Kind::sequence; return v;
        case '{': v.kind = FoundValue::Kind::map; return v;
        default:
            if (t_[i_] == '-' || is_digit(t_[i_])) return number();
            return fail(JsonSyntax::expected_value);
    }
}

// On failure the cursor is back on the opening quote and the error is dropped, so a later read
// from there can report it. `scratch_` is overwritten either way.
bool JsonReader::take_escaped_string(std::string_view& s) {
    const std::size_t at = i_;
    if (!string(&scratch_)) {
        i_ = at;
        return false;
    }
    s = scratch_;
    return true;
}

bool JsonReader::take_number(FoundValue& v) {
    if (i_ >= t_.size() || (t_[i_] != '-' && !is_digit(t_[i_]))) return false;
    const std::size_t at = i_;
    // number_at() sets only the kind and the one member that goes with it, so earlier contents are
    // cleared first. After a failed scan the cursor is restored, but the old `v` is gone.
    v = FoundValue{};
    if (number_at(v)) {
        i_ = at;
        return false;
    }
    return true;
}

CodecResult<void> JsonReader::begin_object() {
    if (auto r = enter(); !r) return r;
    ++i_;
    return {};
}

CodecResult<void> JsonReader::begin_array() {
    if (auto r = enter(); !r) return r;
    ++i_;
    return {};
}

// Between entries: the comma or the closing bracket; true when another entry follows.
CodecResult<bool> JsonReader::after_element(bool& first, char close) {
    // Shared by objects and arrays; the closing character also selects the error texts. When it
    // returns true, the cursor is on the first byte of the next entry, blanks passed.
    const bool object = close == '}';
    blanks();
    if (i_ >= t_.size()) return fail(object ? JsonSyntax::eof_object : JsonSyntax::eof_list);
    if (t_[i_] == close) {
        ++i_;
        // Gives back the level that begin_object() or begin_array() took, so those walking the
        // entries must not call leave() again.
        leave();
        return false;
    }
    // Before the first entry no comma is due. The caller keeps `first` for the whole container and
    // must start it as true.
    if (first) {
        first = false;
        return true;
    }
    if (t_[i_] != ',') return fail(object ? JsonSyntax::expected_object_comma : JsonSyntax::expected_list_comma);
    ++i_;
    blanks();
    if (i_ >= t_.size()) return fail(JsonSyntax::eof_value);
    // Checked here so that `[1,]` reports a trailing comma instead of a missing value.
    if (t_[i_] == close) return fail(JsonSyntax::trailing_comma);
    return true;
}

// Leaves the cursor after the key's closing quote, so colon() must come next. `key` may be a view
// of `scratch_`: copy it before the value is read if it is still needed.
CodecResult<bool> JsonReader::next_key(bool& first, std::string_view& key) {
    auto more = after_element(first, '}');
    if (!more || !*more) return more;
    if (t_[i_] != '"') return fail(JsonSyntax::key_must_be_string);
    if (auto plain = plain_string(t_, i_)) {
        key = *plain;
        return true;
    }
    if (auto r = string(&scratch_); !r) return std::unexpected(r.error());
    key = scratch_;
    return true;
}

CodecResult<void> JsonReader::colon() {
    blanks();
    if (i_ >= t_.size()) return fail(JsonSyntax::eof_object);
    if (t_[i_] != ':') return fail(JsonSyntax::expected_colon);
    ++i_;
    return {};
}

// For callers that already know the object has no more entries; unlike after_element(), it takes
// no comma.
CodecResult<void> JsonReader::close_object() {
    blanks();
    if (i_ >= t_.size()) return fail(JsonSyntax::eof_object);
    if (t_[i_] != '}') return fail(JsonSyntax::expected_value);
    ++i_;
    leave();
    return {};
}

// Reads a number written inside quotes: "12" gives 12. "-5" is out of range for a u64, "1.5" is
// the wrong type, and "-0" passes as 0.
CodecResult<bool> JsonReader::next_id_key(bool& first, std::uint64_t& key) {
    auto more = after_element(first, '}');
    if (!more || !*more) return more;
    if (t_[i_] != '"') return fail(JsonSyntax::key_must_be_string);
    ++i_;
    // Blanks aren't skipped inside the quotes, so " 1" is refused here.
    if (i_ >= t_.size() || (t_[i_] != '-' && !is_digit(t_[i_]))) return fail(JsonSyntax::key_not_number);
    auto n = number();
    if (!n) return std::unexpected(n.error());
    if (n->kind == FoundValue::Kind::f64) return std::unexpected(error_taken(codec_invalid_type(*n, "u64")));
    if (n->kind == FoundValue::Kind::i64) return std::unexpected(error_taken(codec_out_of_range(*n, "u64")));
    if (i_ >= t_.size() || t_[i_] != '"') return fail(JsonSyntax::expected_quote);
    ++i_;
    key = n->u;
    return true;
}

CodecResult<bool> JsonReader::next_element(bool& first) { return after_element(first, ']'); }

// Ends an array whose expected elements have all been read. `,]` is reported as a trailing comma,
// and another element as trailing characters.
CodecResult<void> JsonReader::close_array() {
    blanks();
    if (i_ >= t_.size()) return fail(JsonSyntax::eof_list);
    if (t_[i_] == ']') {
        ++i_;
        leave();
        return {};
    }
    if (t_[i_] == ',') {
        ++i_;
        blanks();
        if (i_ < t_.size() && t_[i_] == ']') return fail(JsonSyntax::trailing_comma);
    }
    return fail(JsonSyntax::trailing_characters);
}

// One loop, no recursion: the open brackets are bits, set for an object.
CodecResult<void> JsonReader::skip(bool limited) {
    // `open` counts the brackets opened in this call only; `depth_` is read but not changed, so no
    // failure can leave it off balance.
    std::size_t open = 0;
    bool deep = false;
    // Matches enter(): with `depth_` at 3, two brackets are accepted and the third meets the
    // limit. An unlimited skip carries on, as the loop uses no call stack per level.
    auto push = [&](bool object) -> CodecResult<void> {
        // Held to the nesting limit when asked: at the bracket, as a read would be.
        if (open + 1 >= static_cast<std::size_t>(depth_)) {
            if (limited) return fail(JsonSyntax::recursion_limit);
            // Counted once per call, however many brackets go past the limit.
            if (!deep) ++deep_skips_;
            deep = true;
        }
        // Each word holds 64 levels, so the 65th bracket needs a second one. The vector is a
        // member and keeps its size between skips.
        if (open / 64 >= open_.size()) open_.push_back(0);
        auto& w = open_[open / 64];
        const std::uint64_t bit = std::uint64_t{1} << (open % 64);
        // An array must clear its bit explicitly, since an earlier bracket at this level may have
        // left it set.
        w = object ? (w | bit) : (w & ~bit);
        ++open;
        return {};
    };
    auto top_is_object = [&] { return (open_[(open - 1) / 64] >> ((open - 1) % 64)) & 1; };
    // After `{` or `,` inside an object: the key and its colon.
    auto key = [&]() -> CodecResult<void> {
        blanks();
        if (i_ >= t_.size()) return fail(JsonSyntax::eof_object);
        if (t_[i_] != '"') return fail(JsonSyntax::key_must_be_string);
        if (auto r = string(nullptr); !r) return r;
        return colon();
    };
    for (;;) {
        // A value starts here.
        blanks();
        if (i_ >= t_.size()) return fail(JsonSyntax::eof_value);
        const char c = t_[i_];
        if (c == '[') {
            if (auto r = push(false); !r) return r;
            ++i_;
            blanks();
            if (i_ >= t_.size()) return fail(JsonSyntax::eof_list);
            // An empty array drops through to the closing loop below, which takes the `]` like any
            // other.
            if (t_[i_] != ']') continue;
        } else if (c == '{') {
            if (auto r = push(true); !r) return r;
            ++i_;
            blanks();
            // The end of the text goes this way too, so that key() reports the unfinished object.
            if (i_ >= t_.size() || t_[i_] != '}') {
                if (auto r = key(); !r) return r;
                continue;
            }
        } else if (c == '"') {
            if (auto r = string(nullptr); !r) return r;
        } else if (c == 'n') {
            if (auto r = literal("null"); !r) return r;
        } else if (c == 't') {
            if (auto r = literal("true"); !r) return r;
        } else if (c == 'f') {
            if (auto r = literal("false"); !r) return r;
        } else if (c == '-' || is_digit(c)) {
            // Only a value that may pass the largest double needs working out.
            const std::size_t start = i_;
            NumberText n;
            if (auto e = scan_number(t_, i_, n)) return fail(*e);
            // The value is below ten to the power `scale`, so up to 300 it can't overflow a
            // double. 5e299 has scale 300 and passes unread; 1e301 has scale 302 and is converted,
            // which lets number() refuse one that is too large.
            if (n.scale > 300) {
                i_ = start;
                if (auto r = number(); !r) return std::unexpected(r.error());
            }
        } else {
            return fail(JsonSyntax::expected_value);
        }
        // A value ended: close what ends here, then find where the next one starts.
        for (;;) {
            // The outermost value is complete: the cursor is right after it, and blanks or text
            // beyond are left alone.
            if (open == 0) return {};
            const bool object = top_is_object();
            const char close = object ? '}' : ']';
            blanks();
            if (i_ >= t_.size()) return fail(object ? JsonSyntax::eof_object : JsonSyntax::eof_list);
            if (t_[i_] == close) {
                ++i_;
                --open;
                continue;
            }
            if (t_[i_] != ',')
                return fail(object ? JsonSyntax::expected_object_comma : JsonSyntax::expected_list_comma);
            ++i_;
            blanks();
            if (i_ >= t_.size()) return fail(JsonSyntax::eof_value);
            if (t_[i_] == close) return fail(JsonSyntax::trailing_comma);
            if (object)
                if (auto r = key(); !r) return r;
            break;
        }
    }
}

CodecResult<Content> JsonReader::buffer() { return buffer_at(); }

// Recurses once per nested value, with the depth bounded by enter() through the begin calls.
// Entries keep their text order, and duplicate keys are all kept.
CodecResult<Content> JsonReader::buffer_at() {
    auto tok = token();
    if (!tok) return std::unexpected(tok.error());
    Content c;
    using K = FoundValue::Kind;
    switch (tok->kind) {
        case K::null: return c;
        case K::boolean: c.kind = Content::Kind::boolean, c.b = tok->b; return c;
        case K::u64: c.kind = Content::Kind::u64, c.u = tok->u; return c;
        case K::i64: c.kind = Content::Kind::i64, c.i = tok->i; return c;
        case K::f64: c.kind = Content::Kind::f64, c.f = tok->f; return c;
        case K::string: c.kind = Content::Kind::string, c.s.assign(tok->s); return c;
        case K::sequence: {
            c.kind = Content::Kind::array;
            if (auto r = begin_array(); !r) return std::unexpected(r.error());
            for (bool first = true;;) {
                auto more = next_element(first);
                if (!more) return std::unexpected(more.error());
                if (!*more) return c;
                auto e = buffer_at();
                if (!e) return e;
                c.items.push_back(std::move(*e));
            }
        }
        case K::map: {
            c.kind = Content::Kind::object;
            if (auto r = begin_object(); !r) return std::unexpected(r.error());
            for (bool first = true;;) {
                std::string_view k;
                auto more = next_key(first, k);
                if (!more) return std::unexpected(more.error());
                if (!*more) return c;
                // Copied before the value is read, because decoding a string inside that value may
                // overwrite `scratch_`, which `k` can point into.
                std::string key(k);
                if (auto r = colon(); !r) return std::unexpected(r.error());
                auto e = buffer_at();
                if (!e) return e;
                c.entries.push_back(ContentEntry{std::move(key), std::move(*e)});
            }
        }
        case K::bytes: break;
    }
    return c;
}

// When duplicates aren't refused, the last value of a repeated key wins.
CodecResult<Json> JsonReader::value_tree(bool refuse_duplicates) { return tree_at(refuse_duplicates, nullptr, false); }

// Elements of an array found under the deferral's key, at any level, aren't parsed but recorded as
// slices of text. The slices borrow the input, which must outlive them.
CodecResult<Json> JsonReader::value_tree_deferring(const Deferral& d) { return tree_at(false, &d, false); }

CodecResult<Json> JsonReader::tree_at(bool refuse_duplicates, const Deferral* defer, bool as_parts) {
    auto tok = token();
    if (!tok) return std::unexpected(tok.error());
    using K = FoundValue::Kind;
    switch (tok->kind) {
        case K::null: return Json(nullptr);
        case K::boolean: return Json(tok->b);
        case K::u64: return Json(tok->u);
        case K::i64: return Json(tok->i);
        case K::f64: return Json(tok->f);
        case K::string: return Json(std::string(tok->s));
        case K::sequence: {
            Json a = Json::array();
            if (auto r = begin_array(); !r) return std::unexpected(r.error());
            for (bool first = true;;) {
                auto more = next_element(first);
                if (!more) return std::unexpected(more.error());
                if (!*more) return a;
                // With `parts` empty at first, `[{"a":1},2]` yields the array [0,1], and `parts`
                // receives the texts `{"a":1}` and `2`.
                if (as_parts) {
                    // Moves past blanks so that the slice starts at the value's first byte.
                    peek();
                    const std::size_t start = i_;
                    // The limited skip applies the same syntax checks and nesting limit as parsing
                    // in place, counted from the current depth, so a fault in a deferred element
                    // still fails this read.
                    if (auto s = skip(true); !s) return std::unexpected(s.error());
                    a.push_back(Json(static_cast<std::uint64_t>(defer->parts->size())));
                    defer->parts->push_back(t_.substr(start, i_ - start));
                    continue;
                }
                auto e = tree_at(refuse_duplicates, defer, false);
                if (!e) return e;
                a.push_back(std::move(*e));
            }
        }
        case K::map: {
            Json o = Json::object();
            if (auto r = begin_object(); !r) return std::unexpected(r.error());
            for (bool first = true;;) {
                std::string_view k;
                auto more = next_key(first, k);
                if (!more) return std::unexpected(more.error());
                if (!*more) return o;
                std::string key(k);
                // Checked as soon as the key is known, before its colon and value are read.
                if (refuse_duplicates && o.contains(key))
                    return std::unexpected(error_taken(codec_duplicate_field(key).within(key)));
                if (auto r = colon(); !r) return std::unexpected(r.error());
                // The flag matters only if the value is an array; an object or scalar under that
                // key is read as usual.
                auto e = tree_at(refuse_duplicates, defer, defer && key == defer->key);
                if (!e) return e;
                // Replaces an earlier value for the same key, where a plain insert would keep the
                // first one.
                o.get_ref<Json::object_t&>().insert_or_assign(std::move(key), std::move(*e));
            }
        }
        case K::bytes: break;
    }
    return Json();
}

}  // namespace zelto
