// The Export section: header and hint, one row per shared setting (size, suffix, format, options,
// removal) with the PDF print row under PDF settings, the preview and the export button; and the page
// export shown with nothing selected.
#include <imgui.h>

#include <algorithm>
#include <array>

#include "actions/export.hpp"
#include "panels/right/design/list_rows.hpp"
#include "widgets/common.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/slot_ids.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/host/store.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/panels/right/design/export_panel.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/thumbnails/node_thumbnail.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/widgets/buttons.hpp"
#include "zelto/ui/widgets/choices.hpp"
#include "widgets/footer_button.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/widgets/paint_swatch.hpp"
#include "zelto/ui/widgets/text_inputs.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using list_rows::Band;

// `change` is copied, and the layer ids and the setting's index go in beside its keys at the top
// level. A change of {"suffix": "@2x"} on the first row goes out as suffix, ids and index 0. A
// change must therefore not use the keys "ids" or "index" itself.
void update(WindowFrame wf, std::span<const NodeId> ids, std::size_t index, const Json& change) {
    Json a = change;
    a["ids"] = node_ids_json(ids);
    a["index"] = index;
    (void)shell_run_command(wf, "export.update", a);
}

// Each control sends just the key it changed, through update(), so an edit to the suffix leaves
// the size and format out of the command. `s` is read from the caller's own list, which stays as
// it was while the commands run.
void setting_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, const ExportSetting& s) {
    Band band;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4, 0));
    // The strip between the band's 16-point insets, and the suffix field at least as wide as its hint.
    const float w = band.rect.width() - 32;
    const std::string_view hint = ui_tr_text("Suffix");
    // The 166 points are what the other parts take: 52 for the size, 54 for the format, two
    // 22-point buttons and four gaps of 4. On a 240-point strip the suffix gets 74. A long
    // translated hint can win over that, and the width never drops below 32.
    const float suffix_w = std::max({32.0f, w - 166, widget::text_width(hint, widget::kTextSize) + 17});
    std::vector<std::string> presets;
    // The presets pass through the same formatter as the current size, so a preset and an equal
    // current value read alike.
    for (double scale : {0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0}) presets.push_back(doc_export_size_text(ExportScale{scale}));
    presets.emplace_back("512w");
    presets.emplace_back("512h");
    // Typed text that export_size_update turns down gives an empty result, and then no command
    // runs.
    if (auto typed = ui_inline_edit_presets(ctx, ui_id("export_size", index), doc_export_size_text(s.size), 52, presets))
        if (auto size = export_size_update(s, *typed)) update(wf, ids, index, Json{{"size", *size}});
    ImGui::SameLine(0, 4);
    // The comparison keeps a confirmed but unchanged suffix from running a command.
    if (auto typed = ui_inline_edit_row_hint(ctx, ui_id("export_suffix", index), s.suffix, suffix_w, hint);
        typed && *typed != s.suffix)
        update(wf, ids, index, Json{{"suffix", *typed}});
    ImGui::SameLine(0, 4);
    // The two fields above carry the index in their own ids. The dropdown and the icon buttons are
    // given none here, so the row's index goes on ImGui's id stack to tell the rows apart.
    ImGui::PushID(static_cast<int>(index));
    const UiResult fmt_dd = ui_dropdown(ctx, export_format_label(s.format), 54, {});
    ui_a11y_combo_box(ctx, fmt_dd.id, fmt_dd.rect, ui_tr_text("File format"), export_format_label(s.format),
                      ui_popup_is_open(ctx, ui_popup_id(fmt_dd)));
    if (ui_popup_below(ctx, fmt_dd, 48)) {
        // The counter is cast straight to ExportFormat, so the menu offers the values 0 to 4 in
        // enum order. A format added to the enum appears here only when this bound grows.
        for (std::size_t f = 0; f < 5; ++f) {
            const auto format = static_cast<ExportFormat>(f);
            // There is no break after a pick, so the remaining items are still drawn in that
            // frame.
            if (!ui_menu_item(ctx, export_format_label(format), {})) continue;
            // The command takes the format by its file extension; the label is for display.
            update(wf, ids, index, Json{{"format", std::string(export_format_extension(format))}});
            ui_popup_close(ctx);
        }
        ui_popup_end(ctx);
    }
    ImGui::SameLine(0, 4);
    const UiResult more =
        list_rows::anchor_of(ui_icon_button(ctx, Icon::Dots, 22, false, ui_tr_text("Export settings")));
    if (ui_popup_below(ctx, more, 216)) {
        // The options come back as an object of changed keys, or empty when nothing was touched,
        // which is the form update() merges.
        if (auto change = svg_options_rows(ctx, s)) update(wf, ids, index, *change);
        ui_popup_end(ctx);
    }
    ImGui::SameLine(0, 4);
    if (ui_icon_button(ctx, Icon::Minus, 22, false, ui_tr_text("Remove export setting")).clicked)
        (void)shell_run_command(wf, "export.remove", list_rows::ids_index(ids, index));
    // Both pops must be reached on each call, so this function has no early return between the
    // pushes and here.
    ImGui::PopID();
    ImGui::PopStyleVar();
}

