// The rows the Layout section delegates: direction and wrap, the gap row and its menus, the advanced
// rows (strokes, stacking, grid tracks) and a grid child's cell, spans and alignment.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "panels/right/design/dropdown_pair.hpp"
#include "panels/right/design/layout/scope.hpp"
#include "panels/right/design/rows.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/layout/grid_layout.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/panels/right/design/layout_panel.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using layout_detail::auto_layout_of;
using layout_detail::dropdown_with_menu;
using layout_detail::instance_scope;
using layout_detail::space_mode;

// Menu entries sending one prop each; a chosen entry closes the popup.
template <class Entry, class Props>
void prop_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::span<const Entry> entries,
               Props&& props) {
    // The index is pushed as an ImGui id so that entries with equal labels would still be separate
    // items. `props` turns the chosen entry into the JSON to send, which lets menus for different
    // properties share this loop.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const bool chosen = ui_menu_item(ctx, ui_tr_text(entries[i].label), {});
        ImGui::PopID();
        if (!chosen) continue;
        ui_set_node_props(wf, ids, props(entries[i]));
        ui_popup_close(ctx);
    }
}

// `label` is a translation key and is translated when drawn; `value` is sent as it stands.
struct AlignEntry {
    std::string_view label;
    std::string_view value;
};
// The values are for "mainAlign". "Fixed" sends "min", which takes the layout out of the spacing
// modes so that the numeric gap is shown again.
constexpr AlignEntry kAutoGap[] = {{ui_tr_key("Fixed"), "min"},
                                   {ui_tr_key("Auto (space between)"), "spaceBetween"},
                                   {ui_tr_key("Auto (space evenly)"), "spaceEvenly"},
                                   {ui_tr_key("Auto (space around)"), "spaceAround"}};
// These go to "contentAlign", where the fixed choice is called "auto" and not "min".
constexpr AlignEntry kWrapGap[] = {{ui_tr_key("Fixed"), "auto"}, {ui_tr_key("Auto (space between)"), "spaceBetween"}};

// `menu` is the wording inside the open menu and `shown` the one on the closed dropdown, for
// example "Included in layout" and "Included". Both are translation keys.
struct BoolOption {
    std::string_view menu;
    bool value;
    std::string_view shown;
};
// The two options must hold opposite values, because the dropdown shows option 1 whenever option 0
// doesn't match `current`. Unlike the texts in the options, `label` is already translated.
struct BoolChoice {
    std::string_view key;
    std::string_view label;
    bool current;
    BoolOption options[2];
};

void bool_choice_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const BoolChoice& c) {
    for (std::size_t i = 0; i < 2; ++i) {
        ImGui::PushID(static_cast<int>(i));
        const bool chosen = ui_menu_item(ctx, ui_tr_text(c.options[i].menu), {});
        ImGui::PopID();
        if (!chosen) continue;
        ui_set_node_props(wf, ids, Json{{std::string(c.key), c.options[i].value}});
        ui_popup_close(ctx);
    }
}

// `base` already names the nodes, axis and track index. It is copied for the chosen entry, so
// adding "sizing" leaves the caller's object unchanged for the size field that shares it.
void track_sizing_menu(WindowFrame wf, UiContext& ctx, const Json& base) {
    static constexpr std::pair<std::string_view, std::string_view> kEntries[] = {
        {ui_tr_key("Fixed"), "fixed"}, {ui_tr_key("Hug contents"), "hug"}, {ui_tr_key("Fill (fr)"), "fill"}};
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const bool chosen = ui_menu_item(ctx, ui_tr_text(kEntries[i].first), {});
        ImGui::PopID();
        if (!chosen) continue;
        Json args = base;
        args["sizing"] = kEntries[i].second;
        (void)shell_run_command(wf, "layout.setTrack", args);
        ui_popup_close(ctx);
    }
}

// Fixed breaks out of the switch to share the last return with values outside the enum, so there
// is a text and an icon in every case.
std::pair<std::string_view, Icon> sizing_look(Sizing s) {
    switch (s) {
        case Sizing::fill: return {ui_tr_text("Fill|sizing"), Icon::FillContainer};
        case Sizing::hug: return {ui_tr_text("Hug"), Icon::Hug};
        case Sizing::fixed: break;
    }
    return {ui_tr_text("Fixed"), Icon::Fixed};
}

