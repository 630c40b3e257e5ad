#pragma once
// A secondary window's frame, and the guard that keeps a failure inside one frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/window_ids.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// Runs `body`; the message of what it threw, or none.
std::optional<std::string> shell_catch_panic(const std::function<void()>& body);
// Runs `body`; a failure is logged by the platform, shown as "Internal error (please report): …",
// answered with a repaint of `window` and an immediate recovery copy. True when one was caught.
bool shell_panic_guard(UiState& ui, ShellWindowId window, const std::function<void()>& body);

// Draws secondary window `id`: `layout` run with the window's frame (its own block and extra state; the
// theme and the main layout when empty), whose commands run on its document; documents opened meanwhile
// join it. The engine's current tab moves only by a command that moves it: the main window keeps the
// document it shows. The borrow of the state is the caller's.
void shell_window_frame(UiState& ui, UiContext& ctx, std::uint64_t id, const std::function<void(WindowFrame)>& layout = {});

}  // namespace zelto::shell
