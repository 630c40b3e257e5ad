#pragma once
// The page the vector edit benchmarks work on: a wavy closed path beside many rectangles.
#include <cmath>
#include <cstdint>

#include "zelto/document/tree_edit.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto::bench {

// A wavy closed path of `segments` segments (filled when `filled`) on a page with `others`
// rectangles below it; `path` gets its id. Its handles all point the same way unless `along`, which
// turns them along the path.
inline Document wavy_path_document(int segments, int others, bool along, bool filled, NodeId& path) {
    Document doc = new_empty_document("Bench");
    const NodeId page = doc.pages.front();
    for (int i = 0; i < others; ++i)
        (void)doc_create_node(doc, page, RectangleKind{}, "R", i % 100 * 30.0, i / 100 * 30.0 + 5000, 20, 20);
    VectorNetwork net;
    const auto n = static_cast<std::uint64_t>(segments);
    for (std::uint64_t i = 0; i < n; ++i) {
        const double a = 2 * 3.141592653589793 * static_cast<double>(i) / static_cast<double>(n);
        Vertex v;
        v.x = 2000 + (1500 + 40 * std::sin(40 * a)) * std::cos(a);
        v.y = 2000 + (1500 + 40 * std::sin(40 * a)) * std::sin(a);
        net.vertices.push_back(v);
        net.segments.push_back(Segment{i, (i + 1) % n, {3, 1}, {-3, -1}});
    }
    if (along)
        for (std::uint64_t i = 0; i < n; ++i) {
            const Vertex& a = net.vertices[i];
            const Vertex& b = net.vertices[(i + 1) % n];
            const Point third{(b.x - a.x) / 3, (b.y - a.y) / 3};
            net.segments[i].ta = third;
            net.segments[i].tb = third * -1;
        }
    if (filled) {
        Region r;
        r.loops.resize(1);
        for (std::uint64_t i = 0; i < n; ++i) r.loops[0].push_back(i);
        net.regions.push_back(std::move(r));
    }
    path = *doc_create_node(doc, page, VectorKind{std::move(net)}, "Path", 0, 0, 4000, 4000);
    return doc;
}

}  // namespace zelto::bench
