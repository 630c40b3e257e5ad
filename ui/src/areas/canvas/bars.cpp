/*
 * Draws three toolbars for special states of the canvas and turns their clicks into commands. Each
 * show function measures its text first, asks toolbar_frame for a bar of that width, then places
 * its parts from left to right with a running x. No state is kept here: the active tool, the
 * vector session and the builder's mode are read from the engine in each frame and changed through
 * run. The widths passed to toolbar_frame are sums of the same offsets used for drawing, so a part
 * that is added or moved needs both changed. The two editing bars end in the shared "Done" button.
 */
#include "canvas/bars.hpp"

#include <imgui.h>

#include "zelto/base/json.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/i18n/fonts.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "canvas/toolbar.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/ui_engine.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

// Buttons are placed 36 apart, which leaves a gap of 4 between them.
constexpr float kButton = 32;
// Compared with the block reason character by character, in English and before translation. If the
// two texts drift apart, the bar falls back to "View only".
constexpr std::string_view kPublishing =
    "The file is being published: you can edit it again once it is on the server";

// The text is passed with its end pointer because a string_view need not end in a zero. The wrap
// width of 0 keeps it on one line.
float width_of(ImFont* font, float size, std::string_view text) {
    return font->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size()).x;
}
void text_at(ImFont* font, float size, ImVec2 pos, UiColor c, std::string_view text) {
    ImGui::GetWindowDrawList()->AddText(font, size, pos, ui_color_to_toolkit(c), text.data(), text.data() + text.size());
}
void separator(UiColor c, float x, float cy) {
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, cy - 14), ImVec2(x, cy + 14), ui_color_to_toolkit(c), 1);
}
std::string shortcut_text(std::string_view keys) {
    return format_shortcut(keys, ui_shortcut_style() == ShortcutStyle::word);
}
std::string with_shortcut(std::string_view label, std::string_view keys) {
    return std::string(label) + "  " + shortcut_text(keys);
}
// An empty key sends an empty object, for commands that take no argument. The result is dropped,
// so a caller can't tell whether the command succeeded.
void run(WindowFrame wf, std::string_view id, std::string_view key, std::string_view value) {
    Json args = Json::object();
    if (!key.empty()) args[std::string(key)] = std::string(value);
    (void)shell_run_command(wf, id, args);
}
Tokens tokens_now(UiContext& ctx) { return ui_tokens(ctx).value_or(ui_tokens_light()); }

}  // namespace

bool vector_tool_selected(std::uint8_t button, std::uint8_t current, bool command_held) {
    // 0 is Move's place in kVectorTools, as kVectorToolBend is Bend's, so reordering that table
    // means changing both. With Move current and command held, button 2 is lit and button 0 is
    // not; with Pen current, command changes nothing.
    const bool bend_held = current == 0 && command_held;
    if (button == kVectorToolBend) return current == kVectorToolBend || bend_held;
    return button == current && !bend_held;
}

std::string_view view_only_label(std::string_view reason) {
    return reason == kPublishing ? ui_tr_text("Publishing…") : ui_tr_text("View only");
}

std::string shape_builder_hint(bool has_regions, bool remove_mode, std::string_view alt_key) {
    // Without regions there is nothing to merge or remove, so the prompt wins over the mode.
    // Otherwise the hint names the click's effect and the opposite one that Alt gives.
    if (!has_regions) return std::string(ui_tr_text("Select overlapping shapes"));
    return remove_mode ? ui_tr_fmt("Click or drag to remove · {alt} merges", {{"alt", std::string(alt_key)}})
                       : ui_tr_fmt("Click or drag to merge · {alt} removes", {{"alt", std::string(alt_key)}});
}

