/*
 * Draws the floating bar at the bottom of the canvas in immediate mode, rebuilding its buttons,
 * menus and accessibility nodes each frame. One of four bars is picked from the tab and tool
 * state; the main bar lays out tool groups, two panel buttons and the mode switch from left to
 * right. Tool changes go out as shell commands, while panel tabs and the open menu are written
 * straight into the window state. The group whose menu is open is noted during layout and its
 * flyout is drawn last, above the bar.
 */
#include "canvas/toolbar.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/keyboard/a11y_nav.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/theme/tokens.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "canvas/bars.hpp"
#include "menus/header_menus.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "widgets/toolbar_button.hpp"
#include "zelto/ui/state/state.hpp"
#include "canvas/overlay_area.hpp"
#include "widgets/common.hpp"
#include "host/toolkit_state.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "a11y/role.hpp"
#include "zelto/ui/state/window_frame.hpp"

namespace zelto::shell {

namespace {

namespace tk = tool_kind;

// The order within a group is the row order of its flyout, and the first entry is what its button
// shows while no tool of the group is active or remembered.
constexpr std::array<ToolKind, 3> kMoveTools = {tk::Move, tk::Hand, tk::Scale};
constexpr std::array<ToolKind, 3> kFrameTools = {tk::Frame, tk::Section, tk::Slice};
constexpr std::array<ToolKind, 6> kShapeTools = {tk::Rectangle, tk::Line, tk::Arrow, tk::Ellipse, tk::Polygon, tk::Star};
constexpr std::array<ToolKind, 3> kPenTools = {tk::Pen, tk::Pencil, tk::ShapeBuilder};
constexpr std::array<ToolKind, 1> kTextTools = {tk::Text};
constexpr std::array<ToolKind, 1> kCommentTools = {tk::Comment};

// The key names the group in three places: the widget ids, the open flyout and the remembered
// tool. Two groups must therefore not share one. Labels are stored as translation keys and
// translated when drawn.
const std::array<ToolGroup, 6> kGroups = {{
    {"move", ui_tr_key("Move tools"), kMoveTools},
    {"frame", ui_tr_key("Frame tools"), kFrameTools},
    {"shape", ui_tr_key("Shape tools"), kShapeTools},
    {"pen", ui_tr_key("Drawing tools"), kPenTools},
    {"text", ui_tr_key("Text"), kTextTools},
    {"comment", ui_tr_key("Comment"), kCommentTools},
}};

// The tool labels as the toolbar shows them, looked up at the point of display.
constexpr std::array<std::string_view, 18> kToolLabels = {
    ui_tr_key("Move"),    ui_tr_key("Scale"),   ui_tr_key("Hand tool"), ui_tr_key("Frame"),
    ui_tr_key("Section"), ui_tr_key("Slice"),   ui_tr_key("Rectangle"), ui_tr_key("Line"),
    ui_tr_key("Arrow"),   ui_tr_key("Ellipse"), ui_tr_key("Polygon"),   ui_tr_key("Star"),
    ui_tr_key("Pen"),     ui_tr_key("Pencil"),  ui_tr_key("Text"),      ui_tr_key("Comment"),
    ui_tr_key("Pick color"), ui_tr_key("Shape builder"),
};

constexpr float kButton = 32, kOpener = 10, kGap = 4, kInset = 7, kAccentRadius = 5, kFlyoutRadius = 13;

ImVec2 v2(float x, float y) { return ImVec2(x, y); }
ImU32 col(UiColor c) { return ui_color_to_toolkit(c); }
// Framebuffer pixels per point, which the icon painter takes. A display scale of zero gives 1.
float ppp() { return ImGui::GetIO().DisplayFramebufferScale.x > 0 ? ImGui::GetIO().DisplayFramebufferScale.x : 1; }

// Falls back to the light theme's tokens when the context has none.
Tokens tokens_now(UiContext& ctx) { return ui_tokens(ctx).value_or(ui_tokens_light()); }

UiRect inset(UiRect r, float d) { return {r.x0 + d, r.y0 + d, r.x1 - d, r.y1 - d}; }

// An invisible button at a screen rectangle, recorded as a focusable widget of the frame.
struct Hit {
    UiId id = 0;
    bool hovered = false;
    bool clicked = false;
    bool keyboard = false;  // Enter while it holds the keyboard focus
};
// Draws nothing itself: callers paint over the rectangle and treat clicked or keyboard as
// activation. The rectangle is also added to the frame's widgets on the current layer, so a
// popup's layer has to be pushed before its buttons are made.
Hit hit_button(UiContext& ctx, const char* id, UiRect r) {
    ImGui::SetCursorScreenPos(v2(r.x0, r.y0));
    Hit h;
    h.clicked = ImGui::InvisibleButton(id, v2(r.width(), r.height()));
    // The id and the hover state belong to the item just submitted, so no other item may come
    // between the button and these reads.
    h.id = ui_toolkit_item_id();
    h.hovered = ImGui::IsItemHovered();
    h.keyboard = ui_has_focus_id(ctx, h.id) && ui_enter_pressed(ctx);
    UiWidget w;
    w.id = h.id;
    w.layer = ui_current_layer(ctx);
    w.rect = r;
    w.click = true;
    w.focusable = true;
    ui_widget_add(ctx, w);
    return h;
}

// The text is passed with its length and a fixed format, since a string view need not end in a
// null and a percent sign in a label must not be read as a format.
void hover_text(const Hit& h, std::string_view text) {
    if (h.hovered && !text.empty()) ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

void text_at(ImDrawList* draw, ImVec2 pos, float size, UiColor color, std::string_view text) {
    draw->AddText(ImGui::GetFont(), size, pos, col(color), text.data(), text.data() + text.size());
}

// The huge maximum width and the zero wrap width measure the text as one unwrapped line.
float text_width(float size, std::string_view text) {
    ImFont* f = ImGui::GetFont();
    return f->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size()).x;
}

// Two spaces part label and shortcut, as in "Resources  Shift+I" if the formatter leaves the
// shortcut unchanged; an absent or empty shortcut leaves the label alone.
std::string label_with_shortcut(std::string_view label, std::optional<std::string_view> shortcut) {
    std::string out(label);
    if (shortcut && !shortcut->empty()) out += "  " + format_shortcut(*shortcut, ui_shortcut_style() == ShortcutStyle::word);
    return out;
}

void run_tool_set(WindowFrame wf, ToolKind tool) {
    Json args = Json::object();
    args["tool"] = std::string(tool_name(tool));
    (void)shell_run_command(wf, "tool.set", args);
}

// A button that opens a menu; its label is the control channel's focused label while it has focus.
void menu_button_describe(UiContext& ctx, UiId id, UiRect r, std::string_view label, bool open) {
    if (!label.empty() && ui_has_focus_id(ctx, id)) ui_a11y_focus_label(ctx, label);
    ui_a11y_menu_button(ctx, id, r, label, open);
}

// The flyout's window over `area` on its own layer; the keyboard follows into it from its opener.
void show_flyout(WindowFrame wf, UiContext& ctx, const Tokens& t, const ToolGroup& g, float left, UiRect bar) {
    UiState& ui = wf.app;
    // Eight points of padding above and below plus 32 per row: three tools give 112, six give 208.
    // The rows in toolbar_flyout_show use the same padding and step, so the two must change
    // together. The window grows upwards from 8 points above the bar.
    const float height = 16 + kButton * static_cast<float>(g.tools.size());
    const UiRect area{left, bar.y0 - 8 - height, left + 220, bar.y0 - 8};
    ImGui::SetNextWindowPos(v2(area.x0, area.y0));
    ImGui::SetNextWindowSize(v2(area.width(), area.height()));
    // Begin takes the padding, border and background, so they are popped right after it and do not
    // reach what is drawn inside. The background is transparent because the rounded panel is
    // painted by toolbar_flyout_show.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, v2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
    const std::string name = "##flyout_area_" + std::string(g.key);
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    ui_window_to_front();
    ui_area_set(ctx, ui_toolkit_window_id(), area);
    // The push comes before the rows, so they are recorded on the popup's layer, and before the
    // layer id is read for the regions. It is popped before the window ends.
    ui_popup_layer_push(ctx);
    wf.extra.regions_recording.popup = ui_current_layer(ctx).id;
    wf.extra.regions_recording.popup_opener = ui_focused_widget(ctx);
    std::optional<ToolKind> picked;
    toolbar_flyout_show(ctx, area, g.tools, ui.engine.tools().active,
                        FlyoutColors{t.menu_bg, t.menu_text, t.menu_highlight, t.menu_text_secondary}, picked);
    ui_popup_layer_pop(ctx);
    ImGui::End();
    // Remembering the pick under the group's key lets the bar button keep showing this tool after
    // another group's tool becomes active. Escape is consumed just when nothing was picked, and
    // closes the flyout without changing the tool.
    if (picked) {
        ui_toolbar_last_set(ctx, g.key, *picked);
        wf.win.menus.open_flyout.reset();
        run_tool_set(wf, *picked);
    } else if (ui_consume_escape(ctx, ctx.current_window())) {
        wf.win.menus.open_flyout.reset();
    }
}

}  // namespace

// Paints into the current window and fills the given area, so the caller opens the window and
// sizes it to the rows. The result is written when a row is activated and otherwise left as it
// was.
void toolbar_flyout_show(UiContext& ctx, UiRect area, std::span<const ToolKind> tools, ToolKind current,
                         const FlyoutColors& c, std::optional<ToolKind>& chosen) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(v2(area.x0, area.y0), v2(area.x1, area.y1), col(c.background), kFlyoutRadius);
    const float x0 = area.x0 + 8, x1 = area.x1 - 8;
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const ToolKind tool = tools[i];
        // Rows start 8 points below the top of the area, so the third one, i = 2, begins at 8 + 64
        // = 72.
        const float y = area.y0 + 8 + kButton * static_cast<float>(i);
        const UiRect row{x0, y, x1, y + kButton};
        const float cy = y + kButton / 2;
        const std::string id = "fly_" + std::string(tool_name(tool));
        Hit h = hit_button(ctx, id.c_str(), row);
        const std::string_view label = ui_tr_text(kToolLabels[tool]);
        const std::string shortcut = tool_shortcut_text(tool);
        ui_a11y_menu_item(ctx, h.id, row, label, tool == current ? A11yCheck::checked : A11yCheck::unchecked, shortcut);
        const bool focused = ui_has_focus_id(ctx, h.id);
        if (focused) {
            ui_a11y_focus_label(ctx, label);
            ui_a11y_focus_id(ctx, h.id);
        }
        // Keyboard focus gets the same highlight as the mouse, so two rows can be lit at once when
        // focus and pointer are on different ones.
        if (h.hovered || focused) draw->AddRectFilled(v2(row.x0, row.y0), v2(row.x1, row.y1), col(c.highlight), 5);
        if (tool == current) ui_icon_paint_in_rect(draw, ppp(), {x0 + 4, cy - 6, x0 + 16, cy + 6}, Icon::Check, c.text);
        ui_icon_paint_in_rect(draw, ppp(), {x0 + 24, cy - 8, x0 + 40, cy + 8}, tool_icon(tool), c.text);
        text_at(draw, v2(x0 + 48, cy - 7), 12, c.text, label);
        // The measured width is subtracted so that shortcuts of different lengths all end 8 points
        // from the row's right edge.
        text_at(draw, v2(x1 - 8 - text_width(12, shortcut), cy - 7), 12, c.secondary, shortcut);
        if (h.clicked || h.keyboard) chosen = tool;
    }
}

