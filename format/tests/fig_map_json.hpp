/*
 * Gives the tests two ways to read the mapping as JSON. Whole messages go through the mapper, the
 * key check and the conversion, and then the places that stand for shapes, paints and effects are
 * replaced by their contents. Single parts are wrapped in functions that supply a tree, run the
 * part and convert what it wrote. Parts that edit an existing layer share one helper that loads
 * the layer and writes it back. Replacing places must come last, since it works on the converted
 * JSON and needs the lists the mapping filled.
 */
#pragma once
// The mapping's parts as the tests read them: each builds into a flat tree and hands back the
// result as `Json`, so expectations compare whole values. A layer given as `Json` goes into the
// tree first and comes back with what the part wrote. Each result is first checked to hold every key
// once per object: the mapping appends keys without looking, and `to_json` would hide a repeat.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

// Walks the tree depth first and builds a slash-separated path for the messages. Only objects are
// checked for repeated keys. For arrays too, the members reached through the links must match the
// stored size, so a node linked without being counted shows up here. Failures don't stop the walk,
// so one run reports them all.
inline void fig_expect_keys_once(const FlatJson& t, FlatRef r, const std::string& path = "") {
    const FlatNode& n = t.node(r);
    if (n.kind != FlatKind::object && n.kind != FlatKind::array) return;
    std::set<std::string_view> keys;
    std::uint32_t members = 0;
    for (FlatRef m = t.first(r); m != kFlatNone; m = t.next(m), ++members) {
        if (n.kind == FlatKind::object && !keys.insert(t.node(m).key()).second) {
            ADD_FAILURE() << "the object at '" << path << "' holds '" << t.node(m).key() << "' twice";
        }
        fig_expect_keys_once(t, m, path + "/" + std::string(t.node(m).key()));
    }
    EXPECT_EQ(members, n.size) << path;
}

// A mapped network in the JSON form REST files give one, so the tests read every mapped layer as JSON.
inline Json fig_network_json(const VectorNetwork& n) {
    // JSON has no infinity or NaN, so such a coordinate is given as null and stays visible in a
    // comparison.
    const auto number = [](double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); };
    Json vertices = Json::array();
    for (const Vertex& v : n.vertices) {
        Json out{{"x", number(v.x)}, {"y", number(v.y)}};
        // Radius and mirror are written only when they are set. A test that expects a plain vertex
        // must therefore list x and y alone.
        if (v.radius > 0) out["radius"] = v.radius;
        if (v.mirror) {
            out["mirror"] = *v.mirror == HandleMirroring::none    ? "none"
                            : *v.mirror == HandleMirroring::angle ? "angle"
                                                                  : "angleAndLength";
        }
        vertices.push_back(std::move(out));
    }
    Json segments = Json::array();
    for (const Segment& s : n.segments) {
        segments.push_back({{"a", s.a}, {"b", s.b}, {"ta", Json::array({number(s.ta.x), number(s.ta.y)})},
                            {"tb", Json::array({number(s.tb.x), number(s.tb.y)})}});
    }
    Json regions = Json::array();
    for (const Region& r : n.regions)
        regions.push_back({{"loops", r.loops}, {"winding", r.winding == WindingRule::nonZero ? "nonZero" : "evenOdd"}});
    return Json{{"vertices", std::move(vertices)}, {"segments", std::move(segments)}, {"regions", std::move(regions)}};
}

// A mapped path as path text: "M 0 0 L 10 0 Z", each coordinate the shortest text of its float.
inline std::string fig_path_svg(const BezPath& path) {
    std::string out;
    for (const PathEl& el : path) {
        if (!out.empty()) out.push_back(' ');
        // The letter is picked by the numeric value of the kind, so this string must keep the
        // order of the enumeration: move, line, quadratic, cubic, close.
        out.push_back("MLQCZ"[static_cast<int>(el.kind)]);
        for (int i = 0; i < el.point_count(); ++i) {
            for (const double v : {el.p[static_cast<std::size_t>(i)].x, el.p[static_cast<std::size_t>(i)].y}) {
                // Fixed notation has no exponent, so 1e-7f is written 0.0000001. The buffer has
                // room for any finite float: the largest has 39 digits before the point.
                std::array<char, 64> buf{};
                // The cast back to float gives the short text. The double nearest to 0.1f would
                // print as 0.10000000149011612, while the float prints as 0.1.
                const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), static_cast<float>(v), std::chars_format::fixed);
                out.push_back(' ');
                out.append(buf.data(), r.ptr);
            }
        }
    }
    return out;
}

// The mapped networks and outlines a tree names by place, for the tests to read every layer as JSON.
struct FigMappedShapes {
    const std::vector<VectorNetwork>& networks;
    const std::vector<MappedGeometry>& geometries;
    const RestMappedRecords& records;
};

