// The Prototype tab's body: flows with nothing selected, the flow and interactions of a selected
// layer (mixed when the selection's interactions differ), its scroll behaviour and the page's settings.
#include <imgui.h>

#include <array>

#include "panels/right/prototype/internal.hpp"
#include "widgets/common.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "panels/right/prototype/edits.hpp"
#include "panels/right/prototype/labels.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using namespace proto_panel;
using widget::alloc;
using widget::available_width;

// Returns a reference, hence the static empty list for a page that is missing or a node that is
// not a page. Otherwise the list belongs to `doc` and lasts as long as that document does.
const std::vector<Flow>& page_flows(const Document& doc, NodeId page) {
    static const std::vector<Flow> kNone;
    const Node* p = doc_node(doc, page);
    const PageKind* k = p ? doc_kind_get<PageKind>(p->kind) : nullptr;
    return k ? k->flows : kNone;
}

void hint(UiContext& ctx, std::string_view text, UiColor colour) {
    ImGui::Indent(16);
    ImGui::Dummy(ImVec2(1, 6));
    // The wrap position is measured from the window's left edge, so the indented cursor position
    // is added to the width. Taking off 16 leaves a right margin equal to the indent, and the
    // floor of 1 keeps the wrap point right of the cursor in a very narrow panel.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(1.0f, available_width() - 16));
    (void)ui_wrapped_label(text, colour)(ctx);
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(1, 6));
    ImGui::Unindent(16);
}

// Falls back to a Back action when no navigation can be built, for instance for lack of a
// destination, so that the add buttons have an action to send.
Action default_navigate(const View& v, NodeId layer) {
    auto a = proto_default_action("Navigate to", v.doc, v.page, layer, nullptr);
    return a ? *a : Action{ActionBack{}};
}

void flows_section(WindowFrame wf, UiContext& ctx, const View& v) {
    UiState& ui = wf.app;
    const std::vector<Flow>& flows = page_flows(v.doc, v.page);
    const std::array<std::pair<Icon, std::string_view>, 1> add{{{Icon::Plus, ui_tr_text("Add starting point")}}};
    if (ui_section_header(ctx, ui_tr_text("Flow starting points"), add, flows.empty())) {
        std::optional<NodeId> free;
        // Picks the first frame in page order at which no flow starts: with frames A, B and C and
        // flows from A and C, it picks B. If each frame is taken, a status message is shown and no
        // command runs.
        for (NodeId f : doc_page_frames_sorted(v.doc, v.page)) {
            const bool used = std::any_of(flows.begin(), flows.end(), [&](const Flow& fl) { return fl.start == f; });
            if (!used) {
                free = f;
                break;
            }
        }
        if (free) (void)shell_run_command(wf, "proto.flow.add", Json{{"start", *free}});
        else set_status(ui, std::string(ui_tr_text("Every top-level frame already starts a flow")));
    }
    const Tokens t = widget::tokens(ctx);
    if (flows.empty())
        hint(ctx, ui_tr_text("Select a frame and add a starting point to present it as a flow."), t.text_secondary);
    // `flows` still belongs to the document held for this frame, so a flow added just above does
    // not appear in this pass.
    for (const Flow& f : flows) {
        flow_row(wf, ctx, f);
        flow_description_line(ctx, f.description);
    }
}

void flow_of_frame(WindowFrame wf, UiContext& ctx, const View& v, NodeId layer) {
    const std::vector<Flow>& flows = page_flows(v.doc, v.page);
    const auto it = std::find_if(flows.begin(), flows.end(), [&](const Flow& f) { return f.start == layer; });
    if (it != flows.end()) {
        (void)ui_section_header(ctx, ui_tr_text("Flow starting point"), {}, false);
        flow_row(wf, ctx, *it);
        flow_description_field(wf, ctx, *it);
    } else {
        const std::array<std::pair<Icon, std::string_view>, 2> buttons{
            {{Icon::Preview, ui_tr_text("Preview this frame")}, {Icon::Plus, ui_tr_text("Add starting point")}}};
        // The result is the index of the clicked button: 0 previews and 1 adds. Reordering
        // `buttons` would swap the two commands.
        if (auto b = ui_section_header(ctx, ui_tr_text("Flow starting point"), buttons, true))
            (void)shell_run_command(wf, *b == 0 ? "proto.preview" : "proto.flow.add", Json{{"start", layer}});
    }
    ui_divider(ctx);
}

// Compares by content against the front layer, skipping that layer itself. A selected id without a
// node makes the selection mixed. `layer` must exist, which proto_panel_body checks before
// calling. A selection of one gives true.
bool same_interactions(const View& v, NodeId layer) {
    const Node* own = doc_node(v.doc, layer);
    for (NodeId id : v.selection) {
        const Node* n = doc_node(v.doc, id);
        if (n != own && (!n || n->interactions() != own->interactions())) return false;
    }
    return true;
}