// Draws a size field and a sizing dropdown for each track from layout_track_rows. That list is
// empty unless exactly one grid is selected, and then nothing is drawn, headings included.
void track_rows(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids, const AutoLayout& al) {
    const std::vector<TrackRow> rows_list = layout_track_rows(doc, ids, al);
    if (rows_list.empty()) return;
    const float w = rows::field_width(ImGui::GetContentRegionAvail().x);
    const std::string_view mixed = ui_tr_text("Mixed");
    std::string_view axis;
    for (const TrackRow& t : rows_list) {
        // `axis` starts empty, so the first track brings a heading, and the next one comes when
        // the axis changes. This relies on the list being grouped by axis: three columns and two
        // rows give two headings and five rows.
        if (t.axis != axis) {
            axis = t.axis;
            ui_prop_row(ctx, ui_tr_text(axis == "columns" ? ui_tr_key("Column sizes") : ui_tr_key("Row sizes")),
                        std::nullopt);
        }
        // TrackFieldContext keeps a pointer to this object, so it has to stay alive until the edit
        // has been handled.
        const Json base{{"ids", node_ids_json(ids)}, {"axis", std::string(t.axis)}, {"index", t.index}};
        const bool fill = t.stored.sizing == Sizing::fill;
        // Both ids are needed because column 0 and row 0 have the same index. The axis is pushed
        // as a begin and end pair, as a string_view need not end in a null character.
        ImGui::PushID(static_cast<int>(t.index));
        ImGui::PushID(t.axis.data(), t.axis.data() + t.axis.size());
        rows::ContentRow row;
        // The label counts from 1 while the index sent counts from 0, so track 0 is labelled "1".
        // Fill tracks are edited in "fr" with a step of 0.1, the others with a step of 1.
        const NumFieldOut f =
            ui_numeric_field(ctx, ui_id("al_track", t.index, t.axis), FieldLabelText{std::to_string(t.index + 1)},
                             t.shown, fill ? "fr" : "", w, fill ? 0.1 : 1, FieldNotBindable{}, mixed);
        ui_track_set_size(wf, field_edit_of(numeric_field_edit(f.edit)), "layout.setTrack",
                          TrackFieldContext{&base, fill});
        row.next();
        const auto [text, icon] = sizing_look(t.stored.sizing);
        (void)dropdown_with_menu(ctx, text, text, w, icon, [&] { track_sizing_menu(wf, ctx, base); });
        ImGui::PopID();
        ImGui::PopID();
    }
}

void layout_advanced_rows(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const AutoLayout& al,
                          const Document& doc) {
    const float w = rows::field_width(ImGui::GetContentRegionAvail().x);
    // This array must live until dropdown_pair_rows has run, because the draw functions refer to
    // it. Its options need not start with true: for "reverseZ" the first one is false.
    const BoolChoice choices[2] = {
        {"strokesIncluded",
         ui_tr_text("Strokes"),
         al.strokes_included,
         {{ui_tr_key("Included in layout"), true, ui_tr_key("Included")},
          {ui_tr_key("Excluded from layout"), false, ui_tr_key("Excluded")}}},
        {"reverseZ",
         ui_tr_text("Canvas stacking"),
         al.reverse_z,
         {{ui_tr_key("Last on top"), false, ui_tr_key("Last on top")},
          {ui_tr_key("First on top"), true, ui_tr_key("First on top")}}}};
    std::string_view texts[2][2];
    std::function<void(float)> draws[2];
    for (std::size_t i = 0; i < 2; ++i) {
        const BoolChoice& c = choices[i];
        texts[i][0] = ui_tr_text(c.options[0].shown);
        texts[i][1] = ui_tr_text(c.options[1].shown);
        // `i` is captured by value because the loop has ended by the time these functions run;
        // everything else is captured by reference and lives in this call.
        draws[i] = [&, i](float width) {
            const BoolChoice& ch = choices[i];
            // With `reverse_z` set, option 0 holds false and doesn't match, so option 1, "First on
            // top", is shown.
            const BoolOption& shown = ch.options[0].value == ch.current ? ch.options[0] : ch.options[1];
            ImGui::PushID(static_cast<int>(i));
            (void)dropdown_with_menu(ctx, ui_tr_text(shown.shown), ch.label, width, std::monostate{},
                                     [&] { bool_choice_menu(wf, ctx, ids, ch); });
            ImGui::PopID();
        };
    }
    // Kept on one row: the grid's track rows follow and the panel is long already.
    dropdown_pair_rows(ctx, w, {choices[0].label, texts[0], draws[0]}, {choices[1].label, texts[1], draws[1]}, false);
    track_rows(wf, ctx, doc, ids, al);
}

