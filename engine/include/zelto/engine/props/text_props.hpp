#pragma once
// Character styles of text layers and the readers of text values shared by the property applier
// and the text commands.
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

// One OpenType feature switch: on, off, or (none) the font's default.
struct FeatureSwitch {
    std::string tag;
    std::optional<bool> on;
    friend bool operator==(const FeatureSwitch&, const FeatureSwitch&) = default;
};

// One variable-font axis: a value, or (none) the style's default.
struct AxisSetting {
    std::string tag;
    std::optional<double> value;
    friend bool operator==(const AxisSetting&, const AxisSetting&) = default;
};

// Sets one character-style key (fontFamily, fontSize, lineHeight, textDecoration, ...) over the
// characters [start, end). Unknown keys change nothing; a refused value leaves the text untouched.
[[nodiscard]] CmdStatus cmd_text_range_style(std::string_view cmd, TextData& text, std::uint64_t start, std::uint64_t end,
                               std::string_view key, const Json& value);

// Applies one change to the styles of [start, end): the base style and every run when the range
// covers the whole text, else the touched characters, with the runs rebuilt.
// Costs by the runs, not the characters: one edit per distinct style in the range.
void text_range_set_style(TextData& text, std::uint64_t start, std::uint64_t end,
                          const std::function<void(TextStyle&)>& change);
// The same through one style per character of the whole text: the plain statement of what the
// setter does, kept for tests and benchmarks to compare against.
void text_range_set_style_per_char(TextData& text, std::uint64_t start, std::uint64_t end,
                                   const std::function<void(TextStyle&)>& change);

// The per-style edits of the text commands. `all_set`: the range already has the property.
void text_style_set_bold(bool all_set, TextStyle& s);
void text_style_set_italic(bool all_set, TextStyle& s);
void text_style_step_weight(bool up, TextStyle& s);
void text_style_apply_axes(bool replace, const std::vector<AxisSetting>& axes, TextStyle& s);

// "auto", "150%", a number or "24px", or the {unit, value} object; non-finite values are refused.
std::optional<LineHeight> cmd_json_line_height(const Json& v);
// "2%", a number or "2px", or the {unit, value} object; non-finite values are refused.
std::optional<LetterSpacing> cmd_json_letter_spacing(const Json& v);
// {tag: true | false | null | number}, members in byte order of their tags.
[[nodiscard]] std::expected<std::vector<FeatureSwitch>, CmdError> cmd_json_features(std::string_view cmd, const Json& v);
// null (no axes) or {axis: number | null}, members in byte order of their tags.
[[nodiscard]] std::expected<std::vector<AxisSetting>, CmdError> cmd_json_variations(std::string_view cmd, const Json& v);

// "Thin" .. "Black" for a weight of 1..1000.
std::string text_weight_name(int weight);
// The italic form of a style name ("Regular" → "Italic", "Bold" → "Bold Italic"); unchanged when
// italic is off.
std::string text_italic_style_name(std::string_view style, bool italic);
// The name among `names` whose weight is nearest the style's (its wght axis, else its name); the
// style's own name when it is among them or the list is empty.
std::string text_fit_style_name(const TextStyle& style, const std::vector<std::string>& names);

// The text body of a text layer for writing, or "node {} is not text".
[[nodiscard]] std::expected<TextData*, CmdError> cmd_node_text_mut(std::string_view cmd, Document& doc, NodeId id);

}  // namespace zelto
