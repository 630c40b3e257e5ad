#pragma once
// Small documents built through the model's API for render tests.
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/curves/bez_path.hpp"
#include "zelto/document/document.hpp"
#include "zelto/render/export_raster.hpp"
#include "zelto/render/outline_coverage.hpp"
#include "zelto/render/paint_shader.hpp"
#include "zelto/render/pixmap.hpp"
#include "zelto/render/render.hpp"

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

// The builder's page drawn at scale 1 over a transparent background.
inline Pixmap draw_on_clear(const DocBuilder& b, std::uint32_t w, std::uint32_t h) {
    RenderOptions o;
    o.background = Color{0, 0, 0, 0};
    return *render_page(b.doc, b.page, {0, 0, 1, w, h}, o);
}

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

// A picture stored in the document as the PNG file of `pic`; the key (which the paint names) comes
// from the content, as decoded pictures are cached by key.
inline std::string add_picture(Document& doc, const Pixmap& pic) {
    auto png = render_encode_png(pic);
    const std::string_view text(reinterpret_cast<const char*>(png->data()), png->size());
    const std::string key = "png-" + std::to_string(std::hash<std::string_view>{}(text));
    auto& table = doc.image_index.mut();
    table[key] = ImageEntry{std::make_shared<const std::vector<std::uint8_t>>(std::move(png.value())), pic.width,
                            pic.height};
    return key;
}

// A small striped picture whose last column is half transparent.
inline std::string add_striped_picture(Document& doc) {
    Pixmap pic = *Pixmap::create(5, 3);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 5; ++x) {
            std::uint8_t* q = pic.pixel(x, y);
            const std::uint8_t a = x == 4 ? 128 : 255;
            q[0] = std::uint8_t((x * 60 + y * 20) * a / 255), q[1] = std::uint8_t((255 - x * 50) * a / 255);
            q[2] = std::uint8_t(y * 120 * a / 255), q[3] = a;
        }
    return add_picture(doc, pic);
}

// Layers whose fills are sampled from images: a diamond gradient, a tiled pattern of a small
// ellipse and an image in fill and tile modes, all off the pixel grid. The image fills show a small
// striped picture stored in the document.
inline void add_sampled_fills(DocBuilder& b, double x, double y) {
    NodeId d = b.rect(b.page, x + 0.3, y + 0.6, 41.3, 27.7, {0, 0, 0, 1});
    b.node(d).fills_mut() = {Paint{Gradient{GradientKind::diamond, {{0, {1, 0, 0, 1}}, {0.6f, {0, 1, 0, 1}}, {1, {0, 0, 1, 1}}},
                                      {0.45, 0.5}, {1, 0.3}, {0.4, 1}, {}}}};
    NodeId src = b.add(b.page, EllipseKind{}, x + 500, y + 500, 3.3, 2.7, {0.9f, 0.2f, 0.1f, 1});
    NodeId pat = b.rect(b.page, x + 45.2, y + 1.1, 37.9, 31.3, {0, 0, 0, 1});
    PatternPaint pp;
    pp.source = src;
    pp.spacing = {1.1, 0.7};
    b.node(pat).fills_mut() = {Paint{pp}};
    for (int i = 0; i < 2; ++i) {
        NodeId im = b.rect(b.page, x + 0.7 + 45 * i, y + 36.4, 39.6, 25.3, {0, 0, 0, 1});
        ImagePaint ip;
        ip.scale_mode = i == 0 ? ScaleMode::fill : ScaleMode::tile;
        ip.scale = 0.37;
        ip.image = add_striped_picture(b.doc);
        b.node(im).fills_mut() = {Paint{ip}};
    }
}


// Number of bytes that differ between two images of the same size.
inline std::size_t bytes_differing(const Pixmap& a, const Pixmap& b) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.data.size() && i < b.data.size(); ++i) n += a.data[i] != b.data[i];
    return n + (a.data.size() > b.data.size() ? a.data.size() - b.data.size() : b.data.size() - a.data.size());
}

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
