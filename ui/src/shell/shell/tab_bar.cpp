// The tab bar: home tab, document tabs with their markers and close buttons, new document and theme.
#include "shell/tab_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "widgets/common.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/path_text.hpp"
#include "zelto/collab_net/wire/store_away.hpp"
#include "zelto/engine/app_actions.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/live.hpp"
#include "zelto/engine/live_state.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/ui/a11y/a11y.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/windows/windows.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/widgets/labels.hpp"
#include "zelto/ui/widgets/menu.hpp"
#include "widgets/shortcut_label.hpp"
#include "zelto/ui/state/window_platform.hpp"
#include "zelto/ui/state/state.hpp"

namespace zelto::shell {

namespace {

using namespace widget;

// Fixed, where the other icons of the bar take their colour from the theme.
constexpr UiColor kLogoBlue{0x0D, 0x99, 0xFF, 255};

// Counts characters, not bytes: in UTF-8 each byte after a character's first has the form 10xxxxxx
// and is skipped. "é" is two bytes, C3 A9, and counts as 1, so accented names don't get tabs that
// are too wide.
std::size_t scalar_count(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A position holds only until the list of tabs changes. That is why requests carry ids and are
// turned into positions just before a command runs.
std::optional<std::size_t> index_of(const Engine& e, std::uint64_t id) {
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].id == id) return i;
    return std::nullopt;
}

// Tabs move into windows of their own only where the platform can show more than one window.
bool windows_can_open(const UiState& ui) {
    return ui.windows_platform && !ui.windows_platform->single_native_window();
}

// The pointer's place on the screen: the window's content origin plus the pointer, none while the
// platform does not know where the window is.
std::optional<UiVec2> pointer_on_screen(const UiState& ui, std::uint64_t w, UiVec2 pointer) {
    if (!ui.windows_platform) return std::nullopt;
    std::optional<UiRect> at = ui.windows_platform->inner_rect(w);
    // The outer rectangle is the second choice, since it includes the window's frame and so puts
    // the point off by the frame's size.
    if (!at) at = ui.windows_platform->outer_rect(w);
    if (!at) return std::nullopt;
    return UiVec2{at->x0 + pointer.x, at->y0 + pointer.y};
}

}  // namespace

// Call it right after the tab's own `interact`, with that result. `ui_popup_end` is reached only
// when the popup was really open. The place is left empty here because a menu choice, unlike a
// drag, has no drop point.
void tab_open_in_window_menu(UiContext& ctx, const UiResult& tab, std::uint64_t tab_id, TabBarRequests& req) {
    if (!ui_context_popup(ctx, tab)) return;
    // An empty item that keeps the menu at least this wide.
    ImGui::Dummy(ImVec2(kTabMenuWidth, 0));
    if (ui_menu_item(ctx, ui_tr_text("Open in new window"), {})) {
        req.tear_off = std::pair{tab_id, std::optional<UiVec2>()};
        ui_popup_close(ctx);
    }
    ui_popup_end(ctx);
}

// Counts the same above and below the bar. Exactly `kTearOffDistance` away still leaves the tab
// where it is.
bool tab_drag_tears_off(float pointer_y, float centre_y) { return std::abs(pointer_y - centre_y) > kTearOffDistance; }

// The file's name is worth a second line only when it says something new. A tab named "Home" on
// "home-v2.zelto" shows the file, while one named "home-v2" does not, as the name without its
// ending is the same. A path that can't be turned into UTF-8 also gives none.
std::optional<std::string> tab_file_shown(const DocTab& tab) {
    if (!tab.document || !tab.file || tab.file->empty()) return std::nullopt;
    const std::filesystem::path path(*tab.file);
    auto file = path_to_utf8(path.filename());
    auto stem = path_to_utf8(path.stem());
    if (!file || !stem || file->empty() || *stem == engine_tab_name(tab)) return std::nullopt;
    return std::move(*file);
}

// 10 characters give 72 + 64 = 136, and 166 with both a marker and unsaved changes. 5 characters
// give 100, raised to 120, and 30 give 280, cut to 220. The unsaved dot takes extra room only
// beside a marker.
float tab_width(std::size_t name_chars, TabMarker marker, bool unsaved) {
    float w = static_cast<float>(name_chars) * 7.2f + 64;
    if (marker != TabMarker::None) {
        w += 18;
        if (unsaved) w += 12;
    }
    return std::clamp(w, 120.0f, 220.0f);
}

