// The variable mode rows of frame-like layers: one dropdown per collection that offers a choice.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "panels/right/design/dropdown_pair.hpp"
#include "panels/right/design/rows.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/var_modes.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"

namespace zelto::shell {

namespace {

std::string_view mode_name(const Collection& c, std::string_view id) {
    for (const Mode& m : c.modes)
        if (m.id == id) return m.name;
    return {};
}

}  // namespace

VariableModeRow variable_mode_row(const Document& doc, std::span<const NodeId> ids, const ModeCollectionEntry& entry,
                                  const std::optional<ModeChoices>& inherited) {
    const Collection& c = *entry.collection;
    VariableModeRow out;
    std::string auto_id;
    if (entry.local_collection_id && inherited)
        if (auto it = inherited->find(*entry.local_collection_id); it != inherited->end()) auto_id = it->second;
    if (auto_id.empty() && !c.modes.empty()) auto_id = c.modes.front().id;
    out.auto_text = ui_tr_fmt("Auto ({mode})", {{"mode", mode_name(c, auto_id)}});
    out.state = VariableModeState::Auto;
    if (entry.local_collection_id) {
        bool first = true;
        std::optional<std::string> common;
        for (NodeId id : ids) {
            const Node* n = doc_node(doc, id);
            if (!n) continue;
            std::optional<std::string> pin;
            if (auto it = n->var_modes().find(*entry.local_collection_id); it != n->var_modes().end())
                pin = it->second;
            if (first) common = pin;
            else if (common != pin) {
                out.state = VariableModeState::Mixed;
                break;
            }
            first = false;
        }
        if (out.state != VariableModeState::Mixed && common) {
            out.state = VariableModeState::Pinned;
            out.pinned = *common;
        }
    }
    switch (out.state) {
        case VariableModeState::Auto: out.text = out.auto_text; break;
        case VariableModeState::Mixed: out.text = std::string(ui_tr_text("Mixed")); break;
        case VariableModeState::Pinned: out.text = std::string(mode_name(c, out.pinned)); break;
    }
    return out;
}

std::optional<std::pair<std::string, Json>> variable_mode_command(const ModeCollectionEntry& entry,
                                                                  std::span<const NodeId> ids,
                                                                  const std::optional<std::string>& mode) {
    if (entry.library_id && entry.collection_key && mode)
        return std::pair{std::string("library.setVariableMode"),
                         Json{{"library", *entry.library_id}, {"collection", *entry.collection_key},
                              {"ids", node_ids_json(ids)}, {"mode", *mode}}};
    if (entry.local_collection_id)
        return std::pair{std::string("variable.setMode"),
                         Json{{"ids", node_ids_json(ids)}, {"collection", *entry.local_collection_id},
                              {"mode", mode ? Json(*mode) : Json(nullptr)}}};
    return std::nullopt;
}

bool variable_mode_rows(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    UiState& ui = wf.app;
    // Held while the rows are drawn: a library's entries point into its document.
    const std::vector<LoadedLibrary> loaded = lib_loaded_libraries(ui_engine(ui), doc);
    const std::vector<ModeCollectionEntry> entries = var_mode_collections(doc, loaded);
    if (entries.empty()) return false;
    const Tokens t = widget::tokens(ctx);
    (void)ui_section_header(ctx, ui_tr_text("Variable modes"), {}, false);
    std::optional<ModeChoices> inherited;
    if (!ids.empty())
        if (const Node* first = doc_node(doc, ids[0]); first && first->parent)
            inherited = doc_node_var_modes(doc, *first->parent);
    std::vector<VariableModeRow> states;
    std::vector<std::string_view> texts{ui_tr_text("Mixed")};
    for (const ModeCollectionEntry& e : entries) states.push_back(variable_mode_row(doc, ids, e, inherited));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        texts.push_back(states[i].auto_text);
        for (const Mode& m : entries[i].collection->modes) texts.push_back(m.name);
    }
    // The drop-downs show their longest entry whole in any language ("Automatisch (Light)"): the names'
    // column gives way first (a cut name tells itself whole in its tip), then the room a row keeps for a
    // trailing button (these have none). The same widths for every row, so they line up.
    const float avail = ImGui::GetContentRegionAvail().x;
    const float w = rows::field_width(avail);
    const float fields = 2 * w + 8, least_name = std::round(0.4f * w), usual_dd = std::round(1.3f * w);
    const float most_dd = std::max(usual_dd, std::max(fields, avail - 32) - 8 - least_name);
    const float dd_w = std::clamp(dropdown_width_showing(texts), usual_dd, most_dd);
    const float name_w = std::max(least_name, fields - 8 - dd_w);
    std::optional<std::pair<std::string, std::string>> labelled;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ModeCollectionEntry& e = entries[i];
        const Collection& c = *e.collection;
        if (e.library_id) {
            const std::pair<std::string, std::string> lib{*e.library_id, e.library_name};
            if (labelled != lib) {
                ui_prop_row(ctx, e.library_name, std::nullopt);
                labelled = lib;
            }
        } else {
            labelled.reset();
        }
        const VariableModeRow& row_state = states[i];
        rows::ContentRow row;
        const UiRect name_rect = widget::alloc(name_w, 24);
        const std::string elided = ui_elide(c.name, name_w, 11);
        widget::text_mid(name_rect, name_rect.x0, elided, 11, t.text);
        if (elided != c.name || e.library_id) {
            const UiResult hover = widget::interact(ctx, ui_id("var_mode_name", c.id), name_rect, widget::Sense{});
            const std::string tip = e.library_id
                                        ? ui_tr_fmt("{name} (from {library})", {{"name", c.name}, {"library", e.library_name}})
                                        : c.name;
            ui_hover_text(hover, tip);
        }
        row.next();
        ImGui::PushID(c.id.c_str());
        // Named by its collection for screen readers.
        const UiResult dd = ui_dropdown(ctx, row_state.text, dd_w, {}, c.name);
        if (ui_popup_below(ctx, dd, 48)) {
            std::optional<std::optional<std::string>> chosen;
            if (ui_menu_item_check(ctx, row_state.state == VariableModeState::Auto, row_state.auto_text, {}))
                chosen = std::optional<std::string>();
            ImGui::Separator();
            for (const Mode& m : c.modes) {
                ImGui::PushID(m.id.c_str());
                const bool checked = row_state.state == VariableModeState::Pinned && row_state.pinned == m.id;
                if (ui_menu_item_check(ctx, checked, m.name, {})) chosen = m.id;
                ImGui::PopID();
            }
            if (chosen) {
                if (auto cmd = variable_mode_command(e, ids, *chosen)) (void)shell_run_command(wf, cmd->first, cmd->second);
                ui_popup_close(ctx);
            }
            ui_popup_end(ctx);
        }
        ImGui::PopID();
    }
    rows::space(8);
    return true;
}

}  // namespace zelto::shell
