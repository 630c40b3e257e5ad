// The variable picker: the candidates of a request grouped by collection, the search, closing, and the
// command a choice runs.
#include <imgui.h>

#include <fmt/format.h>

#include <cfloat>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "variables/model.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/library.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/variables/var_rules.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_state.hpp"
#include "host/toolkit_windows.hpp"
#include "keyboard/dialog_keys.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "a11y/role.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

constexpr UiColor kMenuFill{0x1E, 0x1E, 0x1E, 255};
constexpr UiColor kMuted{0x9A, 0x9A, 0x9A, 255};

// What a request lets the picker list, fixed once a frame.
struct CandidateRule {
    std::optional<VariableType> type;
    bool libraries = false;
    std::string query;
    std::optional<std::string> scope;
    const Variable* alias_holder = nullptr;
    // With a holder: it and every variable whose aliases lead to it, which it may not alias.
    std::unordered_set<std::string_view> leads_to_holder;
};

// The holder and the variables from which an alias chain reaches it, by one walk back along the
// aliases: what `var_alias_check` refuses for a target of the holder's type, found for every
// candidate at once. Only the alias texts in use are looked up (by id, else by name).
std::unordered_set<std::string_view> leading_to(const Variables& vars, const Variable& holder) {
    std::unordered_map<std::string_view, const Variable*> named;
    for (const Variable& v : vars.variables)
        for (const auto& [mode, value] : v.values)
            if (const auto* a = std::get_if<VariableAlias>(&value)) named.emplace(a->id, nullptr);
    std::unordered_set<std::string_view> out{holder.id};
    if (named.empty()) return out;
    for (const Variable& v : vars.variables)
        if (auto it = named.find(v.id); it != named.end() && !it->second) it->second = &v;
    for (const Variable& v : vars.variables)
        if (auto it = named.find(v.name); it != named.end() && !it->second) it->second = &v;
    std::unordered_map<std::string_view, std::vector<std::string_view>> aliased_by;
    for (const Variable& v : vars.variables)
        for (const auto& [mode, value] : v.values)
            if (const auto* a = std::get_if<VariableAlias>(&value))
                if (const Variable* target = named.at(a->id)) aliased_by[target->id].push_back(v.id);
    std::vector<std::string_view> stack{holder.id};
    while (!stack.empty()) {
        const std::string_view y = stack.back();
        stack.pop_back();
        const auto it = aliased_by.find(y);
        if (it == aliased_by.end()) continue;
        for (std::string_view from : it->second)
            if (out.insert(from).second) stack.push_back(from);
    }
    return out;
}

struct Group {
    const Collection* collection = nullptr;
    const Variables* store = nullptr;  // where its rows resolve their values
    const std::optional<std::string>* library_key = nullptr;
    const std::optional<std::string>* library_name = nullptr;
    std::vector<const Variable*> variables;
};

CandidateRule candidate_rule(const VariablePickerState& req, const Document& doc, std::string_view search) {
    CandidateRule rule;
    if (req.type != kVarTypeAny && req.type <= static_cast<std::uint8_t>(VariableType::boolean))
        rule.type = static_cast<VariableType>(req.type);
    rule.libraries = req.kind == VarPickerKind::NodeField || req.kind == VarPickerKind::AliasValue;
    rule.query = doc_unicode_lower(var_trim_cut(search, 1u << 20));
    if (req.kind == VarPickerKind::NodeField && !req.ids.empty())
        rule.scope = var_scope_for_field(doc, req.ids.front(), req.second);
    if (req.kind == VarPickerKind::AliasValue) rule.alias_holder = doc_variable_find(*doc.variables, req.first);
    if (rule.alias_holder) rule.leads_to_holder = leading_to(*doc.variables, *rule.alias_holder);
    return rule;
}

bool var_picker_candidate(const CandidateRule& rule, bool library, const Variable& v) {
    if (rule.type && v.resolvedType != *rule.type) return false;
    if (library && !rule.libraries) return false;
    if (!rule.query.empty() && doc_unicode_lower(v.name).find(rule.query) == std::string::npos) return false;
    if (rule.scope && !doc_variable_allows_scope(v, *rule.scope)) return false;
    if (library) return true;
    if (rule.alias_holder &&
        (v.resolvedType != rule.alias_holder->resolvedType || rule.leads_to_holder.contains(v.id)))
        return false;
    return true;
}

