#include "zelto/ui/actions/file_choice.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "actions/paste.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/ui/present/hosts.hpp"
#include "zelto/ui/panels/plugins/windows.hpp"
#include "zelto/ui/shell/main_layout.hpp"

#include <imgui.h>

#include <algorithm>
#include <string_view>

#include "zelto/engine/tabs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/branch_ui/branch_ui.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/keyboard/focus_ring.hpp"
#include "zelto/ui/canvas/canvas.hpp"
#include "zelto/ui/state/dev.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/dialogs/dialogs.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/home/home.hpp"
#include "panels/right/inspect/compare_window.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/comments/panel.hpp"
#include "zelto/ui/keyboard/keyboard.hpp"
#include "zelto/ui/menus/popup_menus.hpp"
#include "colorpicker/popup.hpp"
#include "zelto/ui/panels/right/header.hpp"
#include "zelto/ui/panels/right/design/style_picker.hpp"
#include "panels/right/design/typography/text_preview.hpp"
#include "zelto/ui/panels/layers/layers.hpp"
#include "shell/panel_edges.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/live/dialogs.hpp"
#include "live/online_dialogs.hpp"
#include "state/panel_widths.hpp"
#include "windows/live.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/host/slots.hpp"
#include "shell/tab_bar.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "canvas/toolbar.hpp"
#include "canvas/overlay_area.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/repaint_ask.hpp"
#include "zelto/ui/state/state.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/ui/variables/binding.hpp"
#include "panels/right/prototype/picks.hpp"
#include "zelto/engine/prefs.hpp"
#include "a11y/role.hpp"
#include "zelto/ui/state/versions.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoScrollWithMouse;

enum class Side { none, right, left };

// A panel: a toolkit window exactly over `rect`, filled, with a 1-point border on the side that
// faces the canvas. The body runs inside it.
template <class Body>
void panel(const char* id, UiRect rect, UiColor fill, UiColor border, Side line, Body&& body) {
    ImGui::SetNextWindowPos(ImVec2(rect.x0, rect.y0));
    ImGui::SetNextWindowSize(ImVec2(rect.width(), rect.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1, 1));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(fill));
    ImGui::Begin(id, nullptr, kPanelFlags);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(4);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (line == Side::right)
        draw->AddLine(ImVec2(rect.x1 - 0.5f, rect.y0), ImVec2(rect.x1 - 0.5f, rect.y1), ui_color_to_toolkit(border), 1);
    else if (line == Side::left)
        draw->AddLine(ImVec2(rect.x0 + 0.5f, rect.y0), ImVec2(rect.x0 + 0.5f, rect.y1), ui_color_to_toolkit(border), 1);
    body(ui_toolkit_window_id());
    ImGui::End();
}

void unite(std::optional<UiRect>& into, UiRect r) {
    if (!into) {
        into = r;
        return;
    }
    into = UiRect{std::min(into->x0, r.x0), std::min(into->y0, r.y0), std::max(into->x1, r.x1), std::max(into->y1, r.y1)};
}

bool window_has_document(WindowFrame f) {
    const DocTab* t = f.tab();
    return t != nullptr && window_of_tab(f.app, t->id) == f.window;
}

void left_rail_body(WindowFrame f, UiContext& ctx, UiId id, UiRect r) {
    ui_a11y_node(ctx, id, r, A11yRole::Navigation, ui_tr_text("Sidebar"));
    unite(f.win.layout.left_region_rect, r);
    region_area_record(f.extra.regions_recording.left_panel, r);
    show_left_rail(f, ctx, r);
}

void left_panel_body(WindowFrame f, UiContext& ctx, UiId id, UiRect r) {
    std::string_view label = f.win.versions->version_history_open ? ui_tr_text("Version history")
                             : f.win.layers->tab == LeftTab::Assets ? ui_tr_text("Assets")
                                                                     : ui_tr_text("Layers");
    ui_a11y_node(ctx, id, r, A11yRole::Pane, label);
    unite(f.win.layout.left_region_rect, r);
    region_area_record(f.extra.regions_recording.left_panel, r);
    show_left_panel(f, ctx, r);
}

void right_panel_body(WindowFrame f, UiContext& ctx, UiId id, UiRect r) {
    std::string_view label = f.win.panels.right_tab == RightTab::Prototype ? ui_tr_text("Prototype")
                             : f.win.panels.right_tab == RightTab::Inspect ? ui_tr_text("Dev Mode")
                                                                               : ui_tr_text("Design");
    ui_a11y_node(ctx, id, r, A11yRole::Pane, label);
    unite(f.win.layout.right_region_rect, r);
    region_area_record(f.extra.regions_recording.right_panel, r);
    right_panel_header(f, ctx, r);
}