bool toolbar_done_button(UiContext& ctx, UiColor separator_colour, UiColor hover_fill, float x, float cy,
                         std::string_view tooltip) {
    separator(separator_colour, x + 2, cy);
    const UiRect r{x + 12, cy - 14, x + 68, cy + 14};
    ImGui::SetCursorScreenPos(ImVec2(r.x0, r.y0));
    // The button only senses the pointer; the pill is painted afterwards, so its fill can follow
    // the hover of the same frame. The hover test and the item id both refer to the last item, so
    // they must be read before another one is added.
    const bool clicked = ImGui::InvisibleButton("tool_done", ImVec2(r.width(), r.height()));
    const bool hovered = ImGui::IsItemHovered();
    const UiId id = ui_toolkit_item_id();
    UiWidget w;
    w.id = id;
    w.rect = r;
    w.click = true;
    w.focusable = true;
    ui_widget_add(ctx, w);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(r.x0, r.y0), ImVec2(r.x1, r.y1), ui_color_to_toolkit(hovered ? hover_fill : kAccent), 6);
    const std::string_view done = ui_tr_text("Done");
    ImFont* f = ui_font_or_current(ctx, "semibold");
    const float tw = width_of(f, 11.5f, done);
    text_at(f, 11.5f, ImVec2((r.x0 + r.x1 - tw) / 2, cy - 11.5f * 0.6f), UiColor{255, 255, 255, 255}, done);
    // The precision gives the length, as the tooltip need not end in a zero, and a percent sign in
    // it is not taken as a format.
    if (hovered && !tooltip.empty()) ImGui::SetTooltip("%.*s", static_cast<int>(tooltip.size()), tooltip.data());
    ui_a11y_button(ctx, id, r, done);
    return clicked;
}

void show_view_only_bar(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    const std::string reason = tab ? live_edit_block_reason_for_tab(ui_engine(ui).live_state(), tab->id).value_or("") : "";
    const ToolKind current = ui_engine(ui).tools().active;
    // Any tool but Move and Hand is put back to Move, as these two are all this bar offers. The
    // test keeps the command from being sent again in each frame once one of them is active.
    if (current != tool_kind::Move && current != tool_kind::Hand) run(wf, "tool.set", "tool", "move");
    const Tokens t = tokens_now(ctx);
    const std::string_view label = view_only_label(reason);
    ImFont* f = ui_font_or_current(ctx, "semibold");
    const float lw = width_of(f, 11.5f, label);
    // From the bar's left edge: 8 of margin, two buttons up to 76, then the label area from 88 to
    // 132 plus the text's width. The total of 144 plus that width leaves 12 at the right.
    const UiRect bar = toolbar_frame(wf, canvas, lw + 32 + 12 + 92 + 8, t.panel_bg, t.border);
    const float cy = (bar.y0 + bar.y1) / 2;
    float x = bar.x0 + 8;
    for (ToolKind tool : {tool_kind::Move, tool_kind::Hand}) {
        ImGui::PushID("tool");
        const std::string id(tool_name(tool));
        const bool clicked = toolbar_tool_button(ctx, id.c_str(), {x, cy - kButton / 2, x + kButton, cy + kButton / 2},
                                                 tool == tool_kind::Move ? Icon::Move : Icon::Hand,
                                                 ui_engine(ui).tools().active == tool, toolbar_tool_tooltip(tool));
        ImGui::PopID();
        if (clicked) run(wf, "tool.set", "tool", tool_name(tool));
        x += 36;
    }
    // Takes back the gap that the loop added after its last button.
    x -= 4;
    separator(t.border, x + 2, cy);
    const UiRect hover{x + 12, cy - 13, x + 12 + lw + 44, cy + 13};
    ImGui::SetCursorScreenPos(ImVec2(hover.x0, hover.y0));
    // Gives the label an item of its own, so that it can show the reason on hover and be reported
    // as a status. Its click is ignored.
    ImGui::InvisibleButton("view_only", ImVec2(hover.width(), hover.height()));
    if (ImGui::IsItemHovered() && !reason.empty()) ImGui::SetTooltip("%s", reason.c_str());
    ui_a11y_status(ctx, ui_toolkit_item_id(), hover, label, reason);
    ui_icon_paint_in_rect(ImGui::GetWindowDrawList(), ImGui::GetIO().DisplayFramebufferScale.x,
                          {hover.x0 + 12, cy - 7, hover.x0 + 26, cy + 7}, Icon::Eye, t.icon_secondary);
    text_at(f, 11.5f, ImVec2(hover.x0 + 32, cy - 11.5f * 0.6f), t.text, label);
}

