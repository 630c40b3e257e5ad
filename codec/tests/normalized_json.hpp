#pragma once
// A JSON text as the normalized value the codecs write and compare.
#include "zelto/base/json.hpp"

namespace zelto::test {

inline Json J(const char* text) { return json_normalize(json_parse(text)); }

}  // namespace zelto::test
