// Value rules and destination lists of the interaction editor.
#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/ui/proto_panel/editor.hpp"

namespace zelto::shell {

namespace {

std::optional<std::uint32_t> rounded_in(double typed, double lo, double hi) {
    if (!std::isfinite(typed)) return std::nullopt;
    return static_cast<std::uint32_t>(std::clamp(std::round(typed), lo, hi));
}

void sections_under(const Document& doc, NodeId parent, int depth, std::vector<NodeId>& out) {
    if (depth >= kSectionDepthLimit) return;
    const Node* p = doc_node(doc, parent);
    if (!p) return;
    for (NodeId c : p->children) {
        const Node* n = doc_node(doc, c);
        if (!n || !std::holds_alternative<SectionKind>(n->kind)) continue;
        out.push_back(c);
        sections_under(doc, c, depth + 1, out);
    }
}

}  // namespace

std::optional<std::uint32_t> proto_delay_ms(double typed) { return rounded_in(typed, 0, 600000); }
std::optional<std::uint32_t> proto_duration_ms(double typed) { return rounded_in(typed, 1, 600000); }

std::vector<NodeId> proto_frame_destinations(const Document& doc, NodeId page, bool with_sections) {
    std::vector<NodeId> out = doc_page_frames_sorted(doc, page);
    if (with_sections) sections_under(doc, page, 0, out);
    return out;
}

std::vector<NodeId> proto_scroll_targets(const Document& doc, NodeId layer, std::size_t limit) {
    const std::optional<NodeId> top = doc_top_frame_of(doc, layer);
    if (!top) return {};
    std::vector<NodeId> out;
    for (NodeId id : doc_subtree_ids(doc, *top)) {
        if (id == *top) continue;
        if (out.size() >= limit) break;
        out.push_back(id);
    }
    return out;
}

}  // namespace zelto::shell
