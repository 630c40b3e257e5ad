#pragma once
// A tip shown beside the window its widget is in, level with the widget: in a popup of close-set
// buttons a tip at the pointer would cover the next one.
#include <string_view>

#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// Left of the window when a tip fits there, else right of it.
const UiResult& ui_hover_text_beside_window(const UiResult& r, std::string_view text);
// Left of the widget, level with it, when the tip fits there, else above it: in a list of rows a tip at
// the pointer covers the row below. The widget is a button of that name to readers.
const UiResult& ui_hover_text_labelled_beside(UiContext& ctx, const UiResult& r, std::string_view text);

}  // namespace zelto