// One set of values serves both axes and just the labels differ: "Left" and "Top" both send "min".
void cell_align_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::string_view key,
                     std::span<const std::string_view, 4> labels) {
    static constexpr std::string_view kValues[4] = {"", "min", "center", "max"};
    for (std::size_t i = 0; i < 4; ++i) {
        ImGui::PushID(static_cast<int>(i));
        const bool chosen = ui_menu_item(ctx, ui_tr_text(labels[i]), {});
        ImGui::PopID();
        if (!chosen) continue;
        Json props = Json::object();
        // Auto is sent as null, matching the empty optional that align_text shows as Auto. The
        // others send the string at their own index, so "Right" at 3 sends "max".
        props[std::string(key)] = i == 0 ? Json(nullptr) : Json(kValues[i]);
        ui_set_node_props(wf, ids, std::move(props));
        ui_popup_close(ctx);
    }
}

// Auto comes first and the CellAlign values follow in enum order, one place further on. The menu
// and align_text both depend on this.
constexpr std::string_view kAlignH[4] = {ui_tr_key("Auto"), ui_tr_key("Left"), ui_tr_key("Center"),
                                         ui_tr_key("Right")};
constexpr std::string_view kAlignV[4] = {ui_tr_key("Auto"), ui_tr_key("Top"), ui_tr_key("Center"),
                                         ui_tr_key("Bottom")};

// `mixed` has to be tested first: grid_child_values empties the optional for mixed nodes, and an
// empty optional by itself reads as Auto. A CellAlign of 0 picks label 1, "Left" or "Top".
std::string_view align_text(bool mixed, std::optional<CellAlign> a, std::span<const std::string_view, 4> labels) {
    if (mixed) return ui_tr_text("Mixed");
    if (!a) return ui_tr_text(labels[0]);
    return ui_tr_text(labels[static_cast<std::size_t>(*a) + 1]);
}

}  // namespace

// In a spacing mode the stored gap is withheld, and layout_gap_row turns the empty result into the
// text "Auto".
std::optional<double> layout_gap_shown(const AutoLayout& al) {
    if (space_mode(al.main_align)) return std::nullopt;
    return al.gap;
}

// Returns a translation key, not translated text, so the caller has to pass it through ui_tr_text.
// Alignments that don't spread the items are all worded as a fixed gap.
std::string_view layout_auto_gap_text(MainAlign a) {
    switch (a) {
        case MainAlign::spaceBetween: return ui_tr_key("Space between");
        case MainAlign::spaceAround: return ui_tr_key("Space around");
        case MainAlign::spaceEvenly: return ui_tr_key("Space evenly");
        default: return ui_tr_key("Fixed gap");
    }
}

void layout_direction_row(bool enabled, WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids,
                          const AutoLayout& al) {
    instance_scope(ctx, enabled, [&] {
        rows::ContentRow row;
        const std::pair<Icon, std::string_view> segments[] = {{Icon::LayoutV, ui_tr_text("Vertical")},
                                                              {Icon::LayoutH, ui_tr_text("Horizontal")},
                                                              {Icon::LayoutGrid, ui_tr_text("Grid")}};
        // Any mode other than vertical or horizontal selects the grid segment. The numbers follow
        // the order of `segments`, and `kModes` must keep that order as well.
        const std::size_t selected = al.mode == LayoutMode::vertical ? 0 : al.mode == LayoutMode::horizontal ? 1 : 2;
        // A click on the selected segment still sends.
        if (auto hit = ui_segmented_icons(ctx, segments, selected, 32)) {
            static constexpr std::string_view kModes[3] = {"vertical", "horizontal", "grid"};
            ui_set_node_props(wf, ids, Json{{"layout", kModes[std::min<std::size_t>(*hit, 2)]}});
        }
        // Wrap is offered for the two linear modes alone. The button sends the opposite of the
        // value in `al`.
        if (al.mode != LayoutMode::grid) {
            row.next();
            const std::string_view wrap = ui_tr_text("Wrap");
            const UiResponse t = ui_icon_button(ctx, Icon::LayoutWrap, 24, al.wrap, wrap);
            ui_a11y_toggle_text(ctx, t.id, t.rect, wrap, al.wrap);
            if (t.clicked) ui_set_node_props(wf, ids, Json{{"wrap", !al.wrap}});
        }
    });
}