namespace {

// Runs in an overlay window of its own, since the button stands outside the bar. The menu is
// opened and shown within that same window because toolkit popup ids depend on the window they are
// used in.
void show_help_button(WindowFrame wf, UiContext& ctx, const Tokens& t, UiRect canvas, UiRect bar) {
    ImVec2 c = v2(canvas.x1 - 32, canvas.y1 - 32);
    // A canvas narrower than the bar (a window near its smallest) has the bar under the corner: the
    // button stands above the bar instead of over its buttons.
    if (c.x - 18 < bar.x1 + 8 && c.x + 18 > bar.x0 - 8 && c.y + 19 > bar.y0 - 8) c.y = bar.y0 - 12 - 19;
    // One point deeper at the bottom than at the top, because the shadow circle is drawn one point
    // below the button.
    const UiRect r{c.x - 18, c.y - 18, c.x + 18, c.y + 19};
    begin_overlay_area("toolbar_help", r);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const std::string_view name = ui_tr_text("Help and resources");
    Hit h = hit_button(ctx, "help", {c.x - 16, c.y - 16, c.x + 16, c.y + 16});
    draw->AddCircleFilled(v2(c.x, c.y + 1), 17, col(UiColor{0, 0, 0, 20}), 32);
    draw->AddCircleFilled(c, 16, col(h.hovered ? t.hover_bg : t.panel_bg), 32);
    text_at(draw, v2(c.x - text_width(15, "?") / 2, c.y - 8), 15, t.text, "?");
    hover_text(h, name);
    // The open state is read before this frame's click is handled, so the node reports a newly
    // opened menu one frame later.
    menu_button_describe(ctx, h.id, {c.x - 16, c.y - 16, c.x + 16, c.y + 16}, name, ImGui::IsPopupOpen("help_menu"));
    if (h.clicked || h.keyboard) ImGui::OpenPopup("help_menu");
    // The pivot (1, 1) pins the menu's bottom right corner just above the button, so it grows up
    // and to the left, away from the canvas corner. The position is applied when the menu appears.
    ImGui::SetNextWindowPos(v2(c.x, c.y - 20), ImGuiCond_Appearing, v2(1, 1));
    if (ImGui::BeginPopup("help_menu")) {
        // Escape closes it, as it closes the tool menus.
        if (ui_consume_escape(ctx, ctx.current_window())) ImGui::CloseCurrentPopup();
        for (const SmallMenuRow& row : help_menu_rows())
            if (ui_menu_item(ctx, ui_tr_text(row.label), row.shortcut)) {
                (void)shell_run_command(wf, row.command, row.args);
                ImGui::CloseCurrentPopup();
            }
        ImGui::EndPopup();
    }
    // Closes the window opened by begin_overlay_area.
    ImGui::End();
}

// Lays out the bar with a running x that each block advances by its own width, so a new button
// shifts what follows and the total has to stay within kMainBarWidth.
void show_main_bar(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    const Tokens t = tokens_now(ctx);
    const UiRect bar = toolbar_frame(wf, canvas, kMainBarWidth, t.panel_bg, t.border);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float cy = (bar.y0 + bar.y1) / 2;
    const ToolKind current = ui.engine.tools().active;
    float x = bar.x0 + 8;
    // Holds the group and the left edge of its button until the end of the function. The pointer
    // stays valid because it refers to an element of the static kGroups.
    std::optional<std::pair<const ToolGroup*, float>> flyout;

    // Tool groups.
    for (const ToolGroup& g : kGroups) {
        const GroupShown shown = toolbar_group_shown(g, current, ui_toolbar_last_get(ctx, g.key));
        const UiRect r{x, cy - kButton / 2, x + kButton, cy + kButton / 2};
        const std::string id(g.key);
        const UiResult h = ui_toolbar_button(ctx, t.icon, t.hover_bg, r, "tool_" + id, tool_icon(shown.tool),
                                             shown.selected, toolbar_tool_tooltip(shown.tool));
        // Tells an Enter press from a mouse click, since the button reports both as clicked.
        const bool keyboard = h.clicked && h.has_focus && ui_enter_pressed(ctx);
        // Enter on an unselected group activates its tool; Enter on a group whose tool is already
        // active places an object. With Move active and Rectangle shown, the first Enter selects
        // Rectangle and a later one on the same button runs tool.place and asks for focus to enter
        // the canvas. A mouse click just sets the tool again.
        if (keyboard && shown.selected && tool_places_with_enter(shown.tool)) {
            (void)shell_run_command(wf, "tool.place", Json::object());
            wf.win.focus.focus_step = FocusStep{FocusStep::Kind::Enter, 0, A11yRegion::Canvas};
        } else if (h.clicked) {
            run_tool_set(wf, shown.tool);
        }
        float advance = kButton;
        // Groups with a single tool get no menu opener, so they take 32 + 4 = 36 points of the
        // bar, while the others take 32 + 10 + 4 = 46.
        if (g.tools.size() >= 2) {
            const UiRect o{x + kButton, cy - kButton / 2, x + kButton + kOpener, cy + kButton / 2};
            // Read before the click is handled, so a click on the opener of an open menu closes it
            // instead of opening it again.
            const bool open = wf.win.menus.open_flyout == g.key;
            ImGui::PushID("flyout");
            Hit oh = hit_button(ctx, id.c_str(), o);
            ImGui::PopID();
            if (oh.hovered) draw->AddRectFilled(v2(o.x0, o.y0), v2(o.x1, o.y1), col(t.hover_bg), 4);
            ui_icon_paint_in_rect(draw, ppp(), {o.x0, cy - 5, o.x1, cy + 5}, Icon::Chevron, t.icon_secondary);
            menu_button_describe(ctx, oh.id, o, ui_tr_text(g.label), open);
            if (oh.clicked || oh.keyboard) {
                if (open) wf.win.menus.open_flyout.reset();
                else wf.win.menus.open_flyout = std::string(g.key);
            }
            advance += kOpener;
        }
        // Tested after the click, so a menu opens or closes in the frame of the click. When the
        // menu moves to a group further right, the later assignment replaces the earlier one and
        // one flyout is drawn.
        if (wf.win.menus.open_flyout == g.key) flyout = {&g, x};
        x += advance + kGap;
    }

    // Resources and actions.
    {
        const UiRect r{x, cy - kButton / 2, x + kButton, cy + kButton / 2};
        const std::string tip = label_with_shortcut(ui_tr_text("Resources"), "Shift+I");
        Hit h = hit_button(ctx, "resources", r);
        if (h.hovered) draw->AddRectFilled(v2(r.x0, r.y0), v2(r.x1, r.y1), col(t.hover_bg), kAccentRadius);
        ui_icon_paint_in_rect(draw, ppp(), inset(r, kInset), Icon::Assets, t.icon);
        hover_text(h, tip);
        ui_a11y_button(ctx, h.id, r, tip);
        if (h.clicked || h.keyboard) {
            wf.win.layers->tab = LeftTab::Assets;
            // Choosing the tab is not enough: a collapsed panel has to be expanded for the assets
            // to show.
            wf.win.layers->collapsed = false;
        }
        x += 36;
    }
    {
        const UiRect r{x, cy - kButton / 2, x + kButton, cy + kButton / 2};
        const std::string tip = label_with_shortcut(ui_tr_text("Actions"), engine_action_shortcut("app.actions", true));
        Hit h = hit_button(ctx, "actions", r);
        if (h.hovered) draw->AddRectFilled(v2(r.x0, r.y0), v2(r.x1, r.y1), col(t.hover_bg), kAccentRadius);
        ui_icon_paint_in_rect(draw, ppp(), inset(r, kInset), Icon::Actions, t.icon);
        hover_text(h, tip);
        ui_a11y_button(ctx, h.id, r, tip);
        if (h.clicked || h.keyboard) wf.win.menus.palette_query = std::string();
        x += kButton;
    }

    // Separator.
    x += 2;
    draw->AddLine(v2(x + 0.5f, cy - 14), v2(x + 0.5f, cy + 14), col(t.border), 1);

    // Mode switch.
    x += 8;
    // The width is four segments of 34 plus 2 points of margin at each end, 140 in all. Adding a
    // mode means widening it.
    const UiRect sw{x, cy - 18, x + 140, cy + 18};
    draw->AddRectFilled(v2(sw.x0, sw.y0), v2(sw.x1, sw.y1), col(t.field_bg), 8);
    struct Mode {
        Icon icon;
        std::string_view name;
    };
    static constexpr std::array<Mode, 4> kModes = {{{Icon::Pencil, ui_tr_key("Draw")},
                                                    {Icon::Frame, ui_tr_key("Design")},
                                                    {Icon::Prototype, ui_tr_key("Prototype")},
                                                    {Icon::Code, ui_tr_key("Inspect")}}};
    // Tab and tool are read once before the segments, so the highlight follows a click on the next
    // frame.
    const RightTab tab = wf.win.panels.right_tab;
    const bool pencil = current == tk::Pencil;
    // Draw and Design share the Design tab and differ by whether the pencil is active, so at most
    // one entry is true.
    const std::array<bool, 4> selected = {tab == RightTab::Design && pencil, tab == RightTab::Design && !pencil,
                                          tab == RightTab::Prototype, tab == RightTab::Inspect};
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        const float sx = sw.x0 + 2 + 34 * static_cast<float>(i);
        const UiRect r{sx, cy - 16, sx + 34, cy + 16};
        ImGui::PushID("mode");
        // The segments share one button name, so the index on the id stack is what keeps their ids
        // apart.
        ImGui::PushID(static_cast<int>(i));
        Hit h = hit_button(ctx, "##segment", r);
        ImGui::PopID();
        ImGui::PopID();
        const std::string_view name = ui_tr_text(kModes[i].name);
        if (selected[i]) {
            draw->AddRectFilled(v2(r.x0, r.y0), v2(r.x1, r.y1), col(t.panel_bg), 6);
            draw->AddRect(v2(r.x0, r.y0), v2(r.x1, r.y1), col(t.border), 6);
        } else if (h.hovered) {
            draw->AddRectFilled(v2(r.x0, r.y0), v2(r.x1, r.y1), col(t.hover_bg), 6);
        }
        ui_icon_paint_in_rect(draw, ppp(), {sx + 9, cy - 8, sx + 25, cy + 8}, kModes[i].icon,
                              selected[i] ? kAccent : t.icon_secondary);
        hover_text(h, name);
        ui_a11y_toggle_button(ctx, h.id, r, name, selected[i]);
        if (!(h.clicked || h.keyboard)) continue;
        switch (i) {
            case 0:
                wf.win.panels.right_tab = RightTab::Design;
                run_tool_set(wf, tk::Pencil);
                break;
            case 1:
                wf.win.panels.right_tab = RightTab::Design;
                // Without dropping the pencil the switch would still count as Draw. Another active
                // tool, such as Frame, is kept.
                if (pencil) run_tool_set(wf, tk::Move);
                break;
            // Prototype and Inspect change the panel and leave the active tool alone, even the
            // pencil.
            case 2: wf.win.panels.right_tab = RightTab::Prototype; break;
            default: wf.win.panels.right_tab = RightTab::Inspect; break;
        }
    }

