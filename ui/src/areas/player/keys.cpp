// The player's keys: a key it acts on is taken out of the frame's input whole.
#include <imgui.h>

#include <algorithm>

#include "zelto/ui/player/playback.hpp"
#include "host/toolkit_state.hpp"

namespace zelto::shell {

void present_consume_key(UiContext& ctx, std::string_view key) {
    UiWindowFrame* w = ctx.find_window(ctx.current_window());
    if (!w) return;
    ImGuiContext* g = ctx.imgui();
    std::erase_if(w->events, [&](const UiEvent& e) {
        if (e.kind != UiEventKind::key || e.key != key) return false;
        // The toolkit no longer sees the key go down or come up in this frame.
        if (e.pressed) ui_toolkit_hide_press(g, e.toolkit_key);
        else ui_toolkit_hide_release(g, e.toolkit_key);
        return true;
    });
}

}  // namespace zelto::shell
