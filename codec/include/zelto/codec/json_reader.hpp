#pragma once
// The one JSON text reader: strict ECMA-404, errors placed by line and column, a nesting limit on
// everything it reads or buffers, and a skip of unwanted values that keeps one bit per open bracket
// instead of recursing.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/codec_error.hpp"
#include "zelto/codec/content.hpp"
#include "zelto/codec/json_depth.hpp"

namespace zelto {


// The syntax errors, by the reader's code.
enum class JsonSyntax : std::uint8_t {
    eof_list = 2,
    eof_object,
    eof_string,
    eof_value,
    expected_colon,
    expected_list_comma,
    expected_object_comma,
    expected_ident,
    expected_value,
    expected_quote,
    invalid_escape,
    invalid_number,
    number_out_of_range,
    invalid_unicode,
    control_character,
    key_must_be_string,
    key_not_number,
    float_key_not_finite,
    lone_surrogate,
    trailing_comma,
    trailing_characters,
    eof_hex_escape,
    recursion_limit,
};
std::string_view json_syntax_text(JsonSyntax code);
// The fault without its place, of kind syntax (out of range and too deep for those two faults).
CodecError json_syntax_error(JsonSyntax code);

// The same n bytes at a and b, compared a word at a time: keys and names are short, and a call to
// memcmp costs more than their bytes.
[[gnu::always_inline]] inline bool json_same_bytes(const char* a, const char* b, std::size_t n) {
    auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    };
    auto half = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, 4);
        return w;
    };
    if (n >= 8) {
        for (std::size_t k = 0; k + 8 < n; k += 8)
            if (word(a + k) != word(b + k)) return false;
        return word(a + n - 8) == word(b + n - 8);
    }
    if (n >= 4) return half(a) == half(b) && half(a + n - 4) == half(b + n - 4);
    for (std::size_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// Past the bytes from `j` that a string holds as they are (no quote, backslash or control byte,
// plain ASCII): eight at a time, the first other byte found from the lowest flag of its word (the
// flags above it may be false, the lowest never is); the last few bytes of the text one by one.
inline std::size_t json_plain_run(std::string_view t, std::size_t j) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto below = [](std::uint64_t v, std::uint64_t n) { return (v - n * kOnes) & ~v & kHigh; };
    while (j + 8 <= t.size()) {
        std::uint64_t v;
        std::memcpy(&v, t.data() + j, 8);
        const std::uint64_t flags = below(v, 0x20) | below(v ^ (std::uint64_t{'"'} * kOnes), 1) |
                                    below(v ^ (std::uint64_t{'\\'} * kOnes), 1) | (v & kHigh);
        if (flags != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return j + static_cast<std::size_t>(std::countr_zero(flags) / 8);
            break;
        }
        j += 8;
    }
    auto plain = [](unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; };
    while (j < t.size() && plain(static_cast<unsigned char>(t[j]))) ++j;
    return j;
}

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : t_(text) {}
    // A reader allowing `depth` - 1 open levels instead of the usual limit.
    JsonReader(std::string_view text, int depth) : t_(text), depth_(depth) {}

    std::string_view text() const { return t_; }
    std::size_t offset() const { return i_; }

    // "{msg} at line {l} column {c}" for the byte at `at` (one past the end: just after the last byte).
    // A message given as text is a syntax fault; an error keeps its kind and path.
    CodecError error_at(std::size_t at, CodecError msg) const;
    CodecError error_at(std::size_t at, std::string_view msg) const {
        return error_at(at, CodecError(CodecErrorKind::syntax, std::string(msg)));
    }
    // At the byte the reader looks at (a syntax fault), or at the last byte it took (a rule of a record).
    CodecError error(JsonSyntax code) const;
    CodecError error_here(std::string_view msg) const { return error_at(i_, msg); }
    CodecError error_here(CodecError msg) const { return error_at(i_, std::move(msg)); }
    CodecError error_taken(std::string_view msg) const { return error_at(i_ == 0 ? 0 : i_ - 1, msg); }
    CodecError error_taken(CodecError msg) const { return error_at(i_ == 0 ? 0 : i_ - 1, std::move(msg)); }

    // Skips blanks; the next byte, or -1 at the end of the text.
    int peek();
    // After the root value only blanks may follow.
    [[nodiscard]] CodecResult<void> finish();

    // A scalar value, taken; an array or object is only reported (kind sequence or map) and left.
    // A string's text stays valid at least until the next string is read (in the text or the scratch).
    [[nodiscard]] CodecResult<FoundValue> token();

    // Object walk: begin at `{` (takes a level), then next_key until it gives false at the closing
    // brace (the level given back); after each key, colon() and then the value.
    [[nodiscard]] CodecResult<void> begin_object();
    [[nodiscard]] CodecResult<bool> next_key(bool& first, std::string_view& key);
    // The next member's key when the text gives exactly `key` here, with no blanks and (unless
    // first) its comma: taken as next_key would take it. Otherwise nothing is taken. The key must
    // hold plain bytes only (no quote, backslash, control or non-ASCII byte).
    bool take_key(bool& first, std::string_view key) {
        const std::size_t j = i_ + (first ? 0 : 1);
        const std::size_t end = j + key.size() + 2;
        if (end > t_.size() || (!first && t_[i_] != ',') || t_[j] != '"' || t_[end - 1] != '"' ||
            !json_same_bytes(t_.data() + j + 1, key.data(), key.size()))
            return false;
        i_ = end;
        first = false;
        return true;
    }
    // The same key with its colon right after it: what take_key and colon() would take together.
    bool take_member(bool& first, std::string_view key) {
        const std::size_t j = i_ + (first ? 0 : 1);
        const std::size_t end = j + key.size() + 3;
        if (end > t_.size() || (!first && t_[i_] != ',') || t_[j] != '"' || t_[end - 2] != '"' || t_[end - 1] != ':' ||
            !json_same_bytes(t_.data() + j + 1, key.data(), key.size()))
            return false;
        i_ = end;
        first = false;
        return true;
    }
    // The next member's key where it stands here as take_key takes it (with its comma unless
    // first) and holds plain bytes only; nothing taken.
    bool key_here(bool first, std::string_view& key) const {
        std::size_t j = i_;
        if (!first) {
            if (j >= t_.size() || t_[j] != ',') return false;
            ++j;
        }
        if (j >= t_.size() || t_[j] != '"') return false;
        const std::size_t end = json_plain_run(t_, j + 1);
        if (end >= t_.size() || t_[end] != '"') return false;
        key = t_.substr(j + 1, end - j - 1);
        return true;
    }

    // Reads of a known written form, each at the reader with no blanks before: it takes what it
    // names and gives true, or takes nothing and gives false (also where a read would fail).
    // Exactly these bytes (no bracket among them: brackets take levels).
    bool take_literal(std::string_view bytes) {
        if (t_.size() - i_ < bytes.size() || !json_same_bytes(t_.data() + i_, bytes.data(), bytes.size())) return false;
        i_ += bytes.size();
        return true;
    }
    // `{`, taking a level as begin_object does; `}`, giving it back.
    bool take_object_open() {
        if (i_ >= t_.size() || t_[i_] != '{' || depth_ <= 1) return false;
        --depth_;
        ++i_;
        return true;
    }
    bool take_object_close() {
        if (i_ >= t_.size() || t_[i_] != '}') return false;
        ++depth_;
        ++i_;
        return true;
    }
    // A string whose text stays valid as a token's does.
    bool take_string(std::string_view& s) {
        if (i_ >= t_.size() || t_[i_] != '"') return false;
        const std::size_t j = json_plain_run(t_, i_ + 1);
        if (j < t_.size() && t_[j] == '"') {
            s = t_.substr(i_ + 1, j - i_ - 1);
            i_ = j + 1;
            return true;
        }
        return take_escaped_string(s);
    }
    // A string of exactly the bytes of `name` (plain, as keys are).
    bool take_quoted(std::string_view name) {
        const std::size_t end = i_ + name.size() + 2;
        if (end > t_.size() || t_[i_] != '"' || t_[end - 1] != '"' || !json_same_bytes(t_.data() + i_ + 1, name.data(), name.size()))
            return false;
        i_ = end;
        return true;
    }
    // A number, as token() reads it.
    bool take_number(FoundValue& v);

    [[nodiscard]] CodecResult<void> colon();
    // The object must close here; anything else is "expected value".
    [[nodiscard]] CodecResult<void> close_object();
    // A key of a map keyed by node id, read as an unsigned decimal number in quotes.
    [[nodiscard]] CodecResult<bool> next_id_key(bool& first, std::uint64_t& key);
    // Array walk: begin at `[`, then next_element until it gives false at the closing bracket.
    [[nodiscard]] CodecResult<void> begin_array();
    [[nodiscard]] CodecResult<bool> next_element(bool& first);
    // The array must close here: a further element is "trailing characters" ("trailing comma" when
    // only a comma and the bracket follow).
    [[nodiscard]] CodecResult<void> close_array();

    // The value ahead, checked in full and dropped, however deep; or no deeper than a read
    // would go where `limited`.
    [[nodiscard]] CodecResult<void> skip(bool limited = false);
    // The value ahead, read whole.
    [[nodiscard]] CodecResult<Content> buffer();
    // The value ahead as a value tree; a repeated key fails as a duplicate field where asked.
    [[nodiscard]] CodecResult<Json> value_tree(bool refuse_duplicates = false);
    // A tree that leaves some arrays as text: under each member named `key`, every element of an
    // array is checked in full, its raw text appended to `parts`, and the array holds its index there.
    struct Deferral {
        std::string_view key;
        std::vector<std::string_view>* parts;
    };
    [[nodiscard]] CodecResult<Json> value_tree_deferring(const Deferral& d);

    // Levels of nesting left.
    int depth_left() const { return depth_; }
    // Values skipped in full (not `limited`) that went as deep as a read may not: a one-pass read
    // that passed over such a member gives up, as the general rule, which buffers it, refuses it.
    std::uint64_t deep_skips() const { return deep_skips_; }

    // A place to come back to: a one-pass read that gives up rewinds here and the general rule
    // reads the value again, without a copy of the reader.
    struct Mark {
        std::size_t at;
        int depth;
    };
    Mark mark() const { return {i_, depth_}; }
    void rewind(Mark m) {
        i_ = m.at;
        depth_ = m.depth;
    }