    // Help, outside the bar; then the open flyout over everything.
    show_help_button(wf, ctx, t, canvas, bar);
    // Drawn after the bar and the help button so that it covers them, and after the loop so that
    // its window does not open in the middle of the bar's layout.
    if (flyout) show_flyout(wf, ctx, t, *flyout->first, flyout->second, bar);
}

}  // namespace

std::span<const ToolGroup> toolbar_groups() { return kGroups; }

// Supplies the theme's icon and hover colours and passes on just the click; focus is dropped.
bool toolbar_tool_button(UiContext& ctx, const char* id, UiRect r, Icon icon, bool selected, std::string_view tooltip) {
    const Tokens t = tokens_now(ctx);
    return ui_toolbar_button(ctx, t.icon, t.hover_bg, r, id, icon, selected, tooltip).clicked;
}

Icon tool_icon(ToolKind tool) {
    // Indexed by the tool's value, in the same order as kToolLabels, which differs from the order
    // in the groups: Scale comes before Hand here. A new tool needs its entry at the same index in
    // both. Values past the end get the Move icon.
    static constexpr std::array<Icon, 18> kIcons = {
        Icon::Move,    Icon::Scale, Icon::Hand, Icon::Frame,   Icon::Section, Icon::Slice,
        Icon::Rectangle, Icon::Line, Icon::Arrow, Icon::Ellipse, Icon::Polygon, Icon::Star,
        Icon::Pen,     Icon::Pencil, Icon::Text, Icon::Comment, Icon::Eyedropper, Icon::ShapeBuilder,
    };
    return kIcons[tool < kIcons.size() ? tool : 0];
}

