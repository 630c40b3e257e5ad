#pragma once
// The two places a prototype plays: present mode, which takes the whole window, and the preview pane
// floating over the canvas, which follows the editor's edits and selection.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/document/document.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/player/present.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

class ShellHost;

// Present mode for one frame over `screen`: ends on Close or an Escape the prototype did not take.
void present_mode_show(WindowFrame wf, UiContext& ctx, UiRect screen);
// The preview pane for one frame, its first place 16 points inside the canvas's top-right corner.
void preview_pane_show(WindowFrame wf, UiContext& ctx, UiRect canvas);

// The width of present mode's Inspect side panel.
inline constexpr float kPresentInspectWidth = 280;
// The Inspect panel's body: "Inspect" and a hint without a layer, else the layer's name and sections.
void present_inspect_body(UiState& ui, UiContext& ctx, const Document& doc, std::optional<NodeId> layer);
// The side panel over `area` with the theme's panel fill and border, holding the body.
void present_inspect_panel(UiState& ui, UiContext& ctx, UiRect area, const Document& doc, std::optional<NodeId> layer);

// Queues the names of controller buttons that went down since the last poll; only while the prototype
// listens to a controller and the window has the focus. True when it polled (poll again soon).
bool present_poll_gamepad(ShellHost& host, PresentState& s, bool focused);
// Hands the queued links to the opener; the status text for the last refused one, or none.
std::optional<std::string> present_open_urls(PresentState& s, ShellHost& host);
// The player's outbox: links, then widget clicks; their messages go to the status line.
void present_drain_outbox(UiState& ui, PresentState& s);

}  // namespace zelto::shell
