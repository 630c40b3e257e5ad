/*
 * Changes and reads the selection state of a tab's vector edit session. The tab commands hand a
 * small edit to one shared wrapper, which checks the tab, runs the edit on the session and raises
 * the revision. The active layer's selection sits directly in the session while the further layers
 * keep theirs in `others`, so clearing, hit testing, activation and the marquee base have to deal
 * with both places. The last function works from document nodes alone and needs no session.
 */
#include "areas/vector/selection_ops.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector/selection_bool_op.hpp"

#include <algorithm>

#include "zelto/engine/vector_edit_session.hpp"
#include "zelto/engine/vector/session_edit.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

// Runs `f` on the tab's session when there is one; the revision goes up either way.
template <class F>
CmdStatus with_session(DocTab* tab, F&& f) {
    // A null tab is the one error reported, and it returns before the revision moves. The result
    // of `f` is not looked at, so an edit cannot signal failure.
    if (!tab) return std::unexpected(CmdError::no_document());
    if (tab->vector_edit) f(*tab->vector_edit);
    ++tab->revision;
    return {};
}

void toggle(std::vector<std::uint64_t>& list, std::uint64_t v) {
    // Removes the first match only and appends otherwise, so order follows the toggling: toggling
    // 4 twice on [4, 7] gives [7], then [7, 4].
    if (auto it = std::ranges::find(list, v); it != list.end()) list.erase(it);
    else list.push_back(v);
}

}  // namespace

void vec_session_clear_lists(VectorEditSession& s) {
    s.selected_vertices.clear();
    s.selected_segments.clear();
    s.selected_handles.clear();
    s.regions.clear();
    s.region_vertices.clear();
    for (VectorEditLayer& o : s.others) {
        o.selected_vertices.clear();
        o.selected_segments.clear();
    }
}

CmdStatus vec_clear_selection(DocTab* tab) { return with_session(tab, vec_session_clear_lists); }

CmdStatus vec_select_only_vertex(DocTab* tab, std::uint64_t vertex) {
    return with_session(tab, [&](VectorEditSession& s) {
        vec_session_clear_lists(s);
        s.selected_vertices = {vertex};
    });
}

CmdStatus vec_select_only_segment(DocTab* tab, std::uint64_t segment) {
    return with_session(tab, [&](VectorEditSession& s) {
        vec_session_clear_lists(s);
        s.selected_segments = {segment};
    });
}

CmdStatus vec_toggle_vertex(DocTab* tab, std::uint64_t vertex) {
    return with_session(tab, [&](VectorEditSession& s) { toggle(s.selected_vertices, vertex); });
}

CmdStatus vec_toggle_segment(DocTab* tab, std::uint64_t segment) {
    return with_session(tab, [&](VectorEditSession& s) { toggle(s.selected_segments, segment); });
}

CmdStatus vec_select_vertices(DocTab* tab, bool keep_others, std::vector<std::uint64_t> vertices, std::uint64_t vertex,
                              bool keep_segments) {
    return with_session(tab, [&](VectorEditSession& s) {
        // Must run before the assignment below, or it would empty the new list.
        if (!keep_others) vec_session_clear_lists(s);
        // Replaces the list even with `keep_others`, so vertices that are to stay selected must be
        // in `vertices` too.
        s.selected_vertices = std::move(vertices);
        // Matters only with `keep_others`, since the full clear has already emptied this list; the
        // same holds for `keep_segments` below.
        std::erase(s.region_vertices, vertex);
        s.selected_handles.clear();
        if (!keep_segments) s.selected_segments.clear();
    });
}

CmdStatus vec_set_selected_handles(DocTab* tab, std::vector<VecHandleRef> handles) {
    return with_session(tab, [&](VectorEditSession& s) { s.selected_handles = std::move(handles); });
}

CmdStatus vec_select_added_vertex(DocTab* tab, std::uint64_t vertex) {
    return with_session(tab, [&](VectorEditSession& s) {
        // Unlike vec_select_only_vertex, this leaves handles, regions and the further layers'
        // selections as they are.
        s.selected_vertices = {vertex};
        s.selected_segments.clear();
    });
}

CmdStatus vec_pen_continue_from(DocTab* tab, std::uint64_t vertex) {
    return with_session(tab, [&](VectorEditSession& s) {
        s.anchor = vertex;
        s.selected_vertices = {vertex};
    });
}

std::optional<VecLayerHit> vec_hit_test_layers(const Document& doc, const VectorEditSession& session, Point page,
                                               double tolerance) {
    VecHit hit = vec_hit_test(doc, session, page, tolerance);
    // A hit on the active layer ends the search, even if another layer has something closer to the
    // point.
    if (!std::holds_alternative<VecHitNone>(hit)) return VecLayerHit{session.node, hit};
    for (const VectorEditLayer& o : session.others) {
        // The hit test takes its layer and selection from a session, so each further layer is
        // wrapped in a temporary one and the real session stays unchanged.
        const VectorEditSession temp =
            vec_session_new(session, VecSelection{o.node, o.selected_vertices, o.selected_segments});
        hit = vec_hit_test(doc, temp, page, tolerance);
        if (!std::holds_alternative<VecHitNone>(hit)) return VecLayerHit{o.node, hit};
    }
    return std::nullopt;
}

void vec_session_activate(VectorEditSession& s, NodeId layer) {
    auto it = std::ranges::find(s.others, layer, &VectorEditLayer::node);
    if (it == s.others.end()) return;
    // The old active layer takes over the slot of the new one: with A active and others [B, C],
    // activating C leaves [B, A], which is also the next hit test order.
    std::swap(s.node, it->node);
    std::swap(s.selected_vertices, it->selected_vertices);
    std::swap(s.selected_segments, it->selected_segments);
    // The swapped entry has no place for these, and left alone they would be applied to the newly
    // active layer.
    s.selected_handles.clear();
    s.regions.clear();
    s.region_vertices.clear();
    vec_session_set_pen(s, std::nullopt);
    s.width_point.reset();
    s.region_hover.reset();
}

std::vector<VertexSelectionStart> vec_marquee_base(const VectorEditSession& s, bool keep) {
    std::vector<VertexSelectionStart> out;
    out.reserve(1 + s.others.size());
    out.push_back({s.node, keep ? s.selected_vertices : std::vector<std::uint64_t>{}, {}});
    for (const VectorEditLayer& o : s.others)
        out.push_back({o.node, keep ? o.selected_vertices : std::vector<std::uint64_t>{}, {}});
    return out;
}

// The boolean operation a selection stands for, as the layer header shows it.
std::optional<BoolOp> vec_selection_bool_op(const Document& doc, std::span<const NodeId> ids) {
    if (ids.empty()) return std::nullopt;
    // A single boolean node answers with its own operation, even inside another boolean group; any
    // other single node falls through to the parent rule.
    if (ids.size() == 1)
        if (const Node* n = doc_node(doc, ids[0]))
            if (const auto* b = n->as<BooleanOpKind>()) return b->op;
    std::optional<BoolOp> common;
    for (NodeId id : ids) {
        const Node* n = doc_node(doc, id);
        if (!n || !n->parent) return std::nullopt;
        const Node* p = doc_node(doc, *n->parent);
        const auto* group = p ? p->as<BooleanOpKind>() : nullptr;
        if (!group) return std::nullopt;
        // A node's own operation overrides its group's. Only the resulting operations are
        // compared, so nodes from different groups can still agree.
        const BoolOp op = n->bool_op ? *n->bool_op : group->op;
        if (common && *common != op) return std::nullopt;
        common = op;
    }
    return common;
}

}  // namespace zelto
