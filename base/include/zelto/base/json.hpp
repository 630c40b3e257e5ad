#pragma once
// The project's JSON value: nlohmann::json with the value model's rules layered on top.
// Non-negative integers are kept unsigned and 1 differs from 1.0.
#include <cstdint>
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

}  // namespace zelto
