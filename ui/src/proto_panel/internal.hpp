#pragma once
// What the panel's files share: the frame's view of the active tab and the row painters.
#include <span>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/proto_panel/panel.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct UiState;

namespace proto_panel {

// What one frame of the panel reads of the active tab.
struct View {
    const Document& doc;
    NodeId page = 0;
    std::span<const NodeId> selection;
};

inline constexpr UiColor kAccent{0x0D, 0x99, 0xFF, 255};

void flow_row(UiState& ui, UiContext& ctx, const Flow& flow);
void flow_description_line(UiContext& ctx, std::string_view description);
void flow_description_field(UiState& ui, UiContext& ctx, const Flow& flow);
void settings_section(UiState& ui, UiContext& ctx, const View& v);
void scroll_section(UiState& ui, UiContext& ctx, const View& v, NodeId layer);
// The caption row of a label above a control row.
void caption(UiContext& ctx, std::string_view label);
// A 32-point row's rectangle across the available width, taken from the layout.
UiRect control_row(float height = 32);
// The editor popover of interaction `index` of `layer`, with its top at `top`; true when it asks to close.
bool editor_popover(UiState& ui, UiContext& ctx, const View& v, NodeId layer, std::uint64_t index, float top);

}  // namespace proto_panel
}  // namespace zelto::shell
