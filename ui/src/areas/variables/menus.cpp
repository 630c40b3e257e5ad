// The variables window's context menus: groups, collections, modes, variables, and the export menu.
#include "variables/parts.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// Takes the untranslated key and translates it here. The popup is closed as soon as an entry is
// chosen, before the caller acts on it.
bool item(UiContext& ctx, std::string_view label) {
    if (!ui_menu_item(ctx, ui_tr_text(label), {})) return false;
    ui_popup_close(ctx);
    return true;
}

// Tests whether name lies strictly below path. For path "color", "color/red" matches, while
// "colors/red" and "color" itself do not. The length check comes first so that the index of the
// slash is in range.
bool in_group(std::string_view name, std::string_view path) {
    return name.size() > path.size() && name.starts_with(path) && name[path.size()] == '/';
}

// Moves the mode at index to position to. Both count from 0, and index must be a valid position in
// c.modes because its id is read here.
void move_mode(WindowFrame wf, const Collection& c, std::size_t index, std::size_t to) {
    (void)shell_run_command(wf, "variable.moveMode",
                            Json{{"collection", c.id}, {"mode", c.modes[index].id}, {"to", static_cast<std::uint64_t>(to)}});
}

}  // namespace

// Neither action has a group record to work on. Renaming only opens the edit field in the list,
// and deleting removes the variables whose names lie below the path, including those in nested
// groups.
void group_menu(WindowFrame wf, UiContext& ctx, VariablesWindowState& st, const VariablesView& view,
                const Collection& collection, std::string_view path) {
    if (item(ctx, ui_tr_key("Rename group"))) variables_start_rename(ctx, st, rename_target::Group{collection.id, std::string(path)});
    if (item(ctx, ui_tr_key("Delete group"))) {
        // The commands are collected first and run as one batch, so view.variables is not being
        // walked while the document changes.
        Json commands = Json::array();
        for (const Variable* v : view.variables)
            if (v->collection == collection.id && in_group(v->name, path))
                commands.push_back(Json{{"command", "variable.delete"}, {"params", Json{{"variable", v->id}}}});
        (void)shell_run_command(wf, "command.batch", Json{{"label", "Delete group"}, {"commands", std::move(commands)}});
        // If the selected group was the deleted one or lay inside it, the filter is dropped.
        // Deleting "color" therefore also clears a selected "color/brand", but not "colors".
        if (st.group && (*st.group == path || in_group(*st.group, path))) st.group.reset();
    }
}

// Deleting leaves st.collection as it is; vars_settle_selection falls back to the document's first
// collection once the id is no longer found.
void collection_menu(WindowFrame wf, UiContext& ctx, VariablesWindowState& st, const Collection& collection) {
    if (item(ctx, ui_tr_key("Rename"))) variables_start_rename(ctx, st, rename_target::Collection{collection.id});
    if (item(ctx, ui_tr_key("Delete collection")))
        (void)shell_run_command(wf, "variable.deleteCollection", Json{{"collection", collection.id}});
}

void library_collection_menu(WindowFrame wf, UiContext& ctx, std::string_view library, const Collection& collection,
                             VariablesWindowState& st) {
    if (item(ctx, ui_tr_key("Extend collection"))) extend_collection(wf, library, collection.id, st);
}

// Entries depend on the column's position i. The mode at index 0 is the default, so it offers
// neither "Set as default" nor a move to the left.
void mode_menu(WindowFrame wf, UiContext& ctx, VariablesWindowState& st, const Collection& c, std::size_t i) {
    const std::size_t n = c.modes.size();
    // Guards the index before m is bound to an element of c.modes.
    if (i >= n) return;
    const Mode& m = c.modes[i];
    if (item(ctx, ui_tr_key("Rename mode"))) variables_start_rename(ctx, st, rename_target::Mode{c.id, m.id});
    if (item(ctx, ui_tr_key("Duplicate mode"))) {
        const std::string name = unique_mode_name(m.name + " copy", c);
        // The from argument names the mode to duplicate. The rename field opens for the new mode's
        // id, so it starts only when the command returns one.
        const auto r = shell_run_command(wf, "variable.addMode", Json{{"collection", c.id}, {"name", name}, {"from", m.id}});
        if (r && r->is_object() && r->contains("id") && (*r)["id"].is_string())
            variables_start_rename(ctx, st, rename_target::Mode{c.id, (*r)["id"].get<std::string>()});
    }
    // Becoming the default is just a move to position 0. With three modes, the last one goes from
    // index 2 to 0.
    if (i > 0 && item(ctx, ui_tr_key("Set as default"))) move_mode(wf, c, i, 0);
    if (i > 0 && item(ctx, ui_tr_key("Move column left"))) move_mode(wf, c, i, i - 1);
    // Written as i + 1 < n so that the last column gets no entry; it would otherwise move to
    // position n, past the end.
    if (i + 1 < n && item(ctx, ui_tr_key("Move column right"))) move_mode(wf, c, i, i + 1);
    // The entry is missing when a single mode is left, so this menu cannot leave a collection
    // without modes.
    if (n > 1 && item(ctx, ui_tr_key("Delete mode")))
        (void)shell_run_command(wf, "variable.removeMode", Json{{"collection", c.id}, {"mode", m.id}});
}

// An inherited variable can be edited and duplicated here, but not renamed or deleted. Resetting
// is offered only when the variable holds overrides.
void variable_menu(WindowFrame wf, UiContext& ctx, VariablesWindowState& st, const Variable& v, bool inherited) {
    if (item(ctx, ui_tr_key("Edit variable"))) st.variable = v.id;
    if (!inherited && item(ctx, ui_tr_key("Rename"))) variables_start_rename(ctx, st, rename_target::Variable{v.id});
    if (!v.overrides.empty() && item(ctx, ui_tr_key("Reset overrides")))
        (void)shell_run_command(wf, "variable.resetOverride", Json{{"variable", v.id}});
    if (item(ctx, ui_tr_key("Duplicate"))) (void)shell_run_command(wf, "variable.duplicate", Json{{"variable", v.id}});
    if (!inherited && item(ctx, ui_tr_key("Delete variable"))) (void)shell_run_command(wf, "variable.delete", Json{{"variable", v.id}});
}

void export_menu(WindowFrame wf, UiContext& ctx) {
    if (item(ctx, ui_tr_key("Variables JSON…"))) export_variables_to_file(wf, "json");
    if (item(ctx, ui_tr_key("CSS custom properties…"))) export_variables_to_file(wf, "css");
}

}  // namespace zelto::shell
