#pragma once
// What the panel's files share: the frame's view of the active tab and the row painters.
#include <span>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/prototype.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/panels/right/prototype/actions.hpp"
#include "panels/right/prototype/clauses.hpp"
#include "zelto/ui/panels/right/prototype/panel.hpp"
#include "zelto/ui/theme/tokens.hpp"

namespace zelto::shell {

struct UiState;
struct WindowFrame;

namespace proto_panel {

// What one frame of the panel reads of the active tab.
struct View {
    const Document& doc;
    NodeId page = 0;
    std::span<const NodeId> selection;
};

inline constexpr UiColor kAccent{0x0D, 0x99, 0xFF, 255};

void flow_row(WindowFrame wf, UiContext& ctx, const Flow& flow);
void flow_description_line(UiContext& ctx, std::string_view description);
void flow_description_field(WindowFrame wf, UiContext& ctx, const Flow& flow);
void settings_section(WindowFrame wf, UiContext& ctx, const View& v);
void scroll_section(WindowFrame wf, UiContext& ctx, const View& v, NodeId layer);
// The caption row of a label above a control row.
void caption(UiContext& ctx, std::string_view label);
// A 32-point row's rectangle across the available width, taken from the layout.
UiRect control_row(float height = 32);
// A step of a drag on a field of row `row` writing `fields` (an object) into the interaction, inside
// one "Edit" gesture; the sweep, once a panel frame, ends a drag whose row was not drawn since.
void drag_interaction_fields(WindowFrame wf, UiContext& ctx, UiId row, NodeId layer, std::uint64_t index,
                             const Json& fields, bool finished);
void drag_row_drawn(UiContext& ctx, UiId row);
void drag_sweep(WindowFrame wf, UiContext& ctx);
// Ends the editor's open drag gesture now.
void drag_end(WindowFrame wf, UiContext& ctx);
// A conditional block's rows, their memory keyed by `key` (interaction, action path, block).
bool condition_text_flag(UiContext& ctx, NodeId layer, std::string_view key);
void condition_block_header(WindowFrame wf, UiContext& ctx, const ProtoActionRef& ref, std::uint64_t block,
                            std::string_view title, const std::optional<Expr>& condition, std::string_view key);
void condition_builder_row(WindowFrame wf, UiContext& ctx, const Document& doc, const ProtoActionRef& ref,
                           std::uint64_t block, const ProtoClause& clause, std::string_view key);
void condition_add_row(WindowFrame wf, UiContext& ctx, const ProtoActionRef& ref, bool has_else);
// An open-overlay action's position, offset, outside-click and background rows.
void overlay_rows(WindowFrame wf, UiContext& ctx, const ProtoActionRef& ref, const ActionOpenOverlay& o,
                  std::string_view key);
// A set-mode action's collection and mode pickers.
void mode_rows(WindowFrame wf, UiContext& ctx, const Document& doc, const ProtoActionRef& ref,
               const ActionSetVariableMode& m);
// The editor popover of interaction `index` of `layer`, with its top at `top`; true when it asks to close.
bool editor_popover(WindowFrame wf, UiContext& ctx, const View& v, NodeId layer, std::uint64_t index, float top);

}  // namespace proto_panel
}  // namespace zelto::shell
