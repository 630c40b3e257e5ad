#pragma once
// The right panel's fixed header (people, play, Share; Design and Prototype tabs, zoom) and the
// dispatch of its scrolling body by tool and tab.
#include <optional>
#include <string>
#include <string_view>

#include "zelto/engine/tools/tool_kinds.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

inline constexpr float kRightHeaderRow1 = 48;
inline constexpr float kRightHeaderRow2 = 40;
// The Share button's resting fill in every theme.
inline constexpr UiColor kShareBlue{0x0D, 0x99, 0xFF, 255};

// What the body shows.
enum class RightBody : std::uint8_t { Comments, FramePresets, Design, Prototype, Inspect };
// The Comment tool wins over every tab; the Frame tool turns the Design tab into the frame presets.
RightBody right_body_kind(ToolKind tool, RightTab tab);

// The zoom control's text: the zoom as a whole percent (halves away from zero) and "%"; "100%" with
// no document or a zoom that is not a finite number.
std::string right_header_zoom_text(std::optional<double> zoom);
// Width of the Share button for its label's width: 12 points each side, never below 56.
float right_header_share_width(float label_width);
// The play part's hover text: "Present", two spaces and the shortcut of `proto.present` (nothing
// after the spaces when it has none).
std::string right_header_present_text();

// One line in the "semibold" family (the default font while that family is not in this context's
// atlas), drawn into the current toolkit window.
void header_text_semibold(UiContext& ctx, UiVec2 top_left, std::string_view text, float size, UiColor color);
float header_text_semibold_width(UiContext& ctx, std::string_view text, float size);

// Draws both header rows into the right panel's toolkit window over `panel`, runs their commands,
// shows their popups and then the body (a toolkit frame must be open).
void right_panel_header(WindowFrame wf, UiContext& ctx, UiRect panel);
// The body's contents, inside the body's scroll area.
void right_panel_body(WindowFrame wf, UiContext& ctx);

}  // namespace zelto::shell
