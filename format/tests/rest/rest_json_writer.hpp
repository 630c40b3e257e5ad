/*
 * Walks a document from its pages down and builds nested JSON: rest_file_json writes the pages and
 * rest_node_json calls itself for each layer's children, using the smaller functions for paints,
 * colors and text. Nothing is kept between calls and the document is only read. Most values are
 * copied as they are, but placement is recomputed from world transforms in the space that
 * rest_space_of picks. Several enums become names by using their value as an array index, so those
 * arrays must follow the order of the enum.
 */
#pragma once
// A document written as REST file JSON, the way a file's JSON of the same design would hold it, so
// the import can be checked against documents the project makes itself. Only what the round trip
// compares is written: kinds, names, visibility, opacity, blend, size, placement, paints, strokes,
// corners, auto layout, text with its style runs (indexed in UTF-16 units), components and instances.
#include <string>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/document/document.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto::rest_test {

inline const char* rest_type_of(const Node& n) {
    if (n.is<FrameKind>()) return "FRAME";
    if (n.is<GroupKind>()) return "GROUP";
    if (n.is<RectangleKind>()) return "RECTANGLE";
    if (n.is<EllipseKind>()) return "ELLIPSE";
    if (n.is<LineKind>()) return "LINE";
    if (n.is<PolygonKind>()) return "REGULAR_POLYGON";
    if (n.is<StarKind>()) return "STAR";
    if (n.is<VectorKind>()) return "VECTOR";
    if (n.is<BooleanOpKind>()) return "BOOLEAN_OPERATION";
    if (n.is<TextData>()) return "TEXT";
    if (n.is<ComponentKind>()) return "COMPONENT";
    if (n.is<ComponentSetKind>()) return "COMPONENT_SET";
    if (n.is<InstanceKind>()) return "INSTANCE";
    if (n.is<SectionKind>()) return "SECTION";
    // Any kind that passed no test above ends up here, so a newly added kind would be written as a
    // slice until it gets its own line.
    return "SLICE";
}

inline const char* rest_blend_of(BlendMode b) {
    switch (b) {
        case BlendMode::passThrough: return "PASS_THROUGH";
        case BlendMode::multiply: return "MULTIPLY";
        case BlendMode::screen: return "SCREEN";
        case BlendMode::overlay: return "OVERLAY";
        case BlendMode::darken: return "DARKEN";
        case BlendMode::lighten: return "LIGHTEN";
        // Blend modes without a case are written as NORMAL, so a document that uses one would come
        // back changed.
        default: return "NORMAL";
    }
}

inline Json rest_color_json(const Color& c) { return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }
inline Json rest_point_json(Point p) { return {{"x", p.x}, {"y", p.y}}; }

inline Json rest_paint_json(const Paint& p) {
    Json j = {{"visible", p.visible}, {"opacity", p.opacity}, {"blendMode", rest_blend_of(p.blend)}};
    if (const auto* s = std::get_if<SolidPaint>(&p.kind)) {
        j["type"] = "SOLID";
        j["color"] = rest_color_json(s->color);
    } else if (const auto* g = std::get_if<Gradient>(&p.kind)) {
        // Indexed by the gradient's kind; the order here must stay that of the enum.
        static constexpr const char* kinds[] = {"GRADIENT_LINEAR", "GRADIENT_RADIAL", "GRADIENT_ANGULAR", "GRADIENT_DIAMOND"};
        j["type"] = kinds[static_cast<int>(g->kind)];
        // The order carries the meaning: start, end, then the handle that gives the width.
        j["gradientHandlePositions"] = Json::array({rest_point_json(g->from), rest_point_json(g->to), rest_point_json(g->width)});
        Json stops = Json::array();
        for (const ColorStop& stop : g->stops)
            stops.push_back({{"position", stop.position}, {"color", rest_color_json(stop.color)}});
        j["gradientStops"] = std::move(stops);
    } else if (const auto* img = std::get_if<ImagePaint>(&p.kind)) {
        j["type"] = "IMAGE";
        j["imageRef"] = img->image;
        j["scaleMode"] = "FILL";
    }
    return j;
}

inline Json rest_paints_json(const std::vector<Paint>& paints) {
    Json out = Json::array();
    for (const Paint& p : paints) out.push_back(rest_paint_json(p));
    return out;
}

inline Json rest_text_style_json(const TextStyle& s) {
    static constexpr const char* decorations[] = {"NONE", "UNDERLINE", "STRIKETHROUGH"};
    Json j = {{"fontFamily", s.font_family},
              {"fontStyle", s.font_style},
              {"fontSize", s.font_size},
              {"textDecoration", decorations[static_cast<int>(s.decoration)]}};
    // Left out when unset, so that "no paints of its own" stays distinct from a list that is
    // present but empty.
    if (s.fills) j["fills"] = rest_paints_json(*s.fills);
    return j;
}

inline void rest_write_text(const TextData& t, Json& j) {
    j["characters"] = t.characters;
    j["style"] = rest_text_style_json(t.style);
    // Text in a single style gets neither of the override keys.
    if (t.runs.empty()) return;
    // One override id per UTF-16 unit: a scalar above U+FFFF takes two.
    Json ids = Json::array(), table = Json::object();
    // Ids start at 1 because 0 marks characters that belong to no run.
    for (std::size_t r = 0; r < t.runs.size(); ++r) table[std::to_string(r + 1)] = rest_text_style_json(t.runs[r].style);
    // Counts whole characters, while "at" counts UTF-8 bytes. Run bounds are compared with this
    // index, with the end excluded. For three characters of which the middle one lies above
    // U+FFFF, a run from 1 to 2 gives the ids 0, 1, 1, 0.
    std::uint64_t index = 0;
    for (std::size_t at = 0; at < t.characters.size(); ++index) {
        char32_t c = 0;
        at += utf8_decode_at(t.characters, at, c);
        std::uint64_t id = 0;
        // The loop doesn't stop at a match, so where runs overlap the later one wins.
        for (std::size_t r = 0; r < t.runs.size(); ++r)
            if (index >= t.runs[r].start && index < t.runs[r].end) id = r + 1;
        ids.push_back(id);
        if (c > 0xFFFF) ids.push_back(id);
    }
    j["characterStyleOverrides"] = std::move(ids);
    j["styleOverrideTable"] = std::move(table);
}

