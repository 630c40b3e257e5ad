// The style picker's list page: the slot's title with create, detach and view buttons, the search
// field, and this file's matching styles in folders as rows or tiles, then the colour variables of
// the fill and stroke slots. It draws and reports one action; the area performs it.
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "panels/right/design/style/picker_draw.hpp"
#include "widgets/common.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/i18n/font_preview.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/engine/library/library_loaded.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

struct Folder {
    std::optional<std::string> path;  // none: the styles without folder
    std::vector<const Style*> styles;
};

// The folders of the matching styles: those without folder first, then by first appearance.
std::vector<Folder> picker_folders(const Document& doc, std::uint8_t slot, std::string_view query) {
    // The entry without path is always present, even when no style lands in it, so body has to
    // skip empty folders.
    std::vector<Folder> out{{}};
    for (const Style& s : *doc.styles) {
        if (!style_fits_slot(s, slot) || style_is_library_copy(doc, s.id)) continue;
        // The query must already be lower case. The full name is searched, folder part included,
        // so typing a folder's name finds all its styles.
        if (!query.empty() && doc_unicode_lower(s.name).find(query) == std::string::npos) continue;
        const std::optional<std::string> folder = style_folder(s.name, true);
        auto f = std::find_if(out.begin(), out.end(), [&](const Folder& x) { return x.path == folder; });
        // Growing the vector can move its entries, so the iterator is taken anew from the insert
        // before it is used.
        if (f == out.end()) f = out.insert(out.end(), Folder{folder, {}});
        f->styles.push_back(&s);
    }
    return out;
}

// Turns a stored path into display text with each part trimmed: "Brand/ Dark" becomes "Brand /
// Dark". The result is for showing only; ids and toggling keep the raw path.
std::string folder_label(std::string_view path) {
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        // Testing start as well keeps the separator after an empty first part: "/A" gives " / A".
        // A trailing slash leaves start at the path's length, where substr still returns an empty
        // part.
        if (!out.empty() || start > 0) out += " / ";
        out += unicode_trim(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return out;
        start = slash + 1;
    }
}

// Lives for one drawing of the list. Methods write their result to out, where a later action
// replaces an earlier one, so the order of the checks inside a row matters.
struct Popup {
    WindowFrame wf;
    UiContext& ctx;
    const Document& doc;
    StylePickerState& state;
    StylePickerOutput& out;
    PickerPalette pal;
    // The applied style, or none; with none no row or tile compares equal.
    std::optional<StylePick> current;
    // A new Popup is built every frame, so the allowance starts at 4 again and the remaining
    // previews follow in later frames.
    std::uint32_t previews = 4;  // text style previews rendered afresh this frame at most

    void interact_pick(const UiResult& r, const StylePick& pick) {
        if (r.hovered) out.hovered = pick;
        // A right click opens the edit page and returns, so it cannot apply the style as well. A
        // pick from a library ignores it.
        if (r.secondary_clicked) {
            if (!pick.library) out.action = picker_action::Edit{pick.id};
            return;
        }
        if (r.clicked) out.action = picker_action::Apply{pick};
    }

