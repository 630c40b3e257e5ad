// The Layout grid section and the settings of each open grid. Every change sends the whole shared
// list with one grid changed (node.set), except adding, removing and moving, which have commands.
#include "zelto/ui/panels/right/design/layout_grids.hpp"

#include <imgui.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "panels/right/design/list_rows.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/drag_list.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using list_rows::Band;

// The position of each name is the GridAlign value behind it, because layout_grid_settings casts
// between the two in both directions. Columns and rows share that enum and differ in wording
// alone, so reordering one table means reordering the other and the enum as well.
constexpr std::array<std::string_view, 4> kColumnAligns{"Stretch", "Left", "Center", "Right"};
constexpr std::array<std::string_view, 4> kRowAligns{"Stretch", "Top", "Center", "Bottom"};
// The kind menu casts the index of the chosen name to GridKind, so this order has to follow the
// enum.
constexpr std::array<std::string_view, 3> kKinds{"Grid", "Columns", "Rows"};

// One change of grid `index` sent as one command (the whole list goes out).
template <class Set>
void send_grid(WindowFrame wf, std::span<const NodeId> ids, std::span<const LayoutGrid> grids, std::size_t index,
               Set&& set) {
    // A menu choice or a button has no typed number, so a ready-made Commit edit with the value 0
    // takes it down the same route as a number field. The lambda drops that 0 and lets `set`
    // change the grid.
    ui_grid_set_field(wf, FieldEdit{FieldEditKind::Commit, false, 0}, "node.set", GridFieldContext{ids, grids, index},
                      [&](LayoutGrid& g, double) { set(g); });
}

// Index and name go into both the widget id and the property path, which keeps the same field of
// two open grids apart. For index 2 and "gutter" the path is "layoutGrids/2/gutter". The edit is
// handed back, and the caller passes it to ui_grid_set_field with the setter for that field.
FieldEdit grid_number_field(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index,
                            std::string_view name, double value, float width) {
    const NumFieldOut out = var_number_field(wf, ctx, ui_id("grid_field", index, name), ids,
                                             fmt::format("layoutGrids/{}/{}", index, name), value, width,
                                             ui_tr_text("Mixed"), {}, {});
    return field_edit_of(numeric_field_edit(out.edit));
}

}  // namespace

// No value and an empty list are different results: without a value layout_grid_section stops
// after the style row, while an empty list goes on and simply yields no grid rows.
std::optional<std::vector<LayoutGrid>> grids_common(const Document& doc, std::span<const NodeId> ids) {
    return list_rows::shared_value(doc, ids, [](const Node& n) -> const auto& { return n.grids(); });
}

// A count of 0 has two readings. With stretch it is worded as 1; with another alignment it means
// automatic, as in "Auto rows". The empty string at the end is for a kind outside the enum.
std::string layout_grid_label(const LayoutGrid& g) {
    switch (g.kind) {
        case GridKind::grid: return ui_tr_fmt("Grid ({size})", {{"size", fmt::format("{}", g.size)}});
        case GridKind::columns:
            if (g.count == 0 && g.align != GridAlign::stretch) return std::string(ui_tr_text("Auto columns"));
            return ui_tr_plural("{n} columns", g.count == 0 ? 1 : g.count);
        case GridKind::rows:
            if (g.count == 0 && g.align != GridAlign::stretch) return std::string(ui_tr_text("Auto rows"));
            return ui_tr_plural("{n} rows", g.count == 0 ? 1 : g.count);
    }
    return {};
}

// Columns and rows start with size 0 because they start as stretch, where the settings show no
// size field. layout_grid_set_align puts in a usable size once another alignment is chosen.
LayoutGrid layout_grid_defaults(GridKind kind) {
    LayoutGrid g;
    g.kind = kind;
    g.size = kind == GridKind::grid ? 10 : 0;
    g.count = 5;
    g.gutter = 20;
    g.offset = 0;
    g.align = GridAlign::stretch;
    g.color = kind == GridKind::rows ? Color{0, 0.4f, 1, 0.1f} : Color{1, 0, 0, 0.1f};
    g.visible = true;
    return g;
}

