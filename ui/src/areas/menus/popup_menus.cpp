// Host of the floating menus: the main menu, the canvas context menu and the action palette, each
// closed by Escape, by a press elsewhere or once an entry has run.
#include "zelto/ui/menus/popup_menus.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "zelto/document/hit_test.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/layer_entries.hpp"
#include "zelto/engine/layer_clipboard.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/menu_actions.hpp"
#include "zelto/ui/theme/color.hpp"
#include "zelto/ui/theme/icons.hpp"
#include "zelto/ui/host/input.hpp"
#include "actions/paste.hpp"
#include "menus/menus.hpp"
#include "zelto/ui/menus/palette.hpp"
#include "zelto/ui/actions/files.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/host/slots.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "host/toolkit_windows.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// Each name is the text to translate, the path into the menu table, the end of the popup's id
// ("menu/File") and the value kept in `main_open`, so a rename here must be matched in the menu
// table.
constexpr std::array<std::string_view, 11> kTopMenus = {"File",    "Edit",        "View",      "Object", "Text", "Arrange",
                                                        "Vector",  "Plugins",     "Preferences", "Libraries", "Help"};

bool words() { return ui_shortcut_style() == ShortcutStyle::word; }

// Whether the pointer is over the toolkit window named `id`.
bool hovered_window(const char* id) { return ui_window_hovered(id); }

// The pointer is over one of the menus' popups (names "main_menu", "ctx_menu", "menu/...").
bool over_any_popup() {
    // A submenu popup has to be matched here by its window name, or a press on its rows counts as
    // a press elsewhere and closes the menu.
    const std::string_view name = ui_hovered_root_window();
    if (name.empty()) return false;
    return name == "main_menu" || name == "ctx_menu" || name == "ctx_select_layer" || name.starts_with("menu/") ||
           name == "palette";
}

bool actions_row(UiContext& ctx, const Tokens& tokens) {
    const std::string label(ui_tr_text("Actions…"));
    const auto sc = engine_action_shortcut("app.actions", words());
    UiMenuRowItem item;
    item.key = "actions_row";
    item.height = 30;
    item.label = label;
    item.shortcut = sc.value_or(std::string_view());
    const UiMenuRow row = ui_menu_row(ctx, item);
    const ImVec2 p(row.rect.x0, row.rect.y0);
    const float w = row.rect.x1 - row.rect.x0;
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(ImVec2(p.x + 2, p.y + 2), ImVec2(p.x + w - 2, p.y + 28), IM_COL32(255, 255, 255, 18), 5);
    // The row tells the focus ring it draws its own focus look, as every menu row does: the highlight,
    // with the texts in the menu's text colour over it.
    const bool focused = ui_has_focus_id(ctx, row.id);
    if (focused) draw->AddRectFilled(p, ImVec2(p.x + w, row.rect.y1), ui_color_to_toolkit(tokens.menu_highlight), 5);
    const UiColor ink = focused ? tokens.menu_text : tokens.menu_text_secondary;
    ui_icon_paint_in_rect(draw, ImGui::GetIO().DisplayFramebufferScale.x, UiRect{p.x + 9, p.y + 8, p.x + 23, p.y + 22},
                          Icon::Search, ink);
    draw->AddText(ImGui::GetFont(), 12, ImVec2(p.x + 32, p.y + 8), ui_color_to_toolkit(ink), label.c_str());
    if (sc) {
        const std::string text = format_shortcut(*sc, words());
        // Right-aligned: in a row 240 wide, a shortcut 40 wide starts at 240 - 10 - 40 = 190.
        draw->AddText(ImGui::GetFont(), 12, ImVec2(p.x + w - 10 - ui_text_width(text, 12), p.y + 8),
                      ui_color_to_toolkit(ink), text.c_str());
    }
    return row.clicked;
}

// Draws the rows and reports whether the menu must close; show_popup_menus does the closing after
// menu_popup_end. `main_open` holds a single name, so a submenu stays open after the pointer
// leaves its row, until another row is hovered or Escape clears the name.
bool main_menu_body(WindowFrame wf, UiContext& ctx, const Tokens& tokens) {
    UiState& ui = wf.app;
    bool close = false;
    if (actions_row(ctx, tokens)) {
        // An empty query, not an absent one: show_palette draws as long as the query has a value.
        wf.win.menus.palette_query = std::string();
        close = true;
    }
    ImGui::Dummy(ImVec2(0, 6));
    for (std::string_view name : kTopMenus) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float w = ImGui::GetContentRegionAvail().x;
        KeysState& keys = wf.extra.keys;
        // After Escape closes a submenu, its row may still be under the pointer, and
        // `main_escaped` keeps that hover from opening it again. With "Edit" escaped, hovering
        // "Edit" does nothing until a frame finds the pointer off the row, which clears the name.
        // Other rows open as usual.
        if (!submenu_row(ctx, ui_tr_text(name), tokens)) {
            if (keys.main_escaped == name) keys.main_escaped.clear();
        } else if (keys.main_escaped != name) {
            keys.main_open = std::string(name);
        }
        if (wf.extra.keys.main_open != name) continue;
        menu_popup_begin(wf, ctx, ("menu/" + std::string(name)).c_str(), UiVec2{at.x + w + 12, at.y - 8}, tokens);
        if (show_menu_items(wf, ctx, name, tokens)) close = true;
        menu_popup_end(ui, ctx);
    }
    return close;
}