    void row(const Style& s) {
        const bool text_slot = state.slot == kSlotText;
        // These heights must stay the same as those in rows, which works out the visible range
        // from them without drawing.
        const UiRect r = alloc(240, text_slot ? 32.0f : 26.0f);
        const UiResult res = interact(ctx, child_id("style_picker_row", 0, s.id), r, Sense{true, false, true});
        ui_a11y_button(ctx, res.id, r, s.name);
        const float cy = (r.y0 + r.y1) / 2;
        // A square of 22 centred 14 from the right edge: in a row from 0 to 240 it spans 215 to
        // 237.
        const UiRect edit_box{r.x1 - 14 - 11, cy - 11, r.x1 - 14 + 11, cy + 11};
        const ImVec2 m = ImGui::GetIO().MousePos;
        const bool in_edit = contains(edit_box, {m.x, m.y}) && ImGui::IsWindowHovered();
        // The box counts as part of the lit row, so the edit button stays drawn even if the row
        // itself loses the hover to it.
        const bool lit = res.hovered || in_edit;
        if (lit) fill(r, pal.highlight, 5);
        if (const auto* ts = std::get_if<StyleText>(&s.kind)) {
            const std::string size = text_style_size_text(ts->style);
            const float w = text_width(size, 10);
            text_mid(r, r.x1 - 29 - w, size, 10, lit ? pal.text : pal.muted);
            // The name set in the style itself once its preview is made; plain text until then.
            const std::string leaf = style_leaf(s.name, true);
            // Leaves a gap of 8 before the size text. In a row from 0 to 240 with a size text 30
            // wide, that text starts at 181 and the name has 165, from 8 to 173.
            const float room = std::max(r.x1 - 37 - w - r.x0 - 8, 0.0f);
            const FontPreviewRef shown = ui_text_style_preview(ctx, ts->style, leaf, previews);
            if (shown && shown->texture)
                ui_paint_text_preview(painter(), *shown, r.x0 + 8, cy, room, r.height() - 4, pal.text);
            else
                text_mid(r, r.x0 + 8, ui_elide(ctx, leaf, room, 11), 11, pal.text);
        } else {
            style_swatch(ctx, square_at(r.x0 + 12, cy, 14), s, state.slot, pal);
            text_mid(r, r.x0 + 26, ui_elide(ctx, style_leaf(s.name, true), 176, 11), 11, pal.text);
        }
        if (!s.bound.empty()) icon(square_at(r.x1 - 35, cy, 11), Icon::Variable, pal.muted);
        const StylePick pick{s.id, std::nullopt};
        if (lit) {
            // The button exists just while the row is lit, in the place where the check mark of
            // the applied style is otherwise shown.
            if (style_page_icon_button(ctx, edit_box, Icon::Adjust, ui_tr_text("Edit style"), pal))
                out.action = picker_action::Edit{s.id};
        } else if (current == pick) {
            icon(inset(edit_box, 5), Icon::Check, pal.text);
        }
        // One hover text is chosen: the description if there is one, else the font details of a
        // text style, else the note on variables.
        if (!s.description.empty()) ui_hover_text(res, s.description);
        else if (const auto* ts = std::get_if<StyleText>(&s.kind))
            ui_hover_text(res, fmt::format("{}\n{} {} · {}", s.name, ts->style.font_family, ts->style.font_style,
                                           text_style_size_text(ts->style)));
        else if (!s.bound.empty())
            ui_hover_text(res, fmt::format("{}\n{}", s.name, ui_tr_text("Uses variables: each layer shows them in its own mode")));
        // Inside the edit box the row stays passive. Otherwise a click there would set Edit above
        // and then be overwritten by Apply.
        if (!in_edit) interact_pick(res, pick);
    }

    // The rows of a folder: its whole height is kept, only the rows in the list's view are drawn.
    void rows(const std::vector<const Style*>& styles) {
        // The sums below hold only if rows follow each other without a gap, which is why body sets
        // the vertical item spacing to 0.
        const float h = state.slot == kSlotText ? 32.0f : 26.0f;
        const float top = ImGui::GetCursorScreenPos().y;
        // Turns a screen height into a row index. Clamping happens before the cast, because a
        // negative value cannot be converted to an unsigned index.
        const auto at = [&](float y, bool up) {
            const double v = (y - top) / h;
            return static_cast<std::size_t>(
                std::clamp(up ? std::ceil(v) : std::floor(v), 0.0, static_cast<double>(styles.size())));
        };
        // With the list's top scrolled to -100, a view from 60 to 380 and rows of 26, first is 6
        // and end is 19. Of 30 styles, 6 to 18 are drawn, between blanks of 156 and 286.
        const std::size_t first = at(painter()->GetClipRectMin().y, false);
        // Keeps end from falling below first, so the two blanks cannot count the same rows twice.
        // A folder wholly out of view becomes a single blank of its full height.
        const std::size_t end = std::max(first, at(painter()->GetClipRectMax().y, true));
        if (first > 0) ImGui::Dummy(ImVec2(240, h * static_cast<float>(first)));
        for (std::size_t i = first; i < end; ++i) row(*styles[i]);
        if (end < styles.size()) ImGui::Dummy(ImVec2(240, h * static_cast<float>(styles.size() - end)));
    }

