#pragma once
// The tab bar across the top of a window: the home tab, one tab per document, a new-document button and
// the theme switch. Requests name tabs by their id and are resolved to an engine index only when
// carried out, so a request never lands on another document after the tab list changed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/widgets/response.hpp"

namespace zelto::shell {

// Lost: the file's host can't be reached (reconnecting), or its session ended with changes of this
// user that never reached it. Quiet: still joined, but its host hasn't been heard from for a while.
enum class TabMarker : std::uint8_t { None = 0, Private = 1, Shared = 2, Lost = 3, Quiet = 4 };

// A tab's width: 7.2 per character of the name plus 64, more with a live marker (and unsaved changes
// with one), held within 120..220.
float tab_width(std::size_t name_chars, TabMarker marker, bool unsaved);
TabMarker tab_marker(const Engine& engine, std::uint64_t tab_id);
// Whether the tab's session waits for its server's storage, the server itself up.
bool tab_store_away(const Engine& engine, std::uint64_t tab_id);
// What a tab named `name` is called with its marker (the screen reader's name and the hover text); none for
// no marker.
std::optional<std::string> tab_marker_label(TabMarker marker, bool store_away, const std::string& name);
// The file's name a tab shows under its name: for a tab opened from or saved to a file whose name
// (without its extension) is not the tab's name, so a file and its copies under other names tell apart;
// none otherwise.
std::optional<std::string> tab_file_shown(const DocTab& tab);

// A tab dragged and let go more than this far above or below the bar's centre line is torn off.
inline constexpr float kTearOffDistance = 80;
bool tab_drag_tears_off(float pointer_y, float centre_y);

// What the bar asks for in one frame (at most one of each), by tab id.
struct TabBarRequests {
    std::optional<std::uint64_t> switch_to;
    std::optional<std::pair<std::uint64_t, std::optional<UiVec2>>> tear_off;  // tab, pointer position
    std::optional<std::uint64_t> close;
    bool alt_held = false;
};
// The tab's context menu, opened by a secondary click: "Open in new window" asks to tear it off
// without a position.
inline constexpr float kTabMenuWidth = 200;
void tab_open_in_window_menu(UiContext& ctx, const UiResult& tab, std::uint64_t tab_id, TabBarRequests& req);

// Carries out the requests: switch, tear off, close.
void tab_bar_apply(WindowFrame f, UiContext& ctx, const TabBarRequests& req);

// Draws the bar in `rect` (a toolkit frame must be open) and carries out what it was asked.
void show_tab_bar(WindowFrame f, UiContext& ctx, UiRect rect);

}  // namespace zelto::shell