// Every layer's "vectorNetwork", "fillGeometry", "strokeGeometry", "fills" and "strokes" that names a
// mapped one, replaced by its JSON in the form REST files give it.
inline void fig_expand_networks(Json& j, FigMappedShapes shapes) {
    if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            const bool named = value.is_number_unsigned();
            if (named && key == "vectorNetwork" && value.get<std::size_t>() < shapes.networks.size()) {
                value = fig_network_json(shapes.networks[value.get<std::size_t>()]);
            } else if (named && (key == "fillGeometry" || key == "strokeGeometry") &&
                       value.get<std::size_t>() < shapes.geometries.size()) {
                Json paths = Json::array();
                for (const MappedPath& p : shapes.geometries[value.get<std::size_t>()])
                    paths.push_back({{"path", fig_path_svg(*p.path)},
                                     {"windingRule", p.winding == WindingRule::evenOdd ? "EVENODD" : "NONZERO"}});
                value = std::move(paths);
            } else if (const auto paints = named && (key == "fills" || key == "strokes")
                                               ? shapes.records.paint_list(value.get<std::uint64_t>()) : std::nullopt) {
                // A temporary tree is enough, because to_json builds a separate value before the
                // tree goes away.
                FlatJson t;
                value = t.to_json(rest_paints_json(t, *paints));
            } else if (const auto effects = named && key == "effects" ? shapes.records.effect_list(value.get<std::uint64_t>())
                                                                        : std::nullopt) {
                FlatJson t;
                value = t.to_json(rest_effects_json(t, *effects));
            } else {
                fig_expand_networks(value, shapes);
            }
        }
    } else if (j.is_array()) {
        for (auto& e : j) fig_expand_networks(e, shapes);
    }
}

struct FigMappedJson {
    Json file;
    std::vector<std::string> warnings;
};

// The key check has to run on the tree, before the conversion. The lists come from the same result
// as the tree, since the places in it count into them.
inline FigMappedJson fig_mapped_json(const FigMapped& m) {
    fig_expect_keys_once(m.file, m.root);
    Json file = m.file.to_json(m.root);
    fig_expand_networks(file, {m.networks, m.geometries, m.records});
    return {std::move(file), m.warnings};
}
inline FigMappedJson map_fig_json(const KiwiValue& message, std::string_view name) {
    return fig_mapped_json(map_fig_message(message, name));
}
inline FigMappedJson map_fig_json_limited(const KiwiValue& message, std::string_view name, const FigLimits& limits) {
    return fig_mapped_json(map_fig_message_limited(message, name, limits));
}

inline Json fig_checked_json(const FlatJson& t, FlatRef r) {
    fig_expect_keys_once(t, r);
    return t.to_json(r);
}

// An empty result means the part mapped nothing. It is passed on as nullopt, so a test can tell it
// from a mapped JSON null.
inline std::optional<Json> fig_json_of(const FlatJson& t, std::optional<FlatRef> r) {
    if (!r) return std::nullopt;
    fig_expect_keys_once(t, *r);
    return t.to_json(*r);
}

// Runs a part on `node` held in `t`, then reads it back.
template <class Part>
auto fig_on_json(FlatJson& t, Json& node, Part part) {
    const FigOut out{t, flat_from_json(t, node)};
    // Writing back in a destructor lets one return statement serve parts with and without a
    // result. The part runs first, its result is stored, and then the node is checked and read
    // back, all before the caller goes on.
    struct Restore {
        FlatJson& t;
        Json& node;
        FlatRef ref;
        ~Restore() {
            fig_expect_keys_once(t, ref);
            node = t.to_json(ref);
        }
    } restore{t, node, out.ref()};
    return part(out);
}

// Gathers loose pairs of key and tree value into one object. The values are nodes of t, so it must
// be the tree they were built in.
inline Json fig_keyed_json(const FlatJson& t, const FigKeyed& members) {
    Json out = Json::object();
    for (const auto& [key, value] : members) out[key] = t.to_json(value);
    return out;
}

