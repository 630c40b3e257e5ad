#include "zelto/codec/vector_codec.hpp"

#include "zelto/codec/enum_codec.hpp"

namespace zelto {

namespace {

Json id_list(const std::vector<NodeId>& ids) {
    Json a = Json::array();
    for (NodeId id : ids) a.push_back(json_u64(id));
    return a;
}

Json string_list(const std::vector<std::string>& v) {
    Json a = Json::array();
    for (const auto& s : v) a.push_back(s);
    return a;
}

}  // namespace

Json json_ser_vertex_e(const Vertex& v) {
    Json o = Json::object();
    o["x"] = json_f64(v.x);
    o["y"] = json_f64(v.y);
    o["radius"] = json_f64(v.radius);
    if (v.mirror) o["mirror"] = json_ser_enum_e(*v.mirror);
    if (v.cap) o["cap"] = json_ser_enum_e(*v.cap);
    if (v.join) o["join"] = json_ser_enum_e(*v.join);
    return o;
}

Json json_ser_segment_e(const Segment& s) {
    Json o = Json::object();
    o["a"] = json_u64(s.a);
    o["b"] = json_u64(s.b);
    o["ta"] = json_ser_f64x2_e(s.ta.x, s.ta.y);
    o["tb"] = json_ser_f64x2_e(s.tb.x, s.tb.y);
    return o;
}

Json json_ser_region_e(const Region& r) {
    Json loops = Json::array();
    for (const auto& loop : r.loops) loops.push_back(id_list(loop));
    Json o = Json::object();
    o["loops"] = std::move(loops);
    o["winding"] = json_ser_enum_e(r.winding);
    return o;
}

Json json_ser_vector_network_e(const VectorNetwork& n) {
    Json vertices = Json::array(), segments = Json::array(), regions = Json::array();
    for (const auto& v : n.vertices) vertices.push_back(json_ser_vertex_e(v));
    for (const auto& s : n.segments) segments.push_back(json_ser_segment_e(s));
    for (const auto& r : n.regions) regions.push_back(json_ser_region_e(r));
    Json o = Json::object();
    o["vertices"] = std::move(vertices);
    o["segments"] = std::move(segments);
    o["regions"] = std::move(regions);
    return o;
}

Json json_ser_region_part_e(const RegionPart& p) {
    Json o = Json::object();
    o["id"] = json_u64(p.id);
    o["stroke"] = p.stroke;
    return o;
}

Json json_ser_prop_def_e(const PropDef& p) {
    Json o = Json::object();
    std::visit(
        [&](const auto& d) {
            using D = std::decay_t<decltype(d)>;
            o["type"] = std::string(D::kName);
            if constexpr (std::is_same_v<D, PropBoolean> || std::is_same_v<D, PropText>) {
                o["default"] = d.default_value;
            } else if constexpr (std::is_same_v<D, PropInstanceSwap>) {
                o["default"] = json_u64(d.default_value);
                if (!d.preferred.empty()) o["preferred"] = id_list(d.preferred);
            } else if constexpr (std::is_same_v<D, PropVariant>) {
                o["options"] = string_list(d.options);
                o["default"] = d.default_value;
            } else {
                o["preferred"] = id_list(d.preferred);
            }
        },
        p);
    return o;
}

Json json_ser_annotation_e(const Annotation& a) {
    Json o = Json::object();
    if (!a.label.empty()) o["label"] = a.label;
    if (!a.properties.empty()) o["properties"] = string_list(a.properties);
    if (a.category) o["category"] = *a.category;
    return o;
}

Json json_ser_code_link_e(const CodeLink& c) {
    Json o = Json::object();
    o["language"] = c.language;
    o["name"] = c.name;
    o["template"] = c.template_;
    if (!c.import_path.empty()) o["import_path"] = c.import_path;
    return o;
}

}  // namespace zelto
