// Secondary windows: ownership of documents, opening a document in a window of its own, declaring the
// windows, the active document per window, focus, window effects, list.
#include "zelto/base/json.hpp"
#include "zelto/ui/state/layers.hpp"
#include "zelto/ui/windows/windows.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "zelto/base/path_text.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/tab_name.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/ui/actions/effects.hpp"
#include "zelto/ui/actions/file_read.hpp"
#include "zelto/ui/actions/runner.hpp"
#include "zelto/ui/i18n/translate.hpp"
#include "zelto/ui/state/state.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

namespace {

// Content size of a new window when the platform cannot tell the size of the one it is opened
// from.
constexpr UiVec2 kDefaultInnerSize{1280, 800};
constexpr float kCascade = 32;
// Used both to fit a new window and in its declaration to the platform, so the two agree on the
// least size.
constexpr UiVec2 kMinInnerSize{800, 500};

std::optional<std::size_t> index_of_tab(const Engine& e, std::uint64_t tab_id) {
    for (std::size_t i = 0; i < e.tabs().size(); ++i)
        if (e.tabs()[i].id == tab_id) return i;
    return std::nullopt;
}

std::string tab_name(const DocTab& t) { return engine_tab_name(t); }

std::string title_of(const UiState& ui, const DocTab* tab) {
    if (!tab) return "Zelto";
    // An unsaved tab named "Plan" gives "Plan • – Zelto", a saved one "Plan – Zelto".
    return fmt::format("{}{} – Zelto", tab_name(*tab), shell_tab_unsaved(ui, *tab) ? " •" : "");
}

// None for an unset id and for a closed tab alike. The pointer goes into the engine's tab list, so
// don't keep it across a change to that list.
const DocTab* open_tab(const Engine& e, std::optional<std::uint64_t> tab_id) {
    if (!tab_id) return nullptr;
    auto i = index_of_tab(e, *tab_id);
    return i ? &e.tabs()[*i] : nullptr;
}

void remove_everywhere(UiState& ui, std::uint64_t tab_id) {
    for (SecondaryWindow& w : ui.secondary_windows) std::erase(w.tabs, tab_id);
}

// Reads a whole number from effect arguments. 3 gives 3; -1, 2.5, "3", a missing key and arguments
// that are not an object give none.
std::optional<std::uint64_t> non_negative(const Json& args, const char* key) {
    if (!args.is_object()) return std::nullopt;
    auto it = args.find(key);
    if (it == args.end() || !it->is_number_integer()) return std::nullopt;
    // Unsigned values are taken first, because one above the signed 64-bit maximum would not
    // survive the signed read below.
    if (it->is_number_unsigned()) return it->get<std::uint64_t>();
    const auto v = it->get<std::int64_t>();
    return v >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(v)) : std::nullopt;
}

}  // namespace

// The position is the outer corner and the size is the content's; the frame is what the window's
// borders and title bar add to the content on each axis.
WindowPlace window_place_in_area(WindowPlace wanted, UiVec2 frame, UiRect area, UiVec2 min_inner) {
    // Per axis: the content cut to what fits from its corner (never under the least size), then the
    // window moved back inside, its corner last so a window larger than the area keeps its title bar in.
    const auto fit = [](float& at, float& size, float frame_size, float lo, float hi, float least) {
        // With an area of 0 to 1920, a frame of 16 and a least size of 800, a 1280 wide window at
        // 1000 has room for 904 and is cut to that. At 1500 the room is 404, so the size stops at
        // 800 and the corner moves back to 1920 - 800 - 16 = 1104.
        const float room = hi - at - frame_size;
        if (size > room) size = std::max(room, least);
        if (at + size + frame_size > hi) at = hi - size - frame_size;
        // In an area 600 wide the same least size puts the corner at 600 - 800 - 16 = -216; this
        // brings it back to the area's edge.
        at = std::max(at, lo);
    };
    fit(wanted.position.x, wanted.inner_size.x, frame.x, area.x0, area.x1, min_inner.x);
    fit(wanted.position.y, wanted.inner_size.y, frame.y, area.y0, area.y1, min_inner.y);
    return wanted;
}

// The main window, id 0, has no entry here, so callers handle 0 themselves. Adding or removing a
// window can leave the returned pointer dangling.
SecondaryWindow* find_secondary_window(UiState& ui, std::uint64_t id) {
    for (SecondaryWindow& w : ui.secondary_windows)
        if (w.id == id) return &w;
    return nullptr;
}