    // Needs at least one style, since the first decides the tile size for all; body passes no
    // empty folder.
    void tiles(const std::vector<const Style*>& styles) {
        const bool text = std::holds_alternative<StyleText>(styles.front()->kind);
        const float w = text ? 54.0f : 24.0f, h = text ? 44.0f : 24.0f, pitch = text ? 60.0f : 30.0f;
        // The pitch is a tile plus its gap of 6. That gives 3 text tiles in a line (238 / 60) or 7
        // swatches (238 / 30); the maximum guards against 0 columns, with which the loop would not
        // advance.
        const std::size_t columns = std::max<std::size_t>(1, static_cast<std::size_t>(238 / pitch));
        ImGui::Dummy(ImVec2(1, 4));
        for (std::size_t start = 0; start < styles.size(); start += columns) {
            // A blank 4 wide makes the left margin, and the first tile joins it on the same line
            // without a gap. With 8 swatches, the second line holds one.
            ImGui::Dummy(ImVec2(4, h));
            for (std::size_t i = start; i < std::min(styles.size(), start + columns); ++i) {
                ImGui::SameLine(0, i == start ? 0.0f : 6.0f);
                const Style& s = *styles[i];
                const UiRect r = alloc(w, h);
                const UiResult res = interact(ctx, child_id("style_picker_tile", 0, s.id), r, Sense{true, false, true});
                ui_a11y_button(ctx, res.id, r, s.name);
                if (const auto* ts = std::get_if<StyleText>(&s.kind)) {
                    fill(r, res.hovered ? pal.highlight : UiColor{14, 14, 14, 14}, 5);
                    text_centred(r, "Ag", 18, pal.text);
                    ui_hover_text(res, fmt::format("{}\n{} {} · {}", s.name, ts->style.font_family, ts->style.font_style,
                                                   text_style_size_text(ts->style)));
                } else {
                    style_swatch(ctx, r, s, state.slot, pal);
                    ui_hover_text(res, s.name);
                }
                const StylePick pick{s.id, std::nullopt};
                // The outline lies 2 outside the tile so that it does not cover the swatch;
                // neighbouring outlines still fit in the gap of 6.
                const UiRect around{r.x0 - 2, r.y0 - 2, r.x1 + 2, r.y1 + 2};
                // The applied mark wins over the hover outline. Text tiles show hovering by their
                // fill instead.
                if (current == pick) outline(around, pal.accent, 5, 2);
                else if (res.hovered && !text) outline(around, pal.text, 4, 1);
                interact_pick(res, pick);
            }
            ImGui::Dummy(ImVec2(1, 2));
        }
    }

    void folder_header(const std::string& path, bool open, bool searching) {
        const UiRect r = alloc(240, 26);
        const UiResult res = interact(ctx, child_id("style_picker_folder", 0, path), r, Sense{true, false, true});
        const std::string label = folder_label(path);
        ui_a11y_button(ctx, res.id, r, label);
        if (res.hovered) fill(r, pal.highlight, 5);
        const float cy = (r.y0 + r.y1) / 2;
        icon(square_at(r.x0 + 10, cy, 10), open ? Icon::Chevron : Icon::ChevronRight, pal.muted);
        text_mid(r, r.x0 + 22, ui_elide(ctx, label, 214, 11), 11, pal.muted);
        // During a search folders are held open, so a click would change nothing visible and is
        // ignored.
        if (res.clicked && !searching) out.action = picker_action::ToggleFolder{path};
    }

