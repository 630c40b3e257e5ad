// The right panel's header rows and the body below them.
#include "zelto/ui/panels/right/header.hpp"

#include <imgui.h>

#include <cmath>

#include "widgets/common.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/comments/panel.hpp"
#include "menus/header_menus.hpp"
#include "zelto/ui/panels/right/design/design_tab.hpp"
#include "zelto/ui/panels/right/inspect/inspect.hpp"
#include "zelto/ui/panels/right/design/field_edit.hpp"
#include "panels/right/share.hpp"
#include "zelto/ui/panels/right/prototype/panel.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "live/people.hpp"
#include "state/panel_widths.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/state.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/ui/state/window_tab.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Three points around `c`, in a box 12 wide and 14 high that reaches further right (7) than left
// (5).
void stroke_triangle(UiVec2 c, UiColor colour) {
    const ImVec2 pts[3] = {ImVec2(c.x - 5, c.y - 7), ImVec2(c.x + 7, c.y), ImVec2(c.x - 5, c.y + 7)};
    painter()->AddPolyline(pts, 3, col(colour), ImDrawFlags_Closed, 1.4f);
}

// `label` holds the translation key; the text is looked up when the tab is drawn.
struct TabEntry {
    RightTab tab;
    std::string_view label;
};

}  // namespace

// The comment tool wins over any tab. The frame tool replaces only the Design body: with Prototype
// or Inspect selected, that tab's body stays.
RightBody right_body_kind(ToolKind tool, RightTab tab) {
    if (tool == tool_kind::Comment) return RightBody::Comments;
    switch (tab) {
        case RightTab::Prototype: return RightBody::Prototype;
        case RightTab::Inspect: return RightBody::Inspect;
        case RightTab::Design: break;
    }
    return tool == tool_kind::Frame ? RightBody::FramePresets : RightBody::Design;
}

std::string right_header_zoom_text(std::optional<double> zoom) {
    // Checked before the cast below, since converting a double that long long cannot hold is
    // undefined. No zoom, a non-finite one or a huge one reads "100%"; 0.3333 reads "33%".
    if (!zoom || !std::isfinite(*zoom * 100) || std::abs(*zoom * 100) > 1e15) return "100%";
    return fmt::format("{}%", static_cast<long long>(std::round(*zoom * 100)));
}

// Leaves 12 pixels on each side of the label, with a floor of 56: a label of 40 gives 64, one of
// 30 gives 56 instead of 54.
float right_header_share_width(float label_width) { return std::max(label_width + 24, 56.0f); }

std::string right_header_present_text() {
    const auto sc = engine_action_shortcut("proto.present", ui_shortcut_style() == ShortcutStyle::word);
    std::string out(ui_tr_text("Present"));
    out += "  ";
    if (sc) out += format_shortcut(*sc, ui_shortcut_style() == ShortcutStyle::word);
    return out;
}

void header_text_semibold(UiContext& ctx, UiVec2 at, std::string_view s, float size, UiColor c) {
    if (s.empty()) return;
    // The end pointer is passed because a string_view need not end in a zero byte.
    painter()->AddText(ui_font_or_current(ctx, "semibold"), size, iv(at), col(c), s.data(), s.data() + s.size());
}

// Must use the same font lookup as header_text_semibold, or centred labels and tab widths would
// drift from the drawn text. The huge maximum width and the zero wrap width measure the text as
// one uncut line.
float header_text_semibold_width(UiContext& ctx, std::string_view s, float size) {
    return ui_font_or_current(ctx, "semibold")->CalcTextSizeA(size, 1e9f, 0, s.data(), s.data() + s.size()).x;
}