// A separator is told by the label "-", which is what context_menu_body tests. Both views only
// point at text, which must outlive the entry.
struct Entry {
    std::string_view label;
    std::string_view action;  // empty: separator
};

// context_menu_entries inserts the section entry right after "object.toggleLock", so sections get
// their entry only while that action is in this table.
constexpr Entry kWithLayers[] = {
    {"Copy", "edit.copy"}, {"Paste here", "edit.paste"}, {"Paste to replace", "edit.pasteReplace"}, {"-", ""},
    {"Bring to front", "arrange.front"}, {"Bring forward", "arrange.forward"}, {"Send backward", "arrange.backward"},
    {"Send to back", "arrange.back"}, {"-", ""}, {"Group selection", "object.group"},
    {"Frame selection", "object.frameSelection"}, {"Wrap in new section", "object.wrapInSection"},
    {"Ungroup", "object.ungroup"}, {"Flatten", "vector.flatten"}, {"Outline stroke", "vector.outlineStroke"},
    {"Use as mask", "object.mask"}, {"-", ""}, {"Add auto layout", "layout.add"},
    {"Create component", "component.create"}, {"Detach instance", "component.detach"}, {"-", ""},
    {"Show/Hide", "object.toggleVisible"}, {"Lock/Unlock", "object.toggleLock"}, {"-", ""},
    {"Flip horizontal", "object.flipH"}, {"Flip vertical", "object.flipV"}, {"-", ""},
    {"Copy as CSS", "edit.copyAsCss"}, {"Copy as SVG", "edit.copyAsSvg"}, {"Copy as PNG", "edit.copyAsPng"},
    {"-", ""}, {"Delete", "edit.delete"}};

constexpr Entry kWithoutLayers[] = {{"Paste here", "edit.paste"}, {"-", ""},
                                    {"Select all", "select.all"}, {"-", ""},
                                    {"Show/Hide UI", "view.toggleUi"}, {"Zoom to fit", "view.zoomFit"},
                                    {"Rulers", "view.rulers"}, {"Pixel grid", "view.pixelGrid"}};

// "Select layer": the layers under the menu's position, topmost first, as a submenu.
bool select_layer_row(WindowFrame wf, UiContext& ctx, UiVec2 pos, const Tokens& tokens) {
    UiState& ui = wf.app;
    const std::vector<LayerCandidate> candidates = select_layer_candidates(wf, pos);
    // With nothing under the position there is no row and no separator. Past this point a tab
    // exists, as select_layer_candidates gives nothing without one, so `wf.tab()` can be
    // dereferenced.
    if (candidates.empty()) return false;
    const std::vector<NodeId> selected = wf.tab()->selection;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    const UiId open_key = ui_id("ctx_select_layer_open");
    // Hovering only sets the flag and leaving does not clear it, so the submenu stays open while
    // the pointer travels to it. show_popup_menus drops the flag with the context menu.
    if (submenu_row(ctx, ui_tr_text("Select layer"), tokens)) ui_mem_set_bool(ctx, open_key, true);
    std::optional<NodeId> chosen;
    if (ui_mem_get_bool(ctx, open_key).value_or(false)) {
        menu_popup_begin(wf, ctx, "ctx_select_layer", UiVec2{at.x + w + 4, at.y - 8}, tokens);
        for (const LayerCandidate& c : candidates) {
            ImGui::PushID(static_cast<int>(c.id & 0x7FFFFFFF));
            const bool ticked = std::ranges::find(selected, c.id) != selected.end();
            // Nesting shows as 12 per level, up to 8 levels: depth 3 indents by 36, depths 8 and
            // 20 both by 96.
            const float indent = static_cast<float>(std::min<std::uint64_t>(c.depth, 8)) * 12;
            if (canvas_menu_entry(ctx, c.name, {}, true, ticked, indent, tokens) && !chosen) chosen = c.id;
            ImGui::PopID();
        }
        menu_popup_end(ui, ctx);
    }
    menu_separator(tokens);
    if (!chosen) return false;
    (void)shell_run_command(wf, "select.set", Json{{"ids", Json::array({*chosen})}});
    return true;
}

