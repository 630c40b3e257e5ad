#pragma once
// JSON text from outside (manifests, pasted values, fuzz input) into a JSON value, with a nesting
// limit checked before anything recursive runs and errors that end " at line {l} column {c}".
#include <string_view>

#include "zelto/codec/codec_error.hpp"

namespace zelto {

inline constexpr int kJsonTextMaxDepth = 128;

// Non-negative integers come out unsigned, negative ones signed, the rest as 64-bit floats.
// A repeated key keeps its last value, or fails with "duplicate field `{}`" where `refuse_duplicates`.
CodecResult<Json> codec_parse_json(std::string_view text, bool refuse_duplicates = false);

}  // namespace zelto
