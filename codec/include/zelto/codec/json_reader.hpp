#pragma once
// The one JSON text reader: strict ECMA-404, errors placed by line and column, a nesting limit on
// everything it reads or buffers, and a skip of unwanted values that keeps one bit per open bracket
// instead of recursing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/codec/codec_error.hpp"
#include "zelto/codec/content.hpp"

namespace zelto {

// Levels of nesting a read starts with; taking the last one fails, so 127 may be open.
inline constexpr int kJsonReadDepth = 128;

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

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : t_(text) {}

    std::string_view text() const { return t_; }
    std::size_t offset() const { return i_; }

    // "{msg} at line {l} column {c}" for the byte at `at` (one past the end: just after the last byte).
    CodecError error_at(std::size_t at, std::string_view msg) const;
    // At the byte the reader looks at (a syntax fault), or at the last byte it took (a rule of a record).
    CodecError error(JsonSyntax code) const { return error_at(i_, json_syntax_text(code)); }
    CodecError error_here(std::string_view msg) const { return error_at(i_, msg); }
    CodecError error_taken(std::string_view msg) const { return error_at(i_ == 0 ? 0 : i_ - 1, msg); }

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
        std::size_t j = i_;
        if (!first) {
            if (j >= t_.size() || t_[j] != ',') return false;
            ++j;
        }
        const std::size_t end = j + key.size() + 2;
        if (end > t_.size() || t_[j] != '"' || t_[end - 1] != '"' || t_.compare(j + 1, key.size(), key) != 0) return false;
        i_ = end;
        first = false;
        return true;
    }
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

    // Levels of nesting left.
    int depth_left() const { return depth_; }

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
    int depth_ = kJsonReadDepth;
    std::string scratch_;
    std::vector<std::uint64_t> open_;  // skip: one bit per open bracket, set for an object

    std::unexpected<CodecError> fail(JsonSyntax code) const { return std::unexpected(error(code)); }
    void blanks();
    [[nodiscard]] CodecResult<void> enter();
    void leave() { ++depth_; }
    [[nodiscard]] CodecResult<void> literal(std::string_view word);
    // Decodes into `out`, or only checks when given none.
    [[nodiscard]] CodecResult<void> string(std::string* out);
    [[nodiscard]] CodecResult<void> hex4(char32_t& out);
    [[nodiscard]] CodecResult<FoundValue> number();
    [[nodiscard]] CodecResult<Content> buffer_at();
    [[nodiscard]] CodecResult<Json> tree_at(bool refuse_duplicates);
    [[nodiscard]] CodecResult<bool> after_element(bool& first, char close);
};

}  // namespace zelto
