// The Design tab's local styles: the document's own styles by kind (text, colour, effect, grid), in
// folders, with a click opening the edit page, menus to rename a folder, duplicate and delete, and
// dragging to reorder or move a style into another folder. One command a frame runs after drawing.
#include <imgui.h>

#include <cmath>
#include <map>

#include <fmt/format.h>

#include "widgets/common.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/widgets/drag_list.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/response.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The pointers lead into the document's own style list, so a group is good for one frame, while
// nothing changes that list.
struct Group {
    std::string folder;  // empty: no folder
    std::vector<const Style*> styles;
};

Icon slot_icon(std::uint8_t slot) {
    if (slot == kSlotText) return Icon::Text;
    if (slot == kSlotGrid) return Icon::Grid;
    return Icon::Effects;
}

// Drawing leaves the document alone and records its wishes in pending and edit, which
// local_styles_list acts on after all four sections. A later write replaces an earlier one, so a
// frame yields one command at most.
struct ListFrame {
    UiState& ui;
    UiContext& ctx;
    const Document& doc;
    Tokens t;
    std::optional<StylePendingCommand> pending;
    std::optional<StyleEditTarget> edit;

    void folder_header(const std::string& path) {
        const UiRect row = alloc(available_width(), 24);
        const UiRect inner{row.x0 + 16, row.y0 + 2, row.x1 - 16, row.y1 - 2};
        const UiId rename_id = ui_id("local_style_folder_rename");
        // One remembered path says which folder is being renamed. The cleared value is empty and
        // matches no header, because section draws headers for non-empty folders alone.
        if (ui_mem_get_string(ctx, rename_id) == path) {
            const auto [typed, focused] =
                ui_text_field_focus(ctx, ui_id("local_style_folder_rename", path), path, inner, UiFieldFont{11}, false);
            if (typed) pending = StylePendingCommand{"style.renameFolder", Json{{"folder", path}, {"name", *typed}}};
            // Losing focus ends the rename too, and without a typed value no command is queued.
            if (typed || !focused) ui_mem_set_string(ctx, rename_id, {});
            return;
        }
        const UiResult r = interact(ctx, child_id("local_style_folder", 0, path), row, Sense{true, false, true});
        ui_a11y_button(ctx, r.id, row, path);
        if (r.has_focus) ui_a11y_focus_label(ctx, path);
        const std::string shown = ui_elide(ctx, path, inner.width(), 11);
        painter()->AddText(ui_font_or_current(ctx, "semibold"), 11,
                           ImVec2(inner.x0, (inner.y0 + inner.y1) / 2 - 6.5f), col(t.text), shown.data(),
                           shown.data() + shown.size());
        ui_hover_text(r, path);
        if (ui_context_popup(ctx, r)) {
            style_folder_menu(ctx, path);
            ui_popup_end(ctx);
        }
    }

    // The index must be the style's position among all rows of the section, across folders,
    // because the drag's from and to are read against that list.
    void style_row(DragList& list, std::size_t index, const Style& s, std::uint8_t slot, bool indent) {
        const UiRect row = alloc(available_width(), 28);
        // A row out of view only keeps its place in the drag list (whose drop spots count every row).
        const bool dragged = list.dragging && *list.dragging == index;
        // The dragged row is drawn even out of view, so its grip keeps running. With a view from
        // 100 to 400, a row at 60 to 88 is skipped, while one at 72 to 100 touches the edge and is
        // drawn.
        if (!dragged && (row.y1 < painter()->GetClipRectMin().y || row.y0 > painter()->GetClipRectMax().y)) {
            list.rows.push_back({index, row});
            return;
        }
        // The grip strip is the drag list's: a press area over the whole row would take the pointer
        // from it, and no drag could begin.
        const UiRect press{row.x0 + 16, row.y0, row.x1, row.y1};
        const UiResult r = interact(ctx, child_id("local_style", 0, s.id), press, Sense{true, false, true});
        ui_a11y_button(ctx, r.id, row, s.name);
        // The hover fill covers the whole row, the grip too.
        if (ImGui::IsWindowHovered() && ImGui::IsMouseHoveringRect(ImVec2(row.x0, row.y0), ImVec2(row.x1, row.y1)))
            fill(row, t.hover_bg, 0);
        ui_drag_row_grip_style(list, ctx, index, row, s.name);
        const float cy = (row.y0 + row.y1) / 2;
        const float sx = row.x0 + 16 + (indent ? 12.0f : 0.0f);
        const UiRect swatch{sx, cy - 8, sx + 16, cy + 8};
        if (const auto* p = std::get_if<zelto::StylePaint>(&s.kind)) {
            // The last paint stands for the whole style. A style without paints gets a black one
            // whose opacity is then set to 0.
            Paint shown = p->paints.empty() ? doc_solid_paint(Color{0, 0, 0, 1}) : p->paints.back();
            if (p->paints.empty()) shown.opacity = 0;
            ui_paint_swatch(ctx, swatch, shown);
        } else {
            icon(swatch, slot_icon(slot), t.icon);
        }
        // Right limit of the name. In a row from 0 to 240 it is 224; a summary 30 wide starts at
        // 194 and pulls the limit to 186, so a name starting at 40 has 146 left.
        float right = row.x1 - 16;
        if (const auto* ts = std::get_if<StyleText>(&s.kind)) {
            const std::string summary = text_style_size_text(ts->style);
            const float w = text_width(summary, 10);
            text_mid(row, row.x1 - 16 - w, summary, 10, t.text_secondary);
            right -= w + 8;
        }
        const float nx = sx + 24;
        const std::string name = ui_elide(ctx, style_leaf(s.name, false), std::max(right - nx, 0.0f), 11);
        text_mid(row, nx, name, 11, t.text);
        ui_hover_text(r, s.description.empty() ? s.name : fmt::format("{}\n{}", s.name, s.description));
        if (r.clicked) edit = StyleEditTarget{slot, s.id};
        if (ui_context_popup(ctx, r)) {
            style_item_menu(ctx, edit, slot, s, pending);
            ui_popup_end(ctx);
        }
    }