// The active tool wins, then the remembered one, then the group's first. For the shape group, an
// active Line gives Line selected; with Move active, a remembered Star gives Star unselected, and
// nothing remembered gives Rectangle unselected. The group must not be empty.
GroupShown toolbar_group_shown(const ToolGroup& group, ToolKind current, std::optional<std::uint8_t> remembered) {
    if (std::ranges::find(group.tools, current) != group.tools.end()) return {current, true};
    // The remembered byte counts only if it is a known tool that belongs to this group, so a value
    // from elsewhere falls through to the first tool.
    if (remembered && *remembered < kTools.size() && std::ranges::find(group.tools, *remembered) != group.tools.end())
        return {*remembered, false};
    return {group.tools.front(), false};
}

// Gives an empty string for a value outside the tool table and for an action without a shortcut.
std::string tool_shortcut_text(ToolKind tool) {
    if (tool >= kTools.size()) return {};
    auto text = engine_action_shortcut(kTools[tool].action, true);
    if (!text) return {};
    return format_shortcut(*text, ui_shortcut_style() == ShortcutStyle::word);
}

std::string toolbar_tool_tooltip(ToolKind tool) {
    std::string out(ui_tr_text(kToolLabels[tool < kToolLabels.size() ? tool : 0]));
    out += "  ";
    out += tool_shortcut_text(tool);
    return out;
}