    void body(const std::vector<Folder>& folders, const std::vector<StyleVariableGroup>& groups, bool grid,
              std::string_view query) {
        // Needed by the height sums in rows. It is popped at the end of the method, so no return
        // may come in between.
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0));
        const bool any = std::any_of(folders.begin(), folders.end(), [](const Folder& f) { return !f.styles.empty(); });
        if (!any) {
            // The same test as in picker_folders but without the query, to tell a search without
            // hits from a document that has no style for this slot.
            const bool own = std::any_of(doc.styles->begin(), doc.styles->end(), [&](const Style& s) {
                return style_fits_slot(s, state.slot) && !style_is_library_copy(doc, s.id);
            });
            style_page_label(ctx, own ? ui_tr_text("No matching styles")
                                 : state.slot == kSlotText
                                     ? ui_tr_text("No text styles yet. Click + to create one from the selected text.")
                                     : ui_tr_text("No styles yet. Click + to create one from the selection."),
                             pal);
        }
        for (const Folder& f : folders) {
            if (f.styles.empty()) continue;
            bool open = true;
            if (f.path) {
                // A search overrides the collapsed state without changing it, so folders fold up
                // again once the field is emptied.
                open = !query.empty() || !wf.win.pickers.picker_collapsed.contains(*f.path);
                folder_header(*f.path, open, !query.empty());
            }
            if (!open) continue;
            if (grid) tiles(f.styles);
            else rows(f.styles);
        }
        if (!groups.empty()) {
            ImGui::Dummy(ImVec2(1, 6));
            style_page_label(ctx, ui_tr_text("Color variables"), pal);
            for (const StyleVariableGroup& g : groups) {
                style_page_label(ctx, g.collection->name, pal);
                // The group's own document goes along, because a library variable's colour has to
                // be resolved where the variable is defined.
                for (const Variable* v : g.variables) variable_row(*g.source, *g.collection, *v, g.library);
            }
        }
        ImGui::PopStyleVar();
    }

    void variable_row(const Document& source, const Collection& c, const Variable& v,
                      const std::optional<std::string>& library) {
        const UiRect r = alloc(240, 26);
        const UiResult res = interact(ctx, child_id("style_picker_var", 0, v.id), r, Sense{true, false, true});
        ui_a11y_button(ctx, res.id, r, v.name);
        if (res.hovered) fill(r, pal.highlight, 5);
        const float cy = (r.y0 + r.y1) / 2;
        // A variable with no colour in the default mode gets no swatch, but its row can still be
        // clicked.
        if (auto color = variable_color_in_default_mode(source, c, v))
            ui_paint_swatch(ctx, square_at(r.x0 + 12, cy, 14), doc_solid_paint(*color));
        text_mid(r, r.x0 + 26, ui_elide(ctx, v.name, 200, 11), 11, pal.text);
        if (res.clicked) out.action = picker_action::BindVariable{v.id, library};
    }
};

}  // namespace

