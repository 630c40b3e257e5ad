// The Design tab's body: which sections show for the selection, and the page section with nothing selected.
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"

#include <imgui.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "panels/right/design/rows.hpp"
#include "panels/right/design/style/detach_notice.hpp"
#include "zelto/engine/components/comp_structure.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/tools/tool_choice.hpp"
#include "zelto/engine/tools/tool_kinds.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/panels/right/design/layout_panel.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"
#include "zelto/ui/panels/right/design/effects.hpp"
#include "zelto/ui/panels/right/design/export_panel.hpp"
#include "panels/right/design/paint/fill_stroke.hpp"
#include "zelto/ui/panels/right/design/layout_grids.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "zelto/ui/panels/right/design/typography.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/widgets/num_field.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/variables/window.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "widgets/common.hpp"

namespace zelto::shell {

namespace {

void header(UiContext& ctx, std::string_view title, bool muted = false) {
    (void)ui_section_header(ctx, ui_tr_text(title), {}, muted);
}

bool any_text(const Document& doc, std::span<const NodeId> ids) {
    return std::any_of(ids.begin(), ids.end(), [&](NodeId id) {
        const Node* n = doc_node(doc, id);
        return n && n->is<TextData>();
    });
}

void position_scope(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const bool free = selection_free_of_instance_content(doc, ids);
    ImGui::BeginGroup();
    ImGui::BeginDisabled(!free);
    alignment_section(wf, ctx, doc, ids);
    ImGui::EndDisabled();
    ImGui::EndGroup();
    if (!free) {
        UiResult scope;
        scope.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled);
        ui_hover_text(scope, ui_tr_text("Layers in an instance take their position from the main component"));
    }
}

void color_profile_menu(WindowFrame wf, UiContext& ctx, ColorProfile current) {
    struct Row {
        std::string_view label;
        ColorProfile profile;
    };
    for (const Row& r : {Row{"sRGB", ColorProfile::srgb}, Row{"Display P3", ColorProfile::displayP3}}) {
        if (!ui_menu_item(ctx, r.label, {})) continue;
        if (r.profile != current) wf.win.dialogs.color_profile_dialog = static_cast<std::uint8_t>(r.profile);
        ui_popup_close(ctx);
    }
}

void page_section(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId page) {
    const Tokens t = widget::tokens(ctx);
    const Color bg = page_background(doc, page);
    header(ctx, ui_tr_key("Page"));
    {
        rows::ContentRow row;
        Paint paint = doc_solid_paint(Color{bg.r, bg.g, bg.b, 1});
        paint.opacity = bg.a;
        if (ui_color_well(ctx, paint, 16).clicked) wf.win.pickers.color_popup.emplace(std::in_place_type<color_target::PageBackground>);
        row.next();
        // Named to readers by their sections' titles.
        const auto typed = ui_inline_edit_row(ctx, ui_id("pagebg"), doc_color_hex6(bg), 96, ui_tr_text("Page"));
        row.next();
        // The label's room is its own text's: the kit's small label shortens to the room it is given.
        const float tw = widget::text_width("100 %", widget::kTextSize) + 2;
        const UiRect r = widget::alloc(tw, 24);
        widget::text_mid(r, r.x0, "100 %", widget::kTextSize, t.text);
        if (typed)
            if (auto color = page_background_command_color(*typed))
                (void)shell_run_command(wf, "page.setBackground", Json{{"color", *color}});
    }
    ui_divider(ctx);
    header(ctx, ui_tr_key("Color profile"));
    {
        rows::ContentRow row;
        const UiResult dd =
            ui_dropdown(ctx, doc.color_profile == ColorProfile::displayP3 ? "Display P3" : "sRGB", 140, {},
                        ui_tr_text("Color profile"));
        if (ui_popup_below(ctx, dd, 48)) {
            color_profile_menu(wf, ctx, doc.color_profile);
            ui_popup_end(ctx);
        }
    }
    ui_divider(ctx);
    const std::size_t count = local_variable_count(doc);
    header(ctx, ui_tr_key("Local variables"), count == 0);
    {
        rows::ContentRow row;
        const std::string text = ui_tr_fmt("Open variables ({count})", {{"count", count}});
        if (ui_dropdown(ctx, text, 200, Icon::Styles, ui_tr_text("Local variables")).clicked) {
            wf.win.dialogs.preferences_open = false;
            wf.win.menus.palette_query.reset();
            variables_window_open(wf);
        }
    }
    ui_divider(ctx);
    header(ctx, ui_tr_key("Local styles"), !has_own_style(doc));
    local_styles_list(wf, ctx, doc);
    ui_divider(ctx);
    page_export_section(wf, ctx, doc, page);
}

void selection_sections(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids,
                        const std::optional<VectorEditSession>& vector) {
    UiState& ui = wf.app;
    layer_header(wf, ctx, doc, ids);
    ui_divider(ctx);
    if (!vector) {
        ui_section_props(wf, ctx, doc, ids);
        if (tool_active(ui_engine(ui)) == tool_kind::Scale) {
            ui_scale_panel(wf, ctx, doc, ids);
            ui_divider(ctx);
        }
        header(ctx, ui_tr_key("Position"));
        position_scope(wf, ctx, doc, ids);
        rows::space(8);
    } else {
        vector_points_panel(wf, ctx, doc, *vector);
    }
    ui_divider(ctx);
    if (!vector || (vector->selected_vertices.empty() && vector->selected_segments.empty())) {
        layout_section(wf, ctx, doc, ids);
        ui_divider(ctx);
    }
    if (!vector && shape_param_rows(wf, ctx, doc, ids)) ui_divider(ctx);
    appearance_section(wf, ctx, doc, ids);
    ui_divider(ctx);
    const bool frame_like = all_frame_like(doc, ids);
    if (frame_like) {
        if (variable_mode_rows(wf, ctx, doc, ids)) ui_divider(ctx);
    }
    if (any_text(doc, ids)) {
        typography_section(wf, ctx, doc, ids);
        ui_divider(ctx);
    }
    fill_stroke_section(wf, ctx, doc, ids, true);
    ui_divider(ctx);
    fill_stroke_section(wf, ctx, doc, ids, false);
    ui_divider(ctx);
    effects_section(wf, ctx, doc, ids);
    ui_divider(ctx);
    if (frame_like) {
        layout_grid_section(wf, ctx, doc, ids);
        ui_divider(ctx);
    }
    export_section(wf, ctx, doc, ids);
}

}  // namespace

