// Topology edits of vector edit mode: adding, deleting, connecting and cutting points of the
// active layer (deletions act on every edited layer).
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "vector_edit.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/current_tab.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "areas/vector/line_cut.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "areas/vector/topology.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Each handler checks the edit session through its snapshot or target lookup and reads its
// arguments, then changes a layer's network. Edits of the active layer run through `on_active`,
// deletions through `delete_requests`; both refit the layer's box after the network changes.
// Points and segments are named by their index in the network, so an edit that makes or removes
// points also rewrites the selection kept on the tab. The line cut is the exception: it hands its
// two points to `vec_cut_line_into_layers` and answers with layer ids instead of indexes.
struct DeleteRequest {
    NodeId node = 0;
    // Both lists hold indexes into the network as it stands before this request removes anything.
    std::vector<std::uint64_t> vertices;
    std::vector<std::uint64_t> segments;
};

// Runs `op` on the active layer's network for writing and refits the box; the op's answer.
template <class Op>
auto on_active(DocTab* tab, NodeId node, Op op) -> std::expected<decltype(op(std::declval<VectorNetwork&>())), CmdError> {
    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    auto net = vec_network_mut(doc, node);
    if (!net) return std::unexpected(net.error());
    // The answer comes back wrapped: the outer expected reports a missing document, network or
    // box, while an `op` that found nothing to do says so in its own value. Callers therefore test
    // both, first `n`, then `*n`.
    auto out = op(**net);
    if (auto fit = vec_fit_box_to_network(doc, node); !fit) return std::unexpected(fit.error());
    return out;
}

void select_only(DocTab& tab, std::vector<std::uint64_t> vertices) {
    // The session is dereferenced unchecked, so callers must have got past `vec_session_snapshot`
    // first. The indexes must be those of the network after the edit.
    tab.vector_edit->selected_vertices = std::move(vertices);
    tab.vector_edit->selected_segments.clear();
    ++tab.revision;
}

// Deletes each request's segments (with the points only they held), then its points; the points
// are carried through the segment removal by index, so the selected one of two coincident points
// is the one that goes.
CmdResult delete_requests(DocTab* tab, const std::vector<DeleteRequest>& requests, bool heal) {
    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    for (const DeleteRequest& r : requests) {
        auto net = vec_network_mut(doc, r.node);
        if (!net) return std::unexpected(net.error());
        VectorNetwork& n = **net;
        // Marks the points named for deletion; an index past the end is ignored here and again
        // when the points are mapped below.
        std::vector<bool> listed(n.vertices.size(), false);
        for (std::uint64_t v : r.vertices)
            if (v < listed.size()) listed[v] = true;
        std::vector<std::uint64_t> segments;
        // A segment that ends at a listed point is left to the point removal. With points {2} and
        // segments 0 (0 to 1) and 1 (1 to 2) listed, only segment 0 is removed here.
        for (std::uint64_t s : r.segments)
            if (s < n.segments.size() && !(n.segments[s].a < listed.size() && listed[n.segments[s].a]) &&
                !(n.segments[s].b < listed.size() && listed[n.segments[s].b]))
                segments.push_back(s);
        // `map` is indexed by the old point number and holds the new one, or nothing when the
        // point went with its segments. If point 0 goes and the rest move down, a listed point 2
        // is deleted as 1; using the old number would hit its neighbour.
        const VecVertexMap map = vec_delete_segments(n, segments);
        std::vector<std::uint64_t> vertices;
        for (std::uint64_t v : r.vertices)
            if (v < map.size() && map[v]) vertices.push_back(*map[v]);
        vec_delete_vertices(n, vertices, heal);
        if (auto fit = vec_fit_box_to_network(doc, r.node); !fit) return std::unexpected(fit.error());
    }
    // Reached once every request has succeeded. Selections are held by index and the removals
    // renumber points and segments, so what was kept would name the wrong ones.
    if (auto& s = tab->vector_edit) {
        s->selected_vertices.clear();
        s->selected_segments.clear();
        s->selected_handles.clear();
        s->regions.clear();
        s->region_vertices.clear();
        for (VectorEditLayer& o : s->others) {
            o.selected_vertices.clear();
            o.selected_segments.clear();
        }
        vec_session_set_pen(*s, std::nullopt);
    }
    ++tab->revision;
    return cmd_ok();
}

