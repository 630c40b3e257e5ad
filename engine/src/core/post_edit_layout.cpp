// Post-edit stages that keep sizes and positions derived from the tree: sizing modes, auto-sized
// text, groups wrapped round their children and auto layout.
#include <algorithm>
#include <cmath>

#include "post_edit_ids.hpp"
#include "zelto/document/kind_equality.hpp"
#include "zelto/document/tree_edit.hpp"
#include "core/post_edit.hpp"
#include "core/text_measure.hpp"
#include "zelto/layout/frame_layout.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/text/text_metrics.hpp"

namespace zelto {

using namespace post_edit_ids;

namespace {

// Not text, fixed on both axes: normalizing the layer itself has nothing to do.
bool own_sizing_trivially_normal(const Node& n) {
    return !n.is<TextData>() && n.child_layout().sizing_h == Sizing::fixed &&
           n.child_layout().sizing_v == Sizing::fixed;
}

bool is_group_like(const Node& n) { return n.is<GroupKind>() || n.is<BooleanOpKind>(); }

// The layout-relevance test: a change that can move or resize what auto layout places.
bool layout_relevant_change(const Node* a, const Node* b) {
    if (!a || !b) return true;
    return a->width != b->width || a->height != b->height || !(a->transform == b->transform) ||
           a->visible != b->visible || a->parent != b->parent || a->children != b->children ||
           !(a->layout() == b->layout()) || !(a->child_layout() == b->child_layout()) || !(a->stroke() == b->stroke()) ||
           a->strokes().size() != b->strokes().size() || !doc_kind_eq(a->kind, b->kind);
}

// A new instance whose layers were left out as settled lends them what its main lends its own, whose
// modes are normal already.
bool lends_as_its_main(const PostEditPass& pass, const Node& n) {
    const InstanceKind* inst = n.as<InstanceKind>();
    if (!inst || n.children.empty() || !std::ranges::binary_search(pass.settled, n.children.front())) return false;
    const Node* main = doc_node(pass.doc, inst->component);
    return main && layout_sizing_context_equal(*main, n);
}

}  // namespace

// A sizing mode the layer's place no longer allows (fill outside a flow, hug on a layer that can't
// hug) would leave it sized by a rule nothing applies. A layer's modes depend on itself and on what
// its parent lends it, so a written layer is normalized, and its children only when what it lends
// them changed: adding one child to a page of thousands costs one layer, not the page.
void post_edit_normalize_sizing(PostEditPass& pass) {
    pass.take_changes();
    Document& doc = pass.doc;
    const auto& now = pass.current_records();
    const auto& before = pass.previous_records();
    for (std::size_t i = 0; i < pass.working.size(); ++i) {
        if (!now[i]) continue;
        const NodeId id = pass.working[i];
        // Normalizing writes sizing modes only: a record read before still tells what it would skip.
        if (now[i]->children.empty() && own_sizing_trivially_normal(*now[i])) continue;
        if (!own_sizing_trivially_normal(*now[i])) layout_normalize_own_sizing(doc, id);
        if (now[i]->children.empty()) continue;
        const Node* n = doc_node(doc, id);
        if (before[i] ? layout_sizing_context_equal(*before[i], *n) : lends_as_its_main(pass, *n)) continue;
        const std::vector<NodeId> children = n->children;
        for (NodeId c : children) layout_normalize_own_sizing(doc, c);
    }
}

// Auto-sized text takes its laid-out size. Setting a size leaves every layer's kind alone.
void post_edit_auto_size_text(PostEditPass& pass) {
    pass.take_changes();
    Document& doc = pass.doc;
    IdList texts;
    const auto& now = pass.current_records();
    for (std::size_t i = 0; i < pass.working.size(); ++i)
        if (now[i] && now[i]->is<TextData>()) texts.push_back(pass.working[i]);
    for (NodeId id : texts) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        auto size = text_auto_size(*n);
        if (!size) continue;
        const double dw = std::abs(size->first - n->width), dh = std::abs(size->second - n->height);
        if (dw > 1e-6 || dh > 1e-6) layout_node_set_size(doc, id, size->first, size->second);
    }
}

