#include "zelto/engine/post_edit.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "zelto/doc/tree_edit.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/services.hpp"
#include "zelto/layout/frame_layout.hpp"
#include "zelto/layout/node_size.hpp"
#include "zelto/text/text_metrics.hpp"
#include "zelto/engine/text_measure.hpp"

namespace zelto {

namespace {

constexpr std::size_t kDevSnapshotMax = 20000;

using IdSet = std::set<NodeId>;

void merge(Document& doc, IdSet& working) {
    for (NodeId id : doc.changed.take()) working.insert(id);
}

std::vector<NodeId> live_ids(const Document& doc, const IdSet& working) {
    std::vector<NodeId> out;
    for (NodeId id : working)
        if (doc_node(doc, id)) out.push_back(id);
    return out;
}

// Shared records compare by identity first: an edit that left them alone pays nothing.
bool variables_equal(const Document& a, const Document& b) { return a.variables == b.variables; }

bool is_group_like(const Node& n) {
    return std::holds_alternative<GroupKind>(n.kind) || std::holds_alternative<BooleanOpKind>(n.kind);
}

std::vector<NodeId> deepest_first(const Document& doc, const std::vector<NodeId>& ids) {
    IdSet unique(ids.begin(), ids.end());
    std::vector<std::pair<std::size_t, NodeId>> keyed;
    keyed.reserve(unique.size());
    for (NodeId id : unique) keyed.emplace_back(doc_node(doc, id) ? doc_ancestor_ids(doc, id).size() : 0, id);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<NodeId> out;
    out.reserve(keyed.size());
    for (const auto& [depth, id] : keyed) out.push_back(id);
    return out;
}

// The layout-relevance test: a change that can move or resize what auto layout places.
bool layout_relevant_change(const Document& previous, const Document& doc, NodeId id) {
    const Node* a = doc_node(previous, id);
    const Node* b = doc_node(doc, id);
    if (!a || !b) return true;
    return a->width != b->width || a->height != b->height || !(a->transform == b->transform) ||
           a->visible != b->visible || a->parent != b->parent || a->children != b->children ||
           !(a->layout == b->layout) || !(a->child_layout == b->child_layout) || !(a->stroke == b->stroke) ||
           a->strokes.size() != b->strokes.size() || !(a->kind == b->kind);
}

bool ready_for_dev(const Node* n) { return n && n->dev_status == DevStatus::readyForDev; }

}  // namespace

bool engine_doc_needs_reconcile(const Document& doc, const Document& previous) {
    return !doc.changed.empty() || !variables_equal(doc, previous);
}

void engine_doc_reconcile(Document& doc, const Document& previous) {
    const EngineServices& svc = engine_services();

    // 1, 2.
    if (!engine_doc_needs_reconcile(doc, previous)) return;
    IdSet working;
    for (NodeId id : doc.changed.take()) working.insert(id);
    const bool vars_same = variables_equal(doc, previous);

    // 3. Variable scope: a layer whose modes or parent changed takes its subtree along.
    std::optional<std::vector<NodeId>> scope;
    if (vars_same) {
        IdSet s;
        for (NodeId id : working) {
            const Node* n = doc_node(doc, id);
            if (!n) continue;
            const Node* p = doc_node(previous, id);
            if (p && p->var_modes == n->var_modes && p->parent == n->parent) {
                s.insert(id);
            } else {
                for (NodeId d : doc_subtree_ids(doc, id)) s.insert(d);
            }
        }
        scope = std::vector<NodeId>(s.begin(), s.end());
    }
    const std::vector<NodeId>* scope_ptr = scope ? &*scope : nullptr;

    // 4 to 6. Styles and variables.
    const bool styles_same = doc.styles == previous.styles;
    if ((!vars_same || !styles_same) && svc.style_refresh_bound_styles) svc.style_refresh_bound_styles(doc);
    if (svc.var_apply_bound_values) svc.var_apply_bound_values(doc, scope_ptr);
    if (svc.style_apply_to_layers) svc.style_apply_to_layers(doc, &previous, scope_ptr);
    if (!styles_same && svc.style_reapply_by_id) {
        const auto& old = *previous.styles;
        for (const Style& st : *doc.styles)
            if (std::find(old.begin(), old.end(), st) == old.end()) svc.style_reapply_by_id(doc, st.id);
    }

    // 7.
    merge(doc, working);
    {
        auto live = live_ids(doc, working);
        if (svc.style_detach_edited_links) svc.style_detach_edited_links(doc, previous, live);
        if (svc.style_sync_text_layers) svc.style_sync_text_layers(doc, live);
    }
    // 8.
    merge(doc, working);
    for (NodeId id : live_ids(doc, working)) layout_normalize_sizing(doc, id);
    // 9. Auto-sized text takes its laid-out size.
    merge(doc, working);
    {
        for (NodeId id : live_ids(doc, working)) {
            const Node* n = doc_node(doc, id);
            if (!n) continue;
            auto size = text_auto_size(*n);
            if (!size) continue;
            const double dw = std::abs(size->first - n->width), dh = std::abs(size->second - n->height);
            if (dw > 1e-6 || dh > 1e-6) layout_node_set_size(doc, id, size->first, size->second);
        }
    }
    // 10. Instances follow their main components.
    merge(doc, working);
    if (svc.comp_sync_instances) {
        std::vector<NodeId> work(working.begin(), working.end());
        svc.comp_sync_instances(doc, previous, live_ids(doc, working), work);
    }
    // 11.
    {
        std::vector<NodeId> synced = doc.changed.take();
        if (!synced.empty()) {
            if (svc.var_apply_bound_values) svc.var_apply_bound_values(doc, &synced);
            if (svc.style_apply_to_layers) svc.style_apply_to_layers(doc, &previous, &synced);
            working.insert(synced.begin(), synced.end());
        }
        merge(doc, working);
    }
    // 12. Parents of removed layers.
    std::vector<NodeId> removed_parents;
    for (NodeId id : working) {
        if (doc_node(doc, id)) continue;
        const Node* old = doc_node(previous, id);
        if (old && old->parent && doc_node(doc, *old->parent)) removed_parents.push_back(*old->parent);
    }
    // 13. Groups and boolean layers wrap their children; empty ones go.
    {
        std::vector<NodeId> candidates;
        auto consider = [&](NodeId id) {
            if (const Node* n = doc_node(doc, id); n && is_group_like(*n)) candidates.push_back(id);
            for (NodeId a : doc_ancestor_ids(doc, id)) {
                const Node* an = doc_node(doc, a);
                if (!an || !is_group_like(*an)) break;
                candidates.push_back(a);
            }
        };
        for (NodeId id : live_ids(doc, working)) consider(id);
        for (NodeId id : removed_parents) consider(id);
        for (NodeId id : deepest_first(doc, candidates)) {
            const Node* n = doc_node(doc, id);
            if (n && n->children.empty())
                (void)doc_remove_node(doc, id);
            else
                (void)doc_fit_to_children(doc, id);
        }
    }
    // 14.
    merge(doc, working);
    // 15. Auto layout, inner frames first; records the layout left equal stay shared.
    {
        std::vector<NodeId> roots;
        auto add_root = [&](NodeId id) {
            const Node* n = doc_node(doc, id);
            if (!n) return;
            if (n->layout) roots.push_back(id);
            for (NodeId a : doc_ancestor_ids(doc, id))
                if (const Node* an = doc_node(doc, a); an && an->layout) roots.push_back(a);
        };
        for (NodeId id : live_ids(doc, working))
            if (layout_relevant_change(previous, doc, id)) add_root(id);
        for (NodeId id : removed_parents) add_root(id);
        const EngineTextMeasure measure;
        for (NodeId f : deepest_first(doc, roots)) {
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
    }
    // 16.
    merge(doc, working);
    // 17. Dev-mode change marks and snapshots of what the developer was handed.
    {
        IdSet marked;
        for (NodeId x : working) {
            const Node* now = doc_node(doc, x);
            const Node* before = doc_node(previous, x);
            if (!now && !before) continue;
            if (now && before && doc_nodes_equal_ignoring_dev(*now, *before)) continue;
            std::vector<NodeId> chain{x};
            auto up = doc_ancestor_ids(now ? doc : previous, x);
            chain.insert(chain.end(), up.begin(), up.end());
            for (NodeId c : chain)
                if (ready_for_dev(doc_node(doc, c)) && ready_for_dev(doc_node(previous, c))) marked.insert(c);
        }
        for (NodeId d : marked) {
            const Node* n = doc_node(doc, d);
            if (!n || n->dev_changed) continue;
            auto ids = doc_subtree_ids(previous, d);
            if (!ids.empty() && ids.size() <= kDevSnapshotMax) {
                DevSnapshot snap;
                snap.nodes.reserve(ids.size());
                for (NodeId i : ids)
                    if (const NodeRef* rec = previous.nodes.find(i)) snap.nodes.push_back(*rec);
                doc.dev_snapshots.mut()[d] = Shared<DevSnapshot>(std::move(snap));
            }
            if (Node* w = doc_node_mut_opt(doc, d)) w->dev_changed = true;
        }
    }
    // 18.
    if (!doc.dev_snapshots->empty()) {
        bool stale = false;
        for (const auto& [id, s] : *doc.dev_snapshots) {
            const Node* n = doc_node(doc, id);
            if (!n || n->dev_status != DevStatus::readyForDev || !n->dev_changed) stale = true;
        }
        if (stale)
            std::erase_if(doc.dev_snapshots.mut(), [&](const auto& kv) {
                const Node* n = doc_node(doc, kv.first);
                return !n || n->dev_status != DevStatus::readyForDev || !n->dev_changed;
            });
    }
    // 19, 20.
    doc.changed.clear();
    if (svc.proto_comments_follow_layers) svc.proto_comments_follow_layers(doc, previous);
}

}  // namespace zelto
