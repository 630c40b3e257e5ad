#pragma once
// Elision, small labels, property rows, dividers and the floating label of a dragged row.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// The text shortened with "…" to at most `max_width` points at `size` (prefix trimmed of trailing
// white space); unchanged when it fits. Only the part that can fit is measured.
// A text with right-to-left characters comes back in display order, shortened by the bidi path.
std::string ui_elide(std::string_view text, float max_width, float size);
// The same, keeping right-to-left results in the context's label cache (lists that redraw every frame).
std::string ui_elide(UiContext& ctx, std::string_view text, float max_width, float size);
// The same over a caller's advance of one character, for tests and other faces.
template <class Advance>
std::string ui_elide_with(std::string_view text, float max_width, Advance&& advance);

UiResult ui_label_small(UiContext& ctx, std::string_view text, UiColor color);
// Keeps the next item on the row of the last one when `width` points still fit before the content's
// right edge; else the next item starts a row. For rows of labels whose widths differ by language.
void ui_same_line_if_fits(float width);
// The same label with wrapping on.
struct UiWrappedLabel {
    std::string text;
    UiColor color;
    UiResult operator()(UiContext& ctx) const;
};
UiWrappedLabel ui_wrapped_label(std::string_view text, UiColor color);
// The lines a wrapped label breaks `text` into at `width`, by `measure` of a piece's width: breaks only at
// spaces (and at each "\n"), so an address or a name with dots or hyphens stays one word; a word wider
// than the line alone breaks between characters. The spaces at a break are dropped.
std::vector<std::string_view> ui_wrap_lines(std::string_view text, float width, float (*measure)(std::string_view, const void*),
                                            const void* measure_ctx);
// Two columns at 10 pt, shortened to fit, the full text as a tooltip when shortened.
void ui_prop_row(UiContext& ctx, std::string_view label, std::optional<std::string_view> second);
// Column geometry of a property row `width` wide: label start and width, second start and width.
struct PropRowColumns {
    float label_x = 0, label_w = 0, second_x = 0, second_w = 0;
};
PropRowColumns ui_prop_row_columns(float width, bool has_second);
void ui_divider(UiContext& ctx);
// The box of a dragged row's label of w × h at the pointer, and its painting on the top layer.
UiRect ui_drag_ghost_rect(UiVec2 pointer, float w, float h);
void ui_drag_ghost(UiContext& ctx, UiVec2 pointer, std::string_view label, float size = 11);

}  // namespace zelto

#include "zelto/ui/widgets/elide_impl.hpp"
