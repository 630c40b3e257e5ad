#pragma once
// A tip shown beside the window its widget is in, level with the widget: in a popup of close-set
// buttons a tip at the pointer would cover the next one.
#include <string_view>

#include "zelto/ui/widgets/response.hpp"

namespace zelto {

// Left of the window when a tip fits there, else right of it.
const UiResult& ui_hover_text_beside_window(const UiResult& r, std::string_view text);

}  // namespace zelto
