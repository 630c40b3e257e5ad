#pragma once
// Small documents built through the model's API for render tests.
#include <cstdint>
#include <string>

#include "zelto/curves/bez_path.hpp"
#include "zelto/doc/document.hpp"
#include "zelto/render/outline_coverage.hpp"
#include "zelto/render/pixmap.hpp"

namespace zelto::test {

struct DocBuilder {
    Document doc = doc_new_document("render");
    NodeId page = doc.pages.at(0);

    DocBuilder() {
        PageKind pk;
        pk.background = Color{1, 1, 1, 1};
        doc_node_mut(doc, page).value()->kind = pk;
    }
    NodeId add(NodeId parent, NodeKind kind, double x, double y, double w, double h, Color fill) {
        NodeId id = doc_alloc_node_id(doc).value();
        Node n = doc_node_new(id, std::move(kind), "n", w, h);
        n.parent = parent;
        n.transform = Affine::translate(x, y);
        n.fills_mut() = {doc_solid_paint(fill)};
        n.strokes_mut().clear();
        doc_nodes_insert(doc.nodes, id, NodeRef(std::move(n)));
        doc_node_mut(doc, parent).value()->children.push_back(id);
        return id;
    }
    NodeId rect(NodeId parent, double x, double y, double w, double h, Color fill) {
        return add(parent, RectangleKind{}, x, y, w, h, fill);
    }
    Node& node(NodeId id) { return *doc_node_mut(doc, id).value(); }
};

// The box from (x0, y0) to (x1, y1) as a closed path, and as a filled outline.
inline BezPath rect_path(double x0, double y0, double x1, double y1) {
    BezPath p;
    p.move_to({x0, y0});
    p.line_to({x1, y0});
    p.line_to({x1, y1});
    p.line_to({x0, y1});
    p.close_path();
    return p;
}
inline OutlinePath box_outline(double x0, double y0, double x1, double y1) { return {rect_path(x0, y0, x1, y1), false}; }

inline const std::uint8_t* px(const Pixmap& p, std::uint32_t x, std::uint32_t y) { return p.pixel(x, y); }

inline std::string rgba(const Pixmap& p, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* q = p.pixel(x, y);
    return std::to_string(q[0]) + "," + std::to_string(q[1]) + "," + std::to_string(q[2]) + "," + std::to_string(q[3]);
}

inline std::uint64_t alpha_sum(const Pixmap& p) {
    std::uint64_t s = 0;
    for (std::size_t i = 3; i < p.data.size(); i += 4) s += p.data[i];
    return s;
}

}  // namespace zelto::test
