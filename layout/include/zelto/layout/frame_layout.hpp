#pragma once
// The auto-layout pass of one frame: text sizing, bounds, wrapping, fill distribution, hugging and placement.
#include <optional>
#include <utility>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/layout/text_measure.hpp"

namespace zelto {

void layout_frame(Document& doc, NodeId frame, const TextMeasure& measure);
void layout_resize_child(Document& doc, NodeId child, double width, double height, const TextMeasure& measure);
// Visible, non-absolute children that exist, in child order.
std::vector<NodeId> layout_flow_children(const Document& doc, NodeId frame);
// Distance from the top of the node's box to its first baseline.
std::optional<double> layout_node_baseline(const Document& doc, NodeId id, const TextMeasure& measure, int depth);

namespace layout_detail {
void layout_frame(Document& doc, NodeId frame, const TextMeasure& measure, Depth depth);
// `constraints_from`: the size the child's constraints count the change from, when not its stored size.
void resize_child(Document& doc, NodeId child, double w, double h, const TextMeasure& measure, Depth depth,
                  std::optional<std::pair<double, double>> constraints_from = std::nullopt);
// For a child that will be resized and laid out again before anything reads inside it: gives it the size
// that resize_child would leave it at, without laying out its content. Returns the size it had when its
// content was left unsettled (then the caller resizes it again from that size), or none when it was
// resized in full.
std::optional<std::pair<double, double>> size_before_layout(Document& doc, NodeId child, double w, double h,
                                                            const TextMeasure& measure, Depth depth);
}  // namespace layout_detail

}  // namespace zelto
