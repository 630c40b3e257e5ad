/*
 * Declares functions that share one signature, so a table row can hold any of them as its
 * PropApply. Each takes the layer, value and whole props object from the PropCall and returns
 * either success or the error that refuses the key. The first group writes settings of the text or
 * its lines, the second the styles of a run of characters. Because the range is cut to the text as
 * it stands at the call, `characters` has to be applied before keys that use `start` and `end` if
 * they are meant for the new text.
 */
#pragma once
// The text keys of the applier, one function per key (the property table picks it): characters,
// paragraph settings, lists and, over the range of `start` and `end`, the character styles.
#include "shared/props/prop_table.hpp"

namespace zelto {

[[nodiscard]] CmdStatus prop_apply_characters(const PropCall& call);  // characters, text
[[nodiscard]] CmdStatus prop_apply_text_align(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_align_vertical(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_auto_resize(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_leading_trim(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_hanging_punctuation(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_hanging_list(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_features(const PropCall& call);
// This and the next three accept unreadable values as 0 instead of refusing them.
[[nodiscard]] CmdStatus prop_apply_paragraph_spacing(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_paragraph_indent(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_list_spacing(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_max_lines(const PropCall& call);
// Sets the list kind of the lines the range touches; `none` also resets their level to 0, so it
// should precede an indentation change.
[[nodiscard]] CmdStatus prop_apply_list_style(const PropCall& call);
// Has an effect only on lines already in a list.
[[nodiscard]] CmdStatus prop_apply_indentation(const PropCall& call);

[[nodiscard]] CmdStatus prop_apply_font_family(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_font_style(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_font_weight(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_font_size(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_line_height(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_letter_spacing(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_case(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_decoration(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_decoration_style(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_decoration_color(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_decoration_offset(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_decoration_thickness(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_decoration_skip_ink(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_hyperlink(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_text_fills(const PropCall& call);
[[nodiscard]] CmdStatus prop_apply_font_variations(const PropCall& call);  // fontVariations, variationSettings

}  // namespace zelto