void layout_gap_row(bool grid, WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, const AutoLayout& al) {
    // Stacked beside the pad: the panel is too narrow for both controls on one line.
    const std::string_view mixed = ui_tr_text("Mixed");
    // The position is read before anything is drawn, since both lines are placed from it.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    // Goes back to the left edge of the first line and one 24 px row plus 8 px down: from y 100 to
    // y 132.
    auto second_line = [&] { ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + 24 + 8)); };
    // A grid has two numbers, with `gap` as the column gap and `cross_gap` as the row gap, both
    // sent through the non-negative setter. It returns early, so the id "al_gap" is not used twice
    // in one pass.
    if (grid) {
        const NumFieldOut c = var_number_field(
            wf, ctx, ui_id("al_gap"), ids, "columnGap", al.gap, 96, mixed, FieldLabelIcon{Icon::Gap, std::string(ui_tr_text("Column gap"))},
            {});
        ui_node_set_number_nonneg(wf, ids, "columnGap", field_edit_of(numeric_field_edit(c.edit)));
        second_line();
        const NumFieldOut r = var_number_field(
            wf, ctx, ui_id("al_rowgap"), ids, "rowGap", al.cross_gap, 96, mixed,
            FieldLabelIcon{Icon::DistributeV, std::string(ui_tr_text("Row gap"))}, {});
        ui_node_set_number_nonneg(wf, ids, "rowGap", field_edit_of(numeric_field_edit(r.edit)));
        return;
    }
    const FieldLabel lead = FieldLabelIcon{al.mode == LayoutMode::vertical ? Icon::DistributeV : Icon::Gap,
                                           std::string(ui_tr_text("Gap between items"))};
    const std::optional<double> shown = layout_gap_shown(al);
    // An empty value has one cause here, a spacing mode, so the text for it is "Auto"; with a
    // number present the field is given "Mixed".
    const NumFieldOut g =
        var_number_field(wf, ctx, ui_id("al_gap"), ids, "gap", shown, 96, shown ? mixed : ui_tr_text("Auto"), lead, {});
    // Negative gaps are allowed; over "Auto" a relative entry has nothing to act on.
    ui_node_set_number(wf, ids, "gap", field_edit_of(numeric_field_edit(g.edit)));
    second_line();
    (void)dropdown_with_menu(ctx, ui_tr_text(layout_auto_gap_text(al.main_align)), ui_tr_text("Auto gap"), 96,
                             std::monostate{}, [&] { layout_auto_gap_menu(wf, ctx, ids); });
}

// The choice is written to "mainAlign", so it replaces whatever main alignment was set; "Fixed"
// leaves it at "min".
void layout_auto_gap_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids) {
    prop_menu<AlignEntry>(wf, ctx, ids, kAutoGap, [](const AlignEntry& e) { return Json{{"mainAlign", e.value}}; });
}

void layout_wrap_gap_menu(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids) {
    prop_menu<AlignEntry>(wf, ctx, ids, kWrapGap, [](const AlignEntry& e) { return Json{{"contentAlign", e.value}}; });
}

void layout_advanced_scope(bool enabled, WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids,
                           const AutoLayout& al, const Document& doc) {
    instance_scope(ctx, enabled, [&] { layout_advanced_rows(wf, ctx, ids, al, doc); });
}

