// The player's keys: a key it acts on is taken out of the frame's input whole.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>

#include "zelto/ui/player/playback.hpp"

namespace zelto::shell {

void present_consume_key(UiContext& ctx, std::string_view key) {
    UiWindowFrame* w = ctx.find_window(ctx.current_window());
    if (!w) return;
    ImGuiContext* g = ctx.imgui();
    std::erase_if(w->events, [&](const UiEvent& e) {
        if (e.kind != UiEventKind::key || e.key != key) return false;
        if (g && e.toolkit_key >= 0 && e.toolkit_key < IM_ARRAYSIZE(g->IO.KeysDownDuration)) {
            // The toolkit no longer sees the key go down or come up in this frame.
            if (e.pressed) {
                float& d = g->IO.KeysDownDuration[e.toolkit_key];
                if (d == 0.0f) d = FLT_MIN;
            } else {
                g->IO.KeysDownDurationPrev[e.toolkit_key] = -1.0f;
            }
        }
        return true;
    });
}

}  // namespace zelto::shell