void layout_grid_set_size(LayoutGrid& g, double v) { g.size = std::isnan(v) ? 1 : std::max(v, 1.0); }
void layout_grid_set_offset(LayoutGrid& g, double v) { g.offset = std::isnan(v) ? 0 : std::max(v, 0.0); }
void layout_grid_set_gutter(LayoutGrid& g, double v) { g.gutter = std::isnan(v) ? 0 : std::max(v, 0.0); }

// Changing the alignment changes which fields count, so the ones that now matter are repaired in
// the same edit. A default column grid (stretch, size 0) set to Left gets size 60; an automatic
// grid (count 0) set to Stretch gets count 1.
void layout_grid_set_align(LayoutGrid& g, GridAlign align) {
    g.align = align;
    // The test is negated as a whole so that NaN and infinity are replaced along with zero and
    // negative sizes.
    if (align != GridAlign::stretch && !(std::isfinite(g.size) && g.size > 0)) g.size = 60;
    if (align == GridAlign::stretch) g.count = std::max<std::uint32_t>(g.count, 1);
}

// The alpha of `c` is ignored and the grid keeps its own, since the hex field edits six digits and
// opacity has a separate field. NaN is handled before std::clamp, which would let it through.
void layout_grid_set_rgb(LayoutGrid& g, const Color& c) {
    const float a = std::isnan(g.color.a) ? 0.0f : std::clamp(g.color.a, 0.0f, 1.0f);
    g.color = Color{c.r, c.g, c.b, a};
}

