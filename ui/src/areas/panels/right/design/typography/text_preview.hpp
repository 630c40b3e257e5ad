#pragma once
// The canvas showing the selected text with a hovered font or style: kept in force from frame to
// frame without running again while nothing changes, and ended in the first frame nobody asks.
#include <string_view>

#include "zelto/base/json_fwd.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

// Asks for the preview of running `id` with `params` on the selection, this frame.
void shell_text_preview(WindowFrame wf, std::string_view id, Json params);
// Ends any preview in force.
void shell_text_preview_end(WindowFrame wf);

}  // namespace zelto::shell
