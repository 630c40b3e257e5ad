#pragma once
// What the interface shows, as one JSON object for local automation tools: built on request, never
// per frame, from the state at that moment.
#include <cstdint>
#include <map>
#include <utility>
#include <span>
#include <string>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/node_id.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/prefs.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/host/window_ids.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// Every key of the snapshot of window `window` (0: the main one; one not open reads as the main one),
// each built by one row of the key table in snapshot.cpp (a new key is a new row there). Object keys
// come out sorted; a number that is not finite becomes null.
Json ui_state_snapshot(const UiState& ui, ShellWindowId window);

// The canvas cursor's name ("default", "grab", "pen-add", "rotate 45", ...); kind 254 is no cursor.
std::string canvas_cursor_name(std::uint64_t code);

// The places that asked for repaints most often, at most 12, as {"at": "file:line", "count"}: by count,
// largest first, equal counts in file-then-line order.
inline constexpr std::size_t kRepaintCausesShown = 12;
Json repaint_causes_json(const std::map<std::pair<std::string, std::uint32_t>, std::uint64_t>& causes);

// A finite number as itself, anything else as null.
Json snapshot_number(double v);

// One entry per open tab: its document's name and, for a tab shown in an established session,
// "private" (an online file not being shared) or "shared".
Json snapshot_tabs(const UiState& ui);
// The stored online files as the home screen lists them.
// `live`: the sessions whose people make a file shared.
Json online_file_rows(const std::vector<OnlineFile>& files, const LiveState* live = nullptr);
struct HotspotRow {
    NodeId id = 0;
    UiRect rect;
};
Json hotspot_rows(std::span<const HotspotRow> rows);
// A JSON array of the strings in their order.
Json json_ser_strings(std::span<const std::string> strings);
// The live session's chats: one entry per client, keyed by its number in shortest decimal.
Json live_chats_json(const std::map<std::uint32_t, std::string>& chats);
// The window's open thread, draft, panel filter, sort and search, and the message being edited.
Json comments_snapshot(const UiState& ui, const WindowUi& w, const DocTab* tab);

}  // namespace zelto::shell