// Draws the "Select layer" row and then the entries, running at most one of them per frame:
// `close` turns true with the first that runs, and later clicks are dropped. `pos` is the menu's
// screen position, which also decides where a paste lands.
bool context_menu_body(WindowFrame wf, UiContext& ctx, UiVec2 pos, const std::vector<Entry>& entries, const Tokens& tokens) {
    UiState& ui = wf.app;
    bool close = select_layer_row(wf, ctx, pos, tokens);
    for (const Entry& e : entries) {
        if (e.label == "-") {
            menu_separator(tokens);
            continue;
        }
        const auto sc = engine_action_shortcut(e.action, words());
        const bool enabled = menu_action_enabled(e.action) || e.action == "edit.copy" || e.action == "edit.paste";
        // The entry is drawn by the first test, so it appears even when `close` is already set;
        // the other tests only stop it from running.
        if (!canvas_menu_entry(ctx, ui_tr_text(e.label), sc.value_or(""), enabled, false, 0, tokens) || !enabled ||
            close)
            continue;
        close = true;
        // Paste goes one of three ways. Layers on the engine's own clipboard go through the
        // command with the page point under the menu, or 0, 0 without a tab. Otherwise, with a
        // tab, canvas_paste gets that point. With neither, it runs like any other entry.
        if (e.action == "edit.paste" && ui.engine.clipboard() && !ui.engine.clipboard()->roots.empty()) {
            const auto [x, y] = wf.tab() ? screen_to_page(wf, pos.x, pos.y) : std::pair{0.0, 0.0};
            shell_run_command(wf, "edit.paste", Json{{"x", finite_or_null(x)}, {"y", finite_or_null(y)}});
        } else if (e.action == "edit.paste" && wf.tab()) {
            canvas_paste(wf, std::nullopt, screen_to_page(wf, pos.x, pos.y));  // what another program copied, here
        } else {
            canvas_menu_action(wf, e.action);
        }
    }
    return close;
}

}  // namespace

// Only names the submenu: it shows while the main menu is open, and only if `name` is spelled as
// in kTopMenus, untranslated.
void main_menu_open_submenu(WindowFrame wf, std::string_view name) { wf.extra.keys.main_open = std::string(name); }

void set_select_layer_open(UiContext& ctx, bool open) { ui_mem_set_bool(ctx, ui_id("ctx_select_layer_open"), open); }

// None when the document has no such node. A layer without a name is listed under its type's name
// instead.
std::optional<LayerCandidate> canvas_menu_layer_name(const Document& doc, NodeId id, std::uint64_t depth) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    return LayerCandidate{id, depth, n->name.empty() ? std::string(layer_type_name(n->kind)) : n->name};
}

std::vector<LayerCandidate> select_layer_candidates(WindowFrame wf, UiVec2 pos) {
    const DocTab* tab = wf.tab();
    const UiRect& canvas = wf.win.canvas.canvas_rect;
    // The range test is negated so that a NaN position, which fails these comparisons, is turned
    // away too. The canvas edges count as inside.
    if (!tab || !tab->document || !(pos.x >= canvas.x0 && pos.x <= canvas.x1 && pos.y >= canvas.y0 && pos.y <= canvas.y1))
        return {};
    const auto [x, y] = screen_to_page(wf, pos.x, pos.y);
    if (!std::isfinite(x) || !std::isfinite(y)) return {};
    // A reach of 2 on screen, turned into page units: zoom 4 gives 0.5, zoom 0.5 gives 4. The
    // floor of 1e-6 keeps a zero zoom from dividing by zero.
    const double tolerance = 2 / std::max(tab->viewport.zoom, 1e-6);
    std::vector<HitEntry> hits = doc_hit_test_all(*tab->document, tab->page, x, y, tolerance);
    if (hits.size() > kSelectLayerMax) hits.resize(kSelectLayerMax);
    std::vector<LayerCandidate> out;
    for (const HitEntry& h : hits)
        if (auto c = canvas_menu_layer_name(*tab->document, h.id, h.depth)) out.push_back(std::move(*c));
    return out;
}

