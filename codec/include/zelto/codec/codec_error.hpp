#pragma once
// Errors of the value codecs: a kind, the path of the failing value and one message built from a
// few fixed templates.
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

// What went wrong, as a reader of outside input tells it apart.
enum class CodecErrorKind : std::uint8_t {
    syntax,           // not JSON text
    wrong_type,       // "invalid type: ..."
    out_of_range,     // a number beyond what its field holds
    bad_value,        // "invalid value: ..." and the codecs' own refusals
    wrong_length,     // "invalid length ..."
    missing_field,
    duplicate_field,
    unknown_variant,
    no_variant,       // a value that matched none of an untagged enum's forms
    too_deep,         // nesting past the reader's limit
};
std::string_view codec_error_kind_name(CodecErrorKind k);

// A read's failure: its kind, where in the value it sits and the message. `path` names the failing
// value from the outermost read down ("fills[1].color.r"); empty for the value read itself. Callers
// tell errors apart by `kind`; only the edges that show or store a message read `text` (or format it).
struct CodecError {
    CodecErrorKind kind = CodecErrorKind::bad_value;
    std::string path;
    std::string text;

    CodecError() = default;
    CodecError(CodecErrorKind k, std::string t) : kind(k), text(std::move(t)) {}
    // A codec's own refusal, told in prose. A named text converts as it is (an error can stand
    // where a text did); a text being built is made an error on purpose, so that a choice between a
    // text and an error is read as a text.
    template <class S>
        requires(std::is_lvalue_reference_v<S> && std::is_same_v<std::remove_cvref_t<S>, std::string>)
    CodecError(S&& t) : text(t) {}
    CodecError(const char* t) : text(t) {}
    explicit CodecError(std::string&& t) : text(std::move(t)) {}
    explicit CodecError(std::string_view t) : text(t) {}

    // The same error seen from the record or list that holds the failing value.
    CodecError&& within(std::string_view key) &&;
    CodecError&& at_index(std::size_t i) &&;

    friend bool operator==(const CodecError& a, const CodecError& b) {
        return a.kind == b.kind && a.path == b.path && a.text == b.text;
    }
    // Not a text: a comparison with one would take the text for an error of the default kind.
    friend bool operator==(const CodecError&, std::string_view) = delete;
    friend bool operator==(const CodecError&, const std::string&) = delete;
    friend bool operator==(const CodecError&, const char*) = delete;
};
std::ostream& operator<<(std::ostream& os, const CodecError& e);

template <class T>
using CodecResult = std::expected<T, CodecError>;

// A value as the messages name it, from any source: a value tree, buffered content or a text token.
// `s` borrows the source's string.
struct FoundValue {
    enum class Kind : std::uint8_t { null, boolean, u64, i64, f64, string, sequence, map, bytes };
    Kind kind = Kind::null;
    bool b = false;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;
    std::string_view s;
};
FoundValue codec_found(const Json& v);

// What a value is, as the messages name it: "null", "integer `3`", "string \"x\"", "sequence", "map".
std::string codec_describe(const FoundValue& v);
std::string codec_describe(const Json& v);
// Shortest text that reads back to the same double, always with a point or an exponent ("2.0").
std::string codec_float_text(double v);
// `a`; `a` or `b`; one of `a`, `b`, `c`.
std::string codec_names_list(std::span<const std::string_view> names);
std::string codec_names_list(std::initializer_list<std::string_view> names);
// "1 element in sequence" / "{n} elements in sequence".
std::string codec_in_sequence(std::size_t taken);

CodecError codec_invalid_type_text(std::string_view found, std::string_view expected);
CodecError codec_invalid_type(const Json& found, std::string_view expected);
CodecError codec_invalid_type(const FoundValue& found, std::string_view expected);
CodecError codec_invalid_value_text(std::string_view found, std::string_view expected);
CodecError codec_invalid_value(const Json& found, std::string_view expected);
CodecError codec_invalid_value(const FoundValue& found, std::string_view expected);
CodecError codec_invalid_length(std::size_t n, std::string_view expected);
CodecError codec_missing_field(std::string_view name);
CodecError codec_duplicate_field(std::string_view name);
CodecError codec_unknown_variant(std::string_view name, std::span<const std::string_view> names);
CodecError codec_untagged(std::string_view type_name);
CodecError codec_integer_text(std::int64_t v);
// Nesting deeper than the codec reads.
inline constexpr std::string_view kCodecRecursionLimit = "recursion limit exceeded";
CodecError codec_too_deep();
// An "invalid value" for a number its field can't hold.
CodecError codec_out_of_range(const FoundValue& found, std::string_view expected);

}  // namespace zelto


template <>
struct fmt::formatter<zelto::CodecError> : fmt::formatter<std::string_view> {
    auto format(const zelto::CodecError& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.text, ctx);
    }
};
