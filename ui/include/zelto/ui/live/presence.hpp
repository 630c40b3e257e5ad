#pragma once
// The other people on the canvas: their selections, smoothed arrows, name tags and chat bubbles; the
// user's pointer handed to the session; the cursor chat box; the follow frame and spotlight banner.
#include <optional>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/color.hpp"

struct ImDrawList;

namespace zelto::shell {

enum class TagAnchor : std::uint8_t { min, centre, max };

void ui_paint_peer_cursor(ImDrawList* draw, float x, float y, UiColor color);
void ui_paint_name_tag(UiContext& ctx, ImDrawList* draw, float x, float y, TagAnchor h, TagAnchor v, std::string_view text,
                       UiColor color);
void ui_paint_chat_bubble(UiContext& ctx, ImDrawList* draw, float x, float y, std::optional<std::string_view> name,
                          std::string_view text, UiColor color, float opacity);

// Early in the canvas frame: ties the caches to the session and writes the pointer's page point into the
// session when it changed (never while the session is not live).
void live_publish_pointer(WindowFrame wf, UiContext& ctx);
// After the canvas's own overlays: outlines, follow frame, arrows, bubbles, the chat box and the banner.
void live_presence_overlay(WindowFrame wf, UiContext& ctx, UiRect canvas);

}  // namespace zelto::shell