// The groups of the views (the file's own first, then each loaded library's published collections),
// each collection's candidates in its document's order; `some_of_type` tells whether any grouped
// variable has the rule's type before the other filters.
std::vector<Group> picker_groups(const std::vector<VariablesView>& views, const CandidateRule& rule,
                                 bool& some_of_type) {
    std::vector<Group> groups;
    some_of_type = false;
    for (const VariablesView& view : views) {
        const bool library = view.library_key.has_value();
        for (const Collection* c : view.collections) {
            Group g{c, view.store, &view.library_key, &view.library_name, {}};
            for (const Variable* v : view.variables) {
                if (v->collection != c->id) continue;
                if (!rule.type || v->resolvedType == *rule.type) some_of_type = true;
                if (var_picker_candidate(rule, library, *v)) g.variables.push_back(v);
            }
            if (!g.variables.empty()) groups.push_back(std::move(g));
        }
    }
    return groups;
}

std::string_view empty_message(const CandidateRule& rule, bool some_exist) {
    if (!rule.type)
        return some_exist ? ui_tr_text("No variables fit here.") : ui_tr_text("No variables yet. Create them in Local variables.");
    switch (*rule.type) {
        case VariableType::color:
            return some_exist ? ui_tr_text("No colour variables fit here.")
                              : ui_tr_text("No colour variables yet. Create them in Local variables.");
        case VariableType::number:
            return some_exist ? ui_tr_text("No number variables fit here.")
                              : ui_tr_text("No number variables yet. Create them in Local variables.");
        case VariableType::string:
            return some_exist ? ui_tr_text("No string variables fit here.")
                              : ui_tr_text("No string variables yet. Create them in Local variables.");
        case VariableType::boolean:
            return some_exist ? ui_tr_text("No boolean variables fit here.")
                              : ui_tr_text("No boolean variables yet. Create them in Local variables.");
    }
    return {};
}

// The header of a group: the collection's name, after its library's for a library's collection.
void var_group_header(UiContext& ctx, const Tokens& t, const std::optional<std::string>& library,
                      const Collection& collection) {
    const UiRect h = alloc(224, 18);
    const std::string label = library ? ui_tr_fmt("{library} · {collection}",
                                                  {{"library", *library}, {"collection", collection.name}})
                                      : collection.name;
    ui_a11y_node(ctx, ui_id("var_group_header", library.value_or("") + "/" + collection.id), h, A11yRole::Group, label);
    text_mid(h, h.x0, label, 10, t.menu_text_secondary);
}

bool var_list_row(UiContext& ctx, const Tokens& t, const Variables& store, const Variable& v, float width,
                  const std::optional<std::string>& library) {
    const UiRect r = alloc(width, 26);
    const UiResult res =
        interact(ctx, ui_id("var_list_row", library.value_or("") + "/" + v.id), r, Sense{true, false, true});
    ui_a11y_button(ctx, res.id, r, v.name);
    if (res.hovered) fill(r, t.menu_highlight, 5);
    const float cy = (r.y0 + r.y1) / 2;
    const auto value = doc_variable_resolve(store, v.id, {});
    const UiRect sq = square_at(r.x0 + 12, cy, 14);
    float right = r.x1 - 6;
    if (const Color* c = value ? std::get_if<Color>(&*value) : nullptr) {
        ui_paint_swatch(ctx, sq, doc_solid_paint(*c));
    } else {
        icon(inset(sq, 1), Icon::Variable, t.menu_text);
        const std::string shown = vars_list_value_text(store, v, value);
        if (!shown.empty()) {
            const float w = text_width(shown, 11);
            text({right - w, cy - 11.0f / 2 - 1}, shown, 11, t.menu_text_secondary);
            right -= w + 6;
        }
    }
    text_clipped({r.x0 + 26, r.y0, right, r.y1}, r.x0 + 26, cy - 11.0f / 2 - 1, v.name, 11, t.menu_text);
    return res.clicked;
}