void show_vector_edit_bar(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    const DocTab* tab = wf.tab();
    if (!tab || !tab->vector_edit) return;
    const Tokens t = tokens_now(ctx);
    // The width is fixed for eight tools: 8 of margin and 8 times 36 reach 296, the pill runs from
    // 304 to 360, and 12 are left. Another tool in the table needs 36 more.
    const UiRect bar = toolbar_frame(wf, canvas, 372, t.panel_bg, t.border);
    const float cy = (bar.y0 + bar.y1) / 2;
    // Copied before the loop, so a click on one button doesn't change which of the later ones
    // shows selected in this frame.
    const std::uint8_t current = tab->vector_edit->tool;
    const bool command = ctx.current().held.command;
    float x = bar.x0 + 8;
    for (std::uint8_t i = 0; i < kVectorTools.size(); ++i) {
        const VectorToolInfo& v = kVectorTools[i];
        const std::string tooltip =
            i == kVectorToolBend
                ? ui_tr_fmt("{tool}  hold {key}", {{"tool", std::string(ui_tr_text("Bend"))}, {"key", shortcut_text("Cmd")}})
                : with_shortcut(ui_tr_text(v.label), v.shortcut);
        ImGui::PushID("vtool");
        const std::string id(v.value);
        const bool clicked = toolbar_tool_button(ctx, id.c_str(), {x, cy - kButton / 2, x + kButton, cy + kButton / 2},
                                                 v.icon, vector_tool_selected(i, current, command), tooltip);
        ImGui::PopID();
        if (clicked) run(wf, "vector.edit.tool", "tool", v.value);
        x += 36;
    }
    if (toolbar_done_button(ctx, t.border, t.accent_hover, x - 4, cy,
                            std::string(ui_tr_text("Done editing")) + "  " + shortcut_text("Escape")))
        run(wf, "vector.edit.end", "", "");
}

void show_shape_builder_bar(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    const ToolState& tools = ui_engine(ui).tools();
    // The regions are refreshed by the tools for the current selection; an empty result shows the prompt.
    const bool has_regions = tab && !tab->selection.empty() && tools.region_cache && !tools.region_cache->regions.empty();
    const std::string hint = shape_builder_hint(has_regions, tools.builder_remove, shortcut_text("Alt"));
    const Tokens t = tokens_now(ctx);
    ImFont* font = ImGui::GetFont();
    const float hw = width_of(font, 12, hint);
    // The hint starts at 88 and the pill 12 after its end. For a hint 200 wide the pill runs from
    // 300 to 356 in a bar of 380.
    const UiRect bar = toolbar_frame(wf, canvas, hw + 92 + 12 + 12 + 56 + 8, t.panel_bg, t.border);
    const float cy = (bar.y0 + bar.y1) / 2;
    float x = bar.x0 + 8;
    const std::array<std::pair<std::string_view, bool>, 2> modes{{{"merge", false}, {"remove", true}}};
    for (auto [value, remove] : modes) {
        ImGui::PushID("sbmode");
        const std::string id(value);
        const bool clicked = toolbar_tool_button(
            ctx, id.c_str(), {x, cy - kButton / 2, x + kButton, cy + kButton / 2},
            remove ? Icon::ShapeBuilderRemove : Icon::ShapeBuilder, tools.builder_remove == remove,
            remove ? ui_tr_text("Remove regions") : ui_tr_text("Merge regions"));
        ImGui::PopID();
        if (clicked) run(wf, "shapeBuilder.mode", "mode", value);
        x += 36;
    }
    x -= 4;
    separator(t.border, x + 2, cy);
    text_at(font, 12, ImVec2(x + 12, cy - 12 * 0.6f), t.text_secondary, hint);
    if (toolbar_done_button(ctx, t.border, t.accent_hover, x + 12 + hw, cy,
                            std::string(ui_tr_text("Done")) + "  " + shortcut_text("Enter")))
        run(wf, "tool.set", "tool", "move");
}

}  // namespace zelto::shell
