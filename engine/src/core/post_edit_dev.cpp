// Post-edit stages for dev mode: what changed under a layer marked ready for development.
#include <optional>
#include <set>

#include "post_edit_ids.hpp"
#include "core/engine_caches.hpp"
#include "core/post_edit.hpp"
#include "core/kept_map_diff.hpp"

namespace zelto {

using namespace post_edit_ids;

namespace {

// A snapshot larger than this is not kept: the change mark alone still tells the developer.
constexpr std::size_t kDevSnapshotMax = 20000;

bool ready_for_dev(const Node* n) { return n && n->dev_status == DevStatus::readyForDev; }

}  // namespace

// The layers ready for development of the version asked about last, brought up to date from the
// records that differ. Only versions an edit started from are asked about: their undo step (or the
// batch's start) holds them anyway, so keeping one never makes an edit in place copy what it writes.
struct DevReadyCache {
    NodeMap nodes;
    std::set<NodeId> ids;
    bool built = false;
};

namespace {

bool any_ready_for_dev(EngineCaches& caches, const NodeMap& nodes) {
    // The post-edit pass runs on the thread of its engine, the one caller.
    DevReadyCache& k = caches.dev_ready.get();
    if (k.built && k.nodes.same_tree(nodes)) return !k.ids.empty();
    if (const auto differing = kept_map_differing(k.nodes, k.built, nodes)) {
        for (NodeId id : *differing)
            if (ready_for_dev(doc_nodes_get(nodes, id))) k.ids.insert(id);
            else k.ids.erase(id);
    } else {
        k.ids.clear();
        for (const auto& [id, record] : nodes)
            if (ready_for_dev(record.get())) k.ids.insert(id);
    }
    k.nodes = nodes;
    k.built = true;
    return !k.ids.empty();
}

}  // namespace

// A layer handed to development is marked changed when it or anything under it changes after it was
// marked ready, and the version the developer was handed is kept to compare against. Marking alone
// (becoming ready) is no change.
void post_edit_dev_marks(PostEditPass& pass) {
    pass.take_changes();
    if (pass.working.empty()) return;
    Document& doc = pass.doc;
    const Document& previous = pass.previous;
    // Only a layer ready in both versions is marked: with none before the edit, no walk up can find
    // one. Asking diffs two versions, so it waits until the walks up have taken a step per layer the
    // edit wrote (siblings share one walk; a layer made deep in a long chain asks soon).
    std::size_t steps_left = pass.working.size();
    std::optional<bool> any_before;
    const auto may_find = [&] {
        if (any_before) return *any_before;
        if (steps_left > 0) {
            --steps_left;
            return true;
        }
        any_before = any_ready_for_dev(pass.caches, previous.nodes);
        return *any_before;
    };
    std::vector<NodeId> marked;
    {
        const auto& now = pass.current_records();
        const auto& before = pass.previous_records();
        WalkedParents walked_now, walked_before;
        for (std::size_t i = 0; i < pass.working.size(); ++i) {
            if (any_before == false) return;
            const NodeId x = pass.working[i];
            const Node* n = now[i];
            const Node* b = before[i];
            if (!n && !b) continue;
            // The chain above x, in this document when x still exists, else as it was.
            const Node* from = n ? n : b;
            WalkedParents& walked = n ? walked_now : walked_before;
            const bool self_ready = ready_for_dev(n) && ready_for_dev(b);
            // The records are compared only when a difference could mark something: siblings
            // rewritten together (a mode switch over thousands of layers) share one walk up.
            if (!self_ready && (!from->parent || walked.seen(*from->parent))) continue;
            if (n && b && doc_nodes_equal_ignoring_dev(*n, *b)) continue;
            if (self_ready) marked.push_back(x);
            if (!from->parent || !walked.first_time(*from->parent)) continue;
            // An ancestor met on an earlier walk of the same document had everything above it
            // seen then.
            walk_up(n ? doc : previous, from, [&](NodeId a, const Node* an) {
                if (a != *from->parent && !walked.first_time(a)) return false;
                if (!may_find()) return false;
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

// A snapshot belongs to a layer that is still ready for development and marked changed; any other
// is stale (the layer went, was completed or was marked ready afresh).
void post_edit_drop_stale_dev_snapshots(PostEditPass& pass) {
    Document& doc = pass.doc;
    if (doc.dev_snapshots->empty()) return;
    auto stale = [&](NodeId id) {
        const Node* n = doc_node(doc, id);
        return !n || n->dev_status != DevStatus::readyForDev || !n->dev_changed;
    };
    bool any = false;
    for (const auto& [id, s] : *doc.dev_snapshots) any = any || stale(id);
    if (any) std::erase_if(doc.dev_snapshots.mut(), [&](const auto& kv) { return stale(kv.first); });
}

}  // namespace zelto
