#pragma once
// The project's JSON value: nlohmann::json with the value model's rules layered on top.
// Non-negative integers are kept unsigned and 1 differs from 1.0.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

// The literal below replaces the library's own, which would compile the parser into every file.
#define JSON_USE_GLOBAL_UDLS 0
#include <nlohmann/json.hpp>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

// Stores non-negative integers as unsigned, recursively, so equal values have one form.
Json json_normalize(Json v);

// Integer from a signed value with the value model's sign rule.
inline Json json_int(std::int64_t v) {
    return v >= 0 ? Json(static_cast<std::uint64_t>(v)) : Json(v);
}

// Strict equality: numbers must agree in kind (integer vs float) and value; objects key by key.
bool json_strict_eq(const Json& a, const Json& b);

// Parses text as Json::parse does and throws its parse_error. The parser is a large template:
// compiled here once instead of in every file that reads text.
Json json_parse(std::string_view text);
// The same, but text that is not JSON gives a discarded value instead of throwing.
Json json_parse_or_discarded(std::string_view text);

}  // namespace zelto

namespace zelto::json_literals {
Json operator""_json(const char* text, std::size_t size);
}  // namespace zelto::json_literals

using zelto::json_literals::operator""_json;

// The test framework prints a value it finds this overload for as its text, compiled once here,
// instead of walking it as a container in every test file (slow to compile, and it drops the keys).
NLOHMANN_JSON_NAMESPACE_BEGIN
void PrintTo(const json& value, std::ostream* os);
NLOHMANN_JSON_NAMESPACE_END
