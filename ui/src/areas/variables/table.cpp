// The variables table: the mode columns' header with renames and "Add mode", the group headers and
// the variable rows with their value cells; and the inline rename field the window shares.
#include <imgui.h>

#include <utility>

#include "variables/parts.hpp"
#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "widgets/text_field_exact.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Draws one collection as a grid: a header row with its modes, then a row for each listed variable
// with one cell per mode, all redrawn each frame. Changes leave as commands through
// shell_run_command; the drawing code does not write to the document. The name being renamed is
// held in the window state, and starting a rename also leaves a focus flag in a UI slot. The field
// drawn next takes that flag, claims the keyboard, and clears the rename once it commits or loses
// focus.
constexpr float kNameColumn = 240;
// Mode column i starts at x0 + 240 + 200 * i, so the third starts 640 px in. The header and the
// rows both use this sum and must keep to the same one, or names and cells part.
constexpr float kModeColumn = 200;

// Set by a rename's start: the field asks for the keyboard when it is next drawn.
UiId focus_slot() { return ui_id("vars_rename_focus"); }

void semibold_mid(UiContext& ctx, float x, float cy, std::string_view s, float size, UiColor c) {
    painter()->AddText(ui_font_or_current(ctx, "semibold"), size, ImVec2(x, cy - size / 2 - 1), col(c), s.data(),
                       s.data() + s.size());
}

void type_icon(const Tokens& t, const Variables& store, const Collection& c, const Variable& v, UiRect area,
               UiContext& ctx) {
    const float cx = (area.x0 + area.x1) / 2, cy = (area.y0 + area.y1) / 2;
    switch (v.resolvedType) {
        case VariableType::color: {
            // The swatch needs a first mode to resolve in; with none, the icon's place stays
            // blank.
            if (c.modes.empty()) return;
            // The swatch shows the value in the collection's first mode, whatever the other
            // columns hold. A value that does not resolve, or resolves to something other than a
            // Color, draws nothing.
            const auto value = doc_variable_resolve(store, v.id, ModeChoices{{c.id, c.modes.front().id}});
            if (const Color* col_value = value ? std::get_if<Color>(&*value) : nullptr) {
                ui_paint_swatch(ctx, area, doc_solid_paint(*col_value));
            }
            return;
        }
        case VariableType::number: semibold_mid(ctx, cx - text_width("#", 12) / 2, cy, "#", 12, t.icon); return;
        case VariableType::string: icon(area, Icon::Text, t.icon); return;
        case VariableType::boolean: {
            // A small switch drawn by hand with its knob right of the centre; it marks the type
            // and does not follow the variable's value.
            outline({cx - 7, cy - 4, cx + 7, cy + 4}, t.icon, 4, 1.2f);
            painter()->AddCircleFilled(ImVec2(cx + 3, cy), 2, col(t.icon));
            return;
        }
    }
}

void header_row(WindowFrame wf, UiContext& ctx, const Tokens& t, const Collection& c, VariablesWindowState& st, float x0,
                float x1, bool modes_fixed) {
    const UiRect r = alloc(x1 - x0, 32);
    const float cy = (r.y0 + r.y1) / 2;
    text_mid(r, x0 + 16, ui_tr_text("Name"), 11, t.text_secondary);
    for (std::size_t i = 0; i < c.modes.size(); ++i) {
        const Mode& m = c.modes[i];
        const float cx = x0 + kNameColumn + kModeColumn * static_cast<float>(i);
        const UiRect area{cx + 4, r.y0 + 4, cx + 192, r.y1 - 4};
        const RenameTarget target = rename_target::Mode{c.id, m.id};
        // The field replaces the name, and the continue below skips the interact call, so the
        // mode's own button does not compete with the field for the pointer.
        if (!modes_fixed && st.rename == target) {
            if (auto typed = variables_rename_field(ctx, st, target, m.name, {cx + 8, r.y0 + 6, cx + 188, r.y1 - 6}, 11))
                (void)shell_run_command(wf, "variable.renameMode",
                                        Json{{"collection", c.id}, {"mode", m.id}, {"name", *typed}});
            continue;
        }
        if (!modes_fixed) {
            const UiResult res = interact(ctx, ui_id("vars_mode", m.id), area, Sense{true, false, true});
            ui_a11y_button(ctx, res.id, area, m.name);
            if (res.hovered) fill(area, t.hover_bg, 4);
            // IsMouseDoubleClicked knows the button but not the place, so the hover test ties the
            // double click to this mode. The field shows from the next frame, as this pass is
            // already beyond its branch.
            if (res.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
                variables_start_rename(ctx, st, target);
            if (ui_context_popup(ctx, res)) {
                mode_menu(wf, ctx, st, c, i);
                ui_popup_end(ctx);
            }
        }
        text_clipped(area, cx + 8, cy - 11.0f / 2 - 1, m.name, 11, t.text_secondary);
    }
    if (!modes_fixed) {
        const float bx = x0 + kNameColumn + kModeColumn * static_cast<float>(c.modes.size()) + 14;
        if (ui_icon_button_at(ctx, ui_id("vars_add_mode", c.id), square_at(bx, cy, 24), Icon::Plus,
                              ui_tr_text("Add mode"))) {
            const std::string name = vars_new_mode_name(c);
            const auto res = shell_run_command(wf, "variable.addMode", Json{{"collection", c.id}, {"name", name}});
            // The rename target needs the new mode's id. Without a string id in the answer no
            // field opens, and the mode keeps its generated name.
            if (res && res->is_object() && res->contains("id") && (*res)["id"].is_string())
                variables_start_rename(ctx, st, rename_target::Mode{c.id, (*res)["id"].get<std::string>()});
        }
    }
    fill({x0, r.y1 - 1, x1, r.y1}, t.border, 0);
}

}  // namespace