// `g` is read from the caller's list and is not written here; each change leaves as a command
// built from `gctx`. The grid's kind and alignment decide which fields appear, and the colour row
// closes every variant.
void layout_grid_settings(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::span<const LayoutGrid> grids,
                          std::size_t index) {
    if (index >= grids.size()) return;
    const LayoutGrid& g = grids[index];
    // Two equal fields share what is left after 72 px, but neither gets narrower than 40. With 240
    // px available each is 84 wide; with 100 px the result of 14 is raised to 40.
    const float w = std::max((ImGui::GetContentRegionAvail().x - 72) / 2, 40.0f);
    const GridFieldContext gctx{ids, grids, index};
    // The three lambdas draw a field at the moment they are called, so each branch below picks its
    // own fields and order without repeating the command wiring.
    auto size_field = [&] {
        ui_grid_set_field(wf, grid_number_field(wf, ctx, gctx.ids, index, "size", g.size, w), "node.set", gctx,
                          layout_grid_set_size);
    };
    auto offset_field = [&] {
        ui_grid_set_field(wf, grid_number_field(wf, ctx, gctx.ids, index, "offset", g.offset, w), "node.set", gctx,
                          layout_grid_set_offset);
    };
    auto gutter_field = [&] {
        ui_grid_set_field(wf, grid_number_field(wf, ctx, gctx.ids, index, "gutter", g.gutter, w), "node.set", gctx,
                          layout_grid_set_gutter);
    };
    if (g.kind == GridKind::grid) {
        ui_prop_row(ctx, ui_tr_text("Size"), std::nullopt);
        Band row;
        size_field();
    } else {
        const auto& aligns = g.kind == GridKind::columns ? kColumnAligns : kRowAligns;
        ui_prop_row(ctx, ui_tr_text("Count"), ui_tr_text("Type"));
        {
            Band row;
            // This is the same test as in layout_grid_label, so the field and the row summary
            // agree. An automatic grid passes no value and the field gets "Auto" as its text;
            // count 0 with stretch passes 1.
            const bool automatic = g.count == 0 && g.align != GridAlign::stretch;
            const NumFieldOut out = var_number_field(
                wf, ctx, ui_id("grid_field", index, "count"), gctx.ids, fmt::format("layoutGrids/{}/count", index),
                automatic ? std::nullopt : std::optional<double>(std::max<std::uint32_t>(g.count, 1)), w,
                ui_tr_text("Auto"), {}, {});
            ui_grid_set_count(wf, field_edit_of(numeric_field_edit(out.edit)), "node.set", gctx);
            row.next();
            // The modulo keeps the lookup inside the four names whatever number the enum holds.
            const std::string_view align = ui_tr_text(aligns[static_cast<std::size_t>(g.align) % 4]);
            const UiResult dd = ui_dropdown(ctx, align, w, {});
            ui_a11y_combo_box(ctx, dd.id, dd.rect, ui_tr_text("Type"), align, ui_popup_is_open(ctx, ui_popup_id(dd)));
            if (ui_popup_below(ctx, dd, 48)) {
                for (std::size_t a = 0; a < aligns.size(); ++a) {
                    if (!ui_menu_item_check(ctx, a == static_cast<std::size_t>(g.align), ui_tr_text(aligns[a]), {}))
                        continue;
                    // Going through layout_grid_set_align puts the repaired size or count into the
                    // same command as the new alignment.
                    send_grid(wf, ids, grids, index,
                              [&](LayoutGrid& x) { layout_grid_set_align(x, static_cast<GridAlign>(a)); });
                    ui_popup_close(ctx);
                }
                ui_popup_end(ctx);
            }
        }
        const std::string_view size_label = ui_tr_text(g.kind == GridKind::columns ? "Width" : "Height");
        // Stretch shows the offset under the name "Margin" and has no size; center has a size but
        // no offset; the two edge alignments use size, offset and gutter, which takes a second
        // row.
        if (g.align == GridAlign::stretch) {
            ui_prop_row(ctx, ui_tr_text("Margin"), ui_tr_text("Gutter"));
            Band row;
            offset_field();
            row.next();
            gutter_field();
        } else if (g.align == GridAlign::center) {
            ui_prop_row(ctx, size_label, ui_tr_text("Gutter"));
            Band row;
            size_field();
            row.next();
            gutter_field();
        } else {
            ui_prop_row(ctx, size_label, ui_tr_text("Offset"));
            {
                Band row;
                size_field();
                row.next();
                offset_field();
            }
            ui_prop_row(ctx, ui_tr_text("Gutter"), std::nullopt);
            Band row;
            gutter_field();
        }
    }
    ui_prop_row(ctx, ui_tr_text("Color"), std::nullopt);
    Band row;
    // The swatch is painted at absolute coordinates, so the cursor is read first and the Dummy
    // then reserves its place in the row. The 16 px square with 4 px above and below fills the 24
    // px height.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The colour goes in opaque and the alpha is set as the paint's opacity, so it is not applied
    // twice.
    Paint swatch = doc_solid_paint(Color{g.color.r, g.color.g, g.color.b, 1});
    swatch.opacity = g.color.a;
    ui_paint_swatch(ctx, {at.x, at.y + 4, at.x + 16, at.y + 20}, swatch);
    ImGui::Dummy(ImVec2(16, 24));
    row.next();
    // Text that doesn't parse as a colour sends nothing, and the grid stays as it was.
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("grid_hex", index), doc_color_hex6(g.color), 80, {}))
        if (auto c = doc_parse_color_hex(*typed)) send_grid(wf, ids, grids, index, [&](LayoutGrid& x) { layout_grid_set_rgb(x, *c); });
    row.next();
    // Rounding hides float noise: an alpha of 0.1f times 100 is slightly above 10 and is shown as
    // 10.
    const NumFieldOut alpha =
        ui_numeric_field(ctx, ui_id("grid_alpha", index), std::monostate{},
                         std::round(static_cast<double>(g.color.a) * 100), "%", 56, 1, FieldNotBindable{},
                         ui_tr_text("Mixed"));
    ui_grid_set_opacity(wf, field_edit_of(numeric_field_edit(alpha.edit)), "node.set", gctx);
}

