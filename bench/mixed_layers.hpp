/*
 * Builds a document whose contents follow from the layer count alone, so runs with the same count
 * measure the same input. mixed_document asks mixed_layer for one node per id, stores it in the
 * node table and lists its id among the page's children, which sets both directions of the link.
 * The remainder of the id by 4 picks the kind: 0 rectangle, 1 text, 2 vector, 3 instance. Other
 * remainders vary sizes, positions and shades without random numbers.
 */
#pragma once
// Mixed layers for the document benchmarks: rectangles with paints, effects and corners, text with
// style runs, vectors, instances with properties, in turn by id.
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/document/node.hpp"
#include "zelto/document/paint.hpp"
#include "zelto/document/document.hpp"

namespace zelto::bench {

inline Node mixed_layer(NodeId id, NodeId parent) {
    Node n;
    n.id = id;
    n.name = "Layer " + std::to_string(id);
    n.parent = parent;
    n.width = 120.5 + static_cast<double>(id % 97);
    n.height = 40.25 + static_cast<double>(id % 31);
    // The two remainders wrap separately, so a position repeats only after 777,000 ids: id 1000
    // lands at x 0 and y 223 * 0.75 = 167.25.
    n.transform = Affine::translate(static_cast<double>(id % 1000) * 1.5, static_cast<double>(id % 777) * 0.75);
    const float shade = static_cast<float>(id % 255) / 255.0f;
    switch (id % 4) {
        case 0: {
            n.kind = RectangleKind{};
            n.set_fills({doc_solid_paint(Color{shade, 0.4f, 0.7f, 1}), doc_solid_paint(Color{0.1f, shade, 0.2f, 0.5f})});
            DropShadow s;
            s.radius = 8;
            s.offset = {0, 2};
            n.set_effects({Effect{s, true}, Effect{LayerBlur{}, true}});
            n.set_corners(Corners{{4, 4, 8, 8}, 0.6});
            n.opacity = 0.85f;
            break;
        }
        case 1: {
            TextData t;
            t.characters = "The quick brown fox jumps over the lazy dog " + std::to_string(id);
            t.style.font_size = 14;
            t.style.fills = std::vector<Paint>{doc_solid_paint(Color{0.1f, 0.1f, 0.1f, 1})};
            // Copied once size and fill are set, so the bold run differs from the base style only
            // in font_style.
            TextStyle bold = t.style;
            bold.font_style = "Bold";
            t.runs = {StyleRun{0, 9, bold}, StyleRun{10, 15, t.style}};
            t.auto_resize = AutoResize::height;
            n.kind = KindBox<TextData>(std::move(t));
            break;
        }
        case 2: {
            VectorNetwork net;
            for (int i = 0; i < 4; ++i)
                net.vertices.push_back(Vertex{static_cast<double>(i) * 10.5, static_cast<double>(i % 2) * 7.25, 0, {}, {}, {}});
            // The remainder closes the outline: segments join 0-1, 1-2, 2-3 and 3-0, where a plain
            // i + 1 would name a fifth vertex that does not exist.
            for (std::uint64_t i = 0; i < 4; ++i) net.segments.push_back(Segment{i, (i + 1) % 4, {1.5, 0}, {-1.5, 0}});
            net.regions.push_back(Region{{{0, 1, 2, 3}}, WindingRule::nonZero});
            n.kind = KindBox<VectorKind>(VectorKind{std::move(net)});
            n.set_strokes({doc_solid_paint(Color{0, 0, 0, 1})});
            break;
        }
        default: {
            InstanceKind inst{parent, {}};
            inst.props["Label"] = DocValue(Json("Button " + std::to_string(id)));
            inst.props["Enabled"] = DocValue(Json(id % 2 == 0));
            inst.props["Size"] = DocValue(Json(1.5));
            n.kind = KindBox<InstanceKind>(std::move(inst));
            n.set_overrides({"fills", "props"});
            n.set_fills({doc_solid_paint(Color{0.9f, shade, 0.3f, 1})});
            break;
        }
    }
    return n;
}

// A document whose first page holds `count` mixed layers, ids from 2.
inline Document mixed_document(NodeId count) {
    Document d = doc_new_document("Bench");
    const NodeId page = d.pages.at(0);
    // A copy, edited aside while the loop inserts into d.nodes, then stored under the page's id
    // once its child list is full.
    Node page_record = *doc_node(d, page);
    for (NodeId id = 2; id < 2 + count; ++id) {
        doc_nodes_insert(d.nodes, id, NodeRef::make(mixed_layer(id, page)));
        page_record.children.push_back(id);
    }
    doc_nodes_insert(d.nodes, page, NodeRef::make(std::move(page_record)));
    // The last id used is 1 + count, so this is the first free one: count 3 takes 2, 3 and 4 and
    // leaves 5.
    d.next_id = 2 + count;
    return d;
}

}  // namespace zelto::bench