// The whole strip is one click target that shows a summary of the print settings and opens their
// popup. An edit sends the complete set of print parameters built from the edited copy, not just
// the changed one.
void print_row(WindowFrame wf, UiContext& ctx, std::span<const NodeId> ids, std::size_t index, const PrintSettings& p) {
    const Tokens t = widget::tokens(ctx);
    Band band(26, 16, 1);
    const UiRect strip = widget::alloc(band.rect.width() - 32, 24);
    const UiResult res = widget::interact(ctx, ui_id("export_print", index), strip, {true, false, true});
    const bool open = ui_popup_is_open(ctx, ui_popup_id(res));
    // The highlight stays while the popup is open, even after the pointer has left the strip for
    // the popup.
    if (res.hovered || open) widget::fill(strip, t.hover_bg, 5);
    // The text starts 8 points in and is cut at the strip's width less 32, so it ends 24 points
    // before the right edge. The 14-point icon centred 12 points from that edge starts at 19,
    // which leaves a gap of 5.
    widget::text_mid(strip, strip.x0 + 8, ui_elide(pdf_print_summary(p), strip.width() - 32, 11), 11, t.text_secondary);
    const float cy = (strip.y0 + strip.y1) / 2;
    widget::icon(widget::square_at(strip.x1 - 12, cy, 14), Icon::Dots, t.icon_secondary);
    ui_hover_text(res, ui_tr_text("PDF print settings"));
    if (ui_popup_below(ctx, res, 216)) {
        if (auto edited = ui_pdf_print_options(ctx, ui_id("export_print_fields", index), p))
            update(wf, ids, index, export_print_params(*edited));
        ui_popup_end(ctx);
    }
}

// The thumbnail is kept in the UI store between frames, and export_preview_step decides from its
// layer, revision and age whether to draw it anew. There is one slot, so a change of layer
// replaces the entry.
void preview(WindowFrame wf, UiContext& ctx, NodeId layer) {
    UiState& ui = wf.app;
    const Tokens t = widget::tokens(ctx);
    const DocTab* tab = wf.tab();
    const std::uint64_t revision = tab ? tab->revision : 0;
    const double now = ImGui::GetTime();
    UiStore& store = ctx.store();
    const UiId key = ui_id(slot::kExportPreview);
    const ExportPreviewCache* found = store.find<ExportPreviewCache>(key);
    // The entry is copied out because the store is written under the same key below, and the
    // pointer should not be relied on after that.
    const std::optional<ExportPreviewCache> cache = found ? std::optional(*found) : std::nullopt;
    const float w = ImGui::GetContentRegionAvail().x;
    switch (export_preview_step(cache, layer, revision, now)) {
        case ExportPreviewStep::render:
            // The entry is stored even when there is no document or no thumbnail came back, so an
            // empty result also carries its layer, revision and time. The width is asked for in
            // device pixels: 240 points at a scale of 2 make 480.
            store.set(key, ExportPreviewCache{layer, revision, now,
                                              tab && tab->document
                                                  ? ui_node_thumbnail_texture(ctx, *tab->document, layer,
                                                                              w * widget::pixels_per_point())
                                                  : std::nullopt});
            break;
        case ExportPreviewStep::use_and_repaint: {
            // Asks for a frame at the moment the entry becomes 0.3 seconds old. With an entry from
            // 10.0 and a clock at 10.1, that is in 0.2 seconds; an older entry gives 0, not a
            // negative delay.
            const double after = std::max(0.0, 0.3 - (now - cache->time));
            // Another part of the UI may have asked for an earlier repaint, so the shorter delay
            // is kept.
            ui.repaint.after = ui.repaint.after ? std::min(*ui.repaint.after, after) : after;
            break;
        }
        case ExportPreviewStep::use: break;
    }
    const UiRect r = widget::alloc(w, 168);
    const UiRect box{r.x0 + 16, r.y0, r.x1 - 16, r.y1 - 8};
    ui_paint_checkerboard(box, 8);
    widget::outline(box, t.border, 4);
    // Looked up again because the render step may just have replaced the entry. Without a texture
    // the checkerboard and the border are all that shows.
    const ExportPreviewCache* shown = store.find<ExportPreviewCache>(key);
    if (shown && shown->thumbnail && shown->thumbnail->texture)
        ui_draw_texture_premultiplied(ImGui::GetWindowDrawList(), *shown->thumbnail->texture,
                                      export_preview_image_rect(box, shown->thumbnail->width, shown->thumbnail->height,
                                                                widget::pixels_per_point()));
}

}  // namespace

