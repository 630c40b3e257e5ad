#pragma once
// Sizing words and grid tracks as command values, shared by the layout keys and layout.setTrack.
#include <cstdint>
#include <optional>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/document/grid_track_limit.hpp"
#include "zelto/document/layout_records.hpp"
#include "zelto/engine/cmd_error.hpp"

namespace zelto {

class Engine;

// fixed; hug, auto, "hug contents"; fill, stretch, "fill container" (ASCII case ignored, no trimming).
std::optional<Sizing> cmd_json_sizing(const Json& v);

// A number (fixed px), a word (hug, auto, fill, "2fr", "120px") or {sizing|type, value|size}.
std::optional<GridTrack> cmd_json_grid_track(const Json& v);

// A track list: every element a track, else none. At most kMaxGridTracks entries are kept.
std::optional<std::vector<GridTrack>> cmd_json_grid_tracks(const Json& v);

// A column or row count clamped to 1..kMaxGridTracks (a non-finite one gives 1).
std::uint32_t cmd_grid_count_clamp(double v);

}  // namespace zelto
