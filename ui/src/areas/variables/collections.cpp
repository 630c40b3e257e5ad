// The variables window's collections list: collection rows by source, the groups of the selected
// collection, creating a collection and renaming collections and groups in place.
#include <imgui.h>

#include <unordered_map>
#include <utility>

#include "variables/parts.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "a11y/role.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Draws one line of text vertically centred on cy and clipped to clip. The clip rectangle is
// intersected with the one already pushed, so text in a scrolled list stays inside the list, and
// each push needs its matching pop.
void semibold(UiContext& ctx, UiRect clip, float x, float cy, std::string_view s, float size, UiColor c) {
    painter()->PushClipRect(iv({clip.x0, clip.y0}), iv({clip.x1, clip.y1}), true);
    // The end pointer is passed because s is a view and need not end in a zero byte.
    painter()->AddText(ui_font_or_current(ctx, "semibold"), size, ImVec2(x, cy - size / 2 - 1), col(c), s.data(),
                       s.data() + s.size());
    painter()->PopClipRect();
}

// Right-aligns the number by measuring it first, so counts with different digit counts all end 16
// px before the row's right edge.
void count_right(UiRect r, std::size_t n, float size, UiColor c) {
    const std::string s = std::to_string(n);
    text({r.x1 - 16 - text_width(s, size), (r.y0 + r.y1) / 2 - size / 2 - 1}, s, size, c);
}

// ImGui reports a double click for the whole window, so the hover test is what ties it to this
// row.
bool double_clicked(const UiResult& r) { return r.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left); }

// Renames a group by renaming every variable below it, since a group exists only as a prefix of
// variable names. With old "color/brand" and typed "main", the variable "color/brand/red" becomes
// "color/main/red".
void rename_group(WindowFrame wf, VariablesWindowState& st, const VariablesView& view, const Collection& c,
                  std::string_view old, std::string_view typed) {
    const auto renamed = vars_renamed_group(old, typed);
    if (!renamed) return;
    // group_rename_commands looks at names alone, so variables of other collections that share the
    // same prefix have to be filtered out here.
    std::vector<const Variable*> own;
    for (const Variable* v : view.variables)
        if (v->collection == c.id) own.push_back(v);
    const Json commands = group_rename_commands(own, old, *renamed);
    // All renames travel in one batch. The selected group follows to its new path only when the
    // batch succeeds; otherwise st.group keeps naming the path that still exists.
    if (shell_run_command(wf, "command.batch", Json{{"label", "Rename group"}, {"commands", commands}}))
        st.group = vars_group_after_rename(st.group, old, *renamed);
}

