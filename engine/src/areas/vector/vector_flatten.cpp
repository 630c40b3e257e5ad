// Flatten, join and reverse: layers merged into one vector layer, an open path closed, segments turned.
#include <algorithm>

#include "vector_ops.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/args_ids.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tree_order.hpp"
#include "areas/vector/join.hpp"
#include "areas/vector/vector_layers.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Flatten gathers the outlines of its targets in the coordinates of one parent, fits them into a
// single network and puts the new layer in the place of the sources. Join first offers the work to
// the point edit session; outside it, two or more targets are flattened and a single one has its
// open chain closed by an added segment and region. Reverse only turns segments round in place.
// Geometry is read and checked before flatten changes the document.
constexpr std::string_view kFlatten = "vector.flatten";

// The look comes from `first` alone; the other sources give only their geometry.
Node flattened_record(NodeId id, const Node& first, const FittedPath& fit, bool even_odd) {
    Node out = doc_node_new_owned(id, VectorKind{fit.network}, first.name, fit.w, fit.h);
    for (Region& r : out.as_mut<VectorKind>()->network.regions)
        r.winding = even_odd ? WindingRule::evenOdd : WindingRule::nonZero;
    // The fitted network starts at its box corner, so this shift puts it back where the path lay
    // in the parent.
    out.transform = Affine::translate(fit.x0, fit.y0);
    // Only a group or line without fills gets the grey (217 of 255); other kinds keep an empty
    // fill list as it is.
    if (first.fills().empty() && (first.is<GroupKind>() || first.is<LineKind>()))
        out.set_fills({doc_solid_paint(Color{217.0f / 255.0f, 217.0f / 255.0f, 217.0f / 255.0f, 1})});
    else
        out.set_fills(first.fills());
    out.set_strokes(first.strokes());
    StrokeProps stroke = first.stroke();
    stroke.align = StrokeAlignment::Center;
    out.set_stroke(std::move(stroke));
    out.set_effects(first.effects());
    out.opacity = first.opacity;
    // The merged layer has no children to pass through to, so a group's pass-through mode becomes
    // normal.
    out.blend = first.blend == BlendMode::passThrough ? BlendMode::normal : first.blend;
    return out;
}

// The segment indices of a network that is one simple open chain, walked from its lower-indexed end,
// with that end and the far end; none for anything else (branches, loops, several pieces, indices
// out of range).
struct Chain {
    std::vector<std::uint64_t> segments;
    std::uint64_t start = 0, end = 0;
};
std::optional<Chain> single_chain(const VectorNetwork& net) {
    const std::size_t nv = net.vertices.size(), ns = net.segments.size();
    if (ns < 2) return std::nullopt;
    // For each point, the segments that touch it; the length of a list is the number of segment
    // ends there.
    std::vector<std::vector<std::uint64_t>> at(nv);
    for (std::uint64_t i = 0; i < ns; ++i) {
        const Segment& s = net.segments[i];
        if (s.a >= nv || s.b >= nv || s.a == s.b) return std::nullopt;
        at[s.a].push_back(i);
        at[s.b].push_back(i);
    }
    std::optional<std::uint64_t> start;
    std::size_t ends = 0;
    for (std::uint64_t v = 0; v < nv; ++v) {
        // More than two segments at a point is a branch. Points with no segments are let through
        // and don't count as ends.
        if (at[v].size() > 2) return std::nullopt;
        if (at[v].size() == 1) {
            ++ends;
            if (!start) start = v;
        }
    }
    // A closed loop has no ends and two separate chains have four, so exactly two ends leaves one
    // chain, perhaps with loops beside it.
    if (ends != 2) return std::nullopt;
    Chain c;
    c.start = *start;
    std::uint64_t v = *start;
    std::optional<std::uint64_t> prev;
    // At each point the walk takes the segment it did not arrive by; an empty `prev` differs from
    // every index, so the first step works too. With segments 0 (0 to 1) and 1 (2 to 1) it starts
    // at 0, takes 0 to point 1, then 1 backwards to point 2, and stops there.
    while (true) {
        std::optional<std::uint64_t> next;
        for (std::uint64_t s : at[v])
            if (s != prev) next = s;
        if (!next) break;
        c.segments.push_back(*next);
        const Segment& s = net.segments[*next];
        v = s.a == v ? s.b : s.a;
        prev = next;
        if (c.segments.size() > ns) return std::nullopt;
    }
    if (c.segments.size() != ns) return std::nullopt;  // a separate loop elsewhere
    c.end = v;
    return c;
}

