/*
 * LayoutDoc couples a document with a FakeMeasure, so a tree can be laid out without real fonts.
 * Creating a text also registers its natural size under the new id, and run hands that same
 * measure to layout_frame. Nodes are addressed by id; node gives a node's own size, while box
 * gives its bounds with the transform applied.
 */
#pragma once
// A document with one page and helpers to build frames, children and texts for layout tests.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "zelto/document/tree_edit.hpp"
#include "zelto/layout/frame_layout.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/curves/svg_path.hpp"
#include <numbers>

namespace zelto::testing {

// Texts measure as fixed natural sizes; wrapping multiplies the height by the number of lines.
class FakeMeasure : public TextMeasure {
public:
    std::map<NodeId, std::pair<double, double>> natural;
    std::map<NodeId, double> baseline;

    std::optional<double> size_at_width(const Document&, NodeId id, double width) const override {
        auto it = natural.find(id);
        // Written as a negation so that a NaN width is refused along with zero and negative ones.
        if (it == natural.end() || !(width > 0)) return std::nullopt;
        // Subtracting 1e-9 keeps a text that just fits on one line despite rounding noise. A text
        // 50 wide and 20 high at width 20 gives ceil(2.5) = 3 lines, so 60.
        return it->second.second * std::ceil(it->second.first / width - 1e-9);
    }
    std::optional<std::pair<double, double>> natural_size(const Document&, NodeId id) const override {
        auto it = natural.find(id);
        if (it == natural.end()) return std::nullopt;
        return it->second;
    }
    std::optional<double> first_baseline(const Document&, NodeId id) const override {
        auto it = baseline.find(id);
        if (it == baseline.end()) return std::nullopt;
        return it->second;
    }
};

struct LayoutDoc {
    Document doc = doc_new_document("t");
    FakeMeasure measure;

    NodeId page() const { return doc.pages.at(0); }

    NodeId add(NodeId parent, NodeKind kind, double x, double y, double w, double h) {
        auto id = doc_create_node(doc, parent, std::move(kind), "n", x, y, w, h);
        // Throwing stops the test at the step that failed instead of letting it go on with an
        // unusable id.
        if (!id) throw std::runtime_error(id.error().message());
        return *id;
    }
    NodeId frame(NodeId parent, double w, double h, std::optional<AutoLayout> layout = std::nullopt) {
        NodeId id = add(parent, FrameKind{}, 0, 0, w, h);
        node_mut(id).layout_mut() = std::move(layout);
        return id;
    }
    NodeId rect(NodeId parent, double w, double h, double x = 0, double y = 0) {
        return add(parent, RectangleKind{}, x, y, w, h);
    }
    NodeId text(NodeId parent, double nat_w, double nat_h, AutoResize mode = AutoResize::widthAndHeight) {
        TextData t;
        t.auto_resize = mode;
        NodeId id = add(parent, std::move(t), 0, 0, nat_w, nat_h);
        measure.natural[id] = {nat_w, nat_h};
        return id;
    }
    // Dereferences without a check, so the id must belong to a node of this document.
    Node& node_mut(NodeId id) { return **doc_node_mut(doc, id); }
    const Node& node(NodeId id) const { return *doc_node(doc, id); }
    Rect box(NodeId id) const { return layout_node_box(node(id)); }
    void run(NodeId frame) { layout_frame(doc, frame, measure); }
};

inline AutoLayout row_layout(double gap = 0, double pad = 0) {
    AutoLayout al;
    al.mode = LayoutMode::horizontal;
    al.gap = gap;
    // Wrapped lines and grid rows are therefore spaced by the same gap.
    al.cross_gap = gap;
    al.padding = {pad, pad, pad, pad};
    return al;
}

}  // namespace zelto::testing
