// The instance section: its title with the action buttons and menu, the swap row and its picker, the
// main component's description, the expose check box and the property rows of it and of the nested
// instances exposed on it.
#include <imgui.h>

#include <algorithm>
#include <utility>

#include "panels/right/design/component/panel.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/components/lib_assets.hpp"
#include "zelto/engine/library/library_cache.hpp"
#include "zelto/document/library.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/components/comp_ops.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/response.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "widgets/shortcut_label.hpp"

namespace zelto::shell {

namespace {

// Ties a menu label to the command it runs and to the shape of that command's parameters. The
// label is the untranslated text, used both for matching and as the key for translation.
struct ActionCommand {
    std::string_view label, command;
    bool ids;  // {"ids": [id]} rather than {"id": id}
};
// Shared by the menu, the header buttons and the component button of the swap row. The labels have
// to equal those instance_menu_rows returns, character for character, since a row whose label is
// not found here is not drawn.
constexpr ActionCommand kActions[] = {
    {"Go to main component", "component.goToMain", false},
    {"Push changes to main component", "component.pushChanges", false},
    {"Restore main component", "component.restoreMain", false},
    {"Reset all changes", "component.resetInstance", true},
    {"Detach instance", "component.detach", true},
};

// Looks the command up in kActions to learn how it takes its instance: detach on node 7 sends
// {"ids": [7]}, goToMain sends {"id": 7}. A command missing from the table runs nothing, so a new
// button needs an entry there first.
void run_action(WindowFrame wf, std::string_view command, NodeId instance) {
    for (const ActionCommand& a : kActions)
        if (a.command == command)
            (void)shell_run_command(wf, command, a.ids ? Json{{"ids", comp_id_list(instance)}} : Json{{"id", instance}});
}

// The outer loop gives the order and choice of the rows, which instance_menu_rows decides from the
// two flags; kActions supplies the command behind each label. Has to be called inside an open
// popup, because a click closes the current one.
void instance_actions_menu(WindowFrame wf, UiContext& ctx, bool main_missing, NodeId instance, bool nested) {
    for (std::string_view label : instance_menu_rows(main_missing, nested)) {
        for (const ActionCommand& a : kActions) {
            if (a.label != label) continue;
            // Detach is the one row that shows a shortcut; the others pass an empty string.
            const std::string sc = a.command == "component.detach" ? menu_shortcut(a.command) : std::string();
            if (!ui_menu_item(ctx, ui_tr_text(a.label), sc)) continue;
            run_action(wf, a.command, instance);
            ui_popup_close(ctx);
        }
    }
}

// The trimmed description of the main component, else of its set.
std::string instance_description(const Document& doc, const Node* main, const Node* set) {
    // The main component comes first, so a variant's own description wins over the one of its set.
    // Either pointer may be null, and a node of another kind is passed over.
    for (const Node* n : {main, set}) {
        if (!n) continue;
        std::string_view d;
        if (const auto* c = n->as<ComponentKind>()) d = c->description;
        else if (const auto* s = n->as<ComponentSetKind>()) d = s->description;
        else continue;
        // Trimming comes before the empty test, so a description of blanks counts as none: "  " on
        // the main component and "Primary button" on the set give "Primary button".
        const std::string_view trimmed = unicode_trim(d);
        if (!trimmed.empty()) return std::string(trimmed);
    }
    (void)doc;
    return {};
}

// Whether a name holds the typed search, any case.
bool swap_name_matches(std::string_view name, std::string_view query) {
    // Only the name is lowered here, so the query has to arrive lowered and trimmed, as
    // instance_swap_popup prepares it. "Icon Button" is found by "butt" but would not be by
    // "Butt". An empty query keeps all names.
    return query.empty() || doc_unicode_lower(name).find(query) != std::string::npos;
}

// One entry of the swap list. The command is an object with the keys "command" and "params", which
// both loops of instance_swap_list fill in. The node id scopes the row, so two components of the
// same name stay separate items for ImGui.
void swap_row(WindowFrame wf, UiContext& ctx, NodeId id, const std::string& name, bool current, const Json& command) {
    comp_push_id(id);
    const std::string label = current ? "✓ " + name : name;
    // The current entry only closes the popup.
    if (ui_menu_item(ctx, label, {})) {
        if (!current) (void)shell_run_command(wf, command.value("command", ""), command["params"]);
        ui_popup_close(ctx);
    }
    ImGui::PopID();
}

// Draws the library's components, then the local ones under a caption per page. The two groups run
// different commands: library.swapAt also needs the library's id, while instance.swap finds the
// component by its id alone.
void instance_swap_list(WindowFrame wf, UiContext& ctx, const Document& doc, const std::vector<LocalComponent>& list,
                        const std::optional<LibrarySwapList>& library, std::string_view query, UiColor caption,
                        std::optional<NodeId> set, NodeId main, NodeId instance) {
    if (library) {
        bool captioned = false;
        for (const LibrarySwapEntry& c : library->components) {
            if (!swap_name_matches(c.name, query)) continue;
            // The exchange returns false the first time and true afterwards, so the caption stands
            // once above the first match and is left out when the search matches nothing in the
            // library.
            if (!std::exchange(captioned, true)) menu_caption(ctx, caption, library->name);
            const Json command{{"command", "library.swapAt"},
                               {"params", Json{{"library", library->id}, {"component", c.id}, {"ids", comp_id_list(instance)}}}};
            swap_row(wf, ctx, c.id, c.name, c.current, command);
        }
    }
    // Needed beside page, which starts out empty: a first component without a page would compare
    // equal to it and go without a caption.
    bool first = true;
    std::optional<NodeId> page;
    for (const LocalComponent& c : list) {
        if (!swap_name_matches(c.name, query)) continue;
        const std::optional<NodeId> at = doc_page_of(doc, c.id);
        // Captions appear where the page changes from one kept row to the next, which relies on
        // the list being grouped by page, as local_components_build leaves it. Pages whose
        // components are all filtered out get no caption, since the search is tested first.
        if (first || at != page) {
            page = at;
            const Node* p = at ? doc_node(doc, *at) : nullptr;
            menu_caption(ctx, caption, p ? std::string_view(p->name) : std::string_view());
        }
        first = false;
        // The local list holds a set in place of its variants, so an instance of a variant is
        // marked at its set and an instance of a standalone component at the component itself.
        const bool current = (set && c.id == *set) || c.id == main;
        const Json command{{"command", "instance.swap"},
                           {"params", Json{{"ids", comp_id_list(instance)}, {"component", c.id}}}};
        swap_row(wf, ctx, c.id, c.name, current, command);
    }
}

}  // namespace

// Lays the buttons out from right to left: the menu, detach, then reset. A nested instance has no
// detach button, and reset moves into its place.
void instance_header_actions(WindowFrame wf, UiContext& ctx, bool main_missing, NodeId instance, bool nested,
                             float right_edge, float centre_y) {
    float x = right_edge;
    // Each call takes a 24 wide slot and then an 8 wide gap. From a right edge of 300 the buttons
    // start at 276, 244 and 212. The cursor is set 12 above the centre, half the button's height.
    auto place = [&] {
        x -= 24;
        ImGui::SetCursorScreenPos(ImVec2(x, centre_y - 12));
        x -= 8;
    };
    place();
    // A true result means that the popup is open and has to be ended here; when it is closed,
    // ui_popup_end must not run.
    if (comp_icon_menu(ctx, "instance_more", Icon::Dots, ui_tr_text("More instance actions"), 220)) {
        instance_actions_menu(wf, ctx, main_missing, instance, nested);
        ui_popup_end(ctx);
    }
    if (!nested) {
        place();
        // The tooltip writes the shortcut in the style the interface uses, as words or otherwise.
        const bool words = ui_shortcut_style() == ShortcutStyle::word;
        const std::string_view tip =
            ui_label_with_shortcut(ui_tr_text("Detach instance"), engine_action_shortcut("component.detach", words));
        if (ui_icon_button(ctx, Icon::Detach, 24, false, tip).clicked) run_action(wf, "component.detach", instance);
    }
    place();
    if (ui_icon_button(ctx, Icon::Reset, 24, false, ui_tr_text("Reset all changes")).clicked)
        run_action(wf, "component.resetInstance", instance);
}

// The content of the open swap popup: a search box above a scrolling list. The search text lives
// in the interface's memory by id, because this function starts afresh on every frame.
void instance_swap_popup(WindowFrame wf, UiContext& ctx, const Document& doc, const LocalComponents& list,
                         std::optional<NodeId> set, NodeId main, NodeId instance) {
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    // Static, so that the reference below stays valid when the list pointer is null.
    static const std::vector<LocalComponent> kNone;
    const std::vector<LocalComponent>& entries = list ? *list : kNone;
    // An instance of a library's component swaps among that library's components first.
    std::optional<LibrarySwapList> library;
    // Each step can fail: the main component is not from a library, its link is not among the
    // enabled ones, the cache has no entry for the path, or the entry holds no published library.
    // The library group is then left out and the local components remain.
    if (const auto from = lib_component_library_id(doc, main))
        if (const LibraryLink* link = doc_lib_enabled_find(*doc.libraries, *from))
            if (const LibraryCacheEntry* e = lib_cache_lookup(ui_engine(wf.app), link->path))
                if (const auto* lib = std::get_if<std::shared_ptr<const PublishedLibrary>>(&e->outcome); lib && *lib)
                    library = library_swap_list(doc, **lib, *link, main);
    std::string search = ui_mem_get_string(ctx, ui_id("instance_swap_search")).value_or(std::string());
    // True on the popup's first frame, so each opening starts with an empty search. It has to come
    // before the text box, which would otherwise still show the previous text for a frame.
    if (ImGui::IsWindowAppearing()) search.clear();
    (void)ui_text_box(ctx, ui_id("instance_swap_search_box"), search, widget::available_width(),
                      ui_tr_text("Search components"));
    ui_mem_set_string(ctx, ui_id("instance_swap_search"), search);
    // The stored text stays as typed; just this copy is trimmed and lowered for matching.
    const std::string query = doc_unicode_lower(unicode_trim(search));
    // Room for the rows the search keeps, each with a caption at most.
    std::size_t count = 0;
    for (const LocalComponent& c : entries) count += swap_name_matches(c.name, query) ? 1 : 0;
    if (library)
        for (const LibrarySwapEntry& c : library->components) count += swap_name_matches(c.name, query) ? 1 : 0;
    // The 22 is the height of menu_caption. Counting at least one row keeps some height when
    // nothing matches, and above 320 the child window scrolls. Two matches ask for 2 *
    // (kMenuRowHeight + 22) + 4.
    const float rows = static_cast<float>(std::max<std::size_t>(count, 1)) * (kMenuRowHeight + 22);
    ImGui::BeginChild("swap_list", ImVec2(0, std::min(320.0f, rows + 4)));
    instance_swap_list(wf, ctx, doc, entries, library, query, t.text_secondary, set, main, instance);
    ImGui::EndChild();
}

// Draws the whole section for one layer, and nothing for a layer that is not an instance. The
// instance may outlive its main component, so main, parent and set can each be null below.
void instance_section(WindowFrame wf, UiContext& ctx, const Document& doc, const Node& layer) {
    const auto* inst = layer.as<InstanceKind>();
    if (!inst) return;
    const Tokens t = ui_tokens(ctx).value_or(ui_tokens_light());
    const NodeId id = layer.id;
    const Node* main = doc_node(doc, inst->component);
    const bool missing = main == nullptr;
    const Node* parent = main && main->parent ? doc_node(doc, *main->parent) : nullptr;
    // Set only when the main component is a variant, that is, when its direct parent is a
    // component set.
    const Node* set = parent && parent->is<ComponentSetKind>() ? parent : nullptr;
    // A variant shows the name of its set, since the variant itself is chosen in the property
    // rows. The missing test comes first because main is null in that case.
    const std::string shown =
        missing ? std::string(ui_tr_text("Main component deleted")) : (set ? set->name : main->name);
    const bool nested = comp_is_inside_instance(doc, id);
    const LocalComponents list = local_components(wf, ctx, doc);

    ui_divider(ctx);
    {
        // The braces matter: the row's destructor moves the cursor below the row, so each CompRow
        // has to end before the next one is made.
        CompRow row(36, 6);
        comp_title(ctx, ui_tr_text(nested ? ui_tr_key("Nested instance") : ui_tr_key("Instance")), t.text);
        instance_header_actions(wf, ctx, missing, id, nested, row.right(), row.centre_y());
    }
    {
        CompRow row(32, 4);
        const float w = row.remaining();
        // The 32 taken off leaves room for the 8 wide gap and the 24 wide button that follow on
        // the same row.
        const UiResult dd = ui_dropdown(ctx, shown, std::max(w - 32, 80.0f), Icon::Instance, ui_tr_text("Swap instance"));
        ui_hover_text(dd, ui_tr_text("Swap instance"));
        if (ui_popup_below(ctx, dd, std::max(w - 32, 200.0f))) {
            instance_swap_popup(wf, ctx, doc, list, set ? std::optional<NodeId>(set->id) : std::nullopt,
                                inst->component, id);
            ui_popup_end(ctx);
        }
        row.next();
        // The same button restores a deleted main component or goes to an existing one; run_action
        // below chooses by the same flag, so tooltip and command agree.
        const std::string_view tip = ui_tr_text(missing ? ui_tr_key("Restore main component") : ui_tr_key("Go to main component"));
        if (ui_icon_button(ctx, Icon::Component, 24, false, tip).clicked)
            run_action(wf, missing ? "component.restoreMain" : "component.goToMain", id);
    }
    if (!missing) {
        const std::string description = instance_description(doc, main, set);
        if (!description.empty()) {
            // An empty item followed by SameLine indents the text by 16. The wrap position is
            // measured from the window's left edge, hence the cursor's x plus the width left, less
            // 16 for the right margin.
            ImGui::Dummy(ImVec2(16, 1));
            ImGui::SameLine(0, 0);
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x - 16);
            ImGui::PushStyleColor(ImGuiCol_Text, widget::col(t.text_secondary));
            // Passes the text as it is, so a percent sign in a description is not read as a
            // format.
            ImGui::TextUnformatted(description.data(), description.data() + description.size());
            ImGui::PopStyleColor();
            ImGui::PopTextWrapPos();
            ImGui::Dummy(ImVec2(1, 4));
        }
    }
    if (!nested) {
        // Exposing needs a component around the instance, so the box is left out when none is
        // found or when the one found is the instance itself.
        const auto owner = comp_enclosing_component(doc, id);
        if (owner && *owner != id) {
            CompRow row(32, 4);
            // The box shows the document's value and a click sends its opposite; the new state
            // appears once the document holds it.
            if (ui_checkbox(ctx, layer.exposed, ui_tr_text("Expose properties to instances")))
                (void)shell_run_command(wf, "component.exposeInstance", Json{{"id", id}, {"exposed", !layer.exposed}});
        }
    }
    instance_properties(wf, ctx, doc, layer, list);
    // Exposed instances are listed under the outermost instance alone, so selecting a nested one
    // shows just its own properties.
    if (nested) return;
    for (NodeId exposed : comp_exposed_instances(doc, id)) {
        const Node* n = doc_node(doc, exposed);
        if (!n) continue;
        // Scopes the header and the rows by node, since two exposed instances can have the same
        // name and the same properties.
        comp_push_id(exposed);
        {
            CompRow row(28, 2);
            comp_kind_icon(ctx, Icon::Instance, kComponentPurple);
            row.next();
            comp_title(ctx, n->name, t.text);
        }
        instance_properties(wf, ctx, doc, *n, list);
        ImGui::PopID();
    }
}

}  // namespace zelto::shell
