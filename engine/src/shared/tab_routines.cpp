/*
 * Reads the open tabs without changing them, either to copy out a summary of each or to decide
 * whether a snapshot still differs from its tab.
 */
#include "shared/tab_routines.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <variant>

#include "zelto/codec/json_write.hpp"
#include "zelto/document/color.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/tabs.hpp"

namespace zelto {

std::vector<TabSummary> engine_tab_summaries(std::span<const DocTab> tabs) {
    std::vector<TabSummary> out;
    out.reserve(tabs.size());
    // The braces fill `TabSummary` by position, so this list must follow the order of its fields.
    for (const DocTab& t : tabs) out.push_back({t.selection, t.document, t.id, t.page, t.undo.size(), t.undo_limit});
    return out;
}

std::optional<TabSnapshot> tab_snapshot_changed(std::span<const DocTab> tabs, const TabSnapshot& snap) {
    for (const DocTab& t : tabs) {
        if (t.id != snap.tab) continue;
        // The first tab with the snapshot's id decides; later tabs aren't looked at.
        if (t.document == snap.document || t.gesture) return std::nullopt;
        return snap;
    }
    return std::nullopt;
}

}  // namespace zelto