// Parents of removed layers, each once: the group and layout stages revisit them, since a removal
// leaves no record of its own to start from.
void post_edit_find_removed_parents(PostEditPass& pass) {
    pass.take_changes();
    const auto& now = pass.current_records();
    const auto& previous = pass.previous_records();
    pass.removed_parents.clear();
    std::optional<NodeId> last;
    for (std::size_t i = 0; i < pass.working.size(); ++i) {
        const Node* old = now[i] ? nullptr : previous[i];
        if (!old || !old->parent || *old->parent == last) continue;
        last = old->parent;
        if (doc_node(pass.doc, *old->parent)) pass.removed_parents.push_back(*old->parent);
    }
    sort_unique(pass.removed_parents);
}

// A group or boolean layer has no size of its own: it wraps its children, and one left without
// children goes. Inner ones first, so an outer group wraps what the inner became.
void post_edit_fit_groups(PostEditPass& pass) {
    Document& doc = pass.doc;
    const auto& now = pass.current_records();
    std::vector<NodeId> candidates;
    WalkedParents walked;
    auto consider = [&](NodeId id, const Node* n) {
        if (!n) return;
        if (is_group_like(*n)) candidates.push_back(id);
        if (!n->parent || !walked.first_time(*n->parent)) return;
        walk_up(doc, n, [&](NodeId a, const Node* an) {
            if (!an || !is_group_like(*an)) return false;
            candidates.push_back(a);
            return true;
        });
    };
    for (std::size_t i = 0; i < pass.working.size(); ++i) consider(pass.working[i], now[i]);
    for (NodeId id : pass.removed_parents) consider(id, doc_node(doc, id));
    for (NodeId id : deepest_first(doc, std::move(candidates))) {
        const Node* n = doc_node(doc, id);
        if (n && n->children.empty())
            (void)doc_remove_node(doc, id);
        else
            (void)doc_fit_to_children(doc, id);
    }
}

// Auto layout places the children of every frame a change could move, inner frames first so an
// outer frame places what the inner ones became. Records the layout left equal stay shared with
// the earlier version, so an edit costs memory only for what moved.
void post_edit_auto_layout(PostEditPass& pass) {
    pass.take_changes();
    Document& doc = pass.doc;
    std::vector<NodeId> roots;
    WalkedParents walked;
    auto add_root = [&](NodeId id, const Node* n) {
        if (!n) return;
        if (n->layout()) roots.push_back(id);
        if (!n->parent || !walked.first_time(*n->parent)) return;
        // An ancestor met on an earlier walk had everything above it seen then: a deep chain of
        // changed layers is walked once, not once per level. A layer with neither auto layout nor
        // a box that wraps its children keeps its size whatever happens inside it, so nothing above
        // it moves: the walk ends there (a layer added deep inside plain frames costs one step).
        walk_up(doc, n, [&](NodeId a, const Node* an) {
            if (a != *n->parent && !walked.first_time(a)) return false;
            if (an && an->layout()) roots.push_back(a);
            return an && (an->layout() || is_group_like(*an));
        });
    };
    {
        const auto& now = pass.current_records();
        const auto& before = pass.previous_records();
        for (std::size_t i = 0; i < pass.working.size(); ++i)
            if (now[i] && layout_relevant_change(before[i], now[i])) add_root(pass.working[i], now[i]);
    }
    for (NodeId id : pass.removed_parents) add_root(id, doc_node(doc, id));
    const EngineTextMeasure measure;
    for (NodeId f : deepest_first(doc, std::move(roots))) {
        const Node* frame = doc_node(doc, f);
        if (!frame) continue;
        std::vector<std::pair<NodeRef, bool>> snapshot;
        auto take = [&](NodeId id) {
            const NodeRef* slot = doc.nodes.find(id);
            if (slot && *slot) snapshot.emplace_back(*slot, doc.changed.contains(id));
        };
        take(f);
        for (NodeId c : frame->children) take(c);
        layout_frame(doc, f, measure);
        for (auto& [rec, was_changed] : snapshot) doc_reshare_node(doc, rec, was_changed);
    }
    pass.take_changes();
}

}  // namespace zelto