// One entry serves the whole selection; ids that are missing from the document or are not sections
// are skipped, and without a section there is no entry. One section showing its contents is enough
// for "Hide": a hidden and a showing one together give "Hide section contents", and only when all
// are hidden is it "Show section contents".
std::optional<std::pair<std::string_view, std::string_view>> section_menu_entry(WindowFrame wf,
                                                                                const std::vector<NodeId>& ids) {
    const DocTab* tab = wf.tab();
    if (ids.empty() || !tab || !tab->document) return std::nullopt;
    bool any = false, showing = false;
    for (NodeId id : ids)
        if (const Node* n = doc_node(*tab->document, id))
            if (const SectionKind* s = n->as<SectionKind>()) {
                any = true;
                showing = showing || !s->contents_hidden;
            }
    if (!any) return std::nullopt;
    return std::pair{showing ? ui_tr_key("Hide section contents") : ui_tr_key("Show section contents"),
                     std::string_view("section.toggleContents")};
}

// Layers decide which table is used. The guide entry is offered only without layers, and the
// section entry only with them. context_menu_body translates the labels when it draws them.
std::vector<std::pair<std::string_view, std::string_view>> context_menu_entries(WindowFrame wf,
                                                                                const std::vector<NodeId>& ids) {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    const DocTab* tab = wf.tab();
    const bool with_layers = !ids.empty();
    if (!with_layers && tab && engine_selected_guide(*tab)) {
        out.emplace_back("Remove guide", "guide.remove");
        out.emplace_back("-", "");
    }
    const auto section = section_menu_entry(wf, ids);
    for (const Entry& e : with_layers ? std::span<const Entry>(kWithLayers) : std::span<const Entry>(kWithoutLayers)) {
        out.emplace_back(e.label, e.action);
        if (section && e.action == "object.toggleLock") out.push_back(*section);
    }
    return out;
}

// Each menu's popup is begun and ended before its closing is decided, so the frame that closes a
// menu still draws it whole. The palette comes last, so one opened by the main menu's Actions row
// appears in the same frame.
void show_popup_menus(WindowFrame wf, UiContext& ctx) {
    UiState& ui = wf.app;
    menu_bodies_reset(ctx);
    const Tokens tokens = ui_tokens(ctx).value_or(ui_tokens_light());
    WindowUi& w = wf.win;
    const bool pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left) || ImGui::IsMouseClicked(ImGuiMouseButton_Right) ||
                         ImGui::IsMouseClicked(ImGuiMouseButton_Middle);
    const bool escape = ui_escape_pressed(ctx);
    // The main menu.
    if (w.menus.main_menu_open) {
        menu_popup_begin(wf, ctx, "main_menu", UiVec2{8, 88}, tokens);
        const bool close_flag = main_menu_body(wf, ctx, tokens);
        menu_popup_end(ui, ctx);
        const bool hovered = hovered_window("main_menu");
        KeysState& keys = wf.extra.keys;
        bool close = close_flag;
        // A press outside wins over Escape in the same frame and closes the whole menu, open
        // submenu included. Clicks on rows are reported through `close_flag`.
        if (pressed && !over_any_popup()) {
            close = close || !hovered;
        } else if (escape && !keys.main_open.empty()) {
            // Escape closes the open submenu first, then the menu.
            keys.main_escaped = std::exchange(keys.main_open, std::string());
        } else if (escape) {
            close = true;
        }
        if (close) {
            w.menus.main_menu_open = false;
            // Forgotten with the menu, so that the escaped row answers to hovering at once when
            // the menu is next opened.
            keys.main_escaped.clear();
        }
    }
    // The canvas context menu.
    if (w.menus.context_menu) {
        const ContextMenu menu = *w.menus.context_menu;
        // A missing node list is treated like an empty one and gives the entries for bare canvas.
        const std::vector<NodeId> ids = menu.nodes.value_or(std::vector<NodeId>{});
        std::vector<Entry> entries;
        for (auto [label, action] : context_menu_entries(wf, ids)) entries.push_back({label, action});
        menu_popup_begin(wf, ctx, "ctx_menu", UiVec2{menu.x, menu.y}, tokens);
        const bool close_flag = context_menu_body(wf, ctx, UiVec2{menu.x, menu.y}, entries, tokens);
        menu_popup_end(ui, ctx);
        const bool hovered = hovered_window("ctx_menu");
        // Unlike in the main menu, Escape closes this menu at once, even with "Select layer" open.
        bool close = close_flag || escape;
        if (pressed && !hovered && !over_any_popup()) close = true;
        if (close) {
            w.menus.context_menu.reset();
            // Left set, the flag would make the next context menu start with its "Select layer"
            // submenu open.
            ui_slot_remove<bool>(ctx, ui_id("ctx_select_layer_open"));
        }
    }
    // The action palette.
    show_palette(wf, ctx);
}

}  // namespace zelto::shell
