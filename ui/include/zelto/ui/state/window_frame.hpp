#pragma once
// One window's frame as the shell hands it to what it draws: the interface state, this window's own block
// and extra state, and which window it is. A function that draws or acts for a window takes its frame, as a
// command handler takes its `CmdCtx`, and reads the window through it rather than through a current one. It
// only refers to what the window owns, so it is passed by value, as a view is.
#include <cstdint>
#include <optional>

#include "zelto/engine/tab_id.hpp"
#include "zelto/ui/host/window_ids.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto {
struct DocTab;
}  // namespace zelto

namespace zelto::shell {

struct WindowFrame {
    UiState& app;
    WindowUi& win;
    WindowExtra& extra;
    ShellWindowId window = 0;  // 0: the main window

    // The document this window shows, read when asked: a command of the frame may open or switch one.
    // None when it shows none of its own.
    [[nodiscard]] DocTab* tab() const;
    // Its id for the engine's entries that take one; an id no open tab has when it shows none.
    [[nodiscard]] TabId tab_id() const;
};

// The main window's frame: its block and extra state are the interface state's own.
[[nodiscard]] WindowFrame main_window_frame(UiState& ui);
// A secondary window's frame from its record.
[[nodiscard]] WindowFrame secondary_window_frame(UiState& ui, SecondaryWindow& rec);
// The frame of window `id` (0: the main one) as it stands now, none once it has closed.
[[nodiscard]] std::optional<WindowFrame> frame_of_window(UiState& ui, std::uint64_t id);

}  // namespace zelto::shell
