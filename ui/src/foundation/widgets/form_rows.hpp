#pragma once
// Small rows of forms and notes: the primary-and-Cancel button row and a wrapped note inside margins.
#include <string_view>

#include "zelto/ui/theme/look.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// A row `width` wide and 24 high at the layout cursor, laid out from its right edge: the primary text
// button with the label (greyed and inert while not enabled), then "Cancel" to its left. 1 when the
// primary button was clicked, 0 for "Cancel", 2 otherwise.
int ui_confirm_cancel_row(UiContext& ctx, std::string_view primary, bool enabled, float width);

struct UiNoteMargins {
    float left = 16, right = 16, top = 6, bottom = 6;
};
// An 11-point text wrapped to the available width less the margins.
void ui_note_text(UiContext& ctx, std::string_view text, UiColor color, UiNoteMargins margins);
// The note label: the secondary text colour inside margins of 16 left and right, 6 above and below.
void ui_note_label(UiContext& ctx, std::string_view text, UiColor color);

}  // namespace zelto