// True only while the session shown in this tab is reconnecting and the reason it carries is about
// the server's storage. With no session or any other status it is false.
bool tab_store_away(const Engine& engine, std::uint64_t tab_id) {
    const LiveSession* s = live_session_shown_in(engine.live_state(), tab_id);
    const auto* r = s ? std::get_if<live_status::Reconnecting>(&s->status) : nullptr;
    return r && wire_store_away(r->unavailable, r->reason);
}

// `store_away` matters only for a lost tab, where it chooses between two causes. The label holds
// the document's name too, so it can replace the plain name for a screen reader.
std::optional<std::string> tab_marker_label(TabMarker marker, bool store_away, const std::string& name) {
    switch (marker) {
        case TabMarker::None: return std::nullopt;
        case TabMarker::Private: return ui_tr_fmt("{name}, online, open only to you", {{"name", name}});
        case TabMarker::Shared: return ui_tr_fmt("{name}, in a live session", {{"name", name}});
        case TabMarker::Lost:
            return store_away ? ui_tr_fmt("{name}, the server is up but its storage is unavailable", {{"name", name}})
                              : ui_tr_fmt("{name}, the host can't be reached", {{"name", name}});
        case TabMarker::Quiet: return ui_tr_fmt("{name}, the host isn't responding", {{"name", name}});
    }
    return std::nullopt;
}

// The checks run from worst to mildest: a session that is reconnecting is Lost even if its host
// was quiet as well.
TabMarker tab_marker(const Engine& engine, std::uint64_t tab_id) {
    const LiveSession* s = live_session_shown_in(engine.live_state(), tab_id);
    if (!s) {
        // With no session shown in the tab, one that started from it may still be on record. It
        // marks the tab Lost only if it is `carried`.
        for (const auto& [id, ended] : engine.live_state().sessions)
            if (ended.origin_tab == tab_id && ended.carried) return TabMarker::Lost;
        return TabMarker::None;
    }
    if (std::holds_alternative<live_status::Reconnecting>(s->status)) return TabMarker::Lost;
    if (s->host_quiet) return TabMarker::Quiet;
    // Others in an online file make it shared, whatever let them in.
    return s->kind == LiveSessionKind::live || live_other_people(*s) > 0 ? TabMarker::Shared : TabMarker::Private;
}

// Runs once the bar is drawn, because its commands change the list of tabs that the drawing loop
// walks through. Each request looks its id up again, since the one before it may have moved the
// positions.
void tab_bar_apply(WindowFrame f, UiContext& ctx, const TabBarRequests& req) {
    UiState& ui = f.app;
    if (req.switch_to) {
        if (auto i = index_of(ui.engine, *req.switch_to)) {
            (void)shell_run_command(f, "doc.switch", Json{{"index", *i}});
            // Only when the tab was found: a request for one that has gone leaves the home screen
            // as it is.
            f.win.home_view.home = false;
        }
    }
    if (req.tear_off) {
        std::optional<UiVec2> at;
        // Places the window up and to the left of the pointer: a drop at (500, 300) asks for (440,
        // 280). A request from the menu has no place and passes none on.
        if (req.tear_off->second) at = UiVec2{req.tear_off->second->x - 60, req.tear_off->second->y - 20};
        const auto i = index_of(ui.engine, req.tear_off->first);
        // The result holds either a window's id or a message. A tab that has gone gets a message
        // made here, so both failures reach the status line in the same way.
        auto r = i ? shell_open_in_window(f, ctx, OpenIndex{*i}, at)
                   : std::variant<std::uint64_t, std::string>(
                         ui_tr_fmt("no open file {index}", {{"index", std::to_string(req.tear_off->first)}}));
        if (auto* message = std::get_if<std::string>(&r)) set_status(ui, *message);
    }
    if (req.close) {
        const auto i = index_of(ui.engine, *req.close);
        if (!i) return;
        // A reference into the engine's list, so nothing may read it once "file.close" has run.
        // Each path below returns right after that command.
        const DocTab& tab = ui.engine.tabs()[*i];
        if (!shell_tab_unsaved(ui, tab) || tab.branch) {
            // Nothing to lose: a joined file unsaved here has its changes in the host's file.
            Json args{{"index", *i}};
            // The shell and the engine can disagree about a joined file: the shell sees nothing to
            // lose while the engine still counts changes. Only then is the close forced, and never
            // for a branch.
            if (!tab.branch && engine_tab_unsaved(tab)) args["force"] = true;
            (void)shell_run_command(f, "file.close", args);
            return;
        }
        f.win.dialogs.find_replace.reset();
        // Alt-click still discards at once; a plain click asks Save / Close without saving / Cancel.
        if (req.alt_held) {
            (void)shell_run_command(f, "file.close", Json{{"index", *i}, {"force", true}});
            return;
        }
        f.win.dialogs.unsaved_prompt_open = true;
        // The prompt is answered in a later frame, so it remembers the tab's id, which stays right
        // if other tabs open or close meanwhile.
        f.win.dialogs.unsaved_prompt_tab = tab.id;
    }
}

