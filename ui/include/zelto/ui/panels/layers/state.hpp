#pragma once
// What the left panel and the layers list keep between frames, per window (held by `WindowUi`).
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "zelto/doc/node_id.hpp"

namespace zelto::shell {

struct LayersUi {
    bool search_open = false;
    std::string search;
    std::optional<NodeId> anchor;  // where Shift extends a selection from
    // The tab's selection as the list last saw it, and the same as a set for the rows' fills; the set
    // is rebuilt only when the selection changes.
    std::vector<NodeId> selection_seen;
    std::unordered_set<NodeId> selected;
    // The expanded set as the row cache last keyed it, with its digest.
    std::optional<std::set<NodeId>> expanded_seen;
    std::uint64_t expanded_digest = 0;
    std::optional<std::pair<NodeId, std::string>> page_rename;  // page and edit buffer
    bool page_rename_focus = false;                             // the field asks for focus next frame
};

}  // namespace zelto::shell
