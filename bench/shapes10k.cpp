/*
 * Parses the scene's JSON into a checked list of shapes, then turns that list into a document with
 * one layer per shape. Both results are built on first use and kept until the program ends. Asking
 * for the document first also loads the list, since the build reads it through the same accessor.
 * The failed checks on the file exit the process, so callers get no error to handle.
 */
#include "shapes10k.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "zelto/base/json.hpp"
#include "zelto_test_paths.hpp"

namespace zelto::bench {

namespace {

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "shapes10k: %s\n", why.c_str());
    std::exit(1);
}

std::vector<SceneShape> load() {
    const std::string path = std::string(ZELTO_BENCH_DATA_DIR) + "/shapes10k.json";
    std::ifstream in(path);
    if (!in) fail("cannot open " + path);
    // The extra parentheses around the first iterator keep this a variable; without them the line
    // would declare a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json j = json_parse_or_discarded(text);
    if (j.is_discarded() || !j.is_array() || j.size() != 10000) fail("not an array of 10,000 shapes: " + path);
    std::vector<SceneShape> out;
    out.reserve(j.size());
    for (const auto& s : j) {
        if (!s.is_array() || s.size() != 9) fail("a shape is not [kind, x, y, w, h, r, g, b, stroke_width]");
        // Colour channels are stored as 0..255 and scaled here, so 51 becomes 0.2; positions,
        // sizes and the stroke width pass through unchanged.
        out.push_back({s[0].get<int>(), s[1].get<double>(), s[2].get<double>(), s[3].get<double>(),
                       s[4].get<double>(), s[5].get<double>() / 255, s[6].get<double>() / 255,
                       s[7].get<double>() / 255, s[8].get<double>()});
    }
    return out;
}

SceneDocument build() {
    SceneDocument sc{doc_new_document("bench"), 0};
    sc.page = sc.doc.pages.at(0);
    PageKind pk;
    pk.background = {1, 1, 1, 1};
    doc_node_mut(sc.doc, sc.page).value()->kind = pk;
    for (const SceneShape& s : shapes10k()) {
        NodeId id = doc_alloc_node_id(sc.doc).value();
        Node n = doc_node_new(id, s.kind == 0 ? NodeKind{RectangleKind{}} : NodeKind{EllipseKind{}}, "s", s.w, s.h);
        n.parent = sc.page;
        n.transform = Affine::translate(s.x, s.y);
        if (s.kind == 0) {
            // The shorter side decides the radius: a 60 by 30 rectangle gets 30 / 6 = 5 on all
            // four corners.
            const double r = std::min(s.w, s.h) / 6;
            n.corners_mut().radii = {r, r, r, r};
        }
        Paint fill = doc_solid_paint({float(s.r), float(s.g), float(s.b), 1});
        fill.opacity = 0.8f;
        n.fills_mut() = {fill};
        n.strokes_mut() = {doc_solid_paint({0x22 / 255.0f, 0x22 / 255.0f, 0x22 / 255.0f, 1})};
        n.stroke_mut().weight = s.stroke;
        n.stroke_mut().align = StrokeAlign::Center;
        // The layer is moved into the node table here, so only `id` may be used afterwards. The
        // page's child list must name it too, matching the parent set above; appending keeps the
        // file's order.
        doc_nodes_insert(sc.doc.nodes, id, NodeRef(std::move(n)));
        doc_node_mut(sc.doc, sc.page).value()->children.push_back(id);
    }
    return sc;
}

}  // namespace

const std::vector<SceneShape>& shapes10k() {
    static const std::vector<SceneShape> list = load();
    return list;
}

const SceneDocument& shapes10k_document() {
    static const SceneDocument sc = build();
    return sc;
}

}  // namespace zelto::bench
