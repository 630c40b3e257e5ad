// "Edit variable": name, description, publishing, code syntax and scopes of one variable.
#include <imgui.h>

#include <algorithm>

#include "variables/parts.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/routines/command_steps.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Sends a single changed field, so an edit to one property does not resend the values shown for
// the others.
void update(WindowFrame wf, const Variable& v, std::string_view key, Json value) {
    (void)shell_run_command(wf, "variable.update", Json{{"variable", v.id}, {std::string(key), std::move(value)}});
}

// The scopes of the type's table that the variable allows, in table order.
std::vector<std::string> effective_scopes(const Variable& v) {
    std::vector<std::string> out;
    // Walking the type's table also drops any scope stored on the variable that this type does not
    // offer.
    for (const ScopeEntry& e : var_scope_table(v.resolvedType))
        if (doc_variable_allows_scope(v, e.id)) out.emplace_back(e.id);
    return out;
}

}  // namespace

// Draws the edit form straight from v and keeps no draft of its own: each control reports a
// change, and that change is sent at once as its own command.
void variable_details(WindowFrame wf, UiContext& ctx, const Tokens& t, const Variable& v, const Document&) {
    ImGui::PushItemWidth(260);
    // An empty item 260 px wide holds the form at that width even where its labels are shorter.
    ImGui::Dummy(ImVec2(260, 0));
    ui_label_small(ctx, ui_tr_text("Name"), t.text_secondary);
    // The variable's id is part of the field's id, so switching to another variable does not carry
    // over text being edited for the previous one.
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("var_detail_name", v.id), v.name, 260, {}))
        update(wf, v, "name", *typed);
    ImGui::Dummy(ImVec2(1, 6));
    ui_label_small(ctx, ui_tr_text("Description"), t.text_secondary);
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("var_detail_desc", v.id), v.description, 260,
                                             ui_tr_text("What it's for")))
        update(wf, v, "description", *typed);
    ImGui::Dummy(ImVec2(1, 6));
    // The checkbox is given the current value and reports only the click, so the new value is the
    // negation of the stored one.
    if (ui_checkbox(ctx, v.hiddenFromPublishing, ui_tr_text("Hide from publishing")))
        update(wf, v, "hiddenFromPublishing", !v.hiddenFromPublishing);
    ImGui::Dummy(ImVec2(1, 10));
    ui_label_small(ctx, ui_tr_text("Code syntax"), t.text_secondary);
    // Each pair holds the label shown to the user and the key stored in codeSyntax. The keys are
    // compared exactly, including their mixed letter case.
    static constexpr std::pair<std::string_view, std::string_view> kPlatforms[] = {
        {ui_tr_key("Web"), "WEB"}, {ui_tr_key("iOS"), "iOS"}, {ui_tr_key("Android"), "ANDROID"}};
    for (const auto& [label, key] : kPlatforms) {
        const UiRect r = alloc(60, 24);
        text_mid(r, r.x0, ui_tr_text(label), 11, t.text);
        ImGui::SameLine(0, 0);
        // A platform without an entry shows as an empty field; find avoids adding an entry to the
        // variable.
        const auto it = v.codeSyntax.find(std::string(key));
        const std::string current = it == v.codeSyntax.end() ? std::string() : it->second;
        if (auto typed = ui_inline_edit_row(ctx, ui_id_child(ui_id("var_detail_code", key), v.id), current, 192, ui_tr_text(label)))
            {
            // The object holds just the edited platform's key; the values of the other platforms
            // are not part of the command.
            Json code = Json::object();
            code[std::string(key)] = *typed;
            update(wf, v, "codeSyntax", std::move(code));
        }
    }
    // Boolean variables get no scoping section.
    if (v.resolvedType != VariableType::boolean) {
        ImGui::Dummy(ImVec2(1, 10));
        ui_label_small(ctx, ui_tr_text("Scoping: where pickers offer it"), t.text_secondary);
        // Unset scopes and an empty list are different states: unset ticks this box. Clicking it
        // sends null when a list exists, and an empty list when none does.
        if (ui_checkbox(ctx, !v.scopes.has_value(), ui_tr_text("All supported properties")))
            update(wf, v, "scopes", v.scopes ? Json(nullptr) : Json::array());
        const std::vector<std::string> effective = effective_scopes(v);
        for (const ScopeEntry& e : var_scope_table(v.resolvedType)) {
            const bool on = std::ranges::find(effective, e.id) != effective.end();
            ImGui::Dummy(ImVec2(16, 1));
            ImGui::SameLine(0, 0);
            // The scope id separates the checkboxes by identity instead of by translated label.
            // Begin and end are both passed because the id is a view.
            ImGui::PushID(e.id.data(), e.id.data() + e.id.size());
            const bool clicked = ui_checkbox(ctx, on, ui_tr_text(e.label));
            ImGui::PopID();
            if (!clicked) continue;
            // The new list is built from the effective scopes, not from v.scopes, which may be
            // unset. With A, B and C in effect, clicking B sends A and C.
            Json list = Json::array();
            for (const std::string& s : effective)
                if (s != e.id) list.push_back(s);
            // A newly ticked scope goes to the end of the list whatever its place in the table;
            // the form still shows table order.
            if (!on) list.push_back(std::string(e.id));
            update(wf, v, "scopes", std::move(list));
        }
    }
    ImGui::PopItemWidth();
}

}  // namespace zelto::shell