// Places everything by explicit rectangles. The first row is built from the right edge leftwards,
// so a longer translation of "Share" pushes the play control left and leaves less room for the
// people group.
void right_panel_header(WindowFrame wf, UiContext& ctx, UiRect panel) {
    const Tokens t = widget::tokens(ctx);
    const float W = panel.width();
    // First row.
    const UiRect R{panel.x0, panel.y0, panel.x0 + W, panel.y0 + kRightHeaderRow1};
    const float cy = (R.y0 + R.y1) / 2;
    const float right = R.x1 - 14;
    // Share.
    const std::string_view share_label = ui_tr_text("Share");
    const float w = right_header_share_width(header_text_semibold_width(ctx, share_label, 11.5f));
    const UiRect S{right - w, cy - 16, right, cy + 16};
    UiResult share = interact(ctx, child_id("share"), S, Sense{true, false, true});
    ui_hover_text_labelled(ctx, share, ui_tr_text("Share: live session, export"));
    fill(S, share.hovered ? t.accent_hover : kShareBlue, 6);
    const float sw = header_text_semibold_width(ctx, share_label, 11.5f);
    header_text_semibold(ctx, {(S.x0 + S.x1 - sw) / 2, cy - 11.5f / 2 - 1}, share_label, 11.5f, kWhite);
    if (ui_popup_below(ctx, share, 300)) {
        share_menu(wf, ctx);
        ui_popup_end(ctx);
    }
    // Play: the left part presents, the right part opens the menu.
    const float L = S.x0;
    // With L at 222 the control spans 172 to 214: play takes 172 to 198 and the menu part 198 to
    // 214. The two hit areas meet without overlapping, so a click belongs to one of them.
    const UiRect control{L - 50, cy - 14, L - 8, cy + 14};
    UiResult play = interact(ctx, child_id("play"), {L - 50, cy - 14, L - 24, cy + 14}, Sense{true, false, true});
    ui_hover_text_labelled(ctx, play, right_header_present_text());
    UiResult play_menu_part =
        interact(ctx, child_id("play_menu"), {L - 24, cy - 14, L - 8, cy + 14}, Sense{true, false, true});
    ui_hover_text_labelled(ctx, play_menu_part, ui_tr_text("Present or preview"));
    // Hovering either part lights the whole control, which makes the two read as one button.
    if (play.hovered || play_menu_part.hovered) fill(control, t.hover_bg, 5);
    const float ccx = (control.x0 + control.x1) / 2;
    stroke_triangle({ccx - 7, cy}, t.icon);
    icon(square_at(ccx + 12, cy, 10), Icon::Chevron, t.icon_secondary);
    // People of the live session.
    live_people_group(wf, ctx, UiRect{R.x0 + 12, R.y0, L - 56, R.y1});
    if (play.clicked) (void)shell_run_command(wf, "proto.present", Json::object());
    if (ui_popup_below(ctx, play_menu_part, 200)) {
        play_menu(wf, ctx);
        ui_popup_end(ctx);
    }

    // Second row, below the first with the panel's item spacing.
    const float gap = ImGui::GetStyle().ItemSpacing.y;
    const UiRect T{panel.x0, R.y1 + gap, panel.x1, R.y1 + gap + kRightHeaderRow2};
    const float tcy = (T.y0 + T.y1) / 2;
    painter()->AddLine(ImVec2(T.x0, T.y0 + 0.5f), ImVec2(T.x1, T.y0 + 0.5f), col(t.border), 1);
    float x = T.x0 + 8;
    // Inspect has no entry here, so neither tab is lit while it is the selected one.
    for (const TabEntry& e : {TabEntry{RightTab::Design, ui_tr_key("Design")},
                              TabEntry{RightTab::Prototype, ui_tr_key("Prototype")}}) {
        const std::string_view label = ui_tr_text(e.label);
        const float tw = header_text_semibold_width(ctx, label, 11);
        // The width follows the translated label, with 8 pixels on each side; the next tab starts
        // 2 pixels further on.
        const UiRect tab{x, tcy - 12, x + tw + 16, tcy + 12};
        UiResult r = interact(ctx, child_id("rtab", 0, label), tab, Sense{true, false, true});
        // Read before the click below is applied, so a newly clicked tab is lit from the next
        // frame although its body already shows in this one.
        const bool selected = wf.win.panels.right_tab == e.tab;
        if (r.has_focus && !label.empty()) ui_a11y_focus_label(ctx, label);
        ui_a11y_tab(ctx, r.id, tab, label, selected);
        if (selected) fill(tab, t.hover_bg, 5);
        header_text_semibold(ctx, {x + 8, tcy - 11.0f / 2 - 1}, label, 11, selected ? t.text : t.text_secondary);
        // The body of this very frame follows the new tab.
        if (r.clicked) wf.win.panels.right_tab = e.tab;
        x = tab.x1 + 2;
    }
    // Zoom control.
    const UiRect Z{T.x1 - 64, tcy - 12, T.x1 - 8, tcy + 12};
    UiResult zoom = interact(ctx, child_id("zoommenu"), Z, Sense{true, false, true});
    const DocTab* tab = wf.tab();
    // Without an open document tab there is no zoom to read, and the text falls back to "100%".
    const std::string zoom_text = right_header_zoom_text(tab ? std::optional(tab->viewport.zoom) : std::nullopt);
    ui_a11y_combo_box(ctx, zoom.id, Z, ui_tr_text("Zoom"), zoom_text, ui_popup_is_open(ctx, ui_popup_id(zoom)));
    if (zoom.hovered) fill(Z, t.hover_bg, 5);
    text_mid(Z, Z.x0 + 6, zoom_text, 11, t.text);
    icon(square_at(Z.x1 - 9, tcy, 10), Icon::Chevron, t.icon_secondary);
    if (ui_popup_below(ctx, zoom, 200)) {
        zoom_menu(wf, ctx);
        ui_popup_end(ctx);
    }
    painter()->AddLine(ImVec2(T.x0, T.y1 - 0.5f), ImVec2(T.x1, T.y1 - 0.5f), col(t.border), 1);

    // Body in its own scroll area.
    const float top = T.y1 + gap;
    // A panel too short for a body stops here. ImGui reads a zero or negative child height as "use
    // the remaining space", so such a size must not reach BeginChild.
    if (top >= panel.y1) return;
    ImGui::SetCursorScreenPos(ImVec2(panel.x0, top));
    // EndChild is called whatever BeginChild returns, as ImGui requires; the return value only
    // decides whether the body is worth drawing.
    if (ImGui::BeginChild("right_body", ImVec2(W, panel.y1 - top), false)) right_panel_body(wf, ctx);
    ImGui::EndChild();
}