void central_panel_body(WindowFrame f, UiContext& ctx, UiRect r, bool ui_hidden) {
    canvas_area_show(f, ctx);
    if (ui_hidden) return;
    // The toolbar's own area over the canvas: its bar with room for the shadows.
    const UiRect bar = toolbar_bar_rect(r, kMainBarWidth);
    begin_overlay_area("toolbar", UiRect{bar.x0 - 8, bar.y0 - 8, bar.x1 + 8, bar.y1 + 16});
    toolbar_region(f, ctx, r);
    ImGui::End();
}

double input_time(UiContext& ctx) { return ui_input_time(ctx); }

void dialogs_pass(WindowFrame f, UiContext& ctx) {
    (void)dialogs_close_top_on_escape(f, ctx);
    show_dialogs(f, ctx);
    show_plugin_windows(f, ctx);
    show_branch_review(f, ctx);
    compare_changes_view(f, ctx);
}

void toast(WindowFrame f, UiContext& ctx) {
    show_file_reading(f, ctx);
    if (auto left = show_status_toast(f, input_time(ctx), &ctx))
        ui_repaint_after_secs(f.app.repaint, *left);
}

}  // namespace

MainLayout main_layout_rects(UiRect screen, bool ui_hidden, bool left_collapsed, float want_left, float want_right) {
    MainLayout out;
    out.tab_bar = {screen.x0, screen.y0, screen.x1, std::min(screen.y1, screen.y0 + kTabBarHeight)};
    const float top = out.tab_bar.y1;
    float x0 = screen.x0;
    float x1 = screen.x1;
    if (!ui_hidden) {
        out.rail = UiRect{x0, top, x0 + kRailWidth, screen.y1};
        x0 += kRailWidth;
    }
    const bool left_shown = !ui_hidden && !left_collapsed;
    auto [left, right] = fit_panel_widths(std::max(0.0f, x1 - x0), left_shown, want_left, want_right);
    if (left_shown) {
        out.left = UiRect{x0, top, x0 + left, screen.y1};
        x0 += left;
    }
    if (!ui_hidden) {
        out.right = UiRect{x1 - right, top, x1, screen.y1};
        x1 -= right;
    }
    out.canvas = {x0, top, std::max(x0, x1), screen.y1};
    return out;
}

A11yNavHooks shell_nav_hooks(WindowFrame f) {
    A11yNavHooks h;
    // The layers list takes the arrows while it holds the keyboard: down, left, right, up.
    h.layer_arrow = [f](UiState&, std::string_view key, bool shift) {
        const std::uint8_t direction = key == "ArrowDown" ? 0 : key == "ArrowLeft" ? 1 : key == "ArrowRight" ? 2
                                       : key == "ArrowUp" ? 3 : 4;
        return ui_layers_navigate(f, direction, shift);
    };
    h.run_key_action = [f](UiState&, std::string_view action) { shell_run_key_action(f, action); };
    return h;
}

