/*
 * Splits setting a character style into two stages: a reader checks the JSON value and returns a
 * change, and the change is later run on styles. The change holds what it read by value, so it can
 * outlive the JSON and run on many styles. One shared signature lets the readers sit in a table as
 * plain pointers, and the spelled key lets one reader serve several spellings and still quote the
 * right one in a refusal. `cmd_text_range_style_with` runs both stages in order.
 */
#pragma once
// The readers of the character-style keys: each turns a key's value into the change it asks of a
// style, or the key's refusal. The property table and `cmd_text_range_style` both pick them.
#include <expected>
#include <functional>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

using TextStyleChange = std::function<void(TextStyle&)>;
// (command, key as spelled, value)
using TextStyleReader = std::expected<TextStyleChange, CmdError> (*)(std::string_view, std::string_view, const Json&);

[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_font_family(std::string_view, std::string_view, const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_font_style(std::string_view, std::string_view, const Json&);
// The result is a style name chosen from the weight, not a `wght` axis value.
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_font_weight(std::string_view, std::string_view, const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_font_size(std::string_view, std::string_view, const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_line_height(std::string_view, std::string_view, const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_letter_spacing(std::string_view, std::string_view, const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_decoration(std::string_view, std::string_view, const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_decoration_style(std::string_view, std::string_view, const Json&);
// Thickness and offset accept the line height forms, auto, pixels or percent, but with a limit on
// their size.
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_decoration_thickness(std::string_view, std::string_view,
                                                                         const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_decoration_offset(std::string_view, std::string_view, const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_decoration_skip_ink(std::string_view, std::string_view,
                                                                        const Json&);
// Null counts as auto here, not as a refusal.
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_decoration_color(std::string_view, std::string_view, const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_case(std::string_view, std::string_view, const Json&);
// The one reader that never returns an error.
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_hyperlink(std::string_view, std::string_view, const Json&);
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_fills(std::string_view, std::string_view, const Json&);
// Serves both `fontVariations` and `variationSettings`.
[[nodiscard]] std::expected<TextStyleChange, CmdError> text_style_variations(std::string_view, std::string_view, const Json&);

// Sets one character-style key over [start, end) with the reader already picked.
[[nodiscard]] CmdStatus cmd_text_range_style_with(std::string_view cmd, TextData& text, std::uint64_t start, std::uint64_t end,
                                    std::string_view key, const Json& value, TextStyleReader read);

}  // namespace zelto