void mixed_section(WindowFrame wf, UiContext& ctx, const View& v, NodeId layer) {
    // Uses the selection directly. proto_edit_targets would shrink to the one layer here, because
    // the interactions differ, and the other layers would keep theirs.
    const Json ids = node_ids_json(v.selection);
    const std::array<std::pair<Icon, std::string_view>, 1> add{
        {{Icon::Plus, ui_tr_text("Replace with a new interaction")}}};
    if (ui_section_header(ctx, ui_tr_text("Interactions"), add, false)) {
        // Clear comes before add in the batch, so each selected layer ends up with just the new
        // interaction. That is also why the editor can be opened at index 0 without reading the
        // command's result.
        const Json c1{{"command", "proto.interaction.clear"}, {"params", Json{{"ids", ids}}}};
        const Json c2{{"command", "proto.interaction.add"},
                      {"params", Json{{"ids", ids},
                                      {"trigger", Json{{"type", "onClick"}}},
                                      {"action", proto_action_json(default_navigate(v, layer))}}}};
        (void)shell_run_command(wf, "command.batch",
                                Json{{"label", "Replace interactions"}, {"commands", Json::array({c1, c2})}});
        proto_editor_set(ctx, ProtoEditorTarget{layer, 0});
    }
    const Tokens t = widget::tokens(ctx);
    const UiRect r = control_row();
    widget::text_mid(r, r.x0 + 16, ui_tr_text("Mixed interactions: click + to replace them"), 11, t.text_secondary);
    ImGui::Indent(16);
    if (ui_text_button(ctx, ui_tr_text("Remove all"), false, true).clicked)
        (void)shell_run_command(wf, "proto.interaction.clear", Json{{"ids", ids}});
    ImGui::Dummy(ImVec2(1, 4));
    ImGui::Unindent(16);
}

