#pragma once
// Single-line text fields with right-to-left text: the toolkit's editor keeps typing, clipboard, undo
// and focus, drawn transparent, while this draws the text in display order with its own caret,
// selection and horizontal scroll. Arrow keys move on screen, not in memory order.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/text/display_text.hpp"
#include "zelto/ui/i18n/bidi.hpp"
#include "zelto/ui/host/context_fwd.hpp"

namespace zelto {

// A field's text as one line in display order: the prepared text, its laid-out row, the x extents of the
// row's glyphs and of each display segment (for caret and selection), and the directional runs in display order with their
// logical ranges and x extents (left of the first glyph to right of the last).
struct UiBidiRun {
    std::size_t logical_start = 0;
    std::size_t logical_end = 0;
    bool rtl = false;
    float left = 0;
    float right = 0;
    friend bool operator==(const UiBidiRun&, const UiBidiRun&) = default;
};
struct UiVisualLine {
    DisplayText text;
    UiLaidText laid;
    std::vector<Extent> glyphs;  // each drawn character of the row, left to right
    std::vector<Extent> segment_extents;
    std::vector<UiBidiRun> runs;
    float width = 0;
};
// `width` measures a text in the field's font.
UiVisualLine ui_bidi_line_layout(std::string_view text, const UiMeasure& width);

// The character boundary under x (from the text's left edge); none without runs.
std::optional<std::size_t> ui_bidi_boundary_at(const UiVisualLine& line, float x);
// The word around a boundary (characters [first, second)) as a double click selects it.
std::pair<std::size_t, std::size_t> ui_bidi_word_at(std::u32string_view chars, std::size_t boundary);

struct UiCursorRange {
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    friend bool operator==(const UiCursorRange&, const UiCursorRange&) = default;
};
// Left or Right on screen: a step in display order (the anchor stays with Shift), or, without Shift on a
// selection, the selection's end that lies further that way.
UiCursorRange ui_bidi_arrow(const UiVisualLine& line, UiCursorRange range, bool right, bool shift);
// Horizontal scroll that keeps the caret (at `caret_x`) inside a field of `field_width`.
float ui_bidi_scroll(float field_width, float caret_x, float scroll, float text_width);

struct UiTextEditResult {
    bool changed = false;
    bool focused = false;
    bool deactivated = false;
};
// The single-line editor of a text field (under the toolkit id `label`), `width` points wide.
UiTextEditResult ui_text_edit_bidi(UiContext& ctx, const char* label, std::string& buffer, float font_size, float width);

}  // namespace zelto