bool tool_places_with_enter(ToolKind tool) {
    // The range covers the six shape tools and relies on their values being consecutive, from
    // Rectangle to Star. A tool inserted between them would be placed by Enter too.
    return tool == tk::Frame || tool == tk::Section || tool == tk::Slice || (tool >= tk::Rectangle && tool <= tk::Star);
}

// Centred on the canvas with its bottom edge 12 points above the canvas's. A width of 400 on a
// canvas from 0 to 1000 gives 300 to 700. Nothing is clamped: on a canvas 300 wide the same bar
// runs from -50 to 350.
UiRect toolbar_bar_rect(UiRect canvas, float width) {
    const float cx = (canvas.x0 + canvas.x1) / 2;
    return {cx - width / 2, canvas.y1 - 12 - kBarHeight, cx + width / 2, canvas.y1 - 12};
}

// Paints the two soft shadows first, then the fill and the border over them, and returns the
// rectangle for the caller to lay its buttons in.
UiRect toolbar_frame(WindowFrame wf, UiRect canvas, float width, UiColor fill, UiColor border) {
    const UiRect r = toolbar_bar_rect(canvas, width);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(v2(r.x0 - 2, r.y0 - 2), v2(r.x1 + 2, r.y1 + 2), col(UiColor{0, 0, 0, 10}), 19);
    draw->AddRectFilled(v2(r.x0 - 1, r.y0 + 6 - 1), v2(r.x1 + 1, r.y1 + 6 + 1), col(UiColor{0, 0, 0, 16}), 19);
    draw->AddRectFilled(v2(r.x0, r.y0), v2(r.x1, r.y1), col(fill), 13);
    draw->AddRect(v2(r.x0, r.y0), v2(r.x1, r.y1), col(border), 13, 0, 1);
    // The first call stores the bar's rectangle and later ones widen it to the union, so several
    // bars recorded together give one region. This function never shrinks it.
    UiRect& region = wf.win.layout.toolbar_region_rect ? *wf.win.layout.toolbar_region_rect
                                                : wf.win.layout.toolbar_region_rect.emplace(r);
    region = {std::min(region.x0, r.x0), std::min(region.y0, r.y0), std::max(region.x1, r.x1), std::max(region.y1, r.y1)};
    region_area_record(wf.extra.regions_recording.toolbar, r);
    return r;
}