void style_picker_popup(WindowFrame wf, UiContext& ctx, const Document& doc, StylePickerState& state,
                        StylePickerOutput& out) {
    UiState& ui = wf.app;
    const PickerPalette pal = picker_palette(ctx);
    const StyleCommonRef applied = style_applied_for_slot(wf, doc, state.targets, state.slot);
    std::optional<StylePick> current;
    // A style that came from a library is applied through a local copy, so the pick is rewritten
    // to the library's key. The rows here carry no library, so none of them is marked for such a
    // style.
    if (const auto* id = std::get_if<std::string>(&applied)) {
        current = StylePick{*id, std::nullopt};
        for (const ImportedRecord& r : doc.libraries->styles)
            if (r.local == *id) current = StylePick{r.key, r.library};
    }
    // Trimmed and lowered once for all comparisons; a search of spaces alone becomes empty and
    // matches everything. It is read before the field is drawn, so text typed now filters from the
    // next frame.
    const std::string query = doc_unicode_lower(unicode_trim(state.search));

    // Header: the title, then the buttons from the right edge leftwards.
    {
        const UiRect r = alloc(240, 24);
        const std::string_view title = ui_tr_text(style_kind_heading(state.slot));
        painter()->AddText(ui_font_or_current(ctx, "semibold"), 11, ImVec2(r.x0 + 2, (r.y0 + r.y1) / 2 - 6.5f),
                           col(pal.text), title.data(), title.data() + title.size());
        float right = r.x1;
        // Hands out boxes 24 wide with 2 between them: for a right edge of 240 they are 216 to
        // 240, 190 to 214 and 164 to 188.
        auto next = [&] {
            const UiRect b{right - 24, r.y0, right, r.y1};
            right -= 26;
            return b;
        };
        if (style_page_icon_button(ctx, next(), Icon::Plus,
                                   state.slot == kSlotText ? ui_tr_text("Create style from the selected text")
                                                           : ui_tr_text("Create style"),
                                   pal))
            out.action = picker_action::Create{};
        // The style test must stand before the call to next, so that a hidden detach button takes
        // no place and leaves no hole.
        if (!std::holds_alternative<StyleRefNone>(applied) &&
            style_page_icon_button(ctx, next(), Icon::Detach, ui_tr_text("Detach style"), pal))
            out.action = picker_action::DetachStyle{};
        if (state.slot == kSlotFill || state.slot == kSlotStroke || state.slot == kSlotText) {
            const bool grid = wf.win.pickers.picker_grid;
            if (style_page_icon_button(ctx, next(), grid ? Icon::ViewList : Icon::ViewGrid,
                                       grid ? ui_tr_text("Show as list") : ui_tr_text("Show as grid"), pal))
                out.action = picker_action::ToggleView{};
        }
    }
    // The search, with the keyboard in it from the start.
    ImGui::Dummy(ImVec2(1, 4));
    const UiId search_id = ui_id("style_picker_search");
    const UiResult field = ui_text_box(ctx, search_id, state.search, 240, ui_tr_text("Search"));
    const UiId focused = ui_focused_widget(ctx);
    // Focus is taken only when no widget has it or when it is the accessibility focus, so another
    // field being typed in keeps the keyboard.
    if (!field.has_focus && (focused == 0 || focused == ui_a11y_focus_get(ctx))) ui_focus_request(ctx, search_id);
    ImGui::Dummy(ImVec2(1, 4));

    const std::vector<Folder> folders = picker_folders(doc, state.slot, query);
    // Held for the frame: the library groups point into these documents.
    const std::vector<LoadedLibrary> loaded = lib_loaded_libraries(ui_engine(ui), doc);
    const std::vector<StyleVariableGroup> groups = state.slot == kSlotFill || state.slot == kSlotStroke
                                                       ? style_picker_groups(doc, loaded, query)
                                                       : std::vector<StyleVariableGroup>{};
    // The slot is tested again because the grid setting is shared by all slots, while effect and
    // grid styles have no button to leave that view.
    const bool grid = wf.win.pickers.picker_grid && (state.slot == kSlotFill || state.slot == kSlotStroke ||
                                                state.slot == kSlotText);
    // At most 320 high, else as high as the list was last frame; the popup's own fill shows through.
    float& height = ctx.store().get_or_create<float>(ui_id("style_picker_scroll"));
    // The first frame has no measured height yet and starts at the maximum.
    if (height <= 0) height = 320;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 0));
    ImGui::BeginChild("style_picker_scroll", ImVec2(240, std::min(height, 320.0f)), false);
    Popup{wf, ctx, doc, state, out, pal, current}.body(folders, groups, grid, query);
    // Measured before the child ends, while the cursor still stands below the last item. At least
    // 1 is stored, because 0 would read as unmeasured and bring back the 320.
    height = std::max(ImGui::GetCursorPosY(), 1.0f);
    ImGui::EndChild();
    ImGui::PopStyleColor();
}

}  // namespace zelto::shell