// The transform a REST child holds: relative to its nearest ancestor that is not a group or a
// boolean (a page counts as the origin).
inline Affine rest_space_of(const Document& d, const Node& n) {
    // The search starts at the parent, so the kind of the layer itself plays no part. Groups and
    // booleans are passed over until a page or another kind of container is met.
    for (auto p = n.parent; p; p = doc_node(d, *p)->parent) {
        const Node& up = *doc_node(d, *p);
        if (up.is<PageKind>()) return Affine::identity();
        if (!up.is<GroupKind>() && !up.is<BooleanOpKind>()) return doc_node_world_transform(d, *p);
    }
    return Affine::identity();
}

inline Json rest_node_json(const Document& d, NodeId id) {
    const Node& n = *doc_node(d, id);
    // Moves the world transform into the enclosing space. A layer at (170, 180) inside a group in
    // a frame at (50, 50) gets (120, 130), wherever the group sits. Below it is written as two
    // rows: a, c, e and then b, d, f.
    const Affine local = *rest_space_of(d, n).inverse() * doc_node_world_transform(d, id);
    // The "1:" prefix must match the one used for "componentId" below, or instances would not find
    // their component. Pages use "0:", which keeps the two sets of ids apart.
    Json j = {{"id", "1:" + std::to_string(id)},
              {"name", n.name},
              {"type", rest_type_of(n)},
              {"visible", n.visible},
              {"opacity", n.opacity},
              {"blendMode", rest_blend_of(n.blend)},
              {"size", {{"x", n.width}, {"y", n.height}}},
              {"relativeTransform", Json::array({Json::array({local.a(), local.c(), local.e()}),
                                                 Json::array({local.b(), local.d(), local.f()})})},
              {"fills", rest_paints_json(n.fills())},
              {"strokes", rest_paints_json(n.strokes())},
              {"strokeWeight", n.stroke().weight}};
    static constexpr const char* aligns[] = {"INSIDE", "CENTER", "OUTSIDE"};
    j["strokeAlign"] = aligns[static_cast<int>(n.stroke().align)];
    const Corners& corners = n.corners();
    j["rectangleCornerRadii"] = Json::array({corners.radii[0], corners.radii[1], corners.radii[2], corners.radii[3]});
    j["cornerSmoothing"] = corners.smoothing;
    // Without auto layout no layout key is written at all. Padding is stored in the order top,
    // right, bottom, left.
    if (const auto& layout = n.layout()) {
        static constexpr const char* modes[] = {"HORIZONTAL", "VERTICAL", "GRID"};
        j["layoutMode"] = modes[static_cast<int>(layout->mode)];
        j["itemSpacing"] = layout->gap;
        j["paddingTop"] = layout->padding[0];
        j["paddingRight"] = layout->padding[1];
        j["paddingBottom"] = layout->padding[2];
        j["paddingLeft"] = layout->padding[3];
    }
    // The format wants an end angle where the document holds a sweep: start 1 and sweep 2 are
    // written as 1 and 3.
    if (const auto* e = n.as<EllipseKind>())
        j["arcData"] = {{"startingAngle", e->start}, {"endingAngle", e->start + e->sweep}, {"innerRadius", e->inner}};
    if (const auto* p = n.as<PolygonKind>()) j["pointCount"] = p->count;
    if (const auto* st = n.as<StarKind>()) {
        j["pointCount"] = st->count;
        j["innerRadius"] = st->inner_ratio;
    }
    if (const auto* t = n.as<TextData>()) rest_write_text(*t, j);
    if (const auto* inst = n.as<InstanceKind>()) j["componentId"] = "1:" + std::to_string(inst->component);
    // Outlines are written for vectors alone; the other shapes are described by their own fields,
    // such as point count or arc. A vector that yields no geometry simply lacks the key.
    if (auto path = n.is<VectorKind>() ? doc_node_geometry(n) : std::nullopt) {
        Json entry = {{"path", path_to_svg(*path)}, {"windingRule", "NONZERO"}};
        j["fillGeometry"] = Json::array({std::move(entry)});
    }
    // Child order is kept, and the key is written even when the list is empty.
    Json children = Json::array();
    for (NodeId c : n.children) children.push_back(rest_node_json(d, c));
    j["children"] = std::move(children);
    return j;
}

inline Json rest_file_json(const Document& d) {
    Json pages = Json::array();
    for (NodeId page : d.pages) {
        const Node& p = *doc_node(d, page);
        Json children = Json::array();
        for (NodeId c : p.children) children.push_back(rest_node_json(d, c));
        Json canvas = {{"id", "0:" + std::to_string(page)}, {"type", "CANVAS"}, {"name", p.name}, {"children", std::move(children)}};
        // The background belongs to the page kind, so it is added only when the node really holds
        // that data.
        if (const auto* k = p.as<PageKind>()) canvas["backgroundColor"] = rest_color_json(k->background);
        pages.push_back(std::move(canvas));
    }
    return {{"name", d.name}, {"document", {{"id", "0:0"}, {"type", "DOCUMENT"}, {"children", std::move(pages)}}}};
}

}  // namespace zelto::rest_test
