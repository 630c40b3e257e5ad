// Comment threads and flows after an edit of the layer tree: anchored threads follow their layer to
// another page, a thread whose layer is gone passes to the nearest surviving ancestor on its page,
// or to the page itself, without its pin moving, and a deleted frame takes its flows along.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "comment.hpp"
#include "areas/proto/proto.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/written_layers.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/document/walk_limits.hpp"

namespace zelto {

namespace {

// Beyond this many changed records the pass checks every thread instead of the changes.
constexpr std::uint64_t kDiffLimit = 1u << 20;

// The page a walk up from a node reaches in one document, remembered for every node passed.
class PageWalk {
public:
    explicit PageWalk(const Document& doc) : doc_(doc) {}

    std::optional<NodeId> page_of(NodeId id) {
        std::vector<NodeId> passed;
        std::optional<NodeId> found;
        NodeId cur = id;
        for (std::size_t step = 0;; ++step) {
            if (auto it = known_.find(cur); it != known_.end()) {
                found = it->second;
                break;
            }
            const Node* n = doc_node(doc_, cur);
            if (!n || step > kPageOfLimit) break;
            passed.push_back(cur);
            if (doc_is_page(*n)) {
                found = cur;
                break;
            }
            if (!n->parent) break;
            cur = *n->parent;
        }
        // A walk cut short by the step limit says nothing about the nodes it passed.
        if (found || passed.size() <= kPageOfLimit)
            for (NodeId p : passed) known_.emplace(p, found);
        return found;
    }

private:
    const Document& doc_;
    std::unordered_map<NodeId, std::optional<NodeId>> known_;
};

bool moved(const Node* now, const Node* was) { return !now || !was || now->parent != was->parent; }

bool moved_among(const Document& doc, const Document& previous, const std::vector<NodeId>& ids) {
    return std::ranges::any_of(ids, [&](NodeId id) { return moved(doc_node(doc, id), doc_node(previous, id)); });
}

// The records the pass read already: looking each layer up again in two versions cost more than the
// rest of this step.
bool moved_among(const WrittenLayers& touched) {
    for (std::size_t i = 0; i < touched.ids.size(); ++i)
        if (moved(touched.now[i], touched.before[i])) return true;
    return false;
}

// Whether some layer vanished, appeared or changed parent between the two documents: among the
// touched ids when the caller knows them (a step of a batch compares with the batch's start, so a
// whole diff would grow with every step), else among all (too many changes to tell counts as yes).
bool tree_moved(const Document& doc, const Document& previous, const WrittenLayers* touched) {
    if (doc.nodes.same_tree(previous.nodes)) return false;
    if (touched) return moved_among(*touched);
    auto ids = doc.nodes.diff(previous.nodes, kDiffLimit, [](const NodeRef& a, const NodeRef& b) { return a.same(b); });
    return !ids || moved_among(doc, previous, *ids);
}

// The flows of pages lose those whose start frame was deleted.
void flows_follow(Document& doc, const Document& previous) {
    const auto gone = [&](const Flow& f) { return !doc_node(doc, f.start) && doc_node(previous, f.start); };
    for (NodeId page : doc.pages) {
        const Node* n = doc_node(doc, page);
        const PageKind* p = n ? n->as<PageKind>() : nullptr;
        if (!p || std::ranges::none_of(p->flows, gone)) continue;
        if (PageKind* w = doc_node_mut_opt(doc, page)->as_mut<PageKind>()) std::erase_if(w->flows, gone);
    }
}

bool any_anchored(const Document& doc) {
    return std::ranges::any_of(*doc.comments, [](const Comment& c) { return c.anchor.has_value(); });
}

void comments_follow(Document& doc, const Document& previous) {
    const auto& threads = *doc.comments;
    PageWalk now_walk(doc);
    std::vector<std::pair<std::size_t, Comment>> changes;
    for (std::size_t i = 0; i < threads.size(); ++i) {
        const Comment& c = threads[i];
        if (!c.anchor) continue;
        const NodeId anchor = *c.anchor;
        if (doc_node(doc, anchor)) {
            const auto page = now_walk.page_of(anchor);
            if (page && *page != c.page) {
                Comment moved = c;
                moved.page = *page;
                changes.emplace_back(i, std::move(moved));
            }
            continue;
        }
        if (!doc_node(previous, anchor)) continue;
        const Point pin = doc_node_world_transform(previous, anchor).apply(Point{c.x, c.y});
        Comment moved = c;
        moved.anchor.reset();
        if (std::isfinite(pin.x) && std::isfinite(pin.y)) {
            moved.x = pin.x;
            moved.y = pin.y;
        }
        for (NodeId up : doc_ancestor_ids(previous, anchor)) {
            const Node* n = doc_node(doc, up);
            if (!n || doc_is_page(*n) || now_walk.page_of(up) != c.page) continue;
            // Pinned to the ancestor only where its transform gives a finite local point.
            if (auto local = proto_comment_local_point(doc, up, pin)) {
                moved.anchor = up;
                moved.x = local->x;
                moved.y = local->y;
            }
            break;
        }
        changes.emplace_back(i, std::move(moved));
    }
    if (changes.empty()) return;
    auto& list = doc.comments.mut();
    for (auto& [i, c] : changes) list[i] = std::move(c);
}

}  // namespace

void proto_comments_follow_layers(Document& doc, const Document& previous) {
    if (any_anchored(doc) && tree_moved(doc, previous, nullptr)) comments_follow(doc, previous);
}

void proto_flows_and_comments_follow_layers(Document& doc, const Document& previous,
                                            const WrittenLayers* touched) {
    if (!tree_moved(doc, previous, touched)) return;
    flows_follow(doc, previous);
    if (any_anchored(doc)) comments_follow(doc, previous);
}

}  // namespace zelto