void right_panel_body(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    // No vertical spacing inside the body, so the panels' rows touch unless they add their own
    // gap. The matching pop comes after the switch, so no case may return early.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 0));
    const RightBody kind = right_body_kind(ui.engine.tools().active, wf.win.panels.right_tab);
    switch (kind) {
        case RightBody::Comments: {
            // The sidebar takes a rectangle in screen coordinates, so it is handed all the room
            // left in the scroll area.
            const ImVec2 at = ImGui::GetCursorScreenPos(), room = ImGui::GetContentRegionAvail();
            comments_sidebar(wf, ctx, UiRect{at.x, at.y, at.x + room.x, at.y + room.y});
            break;
        }
        case RightBody::FramePresets: frame_presets_panel(wf, ctx); break;
        case RightBody::Design: design_tab_body(wf, ctx); break;
        case RightBody::Prototype: proto_panel_body(wf, ctx); break;
        case RightBody::Inspect: inspect_tab(wf, ctx); break;
    }
    // Blank space at the end lets the last rows scroll clear of the bottom edge.
    ImGui::Dummy(ImVec2(0, 80));
    if (kind != RightBody::Comments) {
        const UiRect visible = ui_toolkit_window_inner();
        // Moves the scroll by the distance from the visible top to the target's top: scroll 100,
        // visible top 200 and target top 350 give 250. It has to run inside the child window,
        // whose scroll position it reads and sets.
        if (auto target = a11y_scroll_to_remembered(ctx, wf.extra.regions_known, visible))
            ImGui::SetScrollY(ImGui::GetScrollY() + (target->y0 - visible.y0));
    }
    ImGui::PopStyleVar();
    // A drag whose last step never came (the field went away under it) still ends as one step.
    ui_panel_gesture_watchdog(wf, ImGui::IsAnyMouseDown());
}

}  // namespace zelto::shell
