#pragma once
// Tab summaries and snapshots.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/rect.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/effect.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/document/width_profile.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/execute.hpp"
#include "zelto/text/font_face.hpp"

namespace zelto {

struct TabSummary {
    std::vector<NodeId> selection;
    DocPtr document;
    std::uint64_t tab = 0;
    NodeId page = 0;
    std::size_t undo_depth = 0;
    std::size_t undo_limit = 0;
};

std::vector<TabSummary> engine_tab_summaries(std::span<const DocTab> tabs);

// The snapshot when its tab is still open, holds another shared document and has no gesture open.
std::optional<TabSnapshot> tab_snapshot_changed(std::span<const DocTab> tabs, const TabSnapshot& snap);

}  // namespace zelto