// Lists the groups below the selected collection, with an "All variables" row on top that shows
// total. Rows outside the visible area are only measured, and renaming and the context menu are
// offered just for the document's own groups.
void group_rows(WindowFrame wf, UiContext& ctx, const Tokens& t, const VariablesView& view, const Collection& c,
                VariablesWindowState& st, std::size_t total) {
    const bool own = !view.library_key;
    struct Row {
        std::optional<std::string> path;
        std::size_t count = 0;
    };
    // An empty path stands for the whole collection. It is the same value st.group has when no
    // group is chosen, so one comparison handles both kinds of row.
    std::vector<Row> rows{{std::nullopt, total}};
    // The paths from vars_group_counts are views into variable names. They are copied because a
    // rename inside the loop below can change those names while later rows are still to be drawn.
    for (const auto& [p, n] : vars_group_counts(view, c.id)) rows.push_back({std::string(p), n});
    float skipped = 0;  // rows out of view take their place without being drawn
    for (const Row& row : rows) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // The row being renamed is drawn even when scrolled out of view, because its edit field
        // runs only as part of drawing the row.
        if (!ImGui::IsRectVisible(ImVec2(at.x, at.y + skipped), ImVec2(at.x + 200, at.y + skipped + 26)) &&
            !(row.path && st.rename == RenameTarget{rename_target::Group{c.id, *row.path}})) {
            skipped += 26;
            continue;
        }
        // One spacer replaces the run of hidden rows before this one: three hidden rows give 78
        // px. The exchange also zeroes the total, so the same rows are not counted again.
        if (skipped > 0) ImGui::Dummy(ImVec2(200, std::exchange(skipped, 0.0f)));
        const UiRect r = alloc(200, 26);
        const UiRect hl{r.x0 + 8, r.y0, r.x1 - 8, r.y1};
        // The collection id is part of the widget id, so equal group paths in different
        // collections stay distinct.
        const UiResult res = interact(ctx, ui_id("vars_group", c.id + "/" + row.path.value_or("")), r,
                                      Sense{true, false, true});
        const bool selected = st.group == row.path;
        if (selected) fill(hl, t.hover_bg, 5);
        else if (res.hovered) outline(hl, t.border, 5);
        const std::string_view path = row.path ? std::string_view(*row.path) : std::string_view{};
        const std::string_view label = row.path ? ui_variable_short_name(path) : ui_tr_text("All variables");
        ui_a11y_option(ctx, res.id, r, label, selected);
        // Each nesting level adds 12 px: "color" starts 28 px from the row's left edge and
        // "color/brand" starts at 40 px.
        const float x = r.x0 + 8 + 20 + 12 * static_cast<float>(row.path ? vars_group_depth(path) : 0);
        // The clip stops 36 px short of the right edge, which keeps long names and the rename
        // field off the count.
        const UiRect label_clip{x, r.y0 + 3, r.x1 - 36, r.y1 - 3};
        const RenameTarget target = rename_target::Group{c.id, std::string(path)};
        if (own && row.path && st.rename == target) {
            if (auto typed = variables_rename_field(ctx, st, target, label, label_clip, 11))
                rename_group(wf, st, view, c, path, *typed);
        } else {
            text_clipped(label_clip, x, (r.y0 + r.y1) / 2 - 11.0f / 2 - 1, label, 11,
                         row.path ? t.text : t.text_secondary);
        }
        count_right(r, row.count, 10, t.text_tertiary);
        // Choosing the first row stores an empty optional, which lifts the group filter from the
        // table.
        if (res.clicked) st.group = row.path;
        if (own && row.path) {
            if (double_clicked(res)) variables_start_rename(ctx, st, target);
            if (ui_context_popup(ctx, res)) {
                group_menu(wf, ctx, st, view, c, path);
                ui_popup_end(ctx);
            }
        }
    }
    // Hidden rows after the last drawn one still need their height, or the list's scroll range
    // would shrink.
    if (skipped > 0) ImGui::Dummy(ImVec2(200, skipped));
}