private:
    std::string_view t_;
    std::size_t i_ = 0;
    int depth_ = kJsonMaxDepth;
    std::string scratch_;
    std::vector<std::uint64_t> open_;  // skip: one bit per open bracket, set for an object
    std::uint64_t deep_skips_ = 0;

    std::unexpected<CodecError> fail(JsonSyntax code) const { return std::unexpected(error(code)); }
    bool take_escaped_string(std::string_view& s);
    void blanks();
    [[nodiscard]] CodecResult<void> enter();
    void leave() { ++depth_; }
    [[nodiscard]] CodecResult<void> literal(std::string_view word);
    // Decodes into `out`, or only checks when given none.
    [[nodiscard]] CodecResult<void> string(std::string* out);
    [[nodiscard]] CodecResult<void> hex4(char32_t& out);
    [[nodiscard]] CodecResult<FoundValue> number();
    // The number at the reader into `v` (its kind and value set), or the syntax error with the
    // reader where it lies.
    std::optional<JsonSyntax> number_at(FoundValue& v);
    [[nodiscard]] CodecResult<Content> buffer_at();
    // `as_parts`: an array here keeps its elements as text (the value under a deferred key).
    [[nodiscard]] CodecResult<Json> tree_at(bool refuse_duplicates, const Deferral* defer, bool as_parts);
    [[nodiscard]] CodecResult<bool> after_element(bool& first, char close);
};

}  // namespace zelto