void layout_grid_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    // `common` is this function's own copy, so the references into it hold for the whole loop even
    // when a command is sent halfway through.
    const std::optional<std::vector<LayoutGrid>> common = grids_common(doc, ids);
    const std::array<std::pair<Icon, std::string_view>, 2> buttons{{
        {Icon::Styles, ui_tr_text("Grid styles")},
        {Icon::Plus, ui_tr_text("Add layout grid")},
    }};
    // `pressed` is the index into `buttons`: 0 opens the style picker, 1 adds a grid.
    const auto pressed = ui_section_header(ctx, ui_tr_text("Layout grid"), buttons, !common || common->empty());
    if (pressed == 0u) (void)ui_style_picker_open(wf, ctx, ids, kSlotGrid);
    if (pressed == 1u) (void)shell_run_command(wf, "grid.add", Json{{"ids", node_ids_json(ids)}});
    ui_style_row(wf, ctx, doc, ids, kSlotGrid);
    if (!common) return;
    const std::vector<LayoutGrid>& grids = *common;
    const std::size_t n = grids.size();
    DragList list = ui_drag_list_begin_id(ctx, ui_id(slot::kListDrag, "grids"), true);
    // Rows run from the last grid to the first, while `i` stays the index in the list, which the
    // commands need. The test comes before the decrement, so an unsigned `i` works for an empty
    // list too; three grids give 2, 1, 0.
    for (std::size_t i = n; i-- > 0;) {
        const LayoutGrid& g = grids[i];
        // The open flag is stored by list position, not with the grid itself, and reads as closed
        // when it was not set before.
        const UiId open_id = ui_id(slot::kGridOpen, static_cast<std::uint64_t>(i));
        bool open = ui_mem_get_bool(ctx, open_id).value_or(false);
        UiRect band;
        ImGui::PushID(static_cast<int>(i));
        {
            Band row;
            // The rectangle is copied out because the drag grip needs it after this block has
            // ended the Band.
            band = row.rect;
            if (ui_icon_button(ctx, Icon::Grid, 24, open, ui_tr_text("Layout grid settings")).clicked) {
                open = !open;
                ui_mem_set_bool(ctx, open_id, open);
            }
            row.next();
            const std::string summary = layout_grid_label(g);
            const UiResult dd = ui_dropdown(ctx, summary, row.left() - 56, {});
            ui_a11y_combo_box(ctx, dd.id, dd.rect, summary, summary, ui_popup_is_open(ctx, ui_popup_id(dd)));
            if (ui_popup_below(ctx, dd, 220)) {
                for (std::size_t k = 0; k < kKinds.size(); ++k) {
                    if (!ui_menu_item(ctx, ui_tr_text(kKinds[k]), {})) continue;
                    // Picking a kind replaces the whole grid with the defaults, colour and
                    // visibility included, even if it is the kind the grid already has.
                    send_grid(wf, ids, grids, i, [&](LayoutGrid& x) { x = layout_grid_defaults(static_cast<GridKind>(k)); });
                    ui_popup_close(ctx);
                }
                ui_popup_end(ctx);
            }
            row.next();
            if (ui_icon_button(ctx, g.visible ? Icon::Eye : Icon::EyeOff, 24, false, ui_tr_text("Toggle")).clicked)
                send_grid(wf, ids, grids, i, [](LayoutGrid& x) { x.visible = !x.visible; });
            row.next();
            if (ui_icon_button(ctx, Icon::Minus, 24, false, ui_tr_text("Remove")).clicked)
                (void)shell_run_command(wf, "grid.remove", list_rows::ids_index(ids, i));
        }
        if (open) layout_grid_settings(wf, ctx, ids, grids, i);
        ImGui::PopID();
        if (ui_drag_row_grip_core(list, ctx, i, band)) list.ghost_label = layout_grid_label(g);
        // This has to follow the settings: the cursor is then below them, so the recorded row
        // covers an open grid's full height.
        list.rows.push_back({i, {band.x0, band.y0, band.x1, std::max(band.y1, ImGui::GetCursorScreenPos().y)}});
    }
    if (const auto move = ui_drag_list_finish(std::move(list), ctx)) {
        (void)shell_run_command(wf, "grid.move",
                                Json{{"ids", node_ids_json(ids)}, {"from", move->from}, {"to", move->to}});
        // Since open flags belong to positions, they are moved along with the grid; otherwise the
        // settings would open under whichever grid took its place.
        ui_row_flags_move(ctx, slot::kGridOpen, n, move->from, move->to);
    }
}

}  // namespace zelto::shell