// One row per interaction; the popover beside the panel for the open one.
void interactions_section(WindowFrame wf, UiContext& ctx, const View& v, NodeId layer) {
    // The caller has checked that the layer exists. The list belongs to the held document, so
    // commands run below do not alter it during the loop.
    const std::vector<Interaction>& list = doc_node(v.doc, layer)->interactions();
    // Read once before anything is clicked: a change made below shows from the next frame.
    const std::optional<ProtoEditorTarget> open = proto_editor_get(ctx);
    const std::array<std::pair<Icon, std::string_view>, 1> add{{{Icon::Plus, ui_tr_text("Add interaction")}}};
    if (ui_section_header(ctx, ui_tr_text("Interactions"), add, list.empty())) {
        const Json params{{"ids", node_ids_json(proto_edit_targets(wf, layer))},
                          {"trigger", Json{{"type", "onClick"}}},
                          {"action", proto_action_json(default_navigate(v, layer))}};
        // The index comes from the command's result, so the editor opens on the interaction just
        // added. If the command gives no result, the editor stays as it was.
        if (auto out = shell_run_command(wf, "proto.interaction.add", params)) {
            proto_editor_set(ctx, ProtoEditorTarget{layer, proto_result_index(*out)});
        }
    }
    const Tokens t = widget::tokens(ctx);
    const UiRect clip = ui_toolkit_window_inner();
    std::optional<float> open_top;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const UiRect r = alloc(available_width(), 44);
        const float c = (r.y0 + r.y1) / 2;
        const UiId row_id = ui_id("proto_it", layer, std::to_string(i));
        const UiRect rm{r.x1 - 32, c - 12, r.x1 - 8, c + 12};
        // Layer and index must both match, since another layer can have an interaction at the same
        // index.
        const bool is_open = open && *open == ProtoEditorTarget{layer, i};
        // The row's click area stops one point before the remove button, so removing does not also
        // toggle the row. For a row from 0 to 300 the button spans 268 to 292 and the row reacts
        // up to 267.
        const UiResult row = widget::interact(ctx, row_id, {r.x0, r.y0, rm.x0 - 1, r.y1}, {.click = true, .focusable = true});
        const UiRect bg{r.x0 + 10, r.y0 + 2, r.x1 - 40, r.y1 - 2};
        if (is_open) widget::fill(bg, t.selected_bg, 5);
        else if (row.hovered) widget::fill(bg, t.hover_bg, 5);
        ImDrawList* dl = widget::painter();
        dl->AddCircle(ImVec2(r.x0 + 24, c), 5, widget::col(kAccent), 0, 1.2f);
        dl->AddCircleFilled(ImVec2(r.x0 + 24, c), 2, widget::col(kAccent));
        // A row scrolled out of the panel is only labelled for a reader; a drawn one only as far as it shows.
        const bool reader = ctx.current().a11y_active;
        if (reader || ImGui::IsRectVisible(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1))) {
            // Both lines stop short of the row's fill, which ends before the remove button.
            const float room = bg.x1 - 6 - (r.x0 + 38);
            const std::string trigger = proto_trigger_label(list[i].trigger);
            widget::family_text_lc(ctx, "semibold", r.x0 + 38, c - 7, ui_elide(ctx, trigger, room, 11), 11, t.text);
            std::string actions;
            for (const Action& a : list[i].actions) {
                // Past 240 characters the text is cut to the row's width anyway, so a long action
                // list is not formatted in full each frame. A screen reader gets the complete
                // text.
                if (!reader && actions.size() > 240) break;
                if (!actions.empty()) actions += ", ";
                actions += proto_action_label(v.doc, a);
            }
            widget::family_text_lc(ctx, "proportional", r.x0 + 38, c + 8, ui_elide(ctx, actions, room, 11), 11,
                                   t.text_secondary);
            ui_a11y_button(ctx, row.id, row.rect, trigger + ", " + actions);
        }
        // Recorded even for a row scrolled out of view, so the popover still has a position to
        // start from.
        if (is_open) open_top = r.y0;
        if (ui_icon_button_at(ctx, ui_id("proto_rm", layer, std::to_string(i)), rm, Icon::Minus,
                              ui_tr_text("Remove interaction"))) {
            // Removal shifts the later interactions down by one, so an editor left open could end
            // up on a different one. It is closed first, and the return skips the remaining rows
            // and the popover, which would still follow the old list.
            proto_editor_set(ctx, std::nullopt);
            (void)shell_run_command(wf, "proto.interaction.remove",
                                    Json{{"ids", node_ids_json(proto_edit_targets(wf, layer))}, {"index", i}});
            return;
        }
        // A second click on the open row closes its editor.
        if (row.clicked) proto_editor_set(ctx, is_open ? std::nullopt : std::optional(ProtoEditorTarget{layer, i}));
    }
    // `open` dates from before the rows, so an editor opened by a click in this pass has its
    // popover drawn from the next frame on.
    if (!open || open->first != layer) return;
    // The remembered index can outlive its interaction when the list gets shorter; the editor is
    // then closed rather than drawn for an entry that is not there.
    if (open->second >= list.size()) {
        proto_editor_set(ctx, std::nullopt);
        return;
    }
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    const float top = proto_popover_top(open_top.value_or(clip.y0 + 80), vp->WorkPos.y, vp->WorkPos.y + vp->WorkSize.y);
    // Escape counts only when no text field held the keyboard before the popover was drawn.
    const bool typing = ImGui::GetIO().WantTextInput, capturing = proto_key_capture_active(ctx);
    const bool close = editor_popover(wf, ctx, v, layer, open->second, top);
    // Escape is left to whatever else is using it: a text field, a key capture in progress or an
    // open variable picker. The first two are sampled before the popover is drawn, as drawing it
    // could end them.
    const bool escape = ui_escape_pressed(ctx) && !typing && !capturing &&
                        !ui_var_picker_is_open<VariablePickerState>(ctx);
    if (close || escape) proto_editor_set(ctx, std::nullopt);
}

}  // namespace

void proto_panel_body(WindowFrame wf, UiContext& ctx) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    // The tab's document is held for the frame: a command run below replaces the tab's reference.
    const DocPtr held = tab->document;
    // Both sweeps run ahead of the early returns below, so a drag or key capture whose row is no
    // longer drawn is still dealt with when the selection is empty or its layer is gone.
    proto_key_capture_sweep(ctx);
    proto_panel::drag_sweep(wf, ctx);
    // A copy, because commands run below may change the tab's selection. The View holds a span
    // into this vector and a reference to the held document, so both locals must stay in place
    // until the sections are drawn.
    const std::vector<NodeId> selection = tab->selection;
    const View v{*held, tab->page, selection};
    if (selection.empty()) {
        proto_editor_set(ctx, std::nullopt);
        flows_section(wf, ctx, v);
        ui_divider(ctx);
        settings_section(wf, ctx, v);
        return;
    }
    // The first selected layer stands for the selection: its interactions are the ones listed and
    // compared with the others.
    const NodeId layer = selection.front();
    if (!doc_node(v.doc, layer)) return;
    // Closes an editor left open on another layer before the sections read the target.
    if (auto open = proto_editor_get(ctx); open && open->first != layer) proto_editor_set(ctx, std::nullopt);
    // True just for a layer that is its own top-level frame; a nested layer gets no flow section.
    if (doc_top_frame_of(v.doc, layer) == layer) flow_of_frame(wf, ctx, v, layer);
    if (same_interactions(v, layer)) interactions_section(wf, ctx, v, layer);
    else mixed_section(wf, ctx, v, layer);
    ui_divider(ctx);
    scroll_section(wf, ctx, v, layer);
}

}  // namespace zelto::shell