// Draws the sources in the order of views. A library with collections gets a heading first, and
// the selected collection is followed directly by its group rows.
void variable_collections(WindowFrame wf, UiContext& ctx, const Tokens& t, const std::vector<VariablesView>& views,
                          VariablesWindowState& st) {
    for (const VariablesView& view : views) {
        const bool own = !view.library_key;
        std::unordered_map<std::string_view, std::size_t> counts;  // variables by collection, in one pass
        for (const Variable* v : view.variables) ++counts[v->collection];
        // The heading is left out for a library without collections, as there would be nothing
        // beneath it.
        if (!own && !view.collections.empty()) {
            ImGui::Dummy(ImVec2(1, 8));
            const UiRect r = alloc(200, 26);
            const UiResult res = interact(ctx, ui_id("vars_library", *view.library_key), r, Sense{});
            ui_a11y_node(ctx, res.id, r, A11yRole::Group, view.library_name.value_or(*view.library_key));
            const float cy = (r.y0 + r.y1) / 2;
            icon(square_at(r.x0 + 22, cy, 12), Icon::Library, t.icon_secondary);
            semibold(ctx, {r.x0, r.y0, r.x1 - 8, r.y1}, r.x0 + 34, cy, view.library_name.value_or(*view.library_key), 11,
                     t.text_secondary);
            ui_hover_text(res, ui_tr_text("Library: its variables are read-only here; edit them in the library file and publish it"));
        }
        for (const Collection* c : view.collections) {
            const UiRect r = alloc(200, 30);
            const UiRect hl{r.x0 + 8, r.y0 + 1, r.x1 - 8, r.y1 - 1};
            // The library key is part of the widget id, since collections from two sources may
            // carry the same id. For the document's own collections that part is empty.
            const UiResult res =
                interact(ctx, ui_id("vars_collection", view.library_key.value_or("") + "/" + c->id), r,
                         Sense{true, false, true});
            // The source has to match as well as the id; otherwise collections with equal ids in
            // two sources would both be highlighted and both open their groups.
            const bool selected = st.collection == c->id && vars_view_selected(view, st);
            ui_a11y_option(ctx, res.id, r, c->name, selected);
            if (selected) fill(hl, t.selected_bg, 5);
            else if (res.hovered) fill(hl, t.hover_bg, 5);
            // Collections without variables have no entry in counts and show 0.
            const auto counted = counts.find(c->id);
            const std::size_t count = counted == counts.end() ? 0 : counted->second;
            count_right(r, count, 11, t.text_tertiary);
            // Library collections start at 34 px, in line with the text of their heading, while
            // own collections start at 16 px.
            const UiRect name{r.x0 + (own ? 16.0f : 34.0f), r.y0 + 5, r.x1 - 40, r.y1 - 5};
            const RenameTarget target = rename_target::Collection{c->id};
            const float cy = (r.y0 + r.y1) / 2;
            if (own && st.rename == target) {
                if (auto typed = variables_rename_field(ctx, st, target, c->name, name, 11))
                    (void)shell_run_command(wf, "variable.renameCollection",
                                            Json{{"collection", c->id}, {"name", *typed}});
            } else if (selected) {
                semibold(ctx, name, name.x0, cy, c->name, 11, t.text);
            } else {
                text_clipped(name, name.x0, cy - 11.0f / 2 - 1, c->name, 11, t.text);
            }
            if (res.clicked) {
                // Group and search belong to the collection being left, so they are cleared on a
                // change. Clicking the collection that is already selected keeps both.
                if (!selected) {
                    st.group.reset();
                    st.search.clear();
                }
                // The library is stored with the collection because an id alone does not say which
                // source it comes from. For an own collection this empties st.library.
                st.library = view.library_key;
                st.collection = c->id;
            }
            if (own) {
                if (double_clicked(res)) variables_start_rename(ctx, st, target);
                if (ui_context_popup(ctx, res)) {
                    collection_menu(wf, ctx, st, *c);
                    ui_popup_end(ctx);
                }
            } else if (ui_context_popup(ctx, res)) {
                library_collection_menu(wf, ctx, *view.library_key, *c, st);
                ui_popup_end(ctx);
            }
            // Uses the selection as it was before this row's click was handled, so a newly chosen
            // collection opens its groups on the next frame.
            if (selected) group_rows(wf, ctx, t, view, *c, st, count);
        }
    }
}

}  // namespace

// Creates a collection under a free name with a single mode, selects it and puts its name straight
// into editing.
void create_collection(WindowFrame wf, UiContext& ctx, const std::vector<Collection>& collections,
                       VariablesWindowState& st) {
    const std::string name = vars_collection_name(collections);
    const auto r = shell_run_command(wf, "variable.createCollection", Json{{"name", name}, {"modes", Json::array({"Mode 1"})}});
    // Without a string id in the result there is nothing to select or rename, so the window's
    // state stays as it was.
    if (!r || !r->is_object() || !r->contains("id") || !(*r)["id"].is_string()) return;
    // The new collection belongs to the document, so a selected library has to be dropped for its
    // id to be looked up in the right view.
    st.library.reset();
    st.collection = (*r)["id"].get<std::string>();
    variables_start_rename(ctx, st, rename_target::Collection{*st.collection});
}

void collections_column(WindowFrame wf, UiContext& ctx, const std::vector<VariablesView>& views,
                        const std::vector<Collection>& collections, VariablesWindowState& st, float height) {
    const Tokens t = vars_tokens(ctx);
    const UiRect r = alloc(200, 40);
    const float cy = (r.y0 + r.y1) / 2;
    semibold(ctx, r, r.x0 + 16, cy, ui_tr_text("Collections"), 11, t.text_secondary);
    if (ui_icon_button_at(ctx, ui_id("vars_add_coll"), {r.x1 - 32, cy - 12, r.x1 - 8, cy + 12}, Icon::Plus,
                          ui_tr_text("Create collection")))
        create_collection(wf, ctx, collections, st);
    // The 40 px taken by the title row come off the height. The minimum of 1 matters because ImGui
    // reads a zero or negative child size as a request to fill the remaining space.
    ImGui::BeginChild("vars_collections", ImVec2(200, std::max(1.0f, height - 40)), false);
    variable_collections(wf, ctx, t, views, st);
    ImGui::EndChild();
}

}  // namespace zelto::shell
