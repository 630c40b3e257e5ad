// Present mode and the preview pane: the frame routine around the view, controllers and the outbox.
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/present/hosts.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "widgets/common.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "actions/open_link.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "comments/present.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/player/layout.hpp"
#include "player/widget_clicks.hpp"
#include "zelto/ui/present/view.hpp"
#include "zelto/ui/state/shell_host.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/widgets/run_progress.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {
namespace {

constexpr std::array<const char*, 17> kButtonNames{
    "Gamepad A",  "Gamepad B",    "Gamepad X",  "Gamepad Y",  "Gamepad LB",   "Gamepad RB",
    "Gamepad LT", "Gamepad RT",   "Gamepad View", "Gamepad Menu", "Gamepad LS", "Gamepad RS",
    "Gamepad Up", "Gamepad Down", "Gamepad Left", "Gamepad Right", "Gamepad Home"};

// A click's long plugin run: a small progress line at the foot of the player, with its Cancel.
void widget_run_line(UiContext& ctx, PresentState& s, UiRect screen) {
    const std::optional<PluginRunProgress> progress = present_widget_progress(s);
    if (!progress) return;
    constexpr float kWidth = 280, kPadding = 16;
    ImGui::SetNextWindowPos(ImVec2((screen.x0 + screen.x1) / 2, screen.y1 - 24), ImGuiCond_Always, ImVec2(0.5f, 1));
    ImGui::SetNextWindowSize(ImVec2(kWidth + 2 * kPadding, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kPadding, kPadding));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui_color_to_toolkit(ui_tokens(ctx).value_or(ui_tokens_light()).panel_bg));
    const bool shown = ImGui::Begin("##present_widget_run", nullptr,
                                    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    const bool cancel = shown && ui_run_progress(ctx, ui_id("present_widget_run"), progress->title,
                                                 progress->fuel_used, progress->fuel_budget, kWidth);
    ImGui::End();
    if (cancel) present_cancel_widget_clicks(s);
}

void ask_repaint(UiState& ui, const PresentViewResult& r) {
    if (r.repaint_after) ui_repaint_after_secs(ui.repaint, *r.repaint_after);
}

// Ends when this frame's input still holds an Escape press the view left alone.
bool escape_left(UiContext& ctx) {
    for (const UiEvent& e : ctx.current().events)
        if (e.kind == UiEventKind::key && e.pressed && !e.repeat && e.key == "Escape") return true;
    return false;
}

}  // namespace

bool present_poll_gamepad(ShellHost& host, PresentState& s, bool focused) {
    if (!s.uses_gamepad || !focused) return false;
    const std::uint32_t mask = host.gamepad_buttons();
    const std::uint32_t pressed = mask & ~s.gamepad_buttons;
    s.gamepad_buttons = mask;
    for (std::size_t bit = 0; bit < kButtonNames.size(); ++bit)
        if (pressed & (1u << bit)) s.queued_key_names.emplace_back(kButtonNames[bit]);
    return true;
}

std::optional<std::string> present_open_urls(PresentState& s, ShellHost& host) {
    std::optional<std::string> status;
    std::vector<std::string> urls = std::exchange(s.urls_to_open, {});
    for (const std::string& url : urls) {
        if (auto refused = shell_link_refused_scheme(url)) {
            status = ui_tr_fmt("This link can't be opened from a prototype: {scheme}", {{"scheme", *refused}});
            continue;
        }
        host.open_url(url);
    }
    return status;
}

void present_drain_outbox(UiState& ui, PresentState& s) {
    if (ui.host)
        if (auto status = present_open_urls(s, *ui.host)) set_status(ui, std::move(*status));
    if (auto error = present_run_widget_clicks(s, ui.engine)) set_status(ui, std::move(*error));
    if (present_widget_running(s)) ui.repaint.now = true;
}