// `al` is used just to check the mode; the tracks come from the node's own layout and the sizes
// from the resolved grid. The result is empty for several nodes, a missing node, one without auto
// layout, or a grid that can't be resolved.
std::vector<TrackRow> layout_track_rows(const Document& doc, std::span<const NodeId> ids, const AutoLayout& al) {
    std::vector<TrackRow> out;
    if (al.mode != LayoutMode::grid || ids.size() != 1) return out;
    const Node* n = doc_nodes_get(doc.nodes, ids[0]);
    const AutoLayout* own = n ? auto_layout_of(*n) : nullptr;
    if (!own) return out;
    const std::optional<GridLayout> grid = layout_grid_resolve(doc, ids[0]);
    if (!grid) return out;
    auto axis_rows = [&](std::string_view axis, const std::vector<GridTrack>& stored,
                         const std::vector<std::pair<double, double>>& spans) {
        // The resolved grid sets the number of rows, up to kMaxTrackRows, as it can have more
        // tracks than are stored.
        const std::size_t count = std::min(spans.size(), kMaxTrackRows);
        for (std::size_t i = 0; i < count; ++i) {
            TrackRow t;
            t.axis = axis;
            t.index = i;
            // A track without a stored entry counts as Fill with 1. With two stored tracks and
            // three resolved ones, the third is shown as 1 fr.
            t.stored = i < stored.size() ? stored[i] : GridTrack{Sizing::fill, 1};
            // Fill shows its stored share, while Fixed and Hug show the measured length: a span
            // from 120 to 200 gives 80.
            t.shown = t.stored.sizing == Sizing::fill ? t.stored.value : ui_round2(spans[i].second - spans[i].first);
            out.push_back(t);
        }
    };
    out.reserve(std::min(grid->columns.size(), kMaxTrackRows) + std::min(grid->rows.size(), kMaxTrackRows));
    // Columns go in as one block before rows, which track_rows needs to print each heading once.
    axis_rows("columns", own->column_tracks, grid->columns);
    axis_rows("rows", own->row_tracks, grid->rows);
    return out;
}

// Works in two passes: the cell is looked up for a single selected node, then spans and alignments
// are compared over all nodes. A node without a parent, or whose parent has no resolved grid,
// leaves `cell` empty, and grid_layout_rows then leaves out the Column and Row fields.
GridChildValues grid_child_values(const Document& doc, std::span<const NodeId> ids) {
    GridChildValues v;
    if (ids.size() == 1)
        if (const Node* n = doc_nodes_get(doc.nodes, ids[0]); n && n->parent)
            if (auto grid = layout_grid_resolve(doc, *n->parent))
                for (const GridPlacement& p : grid->placements)
                    if (p.child == n->id) {
                        // The cell comes from the resolved placement and counts from 0, so a child
                        // placed automatically has one too.
                        v.cell = std::array<std::uint64_t, 2>{p.column, p.row};
                        const ChildLayout& c = n->child_layout();
                        // One stored coordinate is enough to count as anchored, which brings up
                        // the button for automatic placement.
                        v.anchored = c.grid_column.has_value() || c.grid_row.has_value();
                        break;
                    }
    bool first = true, col_mixed = false, row_mixed = false;
    for (NodeId id : ids) {
        const Node* n = doc_nodes_get(doc.nodes, id);
        // Ids without a node are skipped, so the values compared against are those of the first
        // node found, which may not be the first id.
        if (!n) continue;
        const ChildLayout& c = n->child_layout();
        // A stored span of 0 is read as 1, so nodes with 0 and 1 are not reported as mixed.
        const std::uint32_t cs = std::max<std::uint32_t>(c.grid_column_span, 1);
        const std::uint32_t rs = std::max<std::uint32_t>(c.grid_row_span, 1);
        if (first) {
            v.column_span = cs;
            v.row_span = rs;
            v.align_h = c.grid_align_h;
            v.align_v = c.grid_align_v;
            first = false;
            continue;
        }
        // Comparing with the first node is enough: spans 2, 2, 3 differ at the third. The result
        // goes into a flag so that the first value stays available for the nodes still to come.
        if (v.column_span != cs) col_mixed = true;
        if (v.row_span != rs) row_mixed = true;
        if (v.align_h != c.grid_align_h) v.align_h_mixed = true;
        if (v.align_v != c.grid_align_v) v.align_v_mixed = true;
    }
    if (first) v.align_h_mixed = v.align_v_mixed = true;  // nothing found: "Mixed"
    // An empty span can stand for mixed on its own because every node has a span. An empty
    // alignment means Auto, so those two keep their flags in the result as well.
    if (col_mixed) v.column_span.reset();
    if (row_mixed) v.row_span.reset();
    if (v.align_h_mixed) v.align_h.reset();
    if (v.align_v_mixed) v.align_v.reset();
    return v;
}

