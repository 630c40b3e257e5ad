// The property editor's menus: a new property by type, a variant's default value, an instance-swap
// default and the preferred components.
#include <imgui.h>

#include <algorithm>

#include "panels/right/design/component/panel.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

namespace {

// A component is not offered to itself, nor is the one the caller excludes. An empty excluded
// rules out nothing more.
bool offered(const LocalComponent& c, NodeId target, std::optional<NodeId> excluded) {
    return c.id != target && (!excluded || c.id != *excluded);
}

// The first component an instance-swap property could default to.
const LocalComponent* first_offered(const std::vector<LocalComponent>& list, NodeId target,
                                    std::optional<NodeId> excluded) {
    // The result points into the caller's list and is good only as long as that list is unchanged.
    for (const LocalComponent& c : list)
        if (offered(c, target, excluded)) return &c;
    return nullptr;
}

// Measured for the menu's width and drawn as its row, so both have to take the text from here.
std::string_view no_swap_label() { return ui_tr_text("Instance swap (no other component)"); }

}  // namespace

// The popup needs its width before its rows are drawn, so this asks first_offered the same
// question as property_type_menu. Both have to get the same list, target and exclusion. A label
// 170 wide gives 170 + 16 + 12 = 198, a shorter one stays at 180.
float property_type_menu_width(const std::vector<LocalComponent>& list, NodeId target, std::optional<NodeId> excluded) {
    if (first_offered(list, target, excluded)) return 180;
    // The row's text, its margins and the popup's padding.
    return std::max(180.0f, widget::text_width(no_swap_label(), kMenuLabelSize) + 16 + 12);
}

// Each row adds a property of its type under new_name, with a default that suits the type, and
// closes the popup.
void property_type_menu(WindowFrame wf, UiContext& ctx, const std::vector<LocalComponent>& list, NodeId target,
                        std::optional<NodeId> excluded, UiColor disabled, std::string_view new_name) {
    const LocalComponent* first = first_offered(list, target, excluded);
    struct Row {
        std::string_view label, type;
        Json value;
    };
    // Labels are translation keys, while the type goes into the command as it is. The swap's
    // default is null without a component to offer, and the loop below leaves that row before it
    // could be sent.
    const Row rows[] = {{ui_tr_key("Variant"), "variant", "Default"},
                        {ui_tr_key("Boolean"), "boolean", true},
                        {ui_tr_key("Text"), "text", "Text"},
                        {ui_tr_key("Instance swap"), "instanceSwap", first ? Json(first->id) : Json()}};
    for (const Row& r : rows) {
        // Drawn as plain text instead of a menu item, so it explains why a swap is missing and
        // cannot be clicked.
        if (r.type == "instanceSwap" && !first) {
            // As wide as its text asks, so the menu grows to hold it (and is kept on the screen).
            const std::string_view label = no_swap_label();
            const float w = std::max(widget::available_width(), widget::text_width(label, kMenuLabelSize) + 16);
            const UiRect box = widget::alloc(w, kMenuRowHeight);
            widget::text_mid(box, box.x0 + 8, label, kMenuLabelSize, disabled);
            continue;
        }
        if (!ui_menu_item(ctx, ui_tr_text(r.label), {})) continue;
        (void)shell_run_command(wf, "component.addProperty",
                                Json{{"id", target}, {"name", new_name}, {"type", r.type}, {"default", r.value}});
        ui_popup_close(ctx);
    }
}

// Sets the default of a variant property to one of the given values. Each value is its own id
// scope, and picking one sends the edit and closes the popup.
void variant_default_menu(WindowFrame wf, UiContext& ctx, NodeId target, std::string_view name,
                          std::span<const std::string> values) {
    for (const std::string& v : values) {
        ImGui::PushID(v.c_str());
        if (ui_menu_item(ctx, v, {})) {
            (void)shell_run_command(wf, "component.editProperty", Json{{"id", target}, {"name", name}, {"default", v}});
            ui_popup_close(ctx);
        }
        ImGui::PopID();
    }
}

// Rows show names but the command carries the component's id, so components of the same name
// remain distinct, both as items and as the default.
void swap_default_menu(WindowFrame wf, UiContext& ctx, const std::vector<LocalComponent>& list, NodeId target,
                       std::string_view name) {
    for (const LocalComponent& c : list) {
        comp_push_id(c.id);
        if (ui_menu_item(ctx, c.name, {})) {
            (void)shell_run_command(wf, "component.editProperty",
                                    Json{{"id", target}, {"name", name}, {"default", c.id}});
            ui_popup_close(ctx);
        }
        ImGui::PopID();
    }
}

// Ticks the components in preferred and lets each be switched on or off. A click does not call
// ui_popup_close, unlike in the other menus, so several can be changed in one go.
void preferred_components_menu(WindowFrame wf, UiContext& ctx, const std::vector<LocalComponent>& list, NodeId target,
                               std::optional<NodeId> excluded, std::string_view name, std::span<const NodeId> preferred) {
    for (const LocalComponent& c : list) {
        if (!offered(c, target, excluded)) continue;
        const bool in = std::find(preferred.begin(), preferred.end(), c.id) != preferred.end();
        comp_push_id(c.id);
        if (ui_menu_item(ctx, in ? "✓ " + c.name : c.name, {})) {
            // The command takes the whole new list rather than the one change, so it is built from
            // preferred with this component toggled.
            const std::vector<NodeId> ids = preferred_toggled(preferred, c.id);
            (void)shell_run_command(wf, "component.editProperty",
                                    Json{{"id", target}, {"name", name}, {"preferred", node_ids_json(ids)}});
        }
        ImGui::PopID();
    }
}

}  // namespace zelto::shell
