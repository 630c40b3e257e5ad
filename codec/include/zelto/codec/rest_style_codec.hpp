#pragma once
// Readers of the outside REST file's style objects. Their value trees come from outside text, so
// they are parsed by the depth-limited pull reader (codec_parse_json) before anything here runs.
#include <optional>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/text_style.hpp"

namespace zelto {

// The length under `key` of a style object: {"value": number, "unit": "AUTO" | "PIXELS" | "PERCENT"}.
// Automatic whatever the number; pixels and percent only with a finite number of magnitude at most
// 10000. Any other shape gives nothing: this never fails.
std::optional<LineHeight> rest_number_with_unit(const Json& style, std::string_view key);

}  // namespace zelto
