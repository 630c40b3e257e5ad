#pragma once
// The row of an open list that shows its drop-down's value, found while the rows are drawn, so the
// keyboard enters the list there rather than at its first row.
#include <string>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"

namespace zelto {

struct UiPopupCurrent {
    UiId layer = 0;     // the list's layer, as shown this frame
    std::string value;  // its drop-down's value text
    UiId row = 0;       // the first row showing it, 0 until drawn
};
UiPopupCurrent& ui_popup_current_record(UiContext& ctx);

// A drop-down's value text, kept for the list it opens.
void ui_dropdown_value_set(UiContext& ctx, UiId dropdown, std::string_view value);
std::string ui_dropdown_value(UiContext& ctx, UiId dropdown);
// A row drawn in the open list: the current one when marked (checked or ticked) or labelled with the value.
void ui_popup_row_drawn(UiContext& ctx, UiId row, std::string_view label, bool marked);

}  // namespace zelto