// Each kind has its own prefix, so a collection and a variable with equal id text get different
// fields. Modes and groups hang under their collection's id, which keeps the same group path in
// two collections apart.
UiId rename_target_id(const RenameTarget& target) {
    struct Visit {
        UiId operator()(const rename_target::Collection& c) const { return ui_id("vars_rename_coll", c.collection); }
        UiId operator()(const rename_target::Mode& m) const {
            return ui_id_child(ui_id("vars_rename_mode", m.collection), m.mode);
        }
        UiId operator()(const rename_target::Variable& v) const { return ui_id("vars_rename_var", v.variable); }
        UiId operator()(const rename_target::Group& g) const {
            return ui_id_child(ui_id("vars_rename_group", g.collection), g.path);
        }
    };
    return std::visit(Visit{}, target);
}

// One rename exists at a time, so a new start replaces the old target without committing its text.
// The flag must be set along with the target: a field drawn without focus or flag counts as left
// and ends the rename at once.
void variables_start_rename(UiContext& ctx, VariablesWindowState& st, RenameTarget target) {
    st.rename = std::move(target);
    ui_slot_set<bool>(ctx, focus_slot(), true);
}

std::optional<std::string> variables_rename_field(UiContext& ctx, VariablesWindowState& st,
                                                  const RenameTarget& target, std::string_view text, UiRect rect,
                                                  float size) {
    // Read once and removed. Left in the slot, the flag would claim the keyboard each frame and
    // the field could not be left.
    const bool focus_now = ui_slot_get<bool>(ctx, focus_slot()).value_or(false);
    if (focus_now) ui_slot_remove<bool>(ctx, focus_slot());
    // Enter commits the text as typed, even unchanged or blank (the command judges it); a text the field
    // gives back on focus loss is a cancel here.
    const bool enter = ui_enter_pressed(ctx);
    auto [committed, focused] =
        ui_text_field_focus_exact(ctx, rename_target_id(target), text, rect, UiFieldFont{size}, focus_now);
    if (committed && enter) {
        // The rename ends before the caller runs its command, so a refused name closes the field
        // just as an accepted one does.
        st.rename.reset();
        return committed;
    }
    // On the frame that asks for the keyboard the field may not report focus yet, so that frame
    // does not count as a cancel.
    if (!focus_now && !focused) st.rename.reset();
    return std::nullopt;
}