// Lays the bar out from left to right, with `x` as the running edge, and draws each part as it
// tests it for clicks. What the tabs ask for is gathered in `req` and carried out at the very end.
void show_tab_bar(WindowFrame f, UiContext& ctx, UiRect r) {
    UiState& ui = f.app;
    const Tokens t = widget::tokens(ctx);
    fill(r, t.tab_bar_bg, 0);
    const float cy = (r.y0 + r.y1) / 2;
    // A window without documents of its own has nothing else to show, so its Home tab is drawn as
    // selected even when the flag is off.
    const bool has_doc_tab = std::ranges::any_of(ui.engine.tabs(), [&](const DocTab& d) { return window_of_tab(ui, d.id) == f.window; });
    TabBarRequests req;
    // Home tab.
    const UiRect home{r.x0 + 8, r.y0, r.x0 + 52, r.y1};
    {
        UiResult h = interact(ctx, child_id("home"), home, Sense{true, false, true});
        const bool selected = f.win.home_view.home || !has_doc_tab;
        ui_hover_text(h, ui_tr_text("Home"));
        ui_a11y_tab(ctx, h.id, home, ui_tr_text("Home"), selected);
        if (selected)
            fill(home, t.tab_selected_bg, 0);
        else if (h.hovered)
            fill(home, t.hover_bg, 0);
        icon(square_at((home.x0 + home.x1) / 2, cy, 16), Icon::Home, t.icon);
        // Only a flag, so it needs no request. The tabs below read it in the same frame and are no
        // longer drawn as selected.
        if (h.clicked) f.win.home_view.home = true;
        painter()->AddLine(ImVec2(home.x1 - 0.5f, r.y0), ImVec2(home.x1 - 0.5f, r.y1), col(t.border), 1);
    }
    // The tabs of the documents that belong to this window.
    float x = home.x1;
    {
        const TabId window_doc = f.tab_id();
        for (std::size_t i = 0; i < ui.engine.tabs().size(); ++i) {
            const DocTab& tab = ui.engine.tabs()[i];
            // Skipped before `x` moves on, so it leaves no gap.
            if (window_of_tab(ui, tab.id) != f.window) continue;  // another window's document
            const std::string name = engine_tab_name(tab);
            const std::optional<std::string> file = tab_file_shown(tab);
            const TabMarker marker = tab_marker(ui.engine, tab.id);
            const bool unsaved = shell_tab_unsaved(ui, tab);
            // The file's name is drawn smaller: its characters take about five sixths of the room.
            const std::size_t chars =
                std::max(scalar_count(name), file ? (scalar_count(*file) * 5 + 5) / 6 : std::size_t{0});
            const float w = tab_width(chars, marker, unsaved);
            const UiRect tr{x, r.y0, x + w, r.y1};
            x += w;
            const bool selected = tab.id == window_doc && !f.win.home_view.home;
            // The close button takes the pointer before the tab under it does.
            const ImVec2 m = ImGui::GetIO().MousePos;
            // Tested against the whole tab and not taken from `res.hovered`, so the tab stays
            // highlighted and keeps its close button while the pointer is on that button. The flag
            // lets this hold while a mouse button is pressed on something.
            const bool pointer_in = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                                    contains(tr, {m.x, m.y});
            bool closing = false;
            // Other tabs have no close button at all, so a click there can't hit one that isn't
            // seen.
            if (selected || pointer_in) {
                const UiRect cb = square_at(tr.x1 - 16, cy, 18);
                UiResult c = interact(ctx, child_id("tabclose", tab.id), cb, Sense{true, false, true});
                ui_hover_text_labelled(ctx, c, ui_tr_text("Close tab"));
                if (c.hovered) fill(cb, t.pressed_bg, 4);
                if (c.clicked) {
                    req.close = tab.id;
                    // Keeps the same click from also switching to the tab that is about to close.
                    closing = true;
                }
            }
            // With one window only, tabs are not dragged.
            const bool draggable = windows_can_open(ui);
            UiResult res = interact(ctx, child_id("tab", tab.id), tr, Sense{true, draggable, true});
            // Let go well above or below the bar: the tab leaves for a window of its own.
            if (draggable && res.drag_stopped && tab_drag_tears_off(m.y, cy))
                req.tear_off = std::pair{tab.id, pointer_on_screen(ui, f.window, {m.x, m.y})};
            if (draggable) tab_open_in_window_menu(ctx, res, tab.id, req);
            std::string label = file ? name + " \u2014 " + *file : name;
            // A marker's label takes the place of the one with the file's name, so the hover text
            // of a marked tab tells its state.
            if (auto marked = tab_marker_label(marker, marker == TabMarker::Lost && tab_store_away(ui.engine, tab.id), name))
                label = std::move(*marked);
            ui_a11y_tab(ctx, res.id, tr, label, selected);
            // A tab with neither would only repeat the name already drawn on it.
            if (marker != TabMarker::None || file) ui_hover_text(res, label);
            if (selected)
                fill(tr, t.tab_selected_bg, 0);
            else if (pointer_in)
                fill(tr, t.hover_bg, 0);
            icon(square_at(tr.x0 + 18, cy, 14), Icon::Logo, kLogoBlue);
            // What is left for text after the icon on the left and the close button on the right.
            // A tab 180 wide with a marker and unsaved changes has 180 - 18 - 72 = 90, and one
            // with neither has 120. The extra 12 is for the dot.
            const float room = w - (marker != TabMarker::None ? 18.0f : 0.0f) - (unsaved ? 72.0f : 60.0f);
            const std::string shown = ui_elide(ctx, name, std::max(0.0f, room), 12);
            // With a file's name under it the name moves up, so the two lines sit centred together.
            const float name_y = file ? cy - 13 : cy - 6;
            text({tr.x0 + 32, name_y}, shown, 12, t.text);
            if (file) text({tr.x0 + 32, cy + 1}, ui_elide(ctx, *file, std::max(0.0f, room), 10), 10, t.text_secondary);
            if (marker != TabMarker::None)
                icon(square_at(tr.x1 - 38, cy, 14), marker == TabMarker::Private ? Icon::LivePrivate : Icon::LiveShared,
                     marker == TabMarker::Private ? t.icon_secondary
                     : marker == TabMarker::Lost || marker == TabMarker::Quiet ? t.danger
                                                  : t.success);
            // Measured on the shortened name, so the dot follows the text that is really drawn.
            if (unsaved) text({tr.x0 + 32 + text_width(shown, 12) + 4, name_y}, "•", 12, t.text);
            // Shown under the same condition that creates the button, so the cross and its click
            // area appear together.
            if (selected || pointer_in) icon(square_at(tr.x1 - 16, cy, 10), Icon::Close, t.icon_secondary);
            if (res.clicked && !closing && !req.close) req.switch_to = tab.id;
            // A middle click goes through the same request as the close button, so unsaved changes
            // are asked about here too. It is tested on the tab's area directly, apart from
            // `interact`.
            if (pointer_in && ImGui::IsMouseClicked(ImGuiMouseButton_Middle)) req.close = tab.id;
            painter()->AddLine(ImVec2(tr.x1 - 0.5f, r.y0 + 10), ImVec2(tr.x1 - 0.5f, r.y1 - 10), col(t.border), 1);
        }
    }
    // New document.
    {
        // `x` is now the right edge of the last tab, or of Home when this window has none, so the
        // button follows the tabs as they come and go.
        const UiRect nb = square_at(x + 20, cy, 28);
        UiResult n = interact(ctx, child_id("newtab"), nb, Sense{true, false, true});
        ui_hover_text_labelled(
            ctx, n, ui_label_with_shortcut(ui_tr_text("New design file"), engine_action_shortcut("file.new", true)));
        if (n.hovered) fill(nb, t.hover_bg, 5);
        icon(square_at(x + 20, cy, 14), Icon::Plus, t.icon);
        if (n.clicked) {
            (void)shell_run_command(f, "file.new", Json::object());
            // The home screen would otherwise stay in front of the new document.
            f.win.home_view.home = false;
        }
    }
    // Theme switch.
    {
        const UiRect tb = square_at(r.x1 - 24, cy, 28);
        UiResult s = interact(ctx, child_id("theme"), tb, Sense{true, false, true});
        ui_hover_text_labelled(ctx, s, ui_tr_text("Toggle light/dark theme"));
        if (s.hovered) fill(tb, t.hover_bg, 5);
        // The icon shows the theme a click leads to: a sun while it is dark.
        icon(square_at(r.x1 - 24, cy, 14), ui.dark ? Icon::Sun : Icon::Moon, t.icon);
        if (s.clicked) (void)shell_run_command(f, ui.dark ? "view.themeLight" : "view.themeDark", Json::object());
    }
    // Read once for the whole bar, in the same frame as the click it goes with.
    req.alt_held = ImGui::GetIO().KeyAlt;
    tab_bar_apply(f, ctx, req);
}

}  // namespace zelto::shell
