#pragma once
// The project's JSON text of a value: compact, object keys in byte order, integers in plain decimal,
// floats in the shortest form that reads back (1.0, 0.00001, 1e-6, 1e+16), non-finite floats as null.
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"

namespace zelto {

std::string json_write(const Json& v);
void json_write_to(std::string& out, const Json& v);

// Text of one 64-bit float by the writer's rules.
std::string json_float_text(double v);
// Appends a JSON string literal with the writer's escapes.
void json_write_string(std::string& out, std::string_view s);

}  // namespace zelto
