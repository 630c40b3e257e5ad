#pragma once
// Small pure routines of the command handlers, the post-edit pass and the plugin host.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/doc/text_data.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/execute.hpp"

namespace zelto {

// The clock in whole milliseconds since 1970 (0 before it), counted up past the tab's branch ids.
std::string branch_new_id(const DocTab& tab);
std::string branch_new_id_at(const DocTab& tab, std::uint64_t now_ms);

// "path contains invalid coordinates".
CmdError invalid_path_coordinates_error();

// The body of a text layer created by type name: Inter Regular 12, empty, no runs or paragraphs.
TextData text_data_default();

// The session's endpoint is that file on the same server (file keys compared byte for byte).
bool live_session_matches(std::string_view file, std::string_view server, const LiveSession& session);

// The snapshot when its tab is still open, holds another shared document and has no gesture open.
std::optional<TabSnapshot> tab_snapshot_changed(const std::vector<DocTab>& tabs, const TabSnapshot& snap);

// A component set, or a component outside a set.
bool comp_is_own_root(const Document& doc, NodeId id);

// Whether a node changed in a way the layout pass must see.
bool node_layout_relevant_change(const Document& before, const Document& after, NodeId id);

// A regular file (not a folder, not a link); false when the entry can't be examined.
bool path_is_regular_file(const std::filesystem::directory_entry& entry);

// [start, end, style id] for a span whose style names a text style.
std::optional<Json> dev_text_style_range(const TextStyleSpan& span);

}  // namespace zelto