// `vertex` of the cut: negative or unreadable 0, fractions truncated, saturating at the top.
std::uint64_t saturating_index(double v) {
    // The negated test also catches NaN, for which every comparison is false.
    if (!(v > 0)) return 0;
    // The constant is 2^64, one past the largest 64-bit value and exact as a double. Converting a
    // double that large to the integer type is undefined, so this test has to come before the
    // cast.
    if (v >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

}  // namespace

CmdResult cmd_vec_add_vertex(const CmdCtx& ctx, const Json& args) {
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    auto segment = vec_arg_index("vector.edit.addVertex", args, "segment");
    if (!segment) return std::unexpected(segment.error());
    const double t = cmd_arg_number_opt(args, "t").value_or(0.5);
    // Without `t` the segment is split at 0.5. An empty answer from the split means the index
    // named no segment.
    auto n = on_active(ctx.tab, s->node, [&](VectorNetwork& net) { return vec_split_segment(net, *segment, t); });
    if (!n) return std::unexpected(n.error());
    if (!*n) return std::unexpected(cmd_error("vector.edit.addVertex", "no such segment"));
    select_only(*ctx.tab, {**n});
    return Json{{"vertex", **n}};
}

CmdResult cmd_vec_delete_heal(const CmdCtx& ctx, const Json& args) {
    auto targets = vec_point_targets(ctx.tab, args, false);
    if (!targets) return std::unexpected(targets.error());
    std::vector<DeleteRequest> requests;
    // One request for each layer, with no segments listed: only points are deleted this way, and
    // `heal` is passed as true.
    for (VecLayerPoints& t : *targets) requests.push_back({t.node, std::move(t.vertices), {}});
    return delete_requests(ctx.tab, requests, true);
}

CmdResult cmd_vec_delete(const CmdCtx& ctx, const Json& args) {
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    // Arguments that are no object, or lists that are no lists, deleted the selected points instead.
    if (!args.is_object() && !args.is_null())
        return std::unexpected(cmd_error("vector.edit.delete", "the parameters must be an object {vertices?, segments?}"));
    const Json* vertices = cmd_arg_value_opt(args, "vertices");
    const Json* segments = cmd_arg_value_opt(args, "segments");
    for (const auto& [v, key] : {std::pair{vertices, "vertices"}, std::pair{segments, "segments"}})
        if (v && !v->is_array())
            return std::unexpected(cmd_error_owned("vector.edit.delete", fmt::format("`{}` must be a list of indexes", key)));
    // One key is enough to switch from the selection to the lists. With only `vertices` given,
    // selected segments are not deleted, and the other edited layers are not touched.
    const bool given = vertices || segments;
    std::vector<DeleteRequest> requests;
    if (given) {
        // Listed indexes must name points and segments of the layer, and name one at least: skipping
        // the rest answered a success that deleted nothing.
        const VectorNetwork* net = vec_network_of(*ctx.tab->document, s->node);
        // Stops at the first bad entry, before anything is deleted. For a layer of 4 points, [0,
        // 4] is refused with "below 4"; with no network the count is 0, so any index is refused.
        const auto listed = [&](const Json* v, std::string_view key, std::size_t count)
            -> std::expected<std::vector<std::uint64_t>, CmdError> {
            std::vector<std::uint64_t> out;
            if (!v || !v->is_array()) return out;
            for (const Json& el : *v) {
                const auto i = el.is_number() ? vec_json_index(el) : std::nullopt;
                if (!i || *i >= count)
                    return std::unexpected(cmd_error_owned(
                        "vector.edit.delete", fmt::format("`{}` must list indexes of the layer's {} (below {})", key,
                                                          key == "vertices" ? "points" : "segments", count)));
                out.push_back(*i);
            }
            return out;
        };
        auto vs = listed(vertices, "vertices", net ? net->vertices.size() : 0);
        if (!vs) return std::unexpected(vs.error());
        auto ss = listed(segments, "segments", net ? net->segments.size() : 0);
        if (!ss) return std::unexpected(ss.error());
        if (vs->empty() && ss->empty())
            return std::unexpected(cmd_error("vector.edit.delete", "`vertices` and `segments` list nothing to delete"));
        requests.push_back({s->node, std::move(*vs), std::move(*ss)});
    } else {
        // With neither list given, the selection of the active layer and of each other edited
        // layer goes. An empty selection is not refused here, unlike empty lists.
        requests.push_back({s->node, s->selected_vertices, s->selected_segments});
        for (const VectorEditLayer& o : s->others) requests.push_back({o.node, o.selected_vertices, o.selected_segments});
    }
    return delete_requests(ctx.tab, requests, false);
}

CmdResult cmd_vec_connect(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "vector.edit.connect";
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    auto a = vec_arg_index(kCmd, args, "a");
    if (!a) return std::unexpected(a.error());
    auto b = vec_arg_index(kCmd, args, "b");
    if (!b) return std::unexpected(b.error());
    // Unlike the other edits made through `on_active`, this one leaves the selection as it was and
    // answers with the new segment's index.
    auto n = on_active(ctx.tab, s->node, [&](VectorNetwork& net) { return vec_connect(net, *a, *b, {0, 0}, {0, 0}); });
    if (!n) return std::unexpected(n.error());
    if (!*n) return std::unexpected(cmd_error(kCmd, "can't connect those points"));
    return Json{{"segment", **n}};
}

CmdResult cmd_vec_cut(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "vector.edit.cut";
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    // Gives nothing for a missing key, a list shorter than two or a coordinate that is no number.
    // Further entries are ignored: [3, 4, 9] reads as (3, 4).
    auto point = [&](std::string_view key) -> std::optional<Point> {
        const Json* v = cmd_arg_value_opt(args, key);
        if (!v || !v->is_array() || v->size() < 2) return std::nullopt;
        auto x = cmd_json_number((*v)[0]);
        auto y = cmd_json_number((*v)[1]);
        if (!x || !y) return std::nullopt;
        return Point{*x, *y};
    };
    // The three forms are tried in a fixed order: a line, then a point, then a segment. The line
    // needs both ends readable; with just one of them the code goes on to `vertex` and `segment`.
    if (const auto from = point("from"), to = point("to"); from && to) {
        auto layers = vec_cut_line_into_layers(ctx.tab, *from, *to);
        if (!layers) return std::unexpected(layers.error());
        Json list = Json::array();
        for (NodeId id : *layers) list.push_back(id);
        return Json{{"layers", std::move(list)}};
    }
    if (const auto v = cmd_arg_number_opt(args, "vertex")) {
        // A negative index read as point 0 cut a point the caller never named.
        const VectorNetwork* points = vec_network_of(*ctx.tab->document, s->node);
        const std::size_t count = points ? points->vertices.size() : 0;
        // Tested on the raw number, because truncation would turn -0.5 into point 0. NaN fails the
        // test too.
        if (!(*v >= 0)) return std::unexpected(cmd_error(kCmd, "`vertex` out of range"));
        // Saturating keeps a huge number such as 1e30 above any count, so it is reported as past
        // the end. A fraction is truncated: 2.7 names point 2.
        if (saturating_index(*v) >= count)
            return std::unexpected(cmd_index_past_end(kCmd, "vertex", saturating_index(*v), count, "point"));
        const std::uint64_t index = saturating_index(*v);
        // The cut answers with the points to select; an empty list means nothing was cut.
        auto got = on_active(ctx.tab, s->node, [&](VectorNetwork& net) { return vec_cut_vertex(net, index); });
        if (!got) return std::unexpected(got.error());
        if (got->empty()) return std::unexpected(cmd_error(kCmd, "nothing to cut there"));
        select_only(*ctx.tab, *got);
        Json list = Json::array();
        for (std::uint64_t i : *got) list.push_back(i);
        return Json{{"vertices", std::move(list)}};
    }
    auto segment = vec_arg_index(kCmd, args, "segment");
    if (!segment) return std::unexpected(segment.error());
    const double t = cmd_arg_number_opt(args, "t").value_or(0.5);
    // Here the answer is an optional pair of points, and both become the selection.
    auto got = on_active(ctx.tab, s->node, [&](VectorNetwork& net) { return vec_cut_segment(net, *segment, t); });
    if (!got) return std::unexpected(got.error());
    if (!*got) return std::unexpected(cmd_error(kCmd, "nothing to cut there"));
    select_only(*ctx.tab, {(*got)->first, (*got)->second});
    return Json{{"vertices", Json::array({(*got)->first, (*got)->second})}};
}

}  // namespace zelto
