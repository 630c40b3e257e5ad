#pragma once
// Files dropped on a window: the platform's paths are queued per window as it reports them, as bytes, for
// the canvas to take in its frame.
#include <cstdint>
#include <string>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"

namespace zelto::shell {

void canvas_drop_push(UiContext& ctx, std::uint32_t window, std::string path_bytes);
// The window's queued paths, oldest first; the queue is left empty.
std::vector<std::string> canvas_drops_take(UiContext& ctx, std::uint32_t window);

}  // namespace zelto::shell
