#pragma once
// What the style commands share: a style's value read from JSON or taken from a layer, the
// character style at a position, the text targets of a command, cleaned names and the refusal to
// edit a library copy.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/style.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "areas/variables/binding_routines.hpp"

namespace zelto {

class Engine;
struct CmdCtx;

// "paint", "text", "effect" or "grid".
std::string_view style_kind_word(const Style& style);

// The value a layer offers for a kind word: "fill"/"paint"/"color" its fills, "stroke" its strokes,
// "effect", "grid", "text" (text layers only, link and style reference cleared); none otherwise.
std::optional<StyleKind> style_value_from_layer(std::string_view kind_word, const Node& layer);
// The character style in force at a character index, unlinked; none for a layer that is not text.
std::optional<TextStyle> style_text_at_char(const Node& layer, std::uint64_t index);
// The text style value with a line height or letter spacing given in a node property's short form
// ("auto", "140%", 24, "-2%") as its {unit, value} object; other members, and forms that don't
// parse, as they are.
Json style_text_value_shorthands(const Json& value);
// A text style read by the value codec, link and style reference cleared; the reader's message
// otherwise.
[[nodiscard]] std::expected<TextStyle, CmdError> style_text_from_json(std::string_view cmd, const Json& value);
// A `value` read by kind word: paints ("value: paints"), text, effects or grids (the reader's
// message); any other word "type: paint|text|effect|grid".
[[nodiscard]] std::expected<StyleKind, CmdError> style_value_from_json(std::string_view cmd, std::string_view kind_word,
                                                                       const Json& value);

// One target of a text style: a whole layer, or the characters [start, end) of it.
struct StyleTextTarget {
    NodeId id = 0;
    bool whole = true;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};
// `start`/`end` (clamped to 0..1e12, whole), else the edited text's selection when the targets are
// exactly that layer, else whole layers of the targets.
[[nodiscard]] std::expected<std::vector<StyleTextTarget>, CmdError> style_text_targets(std::string_view cmd,
                                                                                       const CmdCtx& ctx,
                                                                                       const Json& args);

// A cleaned style name, or "name can't be empty".
[[nodiscard]] std::expected<std::string, CmdError> style_clean_name(std::string_view cmd, std::string_view text);

}  // namespace zelto
