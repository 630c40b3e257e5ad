// The style picker's edit page: back to the list, the style's name and description, its paints,
// effects, grids or text settings with their variable bindings, and "Update from selection" and
// "Delete". It edits the name and description in the picker's state and reports every other request.
#include <imgui.h>

#include <fmt/format.h>

#include "panels/right/design/style/picker_draw.hpp"
#include "widgets/common.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/variables.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/window_records.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "widgets/text_caret.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// The page is drawn from top to bottom each frame, and the layout of the property rows is left to
// style_edit_properties_scope, which calls back into the functions set in `rows`. Those functions
// draw in the page's palette and note clicks in locals or in out.action. There is room for one
// action per frame, so a later assignment replaces an earlier one. The name and description live
// in state.edited between frames, and Return in the name field commits them from here.
std::string number_text(double v) { return doc_number_text_2dp(v); }

// The bottom buttons' tooltips open above them: below the pointer one covered the button beside it.
void hover_text_above(const UiResult& r, std::string_view text) {
    // The position applies to whichever window opens next, so it is set only when a tooltip is
    // about to open. The pivot (0, 1) puts the tooltip's bottom left corner 4 above the button.
    if (r.hovered && !text.empty()) ImGui::SetNextWindowPos(ImVec2(r.rect.x0, r.rect.y0 - 4), ImGuiCond_Always, ImVec2(0, 1));
    ui_hover_text(r, text);
}

}  // namespace

// A uniform grid is described by its size, the other kinds by their count: size 8 gives "Grid 8",
// twelve columns give "Columns 12".
std::string grid_style_summary(const LayoutGrid& g) {
    if (g.kind == GridKind::grid) return ui_tr_fmt("Grid {size}", {{"size", number_text(g.size)}});
    return ui_tr_fmt(g.kind == GridKind::columns ? ui_tr_key("Columns {count}") : ui_tr_key("Rows {count}"),
                     {{"count", g.count}});
}