void show_main_layout(WindowFrame f, UiContext& ctx) {
    UiState& ui = f.app;
    // A file dialog's answer, the clipboard's image, a file read and server answers for this window go on
    // before anything is drawn.
    shell_take_file_choice(f);
    shell_take_paste(f);
    shell_take_file_reads(f);
    shell_take_window_answers(f);
    WindowUi& w = f.win;
    // Theme colours, the light set until tokens are stored.
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    // Whether keyboard focus moved away from the accessibility focus (kept for the keyboard).
    const bool focus_moved =
        std::exchange(w.focus.focus_moved, false) ||
        (ui_focused_widget(ctx) != 0 && ui_focused_widget(ctx) != ui_a11y_focus_get(ctx));
    // Keyboard navigation between regions over last frame's table (which it makes the known one);
    // the icon gallery when asked for.
    a11y_navigation(f, ctx, shell_nav_hooks(f));
    w.layout.left_region_rect.reset();
    w.layout.right_region_rect.reset();
    w.layout.toolbar_region_rect.reset();
    if (w.panels.icon_gallery_open) icon_gallery(ctx);
    // What shared widgets read: the colour conversion of the document shown and the nudges.
    const DocTab* tab = f.tab();
    const ColorProfile profile = tab && tab->document ? tab->document->color_profile : ColorProfile::srgb;
    ui_screen_conversion_set(ctx, doc_color_profile_converter(profile, ColorProfile::srgb));
    ui_field_nudge_set(ctx, {engine_prefs(ui.engine).nudge_small, engine_prefs(ui.engine).nudge_big});
    // Dev Mode follows the right panel's tab.
    engine_set_inspect(ui.engine, w.panels.right_tab == RightTab::Inspect);
    // Window effects queued since the last frame; a frameless window's resize edges.
    shell_window_effects(f, ctx);
    if (w.resize_edges) ui_window_resize_edges(f, UiRect{0, 0, ImGui::GetIO().DisplaySize.x, ImGui::GetIO().DisplaySize.y});

    // The window effects the dialogs queued, the toast over everything, then the focus ring over that.
    auto last_layers = [&] {
        shell_window_effects(f, ctx);
        toast(f, ctx);
        (void)a11y_focus_ring(f, ctx);
    };
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    const UiRect screen{0, 0, size.x, size.y};
    // A running presentation takes the whole window.
    if (w.present.presentation) {
        // No dialogs over it, but a close request still gets its question.
        present_mode_show(f, ctx, screen);
        shell_unsaved_prompt(f, ctx);
        last_layers();
        return;
    }
    // The live sessions of this window's documents, while it shows them.
    if (!w.home_view.home && window_has_document(f)) {
        shell_live_pump_window(ui, f.window, engine_live_session_pump());
        tab = f.tab();
    }
    // The home screen when the window has no document or asks for it.
    if (w.home_view.home || !window_has_document(f)) {
        panel("home", screen, tokens.panel_bg, tokens.border, Side::none, [&](UiId) {
            show_tab_bar(f, ctx, {screen.x0, screen.y0, screen.x1, screen.y0 + kTabBarHeight});
            home_view(f, ctx, {screen.x0, screen.y0 + kTabBarHeight, screen.x1, screen.y1});
        });
        // The online list's dialogs belong to the home screen, where their files are listed.
        online_dialogs_show(f, ctx);
        dialogs_pass(f, ctx);
        handle_home_shortcuts(f, ctx);
        show_popup_menus(f, ctx);
        last_layers();
        return;
    }
    // Document layout.
    const bool ui_hidden = tab->viewport.ui_hidden;
    const MainLayout layout = main_layout_rects(screen, ui_hidden, w.layers->collapsed, w.panels.panel_widths[0], w.panels.panel_widths[1]);
    panel("tab_bar", layout.tab_bar, tokens.tab_bar_bg, tokens.border, Side::none,
          [&](UiId) { show_tab_bar(f, ctx, layout.tab_bar); });
    if (layout.rail)
        panel("left_rail", *layout.rail, tokens.panel_bg, tokens.border, Side::right,
              [&](UiId id) { left_rail_body(f, ctx, id, *layout.rail); });
    if (layout.left)
        panel("left_panel", *layout.left, tokens.panel_bg, tokens.border, Side::right,
              [&](UiId id) { left_panel_body(f, ctx, id, *layout.left); });
    if (layout.right)
        panel("right_panel", *layout.right, tokens.panel_bg, tokens.border, Side::left,
              [&](UiId id) { right_panel_body(f, ctx, id, *layout.right); });
    panel("central_panel", layout.canvas, tokens.canvas_bg, tokens.border, Side::none,
          [&](UiId) { central_panel_body(f, ctx, layout.canvas, ui_hidden); });
    // The edges between the panels and the canvas; a finished drag is saved.
    const float area_x0 = layout.rail ? layout.rail->x1 : screen.x0;
    const std::vector<PanelEdge> edges =
        panel_edges(area_x0, screen.x1, layout.left.has_value(), layout.right.has_value(),
                    layout.left ? layout.left->width() : 0, layout.right ? layout.right->width() : 0);
    panel_edges_handle(f, ctx, edges, layout.tab_bar.y1, screen.y1);
    // The preview pane over the canvas; the live overlays come later; the compare window closes on Escape.
    if (w.present.preview) preview_pane_show(f, ctx, layout.canvas);
    if (w.dev->dev_compare && ui_consume_escape(ctx, ctx.current_window())) w.dev->dev_compare.reset();
    (void)branch_review_close_on_escape(f, ctx);
    live_pass(f, ctx);
    // Escape closes the topmost dialog before the shortcuts see it; then the dialogs.
    dialogs_pass(f, ctx);
    // The variable picker over the panels and dialogs, before the shortcuts can take its Escape.
    variable_picker(f, ctx, proto_picker_chosen);
    // The arrows step through the comments while the comment tool is active.
    comment_nav_keys(f, ctx);
    // The keyboard, once the panels, the canvas and the dialogs have taken what they use.
    handle_keyboard_shortcuts(f, ctx, focus_moved);
    show_popup_menus(f, ctx);
    show_style_picker_area(f, ctx);
    ui_color_popup_show(f, ctx, screen.x1, layout.right ? layout.right->width() : 0);
    // A text-style preview lives only while something asks for it every frame.
    if (!std::exchange(w.typography.text_preview_requested, false)) {
        shell_text_preview_end(f);
        if (DocTab* t = f.tab(); t && t->text_preview_base) engine_end_text_preview(*t);
    }
    // The toast and the focus ring over everything.
    last_layers();
    // A rename waiting for the keyboard focus needs the next frame at once.
    if (w.layers->rename.stage == RenameStage::WaitingForFocus && !ui_hidden && !w.layers->collapsed &&
        w.layers->tab == LeftTab::File)
        ui.repaint.now = true;
    // Whether the keyboard focus moved, for the next frame.
    const UiId focused = ui_focused_widget(ctx);
    w.focus.focus_moved = focused != 0 && focused != ui_a11y_focus_get(ctx);
}

}  // namespace zelto::shell
