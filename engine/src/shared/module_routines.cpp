/*
 * Answers small questions about nodes, styles, variable collections, comments, component
 * properties and vector segments. The functions leave their arguments unchanged and keep no state,
 * so they can be called in any order. Where a lookup can miss, the result is usually an empty
 * optional or an empty list rather than an error. The kind and id found by comp_property_owner fit
 * the arguments of comp_property_targets, which turns an owner into the components it covers.
 */
#include "zelto/engine/routines/module_routines.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/curves/curve_math.hpp"
#include "zelto/document/text_data.hpp"
#include "zelto/engine/routines/component_queries.hpp"
#include "zelto/render/export_check.hpp"

namespace zelto {
namespace {

bool in_set(const std::optional<std::string>& ref, const std::set<std::string>& set) {
    return ref && set.contains(*ref);
}

// Finds an item by id or by name, and the first match in list order wins. "selected" is decided by
// the reference exactly as passed, not by the id of the item found, so selected must hold the same
// spelling.
template <class T>
std::optional<Json> list_entry(std::string_view reference, const std::vector<T>& items,
                               const std::vector<std::string>& selected) {
    auto it = std::ranges::find_if(items, [&](const T& t) { return t.id == reference || t.name == reference; });
    if (it == items.end()) return std::nullopt;
    Json o = Json::object();
    o["id"] = it->id;
    o["name"] = it->name;
    o["selected"] = std::ranges::find(selected, reference) != selected.end();
    return o;
}

}  // namespace

bool var_node_binds_any(const Node& node, const std::set<std::string>& variables) {
    return std::ranges::any_of(node.bound(), [&](const auto& kv) { return variables.contains(kv.second); });
}

bool style_node_uses_any(const Node& node, const std::set<std::string>& styles) {
    const StyleRefs& r = node.styles();
    if (in_set(r.fill, styles) || in_set(r.stroke, styles) || in_set(r.effect, styles) || in_set(r.grid, styles) ||
        in_set(r.text, styles))
        return true;
    // A text node can also carry styles on parts of its text, which the node's own references do
    // not show, so its spans are searched too.
    if (const auto* t = node.as<TextData>()) {
        for (const TextStyleSpan& s : doc_text_style_spans(*t))
            if (s.style && in_set(s.style->style_id, styles)) return true;
    }
    return false;
}

// "mine" matches when the user or one of the also_mine names is involved in the opening message or
// in any reply.
bool proto_comment_filter_match(CommentFilterKind filter, const Comment& comment, std::string_view user,
                                std::span<const std::string> also_mine) {
    const auto involves = [&](const Message& m) {
        return doc_message_involves(m, user) ||
               std::ranges::any_of(also_mine, [&](const std::string& name) { return doc_message_involves(m, name); });
    };
    switch (filter) {
        case CommentFilterKind::all: return true;
        case CommentFilterKind::open: return !comment.resolved;
        case CommentFilterKind::resolved: return comment.resolved;
        case CommentFilterKind::mine: return involves(comment.message) || std::ranges::any_of(comment.replies, involves);
        case CommentFilterKind::unread:
            // A comment without a read_by list does not count as unread; with a list, it is unread
            // when the user is missing from it.
            return comment.read_by && std::ranges::find(*comment.read_by, user) == comment.read_by->end();
    }
    return false;
}

// The two optionals mean different things: an empty outer one says the collection extends nothing,
// an empty inner one says it extends an id that is not in collections. The string is the id of the
// extending collection itself, not of its parent.
std::optional<std::pair<std::string, std::optional<Collection>>> var_extended_collection_parent(
    const Collection& collection, const std::vector<Collection>& collections) {
    if (!collection.extends) return std::nullopt;
    std::optional<Collection> parent;
    auto it = std::ranges::find_if(collections, [&](const Collection& c) { return c.id == *collection.extends; });
    if (it != collections.end()) parent = *it;
    return std::pair{collection.id, std::move(parent)};
}

// The source alone decides which modes appear, and in which order. An own value counts only if its
// mode is also marked overridden: with source {a:1, b:2}, own {a:5, b:6, c:7} and overridden {b},
// the result is a:1, b:6.
std::vector<std::pair<std::string, VariableValue>> var_extended_values_by_mode(
    const std::map<std::string, VariableValue>& source, const std::map<std::string, VariableValue>& own,
    const std::set<std::string>& overridden) {
    std::vector<std::pair<std::string, VariableValue>> out;
    for (const auto& [mode, value] : source) {
        auto o = own.find(mode);
        if (overridden.contains(mode) && o != own.end()) out.emplace_back(mode, o->second);
        else out.emplace_back(mode, value);
    }
    return out;
}

std::optional<Json> lib_list_component_entry(NodeId id, const Document& doc, const std::vector<NodeId>& selected) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    Json o = Json::object();
    // The id is written as a number here, while style and collection entries write their ids as
    // found in the item.
    o["id"] = Json(static_cast<std::uint64_t>(id));
    o["name"] = n->name;
    o["selected"] = std::ranges::find(selected, id) != selected.end();
    return o;
}

std::optional<Json> lib_list_style_entry(std::string_view reference, const std::vector<Style>& styles,
                                         const std::vector<std::string>& selected) {
    return list_entry(reference, styles, selected);
}

std::optional<Json> lib_list_collection_entry(std::string_view reference, const std::vector<Collection>& collections,
                                              const std::vector<std::string>& selected) {
    return list_entry(reference, collections, selected);
}

