#pragma once
// Files dropped on a window: the platform's paths are queued per window as it reports them, and the
// canvas imports each one at the pointer's page point, one import per file. A path whose bytes are not
// valid UTF-8 is refused ("path is not valid UTF-8") rather than turned into another file's name.
#include <cstdint>
#include <string>
#include <vector>

#include "zelto/ui/context.hpp"

namespace zelto::shell {

struct UiState;

void canvas_drop_push(UiContext& ctx, std::uint32_t window, std::string path_bytes);
// The window's queued paths, oldest first; the queue is left empty.
std::vector<std::string> canvas_drops_take(UiContext& ctx, std::uint32_t window);

// Imports the current window's dropped files at the pointer (the canvas centre without one).
void canvas_import_dropped_files(UiState& ui, UiContext& ctx, UiRect canvas);

}  // namespace zelto::shell
