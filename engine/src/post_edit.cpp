#include "zelto/engine/post_edit.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <unordered_set>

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

// Ascending ids, each once.
using IdList = std::vector<NodeId>;

void merge_sorted(IdList& into, const std::vector<NodeId>& more) {
    if (more.empty()) return;
    if (into.empty()) {
        into = more;
        return;
    }
    IdList out;
    out.reserve(into.size() + more.size());
    std::set_union(into.begin(), into.end(), more.begin(), more.end(), std::back_inserter(out));
    into = std::move(out);
}

void merge(Document& doc, IdList& working) { merge_sorted(working, doc.changed.take()); }

void sort_unique(std::vector<NodeId>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// The record under each of the ascending ids, null where absent. When the ids are many next to
// the map, one walk along the map beats a descent per id (a big delete leaves a small map).
std::vector<const Node*> records_of(const NodeMap& nodes, const IdList& ids) {
    std::vector<const Node*> out(ids.size(), nullptr);
    if (ids.empty() || nodes.empty()) return out;
    if (ids.size() * 8 < nodes.size()) {
        for (std::size_t i = 0; i < ids.size(); ++i) out[i] = doc_nodes_get(nodes, ids[i]);
        return out;
    }
    auto it = nodes.lower_bound(ids.front());
    for (std::size_t i = 0; i < ids.size() && !it.at_end(); ++i) {
        while (!it.at_end() && it.key() < ids[i]) ++it;
        if (!it.at_end() && it.key() == ids[i]) out[i] = it.value().get();
    }
    return out;
}

IdList present_ids(const IdList& ids, const std::vector<const Node*>& records) {
    IdList out;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (records[i]) out.push_back(ids[i]);
    return out;
}

std::vector<NodeId> live_ids(const Document& doc, const IdList& working) {
    return present_ids(working, records_of(doc.nodes, working));
}

// Same count as doc_ancestor_ids(doc, id).size(), without building the list.
std::size_t ancestor_count(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    std::size_t count = 0;
    while (n && n->parent && count < kWalkUpLimit) {
        ++count;
        n = doc_node(doc, *n->parent);
    }
    return count;
}

// Walks the ancestors of `n` as doc_ancestor_ids lists them, calling f(id, record or null) until
// f answers false. What it sees depends only on n's parent, so callers skip parents already walked.
template <class F>
void walk_up(const Document& doc, const Node* n, F&& f) {
    std::size_t count = 0;
    while (n && n->parent && count < kWalkUpLimit) {
        const NodeId a = *n->parent;
        ++count;
        const Node* an = doc_node(doc, a);
        if (!f(a, an)) return;
        n = an;
    }
}

// Parents already walked: siblings come in runs, so the last one is checked before the set.
class WalkedParents {
    std::optional<NodeId> last_;
    std::unordered_set<NodeId> seen_;

public:
    // Whether the parent is new (and now recorded).
    bool first_time(NodeId parent) {
        if (last_ == parent) return false;
        last_ = parent;
        return seen_.insert(parent).second;
    }
};

// A leaf that is not text with fixed sizes on both axes: sizing normalization has nothing to do.
bool sizing_trivially_normal(const Node& n) {
    return n.children.empty() && !n.is<TextData>() &&
           n.child_layout().sizing_h == Sizing::fixed && n.child_layout().sizing_v == Sizing::fixed;
}

// Shared records compare by identity first: an edit that left them alone pays nothing.
bool variables_equal(const Document& a, const Document& b) { return a.variables == b.variables; }

bool is_group_like(const Node& n) {
    return n.is<GroupKind>() || n.is<BooleanOpKind>();
}

std::vector<NodeId> deepest_first(const Document& doc, std::vector<NodeId> ids) {
    sort_unique(ids);
    std::vector<std::pair<std::size_t, NodeId>> keyed;
    keyed.reserve(ids.size());
    for (NodeId id : ids) keyed.emplace_back(ancestor_count(doc, id), id);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<NodeId> out;
    out.reserve(keyed.size());
    for (const auto& [depth, id] : keyed) out.push_back(id);
    return out;
}

// The layout-relevance test: a change that can move or resize what auto layout places.
bool layout_relevant_change(const Node* a, const Node* b) {
    if (!a || !b) return true;
    return a->width != b->width || a->height != b->height || !(a->transform == b->transform) ||
           a->visible != b->visible || a->parent != b->parent || a->children != b->children ||
           !(a->layout() == b->layout()) || !(a->child_layout() == b->child_layout()) || !(a->stroke() == b->stroke()) ||
           a->strokes().size() != b->strokes().size() || !(a->kind == b->kind);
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
    IdList working = doc.changed.take();
    const bool vars_same = variables_equal(doc, previous);

    // 3. Variable scope: a layer whose modes or parent changed takes its subtree along.
    std::optional<std::vector<NodeId>> scope;
    if (vars_same) {
        const auto now = records_of(doc.nodes, working);
        const auto before = records_of(previous.nodes, working);
        std::vector<NodeId> s;
        bool sorted = true;
        for (std::size_t i = 0; i < working.size(); ++i) {
            const Node* n = now[i];
            if (!n) continue;
            const Node* p = before[i];
            // A leaf's subtree is itself.
            if ((p && p->var_modes() == n->var_modes() && p->parent == n->parent) || n->children.empty()) {
                s.push_back(working[i]);
            } else {
                auto sub = doc_subtree_ids(doc, working[i]);
                s.insert(s.end(), sub.begin(), sub.end());
                sorted = false;
            }
        }
        if (!sorted) sort_unique(s);
        scope = std::move(s);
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
    if (svc.style_detach_edited_links || svc.style_sync_text_layers) {
        auto live = live_ids(doc, working);
        if (svc.style_detach_edited_links) svc.style_detach_edited_links(doc, previous, live);
        if (svc.style_sync_text_layers) svc.style_sync_text_layers(doc, live);
    }
    // 8. Normalizing only writes sizing modes, and never turns a fixed size of a layer that is not
    // text into another, so records read before the loop still tell which layers it would skip.
    merge(doc, working);
    {
        IdList todo;
        const auto now = records_of(doc.nodes, working);
        for (std::size_t i = 0; i < working.size(); ++i)
            if (now[i] && !sizing_trivially_normal(*now[i])) todo.push_back(working[i]);
        for (NodeId id : todo) layout_normalize_sizing(doc, id);
    }
    // 9. Auto-sized text takes its laid-out size. Setting a size leaves every layer's kind alone.
    merge(doc, working);
    {
        IdList texts;
        const auto now = records_of(doc.nodes, working);
        for (std::size_t i = 0; i < working.size(); ++i)
            if (now[i] && now[i]->is<TextData>()) texts.push_back(working[i]);
        for (NodeId id : texts) {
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
        std::vector<NodeId> work = working;
        svc.comp_sync_instances(doc, previous, live_ids(doc, working), work);
    }
    // 11.
    {
        std::vector<NodeId> synced = doc.changed.take();
        if (!synced.empty()) {
            if (svc.var_apply_bound_values) svc.var_apply_bound_values(doc, &synced);
            if (svc.style_apply_to_layers) svc.style_apply_to_layers(doc, &previous, &synced);
            merge_sorted(working, synced);
        }
        merge(doc, working);
    }
    // 12. Parents of removed layers (each once: what follows only gathers sets from them).
    std::vector<NodeId> removed_parents;
    const auto now12 = records_of(doc.nodes, working);
    {
        IdList removed;
        for (std::size_t i = 0; i < working.size(); ++i)
            if (!now12[i]) removed.push_back(working[i]);
        const auto before = records_of(previous.nodes, removed);
        std::optional<NodeId> last;
        for (const Node* old : before) {
            if (!old || !old->parent || *old->parent == last) continue;
            last = old->parent;
            if (doc_node(doc, *old->parent)) removed_parents.push_back(*old->parent);
        }
        sort_unique(removed_parents);
    }
    // 13. Groups and boolean layers wrap their children; empty ones go.
    {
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
        for (std::size_t i = 0; i < working.size(); ++i) consider(working[i], now12[i]);
        for (NodeId id : removed_parents) consider(id, doc_node(doc, id));
        for (NodeId id : deepest_first(doc, std::move(candidates))) {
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
        WalkedParents walked;
        auto add_root = [&](NodeId id, const Node* n) {
            if (!n) return;
            if (n->layout()) roots.push_back(id);
            if (!n->parent || !walked.first_time(*n->parent)) return;
            walk_up(doc, n, [&](NodeId a, const Node* an) {
                if (an && an->layout()) roots.push_back(a);
                return true;
            });
        };
        {
            const auto now = records_of(doc.nodes, working);
            const IdList live = present_ids(working, now);
            const auto before = records_of(previous.nodes, live);
            for (std::size_t i = 0, j = 0; i < working.size(); ++i) {
                if (!now[i]) continue;
                if (layout_relevant_change(before[j++], now[i])) add_root(working[i], now[i]);
            }
        }
        for (NodeId id : removed_parents) add_root(id, doc_node(doc, id));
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
    }
    // 16.
    merge(doc, working);
    // 17. Dev-mode change marks and snapshots of what the developer was handed.
    {
        std::vector<NodeId> marked;
        {
            const auto now = records_of(doc.nodes, working);
            const auto before = records_of(previous.nodes, working);
            WalkedParents walked_now, walked_before;
            for (std::size_t i = 0; i < working.size(); ++i) {
                const NodeId x = working[i];
                const Node* n = now[i];
                const Node* b = before[i];
                if (!n && !b) continue;
                if (n && b && doc_nodes_equal_ignoring_dev(*n, *b)) continue;
                if (ready_for_dev(n) && ready_for_dev(b)) marked.push_back(x);
                // The chain above x, in this document when x still exists, else as it was.
                const Node* from = n ? n : b;
                if (!from->parent || !(n ? walked_now : walked_before).first_time(*from->parent)) continue;
                walk_up(n ? doc : previous, from, [&](NodeId a, const Node* an) {
                    const Node* in_doc = n ? an : doc_node(doc, a);
                    if (!ready_for_dev(in_doc)) return true;
                    if (ready_for_dev(n ? doc_node(previous, a) : an)) marked.push_back(a);
                    return true;
                });
            }
        }
        sort_unique(marked);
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
