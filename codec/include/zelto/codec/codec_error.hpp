#pragma once
// Error texts of the value codecs: one message, no position, built from a few fixed templates.
#include <cstdint>
#include <expected>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

using CodecError = std::string;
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

}  // namespace zelto