namespace {

// Why documents stay tabs of the main window here, none when they may have windows of their own.
std::optional<std::string> tabs_only(const UiState& ui) {
    const WindowPlatform* platform = ui.windows_platform.get();
    // Once this function has answered none, the platform is known to exist; window_for_tab relies
    // on that.
    if (!platform || platform->single_native_window())
        return std::string(ui_tr_text("This build has one window: files open as tabs"));
    if (platform->screen_reader_active())
        return std::string(ui_tr_text("With a screen reader running, files open as tabs in the main window"));
    return std::nullopt;
}

// The tab moved into a new window that copies the layout of window `f` and cascades from it.
std::uint64_t window_for_tab(WindowFrame f, std::uint64_t tab_id, std::optional<UiVec2> position) {
    UiState& ui = f.app;
    WindowPlatform* platform = ui.windows_platform.get();
    // A document belongs to one window only.
    remove_everywhere(ui, tab_id);
    const std::uint64_t from = f.window;
    const std::optional<UiRect> outer = platform->outer_rect(from);
    const std::optional<UiRect> inner = platform->inner_rect(from);
    SecondaryWindow w;
    // Counted up before use, so a counter starting at 0 never hands out the main window's id.
    w.id = ++ui.window_counter;
    w.tabs = {tab_id};
    w.remembered_tab = tab_id;
    w.ui->panels.panel_widths = f.win.panels.panel_widths;
    w.ui->layers->tab = f.win.layers->tab;
    w.ui->panels.right_tab = f.win.panels.right_tab;
    w.ui->resize_edges = f.win.resize_edges;
    w.inner_size = inner ? UiVec2{inner->width(), inner->height()} : kDefaultInnerSize;
    // A position asked for wins. Otherwise the window cascades from the one it came from, so an
    // outer corner at (100, 80) gives (132, 112). With neither, the position stays unset and no
    // fitting is done.
    if (position) w.outer_position = position;
    else if (outer) w.outer_position = UiVec2{outer->x0 + kCascade, outer->y0 + kCascade};
    // Cascaded from a window as large as the screen, the new one would run off it, its right panel unseen.
    if (w.outer_position)
        if (const auto area = platform->work_area(from)) {
            // An outer size of 1296 by 839 around content of 1280 by 800 gives a frame of 16 by
            // 39. If either rectangle is unknown, the frame counts as nothing.
            const UiVec2 frame = outer && inner ? UiVec2{outer->width() - inner->width(), outer->height() - inner->height()}
                                                : UiVec2{0, 0};
            const WindowPlace fit = window_place_in_area({*w.outer_position, w.inner_size}, frame, *area, kMinInnerSize);
            w.outer_position = fit.position;
            w.inner_size = fit.inner_size;
        }
    // Read before the window is moved into the list.
    const std::uint64_t id = w.id;
    ui.secondary_windows.push_back(std::move(w));
    // Only the state changes here. The native window follows when shell_show_windows declares it,
    // so a repaint is requested to get a frame going.
    ui.focused_window = id;
    platform->repaint(0);
    return id;
}

// After a run that made the document the window shows: its own window, or why it stays a tab.
WindowOpening window_for_made(WindowFrame f, bool ran, std::optional<UiVec2> position) {
    const DocTab* active = f.tab();
    // Leaves the home view whether or not the command succeeded.
    f.win.home_view.home = false;
    if (!ran || !active) return f.app.last_error.value_or(std::string(ui_tr_text("no file opened")));
    // Asked after the document exists: where windows are not possible, it stays open as a tab and
    // the message says why.
    if (auto message = tabs_only(f.app)) return *message;
    return window_for_tab(f, active->id, position);
}

}  // namespace

WindowOpening shell_open_in_window(WindowFrame f, UiContext&, const OpenSource& source, std::optional<UiVec2> position) {
    UiState& ui = f.app;
    if (const auto* by_index = std::get_if<OpenIndex>(&source)) {
        // A bad index is reported ahead of any reason to stay with tabs. Nothing has been created
        // at this point, so both refusals leave the tabs as they were.
        if (by_index->index >= ui.engine.tabs().size())
            return ui_tr_fmt("no open file {index}", {{"index", std::to_string(by_index->index)}});
        if (auto message = tabs_only(ui)) return *message;
        return window_for_tab(f, ui.engine.tabs()[by_index->index].id, position);
    }
    // Every source other than an index makes a new document first and then moves it out of the
    // asking window.
    return window_for_made(f, shell_run_command(f, "file.new", Json::object()).has_value(), position);
}

// The callback may be empty. It runs at once if the path cannot be turned into UTF-8, otherwise
// when the file command answers, and not at all if the asking window has closed by then.
void shell_open_file_in_window(WindowFrame f, const std::string& path, WindowOpened done, std::optional<UiVec2> position) {
    UiState& ui = f.app;
    // The path's bytes go on as they are or not at all: a repaired name would be another file.
    auto text = path_bytes_to_utf8(path);
    if (!text) {
        f.win.home_view.home = false;
        ui.last_error = text.error();
        if (done) done(ui, text.error());
        return;
    }
    shell_run_file_command(f, "file.open", Json{{"path", *text}},
                           [window = f.window, position, done = std::move(done)](UiState& now, const CmdResult& result, const SharedText&) {
                               // The window is captured by id and looked up again, because it may
                               // have closed while the file was being read. Effects then go to the
                               // main window, and an error is still reported.
                               const std::optional<WindowFrame> asked = frame_of_window(now, window);
                               shell_apply_effects(asked ? *asked : main_window_frame(now));
                               if (!result) shell_report_error(now, "file.open", result.error());
                               // Answered in a frame of the window that asked, which is still open.
                               if (!asked) return;
                               WindowOpening made = window_for_made(*asked, result.has_value(), position);
                               if (done) done(now, made);
                           });
}

