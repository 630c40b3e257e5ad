// Value rules and destination lists of the interaction editor.
#include <algorithm>
#include <cmath>

#include "zelto/document/tree_query.hpp"
#include "zelto/ui/panels/right/prototype/editor.hpp"

namespace zelto::shell {

namespace {

// Rejects NaN and infinities first, because std::clamp passes NaN through and converting it to an
// unsigned integer is undefined. Halves round away from zero before clamping, so 2.5 becomes 3.
// Both limits must fit std::uint32_t.
std::optional<std::uint32_t> rounded_in(double typed, double lo, double hi) {
    if (!std::isfinite(typed)) return std::nullopt;
    return static_cast<std::uint32_t>(std::clamp(std::round(typed), lo, hi));
}

}  // namespace

std::optional<std::uint32_t> proto_delay_ms(double typed) { return rounded_in(typed, 0, 600000); }
// The floor is 1 rather than 0: typing 0.2 rounds to 0 and is then raised to 1.
std::optional<std::uint32_t> proto_duration_ms(double typed) { return rounded_in(typed, 1, 10000); }

// With a limit of 900 and a top of 100 the body gets 736; with 300 and 200 the remaining 36 is
// raised to 160.
float proto_editor_body_height(float bottom_limit, float window_top) {
    return std::max(bottom_limit - window_top - 64, 160.0f);
}

std::vector<NodeId> proto_frame_destinations(const Document& doc, NodeId page, bool with_sections) {
    std::vector<NodeId> out = doc_page_frames_sorted(doc, page);
    if (with_sections)
        for (NodeId s : doc_section_ids(doc, page)) out.push_back(s);
    return out;
}

std::vector<NodeId> proto_scroll_targets(const Document& doc, NodeId layer, std::size_t limit) {
    const std::optional<NodeId> top = doc_top_frame_of(doc, layer);
    if (!top) return {};
    // Depth-first from the frame's children, stopping at the limit rather than listing the whole frame.
    std::vector<NodeId> out;
    const Node* frame = doc_node(doc, *top);
    // Children are pushed in reverse so that the first child is popped first, which gives
    // parent-before-child document order.
    std::vector<NodeId> stack(frame->children.rbegin(), frame->children.rend());
    while (!stack.empty() && out.size() < limit) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n || id == *top) continue;
        out.push_back(id);
        stack.insert(stack.end(), n->children.rbegin(), n->children.rend());
    }
    return out;
}

}  // namespace zelto::shell