CmdResult join_one(DocTab* tab, NodeId id) {
    if (!tab) return std::unexpected(CmdError::no_document());
    auto n = doc_node_mut(doc_mut(*tab), id);
    if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
    auto* v = (*n)->as_mut<VectorKind>();
    // Layers that can't be closed are left unchanged and count as success: other kinds, networks
    // that already have regions, and those with fewer than three points.
    if (!v || !v->network.regions.empty() || v->network.vertices.size() < 3) return cmd_ok();
    auto chain = single_chain(v->network);
    if (!chain) return cmd_ok();
    VectorNetwork& net = v->network;
    // The closing segment runs from the far end back to the start, so appending its index to the
    // walked ones gives a loop in order. Chain [0, 1] from point 0 to point 2 gains segment 2 (2
    // to 0) and the region loop [0, 1, 2].
    net.segments.push_back(Segment{chain->end, chain->start, {0, 0}, {0, 0}});
    chain->segments.push_back(net.segments.size() - 1);
    net.regions.push_back(Region{{std::move(chain->segments)}, WindingRule::nonZero});
    return cmd_ok();
}

}  // namespace

CmdResult cmd_vector_flatten(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kFlatten, args);
    if (!targets) return std::unexpected(targets.error());
    DocTab* tab = ctx.tab;
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& before = *tab->document;
    const std::vector<NodeId> ordered = cmd_ids_in_tree_order(before, cmd_ids_topmost(before, *targets));
    if (ordered.empty()) return std::unexpected(cmd_error(kFlatten, "nothing to flatten"));
    // The last target in tree order decides both the parent and the place of the result.
    const NodeId anchor = ordered.back();
    const Node* a = doc_node(before, anchor);
    if (!a) return std::unexpected(CmdError::no_such_node(anchor));
    if (!a->parent) return std::unexpected(cmd_error(kFlatten, "can't flatten a page"));
    // A transform that flattens space has no inverse, and then no outline could be expressed in
    // the parent's coordinates.
    const auto into_parent = doc_node_world_transform(before, *a->parent).inverse();
    if (!into_parent)
        return std::unexpected(cmd_error(kFlatten, "the layers' parent is scaled to nothing: nothing can be put in it"));

    BezPath combined;
    bool even_odd = false;
    for (NodeId id : ordered) {
        const Node* n = doc_node(before, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        auto g = render_node_path_deep(before, *n, 0);
        // A layer without an outline adds nothing, but it stays in `ordered` and is removed with
        // the rest if the flatten goes ahead.
        if (!g || g->path.empty()) continue;
        // Read right to left: the layer's own space to the world, then the world into the parent.
        // With the parent at x 100 and a layer at world x 130, its origin lands at 30.
        combined.append(g->path.transformed(*into_parent * doc_node_world_transform(before, id)));
        // One even-odd source is enough to make the whole result even-odd.
        even_odd = even_odd || g->even_odd;
    }
    if (combined.empty()) return std::unexpected(CmdError::unavailable(std::string(kFlatten), "nothing to flatten"));

    // Copied by value, since the original is among the layers removed below.
    const Node first = *doc_node(before, ordered.front());
    const FittedPath fit = cmd_vector_from_path(combined, even_odd ? WindingRule::evenOdd : WindingRule::nonZero);
    Document& doc = doc_mut(*tab);
    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    auto made = cmd_replace_layer(doc, flattened_record(*id, first, fit, even_odd), anchor, ordered);
    if (!made) return std::unexpected(made.error());
    engine_set_selection(*tab, {*made});
    Json out = Json::object();
    out["id"] = Json(static_cast<std::uint64_t>(*made));
    return out;
}

namespace {

CmdResult join(const CmdCtx& ctx, const Json& args, bool smooth) {
    // A result here means the edit session handled the join, be it success or error. `smooth`
    // matters only in this call; joining whole layers ignores it.
    if (auto in_edit = vec_join_selected(ctx.tab, smooth)) return std::move(*in_edit);
    auto targets = ctx.target_ids("vector.join", args);
    if (!targets) return std::unexpected(targets.error());
    if (targets->size() >= 2) {
        Json flat = Json::object();
        // Passes on the ids already resolved, so flatten works on the same targets.
        flat["ids"] = node_ids_json(*targets);
        return cmd_vector_flatten(ctx, flat);
    }
    return join_one(ctx.tab, targets->front());
}

}  // namespace

CmdResult cmd_vector_join(const CmdCtx& ctx, const Json& args) { return join(ctx, args, false); }
CmdResult cmd_vector_smooth_join(const CmdCtx& ctx, const Json& args) { return join(ctx, args, true); }

CmdResult cmd_vector_reverse(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("vector.reverse", args);
    if (!targets) return std::unexpected(targets.error());
    for (NodeId id : *targets) {
        DocTab* tab = ctx.tab;
        if (!tab) return std::unexpected(CmdError::no_document());
        auto n = doc_node_mut(doc_mut(*tab), id);
        if (!n) return std::unexpected(cmd_error_from_doc(n.error()));
        if (auto* v = (*n)->as_mut<VectorKind>())
            for (Segment& s : v->network.segments) {
                // Ends and handles must be swapped together: swapping only the ends would give
                // each handle to the wrong point and change the curve. Segment indexes stay the
                // same, so the loops of regions still name the right segments.
                std::swap(s.a, s.b);
                std::swap(s.ta, s.tb);
            }
    }
    return cmd_ok();
}

}  // namespace zelto