std::string secondary_window_title(const UiState& ui, const SecondaryWindow& w) {
    // If the remembered tab has closed, the title falls back to the plain program name.
    return title_of(ui, open_tab(ui.engine, w.remembered_tab));
}

void shell_show_windows(UiState& ui) {
    WindowPlatform* platform = ui.windows_platform.get();
    if (!platform) return;
    // Each call declares every secondary window again under its id, with the title worked out
    // afresh, so a rename or an unsaved mark reaches the title bar.
    for (const SecondaryWindow& w : ui.secondary_windows) {
        NativeWindowDesc d;
        d.title = secondary_window_title(ui, w);
        d.position = w.outer_position;
        d.inner_size = w.inner_size;
        d.min_inner_size = kMinInnerSize;
        d.drop_files = true;
        d.title_bar_style = w.ui->resize_edges ? 1 : 0;
        platform->declare(w.id, d);
    }
}

std::variant<Json, std::string> shell_focus_window(UiState& ui, std::uint64_t id) {
    // The main window is always accepted; any other id must be in the list, or the focus stays
    // where it was.
    if (id != 0 && !find_secondary_window(ui, id)) return ui_tr_fmt("no window {id}", {{"id", std::to_string(id)}});
    // Kept in the state even without a platform, where there is no native window to raise.
    ui.focused_window = id;
    if (ui.windows_platform) ui.windows_platform->focus(id);
    return Json{{"focused", id}};
}

void shell_window_effects(WindowFrame f, UiContext& ctx) {
    UiState& ui = f.app;
    // The queue is taken over before anything runs, because the commands below may defer effects
    // of their own. Those land in the emptied queue and wait for the next call instead of changing
    // the list under the loop.
    std::vector<UiEffect> effects = std::move(ui.deferred_effects);
    ui.deferred_effects.clear();
    for (const UiEffect& e : effects) {
        const Json& args = e.args;
        if (e.name == "window.new") {
            // Only a message reaches the status line; an opened window's id is dropped. The state
            // comes in as an argument because opening a file can answer after this function has
            // returned.
            const auto said = [](UiState& now, const WindowOpening& r) {
                if (auto* m = std::get_if<std::string>(&r)) set_status(now, *m);
            };
            // A usable index goes before a path; with neither, a new document is opened.
            if (auto index = non_negative(args, "index")) {
                said(ui, shell_open_in_window(f, ctx, OpenIndex{static_cast<std::size_t>(*index)}));
            } else if (args.is_object() && args.contains("path") && args["path"].is_string()) {
                shell_open_file_in_window(f, args["path"].get<std::string>(), said);
            } else {
                said(ui, shell_open_in_window(f, ctx, OpenNew{}));
            }
        } else if (e.name == "window.fullscreen") {
            WindowPlatform* platform = ui.windows_platform.get();
            if (!platform) continue;
            const std::uint64_t w = f.window;
            // Toggles by default; a boolean "on" in the arguments sets the state outright.
            bool on = !platform->fullscreen(w);
            if (args.is_object() && args.contains("on") && args["on"].is_boolean()) on = args["on"].get<bool>();
            platform->set_fullscreen(w, on);
        } else {
            // Every other effect name is taken as a focus request. A missing or negative id
            // becomes the largest 64-bit number rather than 0, which would focus the main window;
            // the lookup then fails and its message goes to the status line.
            const std::uint64_t id = non_negative(args, "id").value_or(std::numeric_limits<std::uint64_t>::max());
            auto r = shell_focus_window(ui, id);
            if (auto* m = std::get_if<std::string>(&r)) set_status(ui, *m);
        }
    }
}

Json shell_window_list(const UiState& ui) {
    Json out = Json::array();
    auto entry = [&](std::uint64_t w) {
        const DocTab* active = window_tab(ui, w);
        Json files = Json::array();
        // Files are listed in the engine's tab order, each under the window that owns it.
        for (const DocTab& t : ui.engine.tabs())
            if (window_of_tab(ui, t.id) == w) files.push_back(tab_name(t));
        Json o = Json::object();
        o["id"] = w;
        o["main"] = w == 0;
        o["title"] = title_of(ui, active);
        o["files"] = std::move(files);
        // A window without an active document reports null here and the plain program name as its
        // title.
        o["active"] = active ? Json(tab_name(*active)) : Json(nullptr);
        o["focused"] = w == ui.focused_window;
        out.push_back(std::move(o));
    };
    // The main window comes first, then the others in the order they were opened.
    entry(0);
    for (const SecondaryWindow& w : ui.secondary_windows) entry(w.id);
    return out;
}

}  // namespace zelto::shell
