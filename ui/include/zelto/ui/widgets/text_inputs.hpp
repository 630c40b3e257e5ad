#pragma once
// Framed text inputs. Unfinished text (the draft) lives in the host store under the caller's id with a
// suffix ("editing", "te", "buf"); Enter or focus loss commits, Escape cancels, both remove the draft.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// The unframed edit placed in a rectangle (8 in from the sides, 4 from top and bottom); a multi-line one
// breaks the line on an Enter press that reaches it.
UiResult ui_text_edit_in_rect(UiContext& ctx, UiRect rect, UiId edit_id, std::string& buffer, std::string_view hint,
                              bool multiline = false, bool masked = false);
// width × 24, editing the caller's string in place. With `max_lines` above 1 the text may hold line
// breaks and the box grows by a line for each, up to that many lines.
UiResult ui_text_box(UiContext& ctx, UiId id, std::string& buffer, float width, std::string_view hint,
                     int max_lines = 1);
// A one-line box for a secret, like a password field: its text drawn and told as dots, never copied out.
UiResult ui_secret_box(UiContext& ctx, UiId id, std::string& buffer, float width, std::string_view hint);
// Whether Enter was pressed in the box this frame: while it holds the keyboard, or in the frame it lets
// go of it (Enter itself makes the toolkit's edit let go, which the box reports only a frame later).
bool ui_text_box_entered(UiContext& ctx, const UiResult& box);
// Shows the text until clicked; the new text on the frame it is committed (even when unchanged).
std::optional<std::string> ui_inline_edit(UiContext& ctx, UiId id, std::string_view text, UiRect rect,
                                          std::string_view placeholder, std::string_view a11y_label);
std::optional<std::string> ui_inline_edit_row_hint(UiContext& ctx, UiId id, std::string_view text, float width,
                                                   std::string_view label);
std::optional<std::string> ui_inline_edit_row(UiContext& ctx, UiId id, std::string_view text, float width,
                                              std::string_view label);
std::optional<std::string> ui_inline_edit_presets(UiContext& ctx, UiId id, std::string_view text, float width,
                                                  std::span<const std::string> presets);
// Multi-line; a changed text is returned once, when focus leaves.
std::optional<std::string> ui_text_area(UiContext& ctx, UiId id, std::string_view text, std::string_view hint, int rows);

// The delay after which a focused editor's blinking caret wants the next frame drawn, asked during this
// frame; taken (and forgotten) once per frame by the window's loop. None while no caret blinks.
std::optional<double> ui_caret_repaint_take(UiContext& ctx);

// Click-to-edit field for a short name in a caller's rectangle (it takes no layout space): the changed,
// non-blank text on the frame it is committed. `name` names it to readers: the label of its row, or
// its tooltip where the row has none; "Name" when empty.
struct UiFieldFont {
    float size = 11;
};
std::optional<std::string> ui_text_field(UiContext& ctx, UiId id, std::string_view text, UiRect rect,
                                         UiFieldFont font = {}, std::string_view name = {});
// The same, told to take keyboard focus now (a half-typed draft is dropped): (committed text, still focused).
std::pair<std::optional<std::string>, bool> ui_text_field_focus(UiContext& ctx, UiId id, std::string_view text,
                                                                UiRect rect, UiFieldFont font, bool focus_now,
                                                                std::string_view name = {});

}  // namespace zelto