void apply_choice(WindowFrame wf, const VariablePickerState& req, const VarChoice& choice,
                  VarPickerProtoChosen proto_chosen) {
    UiState& ui = wf.app;
    switch (req.kind) {
        case VarPickerKind::NodeField: var_bind_chosen(wf, req.ids, req.second, choice); return;
        case VarPickerKind::AliasValue:
            if (choice.library)
                (void)shell_run_command(wf, "library.aliasVariable", Json{{"library", *choice.library},
                                                                          {"alias", choice.variable},
                                                                          {"variable", req.first},
                                                                          {"mode", req.second}});
            else
                (void)shell_run_command(wf, "variable.set", Json{{"variable", req.first},
                                                                 {"mode", req.second},
                                                                 {"value", Json{{"alias", choice.variable}}}});
            return;
        case VarPickerKind::StyleField:
            (void)shell_run_command(wf, "style.bind",
                                    Json{{"style", req.first}, {"field", req.second}, {"variable", choice.variable}});
            return;
        case VarPickerKind::ProtoActionVariable:
        case VarPickerKind::ProtoConditionLeft:
        case VarPickerKind::ProtoConditionRight:
        case VarPickerKind::ProtoOther:
            if (proto_chosen) proto_chosen(wf, req, choice.variable);
            else ui.host->log_warning("zelto_ui", fmt::format("variable picker: nothing takes the prototype choice {}",
                                                              choice.variable));
            return;
    }
}

Tokens menu_tokens(UiContext& ctx) {
    if (auto t = ui_tokens(ctx)) return *t;
    Tokens t = ui_tokens_light();
    t.menu_bg = kMenuFill;
    t.menu_text = kWhite;
    t.menu_highlight = kMenuBlue;
    t.menu_text_secondary = kMuted;
    return t;
}

}  // namespace

