// The handoff status: the selector that shows the status the layers share and sets one on all of
// them, and the Inspect tab's section around it with the focus view and compare buttons.
#include <imgui.h>

#include <array>

#include "panels/right/inspect/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "canvas/overlays/focus_bar.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/response.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

// Decides which layers can carry a handoff status, words the status they share, and sends changes
// as commands. A section qualifies anywhere; a frame, component or component set only directly
// under a page or a section. dev_status_section draws nothing unless every id passes that test,
// then places the selector, whose label comes from dev_status_text. Nodes are only read here:
// edits, focus and compare go through shell_run_command.
bool dev_status_target(const Document& doc, const Node& n) {
    if (n.is<SectionKind>()) return true;
    if (!(n.is<FrameKind>() || n.is<ComponentKind>() || n.is<ComponentSetKind>()) || !n.parent) return false;
    const Node* p = doc_node(doc, *n.parent);
    return p && (p->is<PageKind>() || p->is<SectionKind>());
}

// Compares each layer with the first one that resolves, and skips ids that do not. The changed
// flag counts as well as the status: two layers both ready for dev, one of them changed since,
// give "Mixed". The result is a translation key, which the caller still has to translate.
std::string_view dev_status_text(const Document& doc, std::span<const NodeId> ids) {
    const Node* first = nullptr;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        if (!first) first = n;
        else if (n->dev_status != first->dev_status || n->dev_changed != first->dev_changed) return ui_tr_key("Mixed");
    }
    // Reached with an empty list or when no id resolves, so the selector still has a label.
    if (!first) return ui_tr_key("Mixed");
    switch (first->dev_status) {
        case DevStatus::none: return ui_tr_key("No status");
        case DevStatus::readyForDev: return first->dev_changed ? ui_tr_key("Changed") : ui_tr_key("Ready for dev");
        case DevStatus::completed: return ui_tr_key("Completed");
    }
    // Only a stored value outside the three enumerators gets past the switch.
    return ui_tr_key("Mixed");
}

void dev_status_selector(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, float width) {
    const UiResult dd = ui_dropdown(ctx, ui_tr_text(dev_status_text(doc, ids)), width, Icon::Code, ui_tr_text("Status"));
    if (!ui_popup_below(ctx, dd, 0)) return;
    // Each pair holds the label's translation key and the value the command takes. "Changed" is
    // not offered, because it is ready for dev plus a flag and not a status to pick.
    constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kRows{
        {{ui_tr_key("No status"), "none"}, {ui_tr_key("Ready for dev"), "readyForDev"}, {ui_tr_key("Completed"), "completed"}}};
    for (const auto& [label, value] : kRows) {
        if (!ui_menu_item(ctx, ui_tr_text(label), {})) continue;
        // With no layers the menu still opens and closes on a choice, but no command is sent.
        if (!ids.empty())
            (void)shell_run_command(wf, "node.set",
                                    Json{{"ids", node_ids_json(ids)}, {"props", {{"devStatus", std::string(value)}}}});
        ui_popup_close(ctx);
    }
    ui_popup_end(ctx);
}

void dev_status_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    if (ids.empty()) return;
    // One missing or unsuitable layer hides the whole section, so the selector below is never
    // offered for a selection that only partly qualifies.
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n || !dev_status_target(doc, *n)) return;
    }
    ui_divider(ctx);
    ui_prop_row(ctx, ui_tr_text("Status"), std::nullopt);
    {
        inspect_rows::ControlRow row;
        dev_status_selector(wf, ctx, doc, ids, std::max(1.0f, row.left()));
    }
    if (ids.size() == 1) {
        const NodeId id = ids.front();
        // The loop above returned if any id failed to resolve, so this lookup has a node to
        // dereference.
        const Node& n = *doc_node(doc, id);
        const DocTab* tab = wf.tab();
        const bool focused = tab && dev_focus_shown(*tab) == id;
        // Clicks are noted here and acted on after the row has closed, when the node reference is
        // no longer read; a command may replace the tab's document.
        bool focus = false, compare = false;
        {
            inspect_rows::ControlRow row;
            if (!focused) {
                const UiResult b = ui_text_button(ctx, ui_tr_text("Focus view"), false, true);
                ui_hover_text(b, ui_tr_text("Show only this on the canvas"));
                focus = b.clicked;
            }
            // The same pair of conditions that makes the selector read "Changed"; the flag alone,
            // with another status, does not bring up the button.
            if (n.dev_status == DevStatus::readyForDev && n.dev_changed) {
                // Only follows on the same line when the focus button was drawn before it; in
                // focus view this is the first item of the row.
                if (!focused) ImGui::SameLine(0, 8);
                const UiResult b = ui_text_button(ctx, ui_tr_text("Compare changes"), true, true);
                ui_hover_text(b, ui_tr_text("What changed since it was marked ready for dev"));
                compare = b.clicked;
            }
        }
        if (focus) (void)shell_run_command(wf, "dev.focus", Json{{"id", id}});
        if (compare) (void)shell_run_command(wf, "dev.compare", Json{{"id", id}, {"show", true}});
    }
    ImGui::Dummy(ImVec2(1, 4));
}

}  // namespace zelto::shell