void grid_layout_rows(bool enabled, WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids_in) {
    // The rows below work on this copy of the ids, which stays valid for the whole call.
    const std::vector<NodeId> ids(ids_in.begin(), ids_in.end());
    instance_scope(ctx, enabled, [&] {
        const GridChildValues v = grid_child_values(doc, ids);
        const float w = rows::field_width(ImGui::GetContentRegionAvail().x);
        const std::string_view mixed = ui_tr_text("Mixed");
        // A cell is found for a single id alone, so ids[0] exists in this block and is the node it
        // belongs to.
        if (v.cell) {
            // Shown counting from 1: cell {0, 2} appears as column 1, row 3. Each field's context
            // carries the other coordinate in this same form.
            const double col = double((*v.cell)[0] + 1), row_n = double((*v.cell)[1] + 1);
            ui_prop_row(ctx, ui_tr_text("Column"), ui_tr_text("Row"));
            rows::ContentRow row;
            const NumFieldOut c =
                ui_numeric_field(ctx, ui_id("al_cell_col"), std::monostate{}, col, {}, w, 1, FieldNotBindable{}, mixed);
            ui_grid_cell_set_column(wf, field_edit_of(numeric_field_edit(c.edit)), "node.set",
                                    GridCellContext{ids[0], row_n});
            row.next();
            const NumFieldOut r = ui_numeric_field(ctx, ui_id("al_cell_row"), std::monostate{}, row_n, {}, w, 1,
                                                   FieldNotBindable{}, mixed);
            ui_grid_cell_set_row(wf, field_edit_of(numeric_field_edit(r.edit)), "node.set", GridCellContext{ids[0], col});
            // Both coordinates are cleared with null together, so a child anchored on one axis
            // alone is freed as well.
            if (v.anchored) {
                row.next();
                if (ui_icon_button(ctx, Icon::Reset, 24, false, ui_tr_text("Place automatically")).clicked)
                    ui_set_node_props(wf, std::span<const NodeId>(ids.data(), 1),
                                      Json{{"gridColumn", nullptr}, {"gridRow", nullptr}});
            }
        }
        ui_prop_row(ctx, ui_tr_text("Column span"), ui_tr_text("Row span"));
        {
            rows::ContentRow row;
            // An empty span stays empty, and the field then has "Mixed" as its text. An edit here
            // goes to all selected ids, unlike the cell fields above.
            auto span_value = [](std::optional<std::uint32_t> s) -> std::optional<double> {
                if (s) return double(*s);
                return std::nullopt;
            };
            const NumFieldOut c = ui_numeric_field(ctx, ui_id("al_span_c"), std::monostate{}, span_value(v.column_span),
                                                   {}, w, 1, FieldNotBindable{}, mixed);
            ui_node_set_count(wf, ids, "gridColumnSpan", field_edit_of(numeric_field_edit(c.edit)));
            row.next();
            const NumFieldOut r = ui_numeric_field(ctx, ui_id("al_span_r"), std::monostate{}, span_value(v.row_span),
                                                   {}, w, 1, FieldNotBindable{}, mixed);
            ui_node_set_count(wf, ids, "gridRowSpan", field_edit_of(numeric_field_edit(r.edit)));
        }
        const std::string_view lh = ui_tr_text("Horizontal align"), lv = ui_tr_text("Vertical align");
        ui_prop_row(ctx, lh, lv);
        rows::ContentRow row;
        // The two dropdowns can show the same text, such as "Auto" or "Center", so each gets an id
        // scope of its own.
        ImGui::PushID("al_align_h");
        (void)dropdown_with_menu(ctx, align_text(v.align_h_mixed, v.align_h, kAlignH), lh, w, std::monostate{},
                                 [&] { cell_align_menu(wf, ctx, ids, "gridAlignH", kAlignH); });
        ImGui::PopID();
        row.next();
        ImGui::PushID("al_align_v");
        (void)dropdown_with_menu(ctx, align_text(v.align_v_mixed, v.align_v, kAlignV), lv, w, std::monostate{},
                                 [&] { cell_align_menu(wf, ctx, ids, "gridAlignV", kAlignV); });
        ImGui::PopID();
    });
}

void layout_dimensions_slot(bool enabled, WindowFrame wf, UiContext& ctx, const Document& doc,
                            std::span<const NodeId> ids, bool shared) {
    instance_scope(ctx, enabled, [&] { dimensions_rows(wf, ctx, doc, ids, shared); });
}

}  // namespace zelto::shell