// remap leads from an old collection to its new id and a table of old to new modes. A pair changes
// only when both the collection and its mode are found; otherwise it passes through whole, so a
// new collection is never paired with an old mode. The result is a list, so two collections that
// lead to the same new one both stay in it.
std::vector<std::pair<std::string, std::string>> lib_swap_remap_modes(const std::map<std::string, std::string>& modes,
                                                                      const ModeRemap& remap) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [collection, mode] : modes) {
        auto c = remap.find(collection);
        if (c != remap.end()) {
            auto m = c->second.second.find(mode);
            if (m != c->second.second.end()) {
                out.emplace_back(c->second.first, m->second);
                continue;
            }
        }
        out.emplace_back(collection, mode);
    }
    return out;
}

// An empty view means the key cannot be referenced. The results are string literals and stay valid
// after key is gone.
std::string_view comp_prop_ref_field_name(std::string_view key) {
    if (key == "mainComponent") return "component";
    if (key == "characters") return "characters";
    if (key == "visible") return "visible";
    return "";
}

// The names come from defaults, so a previous value whose name is no longer there is dropped, and
// a name without a previous value takes its default.
std::vector<std::pair<std::string, Json>> comp_swap_property_values(const std::map<std::string, Json>& defaults,
                                                                   const std::map<std::string, Json>& previous) {
    std::vector<std::pair<std::string, Json>> out;
    for (const auto& [name, value] : defaults) {
        auto p = previous.find(name);
        out.emplace_back(name, p != previous.end() ? p->second : value);
    }
    return out;
}

// A component inside a set does not own its properties; the set does. For a layer in component C
// the answer is C when C stands alone, and set S when C's parent is S. With no node or no
// enclosing component, the kind is none and the id is the one asked about.
PropertyOwner comp_property_owner(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return {PropertyOwnerKind::none, id};
    if (n->is<ComponentSetKind>()) return {PropertyOwnerKind::set, id};
    auto comp = comp_enclosing_component(doc, id);
    if (!comp) return {PropertyOwnerKind::none, id};
    const Node* c = doc_node(doc, *comp);
    const Node* parent = c && c->parent ? doc_node(doc, *c->parent) : nullptr;
    if (parent && parent->is<ComponentSetKind>()) return {PropertyOwnerKind::set, parent->id};
    return {PropertyOwnerKind::component, *comp};
}

// A lone component is returned without looking it up in the document. For other kinds the direct
// children of the node are read, and those that are not components are left out.
std::vector<NodeId> comp_property_targets(PropertyOwnerKind kind, NodeId id, const Document& doc) {
    if (kind == PropertyOwnerKind::component) return {id};
    std::vector<NodeId> out;
    const Node* n = doc_node(doc, id);
    if (!n) return out;
    for (NodeId c : n->children) {
        const Node* child = doc_node(doc, c);
        if (child && child->is<ComponentKind>()) out.push_back(c);
    }
    return out;
}

// Curve parameters, in ascending order, at which the line from `from` to `to` crosses one segment,
// or none when it makes no usable cut.
std::optional<std::pair<std::size_t, std::vector<double>>> vec_cut_line_params(const VectorNetwork& net, Point from,
                                                                                Point to, std::size_t segment) {
    if (segment >= net.segments.size()) return std::nullopt;
    const Segment& s = net.segments[segment];
    if (s.a >= net.vertices.size() || s.b >= net.vertices.size()) return std::nullopt;
    const Point p0{net.vertices[s.a].x, net.vertices[s.a].y};
    const Point p3{net.vertices[s.b].x, net.vertices[s.b].y};
    // The tangents ta and tb are offsets from their vertices, so adding them gives the absolute
    // control points.
    const CubicBez curve{p0, p0 + s.ta, p3 + s.tb, p3};
    std::vector<double> ts;
    // Crossings must lie on the drawn stretch of the line, not on its extension. Those within 0.01
    // of either end of the curve parameter are ignored, which avoids cutting off tiny slivers.
    for (const LineIntersection& hit : cubic_line_intersections(curve, LineSeg{from, to}))
        if (hit.line_t >= 0 && hit.line_t <= 1 && hit.seg_t >= 0.01 && hit.seg_t <= 0.99) ts.push_back(hit.seg_t);
    std::ranges::sort(ts);
    std::vector<double> kept;
    // The sort puts near-equal parameters side by side, so comparing with the last kept one is
    // enough: 0.3, 0.3000000005, 0.7 becomes 0.3, 0.7.
    for (double t : ts)
        if (kept.empty() || std::abs(t - kept.back()) >= 1e-6) kept.push_back(t);
    if (kept.empty()) return std::nullopt;
    return std::pair{segment, std::move(kept)};
}

// No depth failure is taken to mean that there was nothing to export.
std::string svg_export_error_text(const std::optional<SvgDepthFailure>& depth) {
    if (!depth) return render_export_error_text(ExportEmpty{});
    return render_export_error_text(ExportTooDeep{depth->layer, depth->deep});
}

// The label "Solid" is left out and the value stands alone; other labels precede it, separated by
// a space.
std::string dev_inspect_row_text(std::string_view label, std::string_view value) {
    if (label == "Solid") return std::string(value);
    return fmt::format("{} {}", label, value);
}

}  // namespace zelto