// The order sets the priority: a tab blocked from editing shows the view-only bar even during
// vector editing, and vector editing hides the shape builder's bar. With no tab open the choice
// rests on the tool alone.
void show_toolbar(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    UiState& ui = wf.app;
    const DocTab* tab = wf.tab();
    if (tab && live_edit_block_reason_for_tab(ui.engine.live_state(), tab->id)) {
        show_view_only_bar(wf, ctx, canvas);
    } else if (tab && tab->vector_edit) {
        show_vector_edit_bar(wf, ctx, canvas);
    } else if (ui.engine.tools().active == tk::ShapeBuilder) {
        show_shape_builder_bar(wf, ctx, canvas);
    } else {
        show_main_bar(wf, ctx, canvas);
    }
}

// The node takes the id and rectangle of the current toolkit window, so this has to be called
// inside the toolbar's window.
void toolbar_region(WindowFrame wf, UiContext& ctx, UiRect canvas) {
    ui_a11y_node(ctx, ui_toolkit_window_id(), ui_toolkit_window_rect(), A11yRole::Toolbar, ui_tr_text("Tools"));
    show_toolbar(wf, ctx, canvas);
}

// Leaves 64 points of the screen free within limits of 120 and 480: a width of 400 gives 336, 800
// gives 480 and 150 gives 120.
float toast_wrap_width(float screen_width) { return std::clamp(screen_width - 64.0f, 120.0f, 480.0f); }

void toast_text(std::string_view message, UiRect screen) {
    const float wrap = toast_wrap_width(screen.width());
    ImGui::PushStyleColor(ImGuiCol_Text, ui_color_to_toolkit(kWhite));
    // The wrap position is measured from the window's left edge, not from the cursor, so the
    // cursor's x is added to get the full wrap width.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
    ImGui::TextUnformatted(message.data(), message.data() + message.size());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
}

}  // namespace zelto::shell