void present_mode_show(WindowFrame wf, UiContext& ctx, UiRect screen) {
    UiState& ui = wf.app;
    WindowUi& w = wf.win;
    std::unique_ptr<PresentState> player = std::move(w.present.presentation);
    if (!player) return;
    const double now = ui_input_time(ctx);
    if (const DocTab* tab = wf.tab(); tab && tab->document) present_sync_document(*player, tab->document, now);
    if (ui.host && present_poll_gamepad(*ui.host, *player, ui_window_focused(ctx))) ui_repaint_after_secs(ui.repaint, 1.0 / 30);
    const bool busy = ui_focused_widget(ctx) != 0;
    std::uint8_t action = kPresentNothing;
    if (!busy && ui_consume_key_shift(ctx, true, "C", ctx.current_window())) action = kPresentToggleComments;

    // The Inspect side panel takes the window's right edge; the prototype plays in the rest.
    if (player->inspect && player->live_document) {
        present_inspect_panel(ui, ctx, {std::max(screen.x0, screen.x1 - kPresentInspectWidth), screen.y0, screen.x1, screen.y1},
                              *player->live_document, player->inspected_layer);
        screen.x1 = std::max(screen.x0, screen.x1 - kPresentInspectWidth);
    }
    ImGui::SetNextWindowPos(ImVec2(screen.x0, screen.y0));
    ImGui::SetNextWindowSize(ImVec2(screen.width(), screen.height()));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::Begin("present_mode", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar(3);
    const PresentViewResult r = present_view(*player, ctx, screen, now, PresentViewOptions{40, 32, 0, false, !busy});
    if (r.action != kPresentNothing) action = r.action;
    ask_repaint(ui, r);
    if (!busy && ui_consume_key_shift(ctx, false, "C", ctx.current_window())) action = kPresentToggleComments;
    if (!busy && ui_consume_key_shift(ctx, false, "F", ctx.current_window())) {
        (void)shell_run_command(wf, "view.fullscreen", Json{{"on", !ui_window_fullscreen(ctx)}});
    }
    if (action == kPresentToggleComments) player->comments_shown = !player->comments_shown;
    if (action == kPresentToggleInspect) player->inspect = !player->inspect;
    if (player->comments_shown && player->frame_placement) {
        const PresentFramePlacement& fp = *player->frame_placement;
        const UiRect visible{fp.visible.x0, fp.visible.y0, fp.visible.x1, fp.visible.y1};
        present_comment_pins(wf, ctx, fp.frame,
                             PresentFrameMapping{fp.page_x, fp.page_y, UiVec2{fp.screen_x, fp.screen_y}, fp.scale}, visible);
    }
    ImGui::End();
    widget_run_line(ctx, *player, screen);
    present_drain_outbox(ui, *player);
    w.present.present_options.device_frame = player->device_frame;
    w.present.present_options.comments = player->comments_shown;
    w.present.present_options.hotspot_hints = player->hotspot_hints;
    w.present.present_options.inspect = player->inspect;
    w.present.present_options.scale = static_cast<PresentScale>(player->scale_mode);
    if (action == kPresentMakeFixed || action == kPresentMakeResponsive)
        (void)shell_run_command(wf, "proto.settings", Json{{"responsive", action == kPresentMakeResponsive}});
    if (action == kPresentClose || escape_left(ctx)) {
        ui.repaint.now = true;
        return;
    }
    if (!w.present.presentation) w.present.presentation = std::move(player);
}

void preview_pane_show(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    WindowUi& w = wf.win;
    std::unique_ptr<PreviewPane> pane = std::move(w.present.preview);
    if (!pane) return;
    const DocTab* tab = wf.tab();
    if (!tab || !tab->document || tab->id != pane->doc_key) return;  // another document: the pane closes
    const double now = ui_input_time(ctx);
    std::optional<NodeId> followed;
    if (!tab->selection.empty()) followed = doc_top_frame_of(*tab->document, tab->selection.front());
    present_sync_document(pane->player, tab->document, now);
    if (followed && pane->followed != followed) {
        pane->followed = followed;
        if (*followed != pane->player.current_frame) present_restart(pane->player, *followed, now);
    }
    const UiId focused = ui_focused_widget(ctx);
    const bool keys = !tab->text_edit && (focused == 0 || focused == ui_a11y_focus_get(ctx));
    if (ui.host && present_poll_gamepad(*ui.host, pane->player, ui_window_focused(ctx)))
        ui_repaint_after_secs(ui.repaint, 1.0 / 30);
    const float rounding = ImGui::GetStyle().WindowRounding;
    ImGui::SetNextWindowPos(ImVec2(canvas.x1 - 336, canvas.y0 + 16), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320, 600), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSizeConstraints(ImVec2(220, 260), ImVec2(FLT_MAX, FLT_MAX));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, widget::col(widget::tokens(ctx).panel_bg));
    const std::string title = std::string(ui_tr_text("Prototype preview")) + "###proto_preview_pane";
    ImGui::Begin(title.c_str(), nullptr,
                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar |
                     ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    // Keep the pane inside the window.
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImVec2 pos = ImGui::GetWindowPos();
    const ImVec2 wsize = ImGui::GetWindowSize();
    const ImVec2 kept(std::clamp(pos.x, 0.0f, std::max(0.0f, size.x - wsize.x)), std::clamp(pos.y, 0.0f, std::max(0.0f, size.y - wsize.y)));
    if (kept.x != pos.x || kept.y != pos.y) ImGui::SetWindowPos(kept), pos = kept;
    const UiRect rect{pos.x, pos.y, pos.x + wsize.x, pos.y + wsize.y};
    const PresentViewResult r = present_view(pane->player, ctx, rect, now,
                                             PresentViewOptions{36, 12, static_cast<std::uint8_t>(rounding), true, keys});
    ImGui::End();
    ask_repaint(ui, r);
    present_drain_outbox(ui, pane->player);
    if (r.action == kPresentClose) {
        ui.repaint.now = true;
        return;
    }
    const NodeId at = pane->player.current_frame;
    if (!w.present.preview) w.present.preview = std::move(pane);
    if (r.action == kPresentOpenPresent) (void)shell_run_command(wf, "proto.present", Json{{"start", at}});
}

}  // namespace zelto::shell
