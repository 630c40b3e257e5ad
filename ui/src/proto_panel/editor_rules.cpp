// Value rules and destination lists of the interaction editor.
#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/ui/proto_panel/editor.hpp"

namespace zelto::shell {

namespace {

// Non-finite input yields no value, because clamping leaves NaN as it is and converting NaN to an
// integer is undefined. Clamping before the cast also keeps negatives from reaching the unsigned
// type.
std::optional<std::uint32_t> rounded_in(double typed, double lo, double hi) {
    if (!std::isfinite(typed)) return std::nullopt;
    return static_cast<std::uint32_t>(std::clamp(std::round(typed), lo, hi));
}

}  // namespace

std::optional<std::uint32_t> proto_delay_ms(double typed) { return rounded_in(typed, 0, 600000); }
// The lower bound is 1, so a typed 0.4 rounds to 0 and comes back as 1, while 12000 comes back as
// 10000.
std::optional<std::uint32_t> proto_duration_ms(double typed) { return rounded_in(typed, 1, 10000); }

std::vector<NodeId> proto_frame_destinations(const Document& doc, NodeId page, bool with_sections) {
    std::vector<NodeId> out = doc_page_frames_sorted(doc, page);
    if (with_sections)
        for (NodeId s : doc_section_ids(doc, page)) out.push_back(s);
    return out;
}

std::vector<NodeId> proto_scroll_targets(const Document& doc, NodeId layer, std::size_t limit) {
    const std::optional<NodeId> top = doc_top_frame_of(doc, layer);
    if (!top) return {};
    std::vector<NodeId> out;
    for (NodeId id : doc_subtree_ids(doc, *top)) {
        // Skipped before the limit is tested, so the top frame neither appears in the list nor
        // uses up one of its places.
        if (id == *top) continue;
        if (out.size() >= limit) break;
        out.push_back(id);
    }
    return out;
}

}  // namespace zelto::shell