    void section(std::uint8_t slot) {
        // Group 0 is there from the start for styles without folder, matching the map's first
        // entry, so they come first wherever they stand in the document.
        std::vector<Group> groups{{}};
        std::map<std::string, std::size_t, std::less<>> at{{std::string(), 0}};  // folder -> its group, first seen first
        for (const Style& s : *doc.styles) {
            if (!style_fits_slot(s, slot) || style_is_library_copy(doc, s.id)) continue;
            std::string folder = style_folder(s.name, false).value_or(std::string());
            // The new index is the size before the push below. The map keeps indices because
            // growing the vector would invalidate references to groups. For folders A, none, A the
            // styles land in groups 1, 0, 1.
            auto [it, fresh] = at.try_emplace(folder, groups.size());
            if (fresh) groups.push_back(Group{std::move(folder), {}});
            groups[it->second].styles.push_back(&s);
        }
        // Leaving before the header and the drag list means a kind without styles takes no space.
        if (groups.size() == 1 && groups.front().styles.empty()) return;
        style_kind_header(ctx, 24, slot, t.text_secondary);
        DragList list = ui_drag_list_begin(ctx, fmt::format("local_styles{}", style_kind_which(slot)));
        std::vector<const Style*> rows;
        for (const Group& g : groups) {
            if (!g.folder.empty()) folder_header(g.folder);
            for (const Style* s : g.styles) {
                // The size is read before the push, so it is this style's own index and rows ends
                // up in drawn order.
                style_row(list, rows.size(), *s, slot, !g.folder.empty());
                rows.push_back(s);
            }
        }
        if (const auto move = ui_drag_list_finish(std::move(list), ctx))
            if (auto cmd = local_style_move(rows, *move)) pending = std::move(cmd);
    }
};

}  // namespace

// Here from counts in the full rows, but to counts in the rows without the dragged one. With A B C
// D, from 0 and to 2, the others are B C D: the style takes C's folder and goes before D, giving B
// C A D.
std::optional<StylePendingCommand> local_style_move(std::span<const Style* const> rows, const DragMove& move) {
    if (move.from >= rows.size()) return std::nullopt;
    std::vector<const Style*> others(rows.begin(), rows.end());
    const Style* dragged = others[move.from];
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(move.from));
    const Style* neighbour = nullptr;
    // The row above decides the folder, so a drop on the border of two folders joins the upper
    // one. The row below is asked just for the top place. A lone style has no neighbour and gives
    // no command.
    if (move.to > 0 && move.to - 1 < others.size()) neighbour = others[move.to - 1];
    else if (move.to < others.size()) neighbour = others[move.to];
    if (!neighbour) return std::nullopt;
    Json styles = Json::array();
    styles.push_back(dragged->id);
    Json args{{"styles", std::move(styles)}, {"folder", style_folder(neighbour->name, false).value_or(std::string())}};
    // Without this key the style goes last, which is the case when to equals the count of the
    // others.
    if (move.to < others.size()) args["before"] = others[move.to]->id;
    return StylePendingCommand{"style.move", std::move(args)};
}

void local_styles_list(WindowFrame wf, UiContext& ctx, const Document& doc) {
    UiState& ui = wf.app;
    ListFrame f{ui, ctx, doc, ui_tokens(ctx).value_or(ui_tokens_light()), std::nullopt, std::nullopt};
    for (std::uint8_t slot : {kSlotText, kSlotFill, kSlotEffect, kSlotGrid}) {
        // Two kinds can hold a folder of the same path, so the slot goes on ImGui's id stack to
        // tell their widgets apart.
        ImGui::PushID(slot);
        f.section(slot);
        ImGui::PopID();
    }
    // Must wait until drawing is over: the groups and rows point into the styles that a command
    // may change.
    if (f.pending) (void)shell_run_command(wf, f.pending->id, f.pending->args);
    if (!f.edit) return;
    const ImVec2 p = ImGui::GetIO().MousePos;
    const DocTab* tab = wf.tab();
    StylePickerState state;
    if (tab) state.targets = tab->selection;
    // The picker opens 12 above the pointer, so 300 gives 288; without a valid mouse position it
    // opens at 140.
    state.anchor_y = ImGui::IsMousePosValid(&p) ? p.y - 12 : 140.0f;
    state.slot = f.edit->kind;
    // The style is looked up again by id, since the command above may have run. If it is not
    // found, the picker opens with no edited style.
    if (tab && tab->document)
        if (const Style* s = style_by_id_or_name(*tab->document->styles, f.edit->style)) state.edited = edited_style_from(*s);
    wf.win.pickers.style_picker = std::move(state);
}

}  // namespace zelto::shell
