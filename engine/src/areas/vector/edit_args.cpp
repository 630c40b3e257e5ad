/*
 * Turns the JSON arguments of vector commands into checked indexes, handles and points, and gives
 * those commands their way to the edit session and to a layer's network. The list readers skip an
 * element that does not fit, whereas the single index readers and an explicit `vertices` list
 * answer an error. Once the document has changed under a session, vec_session_settle ends the
 * session or trims its selections, so that the indexes it holds stay inside the networks.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector/edit_args.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/vector/vertex_select.hpp"

namespace zelto {

namespace {

CmdError not_in_mode() { return CmdError::unavailable("vector", "not in vector edit mode"); }

}  // namespace

// The session is copied out, so the caller's view stays as it was while later commands change or
// end the tab's own.
std::expected<VectorEditSession, CmdError> vec_session_snapshot(const DocTab* tab) {
    if (!tab) return std::unexpected(CmdError::no_document());
    if (!tab->vector_edit) return std::unexpected(not_in_mode());
    return *tab->vector_edit;
}

// Hands the tab back once it is known to hold a session, so the caller may dereference
// `vector_edit` and write to it.
std::expected<DocTab*, CmdError> vec_session_tab(DocTab* tab) {
    if (!tab) return std::unexpected(CmdError::no_document());
    if (!tab->vector_edit) return std::unexpected(not_in_mode());
    return tab;
}

std::optional<std::uint64_t> vec_json_index(const Json& v) {
    const auto n = cmd_json_number(v);
    // The negated comparisons also refuse NaN, for which every comparison is false. Fractions are
    // cut off: 2.7 reads as index 2, while -0.5 and 1e9 are refused.
    if (!n || !(*n >= 0) || !(*n < 1e9)) return std::nullopt;
    return static_cast<std::uint64_t>(std::trunc(*n));  // in 0..1e9: exact
}

// Order and duplicates are kept but unusable elements vanish, so a position in the result need not
// match one in the input: [3, -1, 5.9] gives 3 and 5.
std::vector<std::uint64_t> cmd_json_index_list(const Json& v) {
    std::vector<std::uint64_t> out;
    if (!v.is_array()) return out;
    out.reserve(v.size());
    for (const Json& el : v)
        if (auto i = vec_json_index(el)) out.push_back(*i);
    return out;
}

std::vector<std::pair<std::uint64_t, HandleSide>> cmd_json_handle_list(const Json& v) {
    std::vector<std::pair<std::uint64_t, HandleSide>> out;
    if (!v.is_array()) return out;
    for (const Json& el : v) {
        // The limit counts accepted entries, so skipped elements do not use it up.
        if (out.size() >= kVecListMax) break;
        // An entry reads [segment, start], where true picks the handle at the segment's `a` end
        // and false the one at `b`.
        if (!el.is_array() || el.size() < 2 || !el[1].is_boolean()) continue;
        auto seg = vec_json_index(el[0]);
        if (!seg) continue;
        out.emplace_back(*seg, el[1].get<bool>() ? HandleSide::a : HandleSide::b);
    }
    return out;
}

std::vector<Point> cmd_json_point_list(const Json& v) {
    std::vector<Point> out;
    if (!v.is_array()) return out;
    for (const Json& el : v) {
        if (out.size() >= kVecListMax) break;
        if (!el.is_array() || el.size() < 2) continue;
        auto x = cmd_json_number(el[0]);
        auto y = cmd_json_number(el[1]);
        if (x && y) out.push_back({*x, *y});
    }
    return out;
}

std::expected<std::uint64_t, CmdError> vec_arg_index(std::string_view cmd, const Json& args, std::string_view key) {
    auto v = cmd_arg_number(cmd, args, key);
    if (!v) return std::unexpected(v.error());
    if (!(*v >= 0) || !(*v < 1e9))
        return std::unexpected(CmdError::invalid_params(std::string(cmd), fmt::format("`{}` out of range", key)));
    return static_cast<std::uint64_t>(std::trunc(*v));
}

std::expected<std::uint64_t, CmdError> vec_arg_segment(std::string_view cmd, const Json& args, std::string_view key,
                                                       const Document& doc, NodeId node) {
    auto index = vec_arg_index(cmd, args, key);
    if (!index) return std::unexpected(index.error());
    // A node that is gone or not a vector counts as having no segments, so every index is refused
    // as past the end.
    const VectorNetwork* net = vec_network_of(doc, node);
    const std::size_t count = net ? net->segments.size() : 0;
    if (*index >= count) return std::unexpected(cmd_index_past_end(cmd, key, *index, count, "segment"));
    return *index;
}

// The pointer leads into the document's own node, so it must not be kept across an edit of that
// document.
const VectorNetwork* vec_network_of(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    const VectorKind* vk = n ? n->as<VectorKind>() : nullptr;
    return vk ? &vk->network : nullptr;
}

// A `vertices` array replaces the selection and names points of the session's main layer only;
// `segment_ends` has no effect on it. Without one, each edited layer with points to offer gives an
// entry, the main layer first, and the result may be empty.
std::expected<std::vector<VecLayerPoints>, CmdError> vec_point_targets(const DocTab* tab, const Json& args,
                                                                       bool segment_ends) {
    auto s = vec_session_snapshot(tab);
    if (!s) return std::unexpected(s.error());
    std::vector<VecLayerPoints> out;
    if (const Json* listed = cmd_arg_value_opt(args, "vertices"); listed && listed->is_array()) {
        // Every listed element must name a point: skipping the rest answered a success that moved nothing.
        const VectorNetwork* net = vec_network_of(*tab->document, s->node);
        const std::size_t count = net ? net->vertices.size() : 0;
        std::vector<std::uint64_t> points;
        points.reserve(listed->size());
        for (const Json& el : *listed) {
            const auto i = el.is_number() ? vec_json_index(el) : std::nullopt;
            // The count is unsigned, so for a layer without points the message must not compute
            // count - 1, which would wrap.
            if (!i || *i >= count)
                return std::unexpected(CmdError::invalid_params(
                    "vector", fmt::format("`vertices` must list point indexes of the layer (0 to {})", count == 0 ? 0 : count - 1)));
            points.push_back(*i);
        }
        if (points.empty()) return std::unexpected(CmdError::invalid_params("vector", "`vertices` lists no points"));
        out.push_back({s->node, std::move(points)});
        return out;
    }
    const Document& doc = *tab->document;
    auto add = [&](NodeId node, const std::vector<std::uint64_t>& vertices, const std::vector<std::uint64_t>& segments) {
        std::vector<std::uint64_t> points;
        if (segment_ends) {
            const VectorNetwork* net = vec_network_of(doc, node);
            if (!net) return;
            points = vec_points_of_selection(*net, vertices, segments);
        } else {
            points = vertices;
        }
        if (!points.empty()) out.push_back({node, std::move(points)});
    };
    add(s->node, s->selected_vertices, s->selected_segments);
    for (const VectorEditLayer& o : s->others) add(o.node, o.selected_vertices, o.selected_segments);
    return out;
}

std::expected<VectorNetwork*, CmdError> vec_network_mut(Document& doc, NodeId id) {
    // The kind is checked on the read-only node, so a refused layer is never opened for writing.
    const Node* cur = doc_node(doc, id);
    if (!cur || !cur->is<VectorKind>()) return std::unexpected(CmdError::message("not a vector"));
    return &doc_node_mut_opt(doc, id)->as_mut<VectorKind>()->network;
}

void vec_session_settle(DocTab& tab) {
    if (!tab.vector_edit) return;
    const Document& doc = *tab.document;
    const Node* n = doc_node(doc, tab.vector_edit->node);
    // The session survives only while its layer exists, is still a vector and lies on the page the
    // tab shows.
    if (n && n->is<VectorKind>() && doc_page_of(doc, n->id) == tab.page) {
        vec_session_clamp(*tab.vector_edit, (*n->as<VectorKind>()).network);
        vec_session_clamp_others(*tab.vector_edit, doc);
    } else
        tab.vector_edit.reset();
}

// Drops the further layers that no longer have a network and trims the selections of those it
// keeps: with 4 vertices left, a selection of 1, 4 and 6 becomes just 1.
void vec_session_clamp_others(VectorEditSession& s, const Document& doc) {
    std::erase_if(s.others, [&](VectorEditLayer& o) {
        const VectorNetwork* net = vec_network_of(doc, o.node);
        if (!net) return true;
        const auto nv = net->vertices.size(), ns = net->segments.size();
        std::erase_if(o.selected_vertices, [&](std::uint64_t v) { return v >= nv; });
        std::erase_if(o.selected_segments, [&](std::uint64_t g) { return g >= ns; });
        return false;
    });
}

// Solves the linear part of the world transform for the offset; the translation is left out
// because an offset has no position. In a layer scaled by 2, det is 4 and the page offset (10, 4)
// becomes (5, 2). A det of 0 gives non-finite values, which vec_move_points ignores.
Point vec_page_offset_to_local(const Document& doc, NodeId id, double dx, double dy) {
    const Affine w = doc_node_world_transform(doc, id);
    const double det = w.a() * w.d() - w.b() * w.c();
    return {(w.d() * dx - w.c() * dy) / det, (w.a() * dy - w.b() * dx) / det};
}

}  // namespace zelto