void variables_table(WindowFrame wf, UiContext& ctx, const VariablesView& view, const Collection& collection,
                     VariablesWindowState& st, float width, const std::vector<const Variable*>& listed,
                     std::string_view query) {
    const Tokens t = vars_tokens(ctx);
    const bool read_only = view.library_key.has_value();
    // A library's view is locked throughout. A collection that extends another has only its mode
    // columns fixed; its rows keep their menus and renames.
    const bool modes_fixed = read_only || collection.extends.has_value();
    const float x0 = ImGui::GetCursorScreenPos().x;
    const float x1 = x0 + width;
    header_row(wf, ctx, t, collection, st, x0, x1, modes_fixed);
    std::optional<std::string_view> previous;
    // Rows out of view take their fixed heights without being drawn, in one gap before the next drawn row.
    float skipped = 0;
    for (const Variable* vp : listed) {
        const Variable& v = *vp;
        const std::string_view group = vars_group_of(v.name);
        // Compares with the row just before, skipped or not, so the order of the list decides the
        // headers: groups a, a, b, a give the headers a, b, a.
        const bool header = !group.empty() && group != previous.value_or(std::string_view{});
        previous = group;
        const RenameTarget target = rename_target::Variable{v.id};
        // Skipped rows have not moved the cursor yet, so their height is added to find where this
        // row would lie.
        const float y = ImGui::GetCursorScreenPos().y + skipped;
        if (!ImGui::IsRectVisible(ImVec2(x0, y), ImVec2(x1, y + (header ? 28.0f : 0.0f) + 36)) && st.rename != target) {
            // These heights must match the 28 and 36 allocated below, or the content would change
            // length while scrolling. Three hidden rows with one header add 136. The row being
            // renamed is never skipped, because its field must run to take the focus flag and to
            // end the rename.
            skipped += (header ? 28.0f : 0.0f) + 36;
            continue;
        }
        if (skipped > 0) ImGui::Dummy(ImVec2(width, std::exchange(skipped, 0.0f)));
        if (header) {
            const UiRect g = alloc(width, 28);
            semibold_mid(ctx, x0 + 16, (g.y0 + g.y1) / 2 + 2, group, 11, t.text_secondary);
        }
        const UiRect r = alloc(width, 36);
        const float cy = (r.y0 + r.y1) / 2;
        // Tested by geometry because the fill must lie under the cells, while the row's interact
        // comes after them. The flag keeps the highlight while an item is held active, as in a
        // drag.
        const bool over = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) && ImGui::IsMouseHoveringRect(iv({r.x0, r.y0}), iv({r.x1, r.y1}));
        if (over || (!read_only && st.variable == v.id)) fill(r, t.hover_bg, 0);
        type_icon(t, *view.store, collection, v, square_at(x0 + 24, cy, 14), ctx);
        if (!read_only && st.rename == target) {
            // The field opens on the full name, though the row shows the short one, so an edit can
            // change the group too.
            if (auto typed = variables_rename_field(ctx, st, target, v.name, {x0 + 40, r.y0 + 8, x0 + 232, r.y1 - 8}, 11))
                (void)shell_run_command(wf, "variable.update", Json{{"variable", v.id}, {"name", *typed}});
        } else {
            text_clipped({x0 + 40, r.y0, x0 + 232, r.y1}, x0 + 40, cy - 11.0f / 2 - 1, ui_variable_short_name(v.name),
                         11, t.text);
        }
        for (std::size_t i = 0; i < collection.modes.size(); ++i)
            variable_cell(wf, ctx, view, collection, v, collection.modes[i],
                          x0 + kNameColumn + kModeColumn * static_cast<float>(i), cy, read_only, st);
        // The row senses after its cells, so the cells' controls take the pointer first.
        const UiResult row = interact(ctx, ui_id("vars_row", v.id), r, Sense{true, false, false});
        if (!read_only) {
            const bool inherited = v.extends.has_value();
            if (row.hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) &&
                ImGui::GetIO().MousePos.x < x0 + 232 && !inherited)
                variables_start_rename(ctx, st, target);
            if (ui_context_popup(ctx, row)) {
                variable_menu(wf, ctx, st, v, inherited);
                ui_popup_end(ctx);
            }
        }
        fill({x0, r.y1 - 1, x1, r.y1}, t.border, 0);
    }
    // Hidden rows at the end have no drawn row after them to place their gap; without this the
    // scroll range would lose them.
    if (skipped > 0) ImGui::Dummy(ImVec2(width, skipped));
    if (listed.empty() && !query.empty()) {
        const UiRect r = alloc(width, 36);
        text_mid(r, x0 + 16, ui_tr_text("No matching variables"), 11, t.text_secondary);
    }
    if (!read_only) {
        ImGui::Dummy(ImVec2(1, 8));
        create_variable_row(wf, ctx, view, collection.id, st);
        ImGui::Dummy(ImVec2(1, 12));
    }
}

}  // namespace zelto::shell