// `open` is read for the chevron and flipped last. The arrow turns one frame later, while the
// caller, which tests the flag after this call, shows or hides the preview at once.
void export_preview_header(UiContext& ctx, bool& open) {
    const Tokens t = widget::tokens(ctx);
    Band band(28, 16, 2);
    const UiRect strip = widget::alloc(band.rect.width() - 32, 24);
    const UiResult res = widget::interact(ctx, ui_id("export_preview_row"), strip, {true, false, true});
    ui_a11y_button(ctx, res.id, strip, ui_tr_text("Preview"));
    if (res.hovered) widget::fill(strip, t.hover_bg, 5);
    const float cy = (strip.y0 + strip.y1) / 2;
    widget::icon(widget::square_at(strip.x0 + 8, cy, 12), open ? Icon::Chevron : Icon::ChevronRight, t.icon_secondary);
    widget::text_mid(strip, strip.x0 + 20, ui_tr_text("Preview"), 11, t.text);
    if (res.clicked) open = !open;
}

void export_section(WindowFrame wf, UiContext& ctx, const Document& doc, std::span<const NodeId> ids) {
    const Tokens t = widget::tokens(ctx);
    const std::optional<std::vector<ExportSetting>> shared = export_shared_settings(doc, ids);
    // An empty `shared` with two or more layers means that they have no common list. The plus
    // button then overwrites the lists instead of adding to them, and its label says so.
    const bool replace = ids.size() >= 2 && !shared;
    const std::array<std::pair<Icon, std::string_view>, 1> buttons{
        {{Icon::Plus, ui_tr_text(replace ? "Replace mixed export settings" : "Add export setting")}}};
    const auto pressed = ui_section_header(ctx, ui_tr_text("Export"), buttons, !shared || shared->empty());
    // The header returns the index of the pressed button or nothing, and an empty optional never
    // equals 0.
    if (pressed == 0u) {
        if (!replace)
            (void)shell_run_command(wf, "export.add", Json{{"ids", node_ids_json(ids)}});
        else
            ui_set_node_props(wf, ids, Json{{"exports", Json::array({export_setting_json(export_default_setting())})}});
    }
    if (replace) list_rows::mixed_hint(ctx, t.text_secondary);
    if (shared)
        for (std::size_t i = 0; i < shared->size(); ++i) {
            // The row's position is also the index that its commands carry, so the rows must be
            // drawn in the order of the shared list.
            setting_row(wf, ctx, ids, i, (*shared)[i]);
            if ((*shared)[i].format == ExportFormat::pdf) print_row(wf, ctx, ids, i, (*shared)[i].print);
        }
    // The preview and the button need only the jobs' layers; the files are named when exporting.
    const std::vector<NodeId> layers = file_export_job_layers(doc, ids);
    // The rows above remain usable when there is nothing to export; only the preview and the
    // button are left out.
    if (layers.empty()) return;
    export_preview_header(ctx, wf.win.dialogs.export_preview);
    // With several layers to export, only the first is previewed.
    if (wf.win.dialogs.export_preview) preview(wf, ctx, layers.front());
    if (ui_footer_button(ctx, export_button_label(doc, layers))) ui_export_layers(wf, ids, false);
}

// The page is looked up only after a click. Its direct children are exported with the default
// setting, and the file takes the page's name: "Home" gives "Home.png". If the page is not found,
// the list is empty and the translated word "Page" is used.
void page_export_section(WindowFrame wf, UiContext& ctx, const Document& doc, NodeId page) {
    (void)ui_section_header(ctx, ui_tr_text("Export"), {}, false);
    if (!ui_footer_button(ctx, ui_tr_text("Export page as PNG"))) return;
    const Node* p = doc_node(doc, page);
    const std::vector<NodeId> ids = p ? p->children : std::vector<NodeId>{};
    const std::string name = (p ? p->name : std::string(ui_tr_text("Page"))) + ".png";
    export_selection(wf, ids, export_default_setting(), name);
}

}  // namespace zelto::shell
