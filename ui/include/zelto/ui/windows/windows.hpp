#pragma once
// Secondary windows: which window a document belongs to, opening a document in a window of its own,
// declaring the windows every frame, the active document of the window being drawn, focus, the effects commands queue for windows, the
// window list of the control channel, closing windows and the resize
// edges of a frameless window.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_tab.hpp"

namespace zelto::shell {

// ---- ownership ----

SecondaryWindow* find_secondary_window(UiState& ui, std::uint64_t id);

// ---- opening, declaring ----

// A window's top-left corner with its frame and its content size, points.
struct WindowPlace {
    UiVec2 position;
    UiVec2 inner_size;
};
// The place kept inside the screen's usable area: the content cut to fit from its corner, never under
// `min_inner`, then the window moved back in. `frame` is the window's size less its content's.
WindowPlace window_place_in_area(WindowPlace wanted, UiVec2 frame, UiRect area, UiVec2 min_inner);

struct OpenIndex {
    std::size_t index = 0;
};
struct OpenNew {};
using OpenSource = std::variant<OpenIndex, OpenNew>;
// The new window's id, or the message saying why nothing moved.
using WindowOpening = std::variant<std::uint64_t, std::string>;

// Moves an open document or makes a new document in a new secondary window that copies the layout of
// window `f` (a new document is made there first).
WindowOpening shell_open_in_window(WindowFrame f, UiContext& ctx, const OpenSource& source,
                                   std::optional<UiVec2> position = std::nullopt);
// Opens the file at `path` in a new secondary window. The file is read beside the frame loop as an open
// is (zelto/ui/actions/file_read.hpp), and the window made in a later frame of window `f`, which asked;
// `done` then gets what shell_open_in_window gives (a window closed meanwhile gets nothing). A path that
// is not UTF-8 is refused at once.
using WindowOpened = std::function<void(UiState&, const WindowOpening&)>;
void shell_open_file_in_window(WindowFrame f, const std::string& path, WindowOpened done,
                               std::optional<UiVec2> position = std::nullopt);

// "Name • – Zelto" for the window's remembered document, "Zelto" without one.
std::string secondary_window_title(const UiState& ui, const SecondaryWindow& w);
// Declares every secondary window for this frame (once per frame of the main window).
void shell_show_windows(UiState& ui);

// {"focused": id}, or "no window {id}".
std::variant<Json, std::string> shell_focus_window(UiState& ui, std::uint64_t id);

// Carries out the window effects queued since the last call (window.new, window.focus,
// window.fullscreen); their messages become the status message.
void shell_window_effects(WindowFrame f, UiContext& ctx);

// One entry per window, the main window first: id, main, title, files, active, focused.
Json shell_window_list(const UiState& ui);

// ---- closing ----

// Whether closing the document loses work: unsaved, and not a joined file whose changes the host has
// all confirmed (those live in the host's file).
bool shell_tab_unsaved(const UiState& ui, const DocTab& tab);
// Names of the window's documents that a plain close would refuse (unsaved), in tab order; none: of
// every window. A joined file whose changes the host has all confirmed loses nothing: it isn't named.
std::vector<std::string> window_unsaved_names(const UiState& ui, std::optional<std::uint64_t> window);
// The window's files this app hosts with people in their session: the file's name and how many.
struct HostedAtClose {
    std::string name;
    std::size_t people = 0;
};
std::vector<HostedAtClose> window_hosted_sessions(const UiState& ui, std::optional<std::uint64_t> window);
// Every window closes and the program ends: asked once about all unsaved work and hosted sessions.
void shell_request_quit(UiState& ui);
// The closes of every window, the main one last.
void shell_queue_quit(UiState& ui);
// A close request of the window: asked about unsaved work, else queued.
void shell_intercept_close(WindowFrame f);
// Carries out the queued closes (once per frame of the main window, before its layout).
void shell_close_windows(WindowFrame f);

// ---- resize edges of a frameless window ----

struct EdgeRegion {
    UiRect rect;
    std::uint8_t direction = 255;  // 0 N, 1 S, 2 E, 3 W, 4 NE, 5 SE, 6 NW, 7 SW; 255 ends the list
    std::uint8_t cursor = 0;       // the toolkit's resize cursor for the direction
};
inline constexpr float kResizeBand = 5;

// The eight bands along the inside of `screen`: top, bottom, left, right, then the corner squares.
std::array<EdgeRegion, 8> window_edge_regions(UiRect screen);
// The region under `point` (first match in list order), none elsewhere.
std::optional<EdgeRegion> window_edge_at(const std::array<EdgeRegion, 8>& regions, UiVec2 point);
// Shows the resize cursor over a band of the window being drawn (frameless, not maximized or
// fullscreen); the platform starts the native resize when one is dragged.
void ui_window_resize_edges(WindowFrame f, UiRect screen);

}  // namespace zelto::shell