void variable_picker(WindowFrame wf, UiContext& ctx, VarPickerProtoChosen proto_chosen) {
    UiState& ui = wf.app;
    const auto request = var_picker_request(ctx);
    if (!request) return;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document) return;
    const DocPtr doc = tab->document;  // the frame's document: a choice's command replaces the tab's
    const Tokens t = menu_tokens(ctx);
    const UiId query_id = ui_id(slot::kVariablePickerQuery);
    std::string search = ui_mem_get_string(ctx, query_id).value_or(std::string());
    const CandidateRule rule = candidate_rule(*request, *doc, search);
    // Held for the frame: the library groups point into these documents.
    const std::vector<LoadedLibrary> loaded = lib_loaded_libraries(ui.engine, *doc);
    const std::vector<VariablesView> views = vars_build_views(*doc, loaded);
    bool some_of_type = false;
    const std::vector<Group> groups = picker_groups(views, rule, some_of_type);
    float rows_height = 0;
    for (const Group& g : groups) rows_height += 18 + 26 * static_cast<float>(g.variables.size());
    // Kept inside the window, as the toolkit keeps its menus: one that would run past the bottom opens
    // further up, by the height it had last frame or the one its rows will take.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float x = std::max(0.0f, std::min(request->x, display.x - 256));
    float height = 8 + 15 + 4 + 24 + 4 + std::min(280.0f, std::max(1.0f, rows_height)) + 8 + (groups.empty() ? 32 : 0);
    height = std::max(height, ui_window_last_height("variable_picker_area"));
    const float y = std::max(0.0f, std::min(request->y + 4, display.y - height - 8));
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(240 + 16, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, col(t.menu_bg));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 10);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 8));
    ImGui::Begin("variable_picker_area", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    ui_window_to_front();
    // Its search takes the typing: no key reaches the canvas or the panels behind it while it is open.
    dialog_keys_hold(ctx);
    ui_popup_layer_push(ctx);
    // Opened from the keyboard's control, the keyboard follows into it: the search first, the arrows
    // through the rows, and back to that control when it closes.
    ui_popup_opened_record(ctx, ui_focused_widget(ctx));
    std::optional<VarChoice> choice;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const std::string_view heading = ui_tr_text("Variables");
    painter()->AddText(ui_font_or_current(ctx, "semibold"), 11, p, col(t.menu_text), heading.data(),
                       heading.data() + heading.size());
    ImGui::Dummy(ImVec2(240, 15));
    ImGui::Dummy(ImVec2(1, 4));
    const UiId search_id = ui_id("variable_picker_query");
    const UiRect field = alloc(224, 24);
    // The field's own ground: the menu's is dark, the field's text is not.
    fill(field, t.field_bg, 5);
    if (!ui_has_focus_id(ctx, search_id)) {
        // Opened by a click, the clicked button has the focus: the search takes it as the picker appears.
        // Opened by keys, the keyboard's own navigation enters it from the button.
        const UiId focused = ui_focused_widget(ctx);
        const bool clicked_open = ImGui::IsWindowAppearing() && !wf.win.focus.keyboard_focus;
        if (clicked_open || focused == 0 || focused == ui_a11y_focus_get(ctx))
            ui_focus_request(ctx, search_id);
    }
    const UiResult searched = ui_text_edit_in_rect(ctx, field, search_id, search, ui_tr_text("Search"));
    ui_a11y_text_input(ctx, search_id, field, ui_tr_text("Search"), search);
    // Return in the search takes the first match. The field's own frame is asked: the window's Enter
    // may have been taken on the way, and the edit lets go of the keyboard on it.
    const bool entered = ui_toolkit_key_fresh(ctx.imgui(), ImGuiKey_Enter) ||
                         ui_toolkit_key_fresh(ctx.imgui(), ImGuiKey_KeyPadEnter) || ui_enter_pressed(ctx);
    if ((searched.has_focus || searched.lost_focus || ui_has_focus_id(ctx, search_id)) && entered)
        for (const Group& g : groups)
            if (!choice && !g.variables.empty()) choice = VarChoice{g.variables.front()->id, *g.library_key};
    ImGui::Dummy(ImVec2(1, 4));
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::BeginChild("variable_picker_rows", ImVec2(240, std::min(280.0f, std::max(1.0f, rows_height))), false);
    // Rows out of the scrolled view take their fixed heights without being drawn.
    float skipped = 0;
    const auto visible = [&](float h) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        if (ImGui::IsRectVisible(ImVec2(at.x, at.y + skipped), ImVec2(at.x + 224, at.y + skipped + h))) {
            if (skipped > 0) ImGui::Dummy(ImVec2(224, std::exchange(skipped, 0.0f)));
            return true;
        }
        skipped += h;
        return false;
    };
    for (const Group& g : groups) {
        if (visible(18)) var_group_header(ctx, t, *g.library_name, *g.collection);
        for (const Variable* v : g.variables)
            if (visible(26) && var_list_row(ctx, t, *g.store, *v, 224, *g.library_key))
                choice = VarChoice{v->id, *g.library_key};
    }
    if (skipped > 0) ImGui::Dummy(ImVec2(224, skipped));
    ImGui::EndChild();
    ImGui::PopStyleColor();
    if (groups.empty()) {
        // At 11 points, wrapped to the list's width, and told to a screen reader.
        const std::string_view msg = empty_message(rule, some_of_type);
        ImFont* font = ImGui::GetFont();
        const ImVec2 size = font->CalcTextSizeA(11, FLT_MAX, 224, msg.data(), msg.data() + msg.size());
        const UiRect box = alloc(224, size.y);
        painter()->AddText(font, 11, ImVec2(box.x0, box.y0), col(t.menu_text_secondary), msg.data(),
                           msg.data() + msg.size(), 224);
        ui_a11y_node(ctx, ui_id("variable_picker_empty"), box, A11yRole::Status, msg);
    }
    const UiRect area = ui_toolkit_window_rect();
    ui_popup_layer_pop(ctx);
    ImGui::PopStyleVar();
    ImGui::End();
    // The outline over the area, on its own layer.
    ImGui::GetForegroundDrawList()->AddRect(ImVec2(area.x0, area.y0), ImVec2(area.x1, area.y1),
                                            IM_COL32(0, 0, 0, 40), 10, 0, 1);
    const bool outside = ui_pressed_outside(ctx, area);
    // The Escape that closes the picker is its own (its search field may have seen it first).
    const bool escape = ui_escape_pressed(ctx);
    if (escape) (void)ui_consume_escape(ctx, ctx.current_window());
    if (choice || outside || escape) {
        ui_var_picker_close<VariablePickerState>(ctx, query_id);
        if (choice) apply_choice(wf, *request, *choice, proto_chosen);
        return;
    }
    ui_mem_set_string(ctx, query_id, std::move(search));
}

}  // namespace zelto::shell