// state.edited must be set, since it is dereferenced at once; show_style_picker_area calls this
// page only in that case.
void edit_style_page(WindowFrame wf, UiContext& ctx, const Document& doc, StylePickerState& state,
                     StylePickerOutput& out) {
    EditedStyle& edited = *state.edited;
    const Style* found = style_by_id_or_name(*doc.styles, edited.id);
    // The style can vanish while its page is open, for instance when its deletion is carried out,
    // so the page then asks for the list and draws nothing.
    if (!found) {
        out.action = picker_action::BackToList{};
        return;
    }
    // A copy, so that the rows and ids below keep the same values even when the name is committed
    // halfway through the page.
    const Style style = *found;
    const PickerPalette pal = picker_palette(ctx);
    {
        const UiRect r = alloc(240, 24);
        if (style_page_icon_button(ctx, UiRect{r.x0, r.y0, r.x0 + 24, r.y1}, Icon::ChevronLeft,
                                   ui_tr_text("Back to styles"), pal))
            out.action = picker_action::BackToList{};
        const std::string_view title = ui_tr_text("Edit style");
        painter()->AddText(ui_font_or_current(ctx, "semibold"), 11, ImVec2(r.x0 + 30, (r.y0 + r.y1) / 2 - 6.5f),
                           col(pal.text), title.data(), title.data() + title.size());
    }
    ImGui::Dummy(ImVec2(1, 6));
    style_page_label(ctx, ui_tr_text("Name"), pal);
    // The style's id is part of the field's id, so the text state of one style does not carry over
    // to the next.
    const UiId name_id = ui_id("style_picker_name", style.id);
    // Asked once: the field takes the keyboard, and once its edit has begun (a frame later) the caret
    // goes after the name's last character instead of the whole name being selected.
    const UiId caret_end = ui_id_child(name_id, "caret_end");
    // The exchange clears the request as it reads it; left set, it would pull the keyboard back to
    // the name in every frame.
    if (std::exchange(edited.focus_name, false)) {
        ui_focus_request(ctx, name_id);
        ui_mem_set_bool(ctx, caret_end, true);
    }
    // Return in the name saves it at once; leaving the page saves it too.
    const UiResult name_box = ui_text_box(ctx, name_id, edited.name, 240, {});
    // Losing focus is accepted too, because Return may end the field's edit in the very frame in
    // which it is pressed.
    if ((name_box.has_focus || name_box.lost_focus) && ui_enter_pressed(ctx)) commit_style_edit(wf, *doc.styles, edited);
    // The flag stays set, and the call is tried again each frame, until ui_text_caret_end reports
    // success.
    if (ui_mem_get_bool(ctx, caret_end).value_or(false) && ui_text_caret_end(name_id))
        ui_mem_set_bool(ctx, caret_end, false);
    ImGui::Dummy(ImVec2(1, 6));
    style_page_label(ctx, ui_tr_text("Description"), pal);
    // The area keeps a margin of 16 on its left: taken back, it lines up with the name field.
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x - 16, ImGui::GetCursorScreenPos().y));
    // The area returns text only when there is something to store, so an empty result leaves the
    // description alone.
    if (auto typed = ui_text_area(ctx, ui_id("style_picker_description", style.id), edited.description, {}, 2))
        edited.description = *typed;
    ImGui::Dummy(ImVec2(1, 8));
    style_page_label(ctx, ui_tr_text("Properties"), pal);

    std::optional<StyleEditPaint> edit_paint;
    std::optional<PendingStyleValue> text_value;
    StylePropertyRows rows;
    // Only a row with a paint reacts to the pointer; without one it shows the icon of its kind and
    // returns false. These functions capture locals by reference, so `rows` must not be kept after
    // this page returns.
    rows.row = [&](UiContext& c, std::string_view label, const Paint* paint, StyleKindByte kind) {
        const UiRect r = alloc(240, 26);
        const UiResult res = interact(c, child_id("style_property_row", 0, label), r, Sense{paint != nullptr, false, paint != nullptr});
        // Named without the double space, which would read as a shortcut: "00FF00, 100%".
        if (paint) {
            std::string name(label);
            if (const std::size_t gap = name.find("  "); gap != std::string::npos) name.replace(gap, 2, ", ");
            ui_a11y_button(c, res.id, r, name);
        }
        const float cy = (r.y0 + r.y1) / 2;
        if (paint && res.hovered) fill(r, pal.highlight, 5);
        if (paint) ui_paint_swatch(c, square_at(r.x0 + 12, cy, 14), *paint);
        else icon(square_at(r.x0 + 12, cy, 14), kind == kSlotGrid ? Icon::Grid : kind == kSlotText ? Icon::Text : Icon::Effects, pal.text);
        text_mid(r, r.x0 + 26, label, 11, pal.text);
        return paint && res.clicked;
    };
    // Must be called straight after its row is drawn: the rectangle is that of the last ImGui
    // item, and anything submitted in between would move the chip. It returns whether the pointer
    // is on the chip or on the button that stands in its place.
    rows.chip = [&](UiContext& c, const Style& s, std::string_view path, bool number) {
        const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
        const UiRect row{lo.x, lo.y, hi.x, hi.y};
        const auto bound = s.bound.find(std::string(path));
        const ImVec2 m = ImGui::GetIO().MousePos;
        if (bound != s.bound.end()) {
            const Variable* v = nullptr;
            for (const Variable& x : doc.variables->variables)
                if (x.id == bound->second) v = &x;
            // A binding may hold a variable's name instead of its id. Ids are tried first, then
            // names, and if neither matches the stored text itself is shown.
            if (!v)
                for (const Variable& x : doc.variables->variables)
                    if (x.name == bound->second) v = &x;
            const std::string name = v ? v->name : bound->second;
            const std::string label = ui_elide(c, ui_variable_short_name(name), 90, 10);
            // The 22 is the 18 before the text, where the icon sits, and 4 after it. Text 60 wide
            // makes a chip of 82, which ends 4 short of the row's right edge.
            const float w = text_width(label, 10) + 22;
            const UiRect chip{row.x1 - 4 - w, row.y0 + 4, row.x1 - 4, row.y1 - 4};
            // One style can have several bound properties, so the id joins the style's id and the
            // path.
            const UiResult res = interact(c, ui_id("style_binding", s.id + "/" + std::string(path)), chip, Sense{true, false, true});
            fill(chip, res.hovered ? pal.highlight : pal.background, 4);
            outline(chip, UiColor{pal.muted.r, pal.muted.g, pal.muted.b, 102}, 4, 1);
            icon(square_at(chip.x0 + 9, (chip.y0 + chip.y1) / 2, 11), Icon::Variable, pal.muted);
            text_mid(chip, chip.x0 + 18, label, 10, pal.text);
            ui_hover_text(res, ui_tr_fmt("Bound to {name}. Click to detach the variable.", {{"name", name}}));
            if (res.clicked) out.action = picker_action::Unbind{s.id, std::string(path)};
            return res.hovered;
        }
        // An unbound property shows its variable button only while the pointer is over the row.
        if (!contains(row, {m.x, m.y})) return false;
        const UiRect b = square_at(row.x1 - 13, (row.y0 + row.y1) / 2, 20);
        // The picker opens at the row's bottom left corner and is asked for numbers or colours, as
        // the property needs.
        if (style_page_icon_button(c, b, Icon::Variable, ui_tr_text("Apply variable"), pal))
            var_picker_open_style(c, s.id, path, number ? VariableType::number : VariableType::color, {row.x0, row.y1});
        return contains(b, {m.x, m.y});
    };
    rows.note = [&](UiContext& c, std::string_view text) { style_page_label(c, text, pal); };
    rows.grid_summary = [](const LayoutGrid& g) { return grid_style_summary(g); };
    rows.text_card = [&](UiContext& c, const Style& s) {
        // A style of any other kind has no card.
        const auto* ts = std::get_if<StyleText>(&s.kind);
        if (!ts) return;
        const UiRect box = alloc(240, 40);
        fill(box, UiColor{14, 14, 14, 14}, 5);
        text_mid(box, box.x0 + 10, "Ag", 18, pal.text);
        const std::string info = fmt::format("{} {}\n{}", ts->style.font_family, ts->style.font_style,
                                             text_style_size_text(ts->style));
        ImFont* font = ImGui::GetFont();
        // Measured before drawing so that the two lines, or more when they wrap at 160, can be
        // centred in height. The text starts at 72 and ends by 232, within the 240 of the box.
        const ImVec2 size = font->CalcTextSizeA(10.5f, 1e9f, 160, info.data(), info.data() + info.size());
        painter()->AddText(font, 10.5f, ImVec2(box.x0 + 72, (box.y0 + box.y1) / 2 - size.y / 2), col(pal.muted),
                           info.data(), info.data() + info.size(), 160);
        ImGui::Dummy(ImVec2(1, 6));
        UiResult style_dd;
        const Tokens dark = ui_tokens_dark();
        // Fills style_dd as well as returning the family drop-down, so it has to run before both
        // popups, which are placed by those results.
        const UiResult family = text_style_editor_scope(c, dark, ts->style, s.id, text_value, &style_dd);
        if (ui_popup_below(c, family, 260)) {
            text_style_family_popup_body(c, s.id, ts->style, family, text_value);
            ui_popup_end(c);
        }
        if (ui_popup_below(c, style_dd, 200)) {
            text_style_style_popup_body(c, s.id, ts->style, text_value);
            ui_popup_end(c);
        }
    };
    // The functions above run inside this call; edit_paint and text_value are known only after it.
    style_edit_properties_scope(ctx, style, rows, edit_paint);
    if (edit_paint) out.action = picker_action::EditPaint{edit_paint->style, edit_paint->paint};
    // Comes after the paint request, so it would win if both were set in one frame.
    if (text_value) out.action = picker_action::SetTextStyle{text_value->value, text_value->style};

    ImGui::Dummy(ImVec2(1, 8));
    // Without target layers there is nothing to take values from. SameLine belongs to this branch,
    // so that Delete starts the line when it stands alone.
    if (!state.targets.empty()) {
        const UiResult update = style_page_button(ctx, ui_tr_text("Update from selection"), pal);
        hover_text_above(update, ui_tr_text("Take the values from the first selected layer"));
        if (update.clicked) out.action = picker_action::UpdateFromSelection{style.id};
        ImGui::SameLine(0, 8);
    }
    const UiResult del = style_page_button(ctx, ui_tr_text("Delete"), pal);
    hover_text_above(del, ui_tr_text("Delete the style (layers keep their values)"));
    // The last assignment on the page, so a click here replaces any other request of the frame.
    if (del.clicked) out.action = picker_action::DeleteStyle{style.id};
}

}  // namespace zelto::shell