// This and the next few functions share a part's name but leave out the tree, which selects them
// as overloads. The tree is local, and the returned JSON doesn't depend on it.
inline Json fig_map_color(const KiwiValue* v) {
    FlatJson t;
    return fig_checked_json(t, fig_map_color(t, v));
}
inline std::optional<Json> fig_map_vector(const KiwiValue* v) {
    FlatJson t;
    return fig_json_of(t, fig_map_vector(t, v));
}
inline Json fig_transform_json(const FigAffine& a) {
    FlatJson t;
    return fig_checked_json(t, fig_transform_json(t, a));
}
inline std::optional<Json> fig_map_paint(const KiwiValue& v) {
    FlatJson t;
    return fig_json_of(t, fig_map_paint(t, v));
}
inline std::optional<Json> fig_map_effect(const KiwiValue& v) {
    FlatJson t;
    return fig_json_of(t, fig_map_effect(t, v));
}
inline std::optional<Json> fig_map_width_point(const KiwiValue& v) {
    FlatJson t;
    return fig_json_of(t, fig_map_width_point(t, v));
}
inline Json fig_map_paints(const KiwiValue* list) {
    FlatJson t;
    return fig_checked_json(t, fig_map_paints(t, list));
}
inline std::optional<Json> fig_map_variable_data(const KiwiValue* record, std::uint64_t depth) {
    FlatJson t;
    return fig_json_of(t, fig_map_variable_data(t, record, depth));
}
inline Json fig_map_text_style(FigLayerStack chain, std::optional<double> default_size) {
    FlatJson t;
    return fig_checked_json(t, fig_map_text_style(t, chain, default_size));
}
// The name has a suffix because the part takes the same parameters, and C++ can't overload on the
// return type alone. The result is a node of the context's tree, so it must be read from there.
inline std::optional<Json> fig_map_prototype_action_json(FigMapContext& ctx, const KiwiValue& action, std::uint64_t depth) {
    return fig_json_of(ctx.tree, fig_map_prototype_action(ctx, action, depth));
}
// Places are replaced only when a layer came back. The lists must be those of the same context,
// since the mapping stored the shapes there.
inline std::optional<Json> map_fig_node_json(FigMapContext& ctx, std::string_view guid, const FigInstanceScope* scope,
                                             const FigAffine& parent, FigLayerStack parent_stack, std::uint64_t depth) {
    auto out = fig_json_of(ctx.tree, map_fig_node(ctx, guid, scope, parent, parent_stack, depth));
    if (out) fig_expand_networks(*out, {ctx.networks, ctx.geometries, ctx.import_records});
    return out;
}

inline void fig_copy_text_field(Json& node, FigLayerStack stack, std::string_view field, std::string_view key) {
    FlatJson t;
    fig_on_json(t, node, [&](FigOut out) { fig_copy_text_field(out, stack, field, key); });
}
// The layer is held in a local tree, but the shapes the part names are still looked up in the
// context.
inline void map_fig_text(FigMapContext& ctx, Json& node, FigLayerStack stack) {
    FlatJson t;
    fig_on_json(t, node, [&](FigOut out) { map_fig_text(ctx, out, stack); });
    fig_expand_networks(node, {ctx.networks, ctx.geometries, ctx.import_records});
}
inline void fig_map_bound_variables(FigMapContext& ctx, Json& node, FigLayerStack stack) {
    fig_on_json(ctx.tree, node, [&](FigOut out) { fig_map_bound_variables(ctx, out, stack); });
}
inline void fig_map_connector(FigMapContext& ctx, Json& node, FigLayerStack stack, const FigAffine& parent) {
    fig_on_json(ctx.tree, node, [&](FigOut out) { fig_map_connector(ctx, out, stack, parent); });
}
// The context keeps its tree, lists, cache and spent budget between calls. A test can thus map
// several layers with one context and then look at the totals.
inline void fig_map_geometry(FigMapContext& ctx, Json& node, FigLayerStack stack) {
    fig_on_json(ctx.tree, node, [&](FigOut out) { fig_map_geometry(ctx, out, stack); });
    fig_expand_networks(node, {ctx.networks, ctx.geometries, ctx.import_records});
}
// The result is kept in a variable because the places can be replaced only after the node has been
// written back. The flag is passed on unchanged.
inline bool fig_map_vector_network(FigMapContext& ctx, Json& node, FigLayerStack stack) {
    const bool mapped = fig_on_json(ctx.tree, node, [&](FigOut out) { return fig_map_vector_network(ctx, out, stack); });
    fig_expand_networks(node, {ctx.networks, ctx.geometries, ctx.import_records});
    return mapped;
}
inline void fig_map_prototype(FigMapContext& ctx, Json& node, FigLayerStack stack) {
    fig_on_json(ctx.tree, node, [&](FigOut out) { fig_map_prototype(ctx, out, stack); });
}
// Runs the property mapping for one layer with its parent's transform and records. This can write
// outlines, networks, paints and effects by place, so they are replaced afterwards.
inline void fig_map_node_properties(FigMapContext& ctx, Json& node, FigLayerStack stack, std::string_view rest,
                                    const FigAffine& parent, FigLayerStack parent_stack) {
    fig_on_json(ctx.tree, node, [&](FigOut out) { fig_map_node_properties(ctx, out, stack, rest, parent, parent_stack); });
    fig_expand_networks(node, {ctx.networks, ctx.geometries, ctx.import_records});
}

}  // namespace zelto