bool all_frame_like(const Document& doc, std::span<const NodeId> ids) {
    return every_found(doc, ids, [](const Node& n) { return doc_kind_is_frame_like(n.kind); });
}

bool selection_free_of_instance_content(const Document& doc, std::span<const NodeId> ids) {
    // Whether a layer is inside an instance depends on its ancestors alone (the layer itself is never
    // tested): layers of one parent share the answer, so each parent's chain is walked once.
    std::unordered_map<NodeId, bool> by_parent;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->parent) {
            if (comp_is_inside_instance(doc, id)) return false;
            continue;
        }
        auto [it, fresh] = by_parent.try_emplace(*n->parent, false);
        if (fresh) it->second = comp_is_inside_instance(doc, id);
        if (it->second) return false;
    }
    return true;
}

std::size_t local_variable_count(const Document& doc) {
    std::unordered_set<std::string_view> imported;
    for (const ImportedRecord& r : doc.libraries->variables) imported.insert(r.local);
    return static_cast<std::size_t>(std::count_if(doc.variables->variables.begin(), doc.variables->variables.end(),
                                                  [&](const Variable& v) { return !imported.contains(v.id); }));
}

bool has_own_style(const Document& doc) {
    if (doc.styles->empty()) return false;
    if (doc.libraries->styles.empty()) return true;
    std::unordered_set<std::string_view> imported;
    for (const ImportedRecord& r : doc.libraries->styles) imported.insert(r.local);
    return std::any_of(doc.styles->begin(), doc.styles->end(),
                       [&](const Style& s) { return !imported.contains(s.id); });
}

Color page_background(const Document& doc, NodeId page) {
    if (const Node* n = doc_node(doc, page))
        if (const auto* p = n->as<PageKind>()) return p->background;
    return Color{0.9607843f, 0.9607843f, 0.9607843f, 1};
}

std::optional<std::string> page_background_command_color(std::string_view typed) {
    const auto color = doc_parse_color_hex(typed);
    if (!color) return std::nullopt;
    return doc_color_hex(*color);
}

void design_tab_body(WindowFrame wf, UiContext& ctx) {
    style_detach_notice(wf, ctx);
    const DocTab* tab = wf.tab();
    if (!tab) return;
    const DocPtr doc = tab->document;
    const std::vector<NodeId> ids = tab->selection;
    const std::optional<VectorEditSession> vector =
        tab->vector_edit ? std::optional<VectorEditSession>(*tab->vector_edit) : std::nullopt;
    const NodeId page = tab->page;
    if (ids.empty())
        page_section(wf, ctx, *doc, page);
    else
        selection_sections(wf, ctx, *doc, ids, vector);
}

}  // namespace zelto::shell
