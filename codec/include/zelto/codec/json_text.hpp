#pragma once
// JSON text from outside (manifests, pasted values, fuzz input) into a JSON value, with a nesting
// limit checked before anything recursive runs and errors that end " at line {l} column {c}".
#include <functional>
#include <string_view>
#include <vector>

#include "zelto/codec/codec_error.hpp"
#include "zelto/codec/json_depth.hpp"

namespace zelto {


// Non-negative integers come out unsigned, negative ones signed, the rest as 64-bit floats.
// A repeated key keeps its last value, or fails with "duplicate field `{}`" where `refuse_duplicates`.
[[nodiscard]] CodecResult<Json> codec_parse_json(std::string_view text, bool refuse_duplicates = false);
// The same with up to `max_open` levels open at once (files whose layer trees nest deeper than the
// usual limit); deeper text fails with kind too_deep.
[[nodiscard]] CodecResult<Json> codec_parse_json_nested(std::string_view text, int max_open);
// The same, but each array under a member named `key` is only checked: its elements' texts (views of
// `text`) are appended to `parts` and the array holds their indexes there, to be read one at a time.
[[nodiscard]] CodecResult<Json> codec_parse_json_deferring(std::string_view text, int max_open, std::string_view key,
                                                           std::vector<std::string_view>& parts);

// Sees one member of the top-level object: its key and the raw text of its value (a whole JSON value).
using JsonMemberVisit = std::function<void(std::string_view key, std::string_view raw_value)>;
// The same checks and errors as codec_parse_json without building anything: a reader of outside text
// can look at a few members and leave the rest unread until it knows it wants them.
[[nodiscard]] CodecResult<void> codec_check_json(std::string_view text, const JsonMemberVisit& member = {});

// Whether text that passed the checks above is in the form this program writes: no blanks between
// tokens, and each object's keys unescaped and rising with none repeated. Numbers are not looked at.
[[nodiscard]] bool json_text_is_compact(std::string_view text);

}  // namespace zelto
