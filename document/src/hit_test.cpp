/*
 * Finds the nodes under a page point or inside a rectangle, and decides which node on the way to a
 * hit leaf a click should select. Point queries go through Walker, which descends front to back
 * with the world transform, a visit budget and the path of open nodes. Queries from a root may
 * first rule out children with a cached bounds index. Rectangle queries compare world bounds
 * instead, and the click functions work on the list of ancestors built by leaf_path.
 */
#include "zelto/document/hit_test.hpp"

#include <algorithm>
#include <cmath>

#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/hit_index_cache.hpp"
#include "zelto/document/tree_query.hpp"
#include "hit_test_index.hpp"

namespace zelto {
namespace {

// Roots with this many children keep a bounds index per document version (see hit_test_index).
constexpr std::size_t kIndexedRootChildren = 64;

std::shared_ptr<const detail::HitIndex> index_for(HitIndexCache* cache, const Document& doc, NodeId root,
                                                  const Node& r) {
    // Null means there is no index, and callers then test each child.
    if (!cache || r.children.size() < kIndexedRootChildren) return nullptr;
    return cache->index_for(doc, root);
}

bool may_hit(const detail::HitIndex* index, std::size_t i, Point p, double tolerance) {
    // An index can rule a child out but not confirm a hit. A child beyond the end of the table is
    // still tested.
    return !index || i >= index->children.size() || detail::hit_index_may_hit(index->children[i], p, tolerance);
}

// Visits per walk: a damaged tree that lists nodes many times must still end soon.
constexpr std::uint64_t kVisitBudget = kSubtreeLimit;

bool is_frame_like(const Node& n) { return doc_kind_is_frame_like(n.kind); }
bool is_section(const Node& n) { return n.is<SectionKind>(); }
bool is_boolean(const Node& n) { return n.is<BooleanOpKind>(); }
bool contents_hidden(const Node& n) {
    const auto* s = n.as<SectionKind>();
    return s && s->contents_hidden;
}

Point to_local(const Affine& world, Point p) {
    auto inv = world.inverse();
    if (!inv) return {std::nan(""), std::nan("")};
    return inv->apply(p);
}

// Children in stacking order, front first.
template <class F>
void for_each_front_first(const Node& n, F&& f) {
    const auto& kids = n.children;
    // Later children lie in front, so three children are visited 2, 1, 0; reverse_z turns that
    // into 0, 1, 2. The callback returns true to stop.
    if (n.layout() && n.layout()->reverse_z) {
        for (std::size_t i = 0; i < kids.size(); ++i)
            if (f(i)) return;
    } else {
        for (std::size_t i = kids.size(); i-- > 0;)
            if (f(i)) return;
    }
}

// One walker serves one point. Its budget, open path and mask answer are shared by all calls made
// on it, so the children of a root draw on a single budget.
class Walker {
public:
    Walker(const Document& doc, Point pt, double tol, const OutlineFn* outline, HitMode mode)
        : doc_(doc), pt_(pt), tol_(tol), outline_(outline), mode_(mode) {}

    // Whether a hit inside child c of `kids` survives the mask before it.
    bool mask_allows(const std::vector<NodeId>& kids, std::size_t c) {
        if (c == 0 || !has_masks()) return true;
        // The nearest mask before the child decides, and earlier ones are ignored. In [A, mask, B,
        // C] the mask governs B and C but not A. A hidden mask lets everything through.
        for (std::size_t i = c; i-- > 0;) {
            const Node* m = doc_node(doc_, kids[i]);
            if (!m || !m->is_mask) continue;
            if (!m->visible) return true;
            return doc_mask_contains_point(doc_, kids[i], *m, pt_.x, pt_.y, 0);
        }
        return true;
    }

    // `world` maps the node's coordinates to the page.
    std::optional<NodeId> hit(NodeId id, const Affine& world, std::uint64_t depth) {
        if (depth > kHitDepthLimit || budget_ == 0) return std::nullopt;
        --budget_;
        const Node* n = doc_node(doc_, id);
        if (!n || n->locked) return std::nullopt;
        const bool outline_view = mode_.outlines.has_value();
        // Hidden nodes can be hit just in outline mode, and there only when its flag is true.
        if (!n->visible && !(outline_view && *mode_.outlines)) return std::nullopt;
        // Meeting a node that is still open means the tree loops back on itself.
        if (on_path(id)) return std::nullopt;
        const Point lp = to_local(world, pt_);
        if (contents_hidden(*n)) {
            // A section with hidden contents answers as one solid object, so its children aren't
            // visited.
            if (doc_node_contains_local(*n, lp.x, lp.y, tol_, outline_view)) return id;
            return std::nullopt;
        }
        // The clip test uses no tolerance, so a point slightly outside a clipping frame misses
        // both its contents and the frame itself.
        if (n->clip && is_frame_like(*n) && !doc_node_contains_local(*n, lp.x, lp.y, 0, false)) return std::nullopt;
        bool boolean_hit = false;
        if (is_boolean(*n) && outline_ && *outline_) {
            if (auto path = (*outline_)(id, *n)) {
                // An odd winding number is inside, so a hole wound twice counts as outside. A
                // winding of -1 also works, since -1 % 2 is -1 and not 0.
                const bool inside = !outline_view && (path_winding(*path, lp) % 2 != 0);
                // Missing the combined outline rules out the operands too, even where one of them
                // lies under the point.
                if (!doc_outline_hit(*n, *path, lp.x, lp.y, tol_, inside)) return std::nullopt;
                boolean_hit = true;
            }
        }
        std::optional<NodeId> found;
        path_.push_back(id);
        for_each_front_first(*n, [&](std::size_t i) {
            const NodeId c = n->children[i];
            const Node* cn = doc_node(doc_, c);
            if (!cn) return false;
            auto h = hit(c, world * cn->transform, depth + 1);
            // When a mask cuts the hit away, the walk goes on to the siblings behind it.
            if (h && mask_allows(n->children, i)) {
                found = h;
                return true;
            }
            return budget_ == 0;
        });
        path_.pop_back();
        // Children are answered before their parent, so the deepest front node wins. The parent is
        // considered after all of them have missed.
        if (found) return found;
        if (boolean_hit) return id;
        if (doc_node_contains_local(*n, lp.x, lp.y, tol_, outline_view)) return id;
        // With object bounds on, the edge of the node's box can be hit as well as its outline.
        if (outline_view && mode_.object_bounds && doc_box_edge_hit_local(n->width, n->height, lp.x, lp.y, tol_))
            return id;
        return std::nullopt;
    }

    // Appends the hits of a whole subtree, each node before its descendants and siblings front
    // first. Locked or hidden nodes drop out with everything below them.
    void collect(NodeId id, const Affine& world, std::uint64_t depth, std::vector<HitEntry>& out) {
        if (depth > kHitDepthLimit || budget_ == 0) return;
        --budget_;
        const Node* n = doc_node(doc_, id);
        if (!n || !n->visible || n->locked || on_path(id)) return;
        const Point lp = to_local(world, pt_);
        if (n->clip && is_frame_like(*n) && !doc_node_contains_local(*n, lp.x, lp.y, 0, false)) return;
        if (is_boolean(*n) || contents_hidden(*n)) {
            // These nodes are reported as one entry without their contents. hit() runs in the
            // default mode, so the current one is put back afterwards. The id must not be on
            // `path_` yet, or hit() would take it for a loop and find nothing.
            HitMode saved = mode_;
            mode_ = HitMode{};
            if (hit(id, world, depth)) out.push_back({id, depth});
            mode_ = saved;
            return;
        }
        const std::size_t mine = out.size();
        out.push_back({id, depth});  // placeholder so descendants follow it
        path_.push_back(id);
        for_each_front_first(*n, [&](std::size_t i) {
            const NodeId c = n->children[i];
            const Node* cn = doc_node(doc_, c);
            if (!cn) return false;
            const std::size_t before = out.size();
            collect(c, world * cn->transform, depth + 1, out);
            // Cutting back to the old size removes the child along with all the descendants it
            // added.
            if (out.size() > before && !mask_allows(n->children, i)) out.resize(before);
            return budget_ == 0;
        });
        path_.pop_back();
        // A size of `mine + 1` means no descendant was kept, so the node stays only if the point
        // touches it. A group with no area of its own is therefore listed when a child is hit.
        if (out.size() == mine + 1 && !doc_node_contains_local(*n, lp.x, lp.y, tol_, false)) out.resize(mine);
    }

    // Marks the root whose children a walk starts from, so a damaged tree can't lead back into it.
    void enter_root(NodeId root) { path_.push_back(root); }

private:
    bool has_masks() {
        // The document is searched for masks the first time the answer is needed, then the result
        // is kept.
        if (!masks_) masks_ = doc_has_masks(doc_);
        return *masks_;
    }
    bool on_path(NodeId id) const { return std::find(path_.begin(), path_.end(), id) != path_.end(); }

    const Document& doc_;
    Point pt_;
    double tol_;
    const OutlineFn* outline_;
    HitMode mode_;
    std::uint64_t budget_ = kVisitBudget;
    std::vector<NodeId> path_;
    std::optional<bool> masks_;
};

// The leaf's ancestors below the page, outermost first, then the leaf; with `with_page` the page
// leads the list.
std::vector<NodeId> leaf_path(const Document& doc, NodeId leaf, bool with_page) {
    // The loop stops at the page and the list is then reversed. For a leaf in a group in a frame
    // this gives [frame, group, leaf], or [page, frame, group, leaf] with the page.
    std::vector<NodeId> up = doc_ancestor_ids(doc, leaf);
    std::vector<NodeId> path;
    for (NodeId a : up) {
        const Node* n = doc_node(doc, a);
        if (n && doc_is_page(*n)) {
            if (with_page) path.push_back(a);
            break;
        }
        path.push_back(a);
    }
    std::reverse(path.begin(), path.end());
    path.push_back(leaf);
    return path;
}

bool frame_like_or_section(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && (is_frame_like(*n) || is_section(*n));
}

bool qualifies(const Document& doc, NodeId id, const Rect& r) {
    const Node* n = doc_node(doc, id);
    if (!n || !n->visible || n->locked) return false;
    auto box = doc_node_world_bounds(doc, id);
    // Touching counts as overlap: bounds ending at x = 10 match a rectangle that starts at 10.
    return box && r.x1 >= box->x0 && box->x1 >= r.x0 && r.y1 >= box->y0 && box->y1 >= r.y0;
}

// Gathers the deepest matching nodes. A container is listed itself when nothing inside it was
// added, and a boolean is listed whole.
void deep_in_rect(const Document& doc, NodeId root, const Rect& rect, std::uint64_t depth, std::vector<NodeId>& out,
                  std::uint64_t& budget, std::vector<NodeId>& path) {
    const Node* r = doc_node(doc, root);
    if (!r || std::find(path.begin(), path.end(), root) != path.end()) return;
    path.push_back(root);
    for (NodeId c : r->children) {
        // Returning without popping `path` does no harm: the budget stays at 0, so the enclosing
        // loops start no further search.
        if (budget == 0) return;
        --budget;
        if (!qualifies(doc, c, rect)) continue;
        const Node* cn = doc_node(doc, c);
        const std::size_t before = out.size();
        if (!cn->children.empty() && depth < kRectSearchDepthLimit && !is_boolean(*cn))
            deep_in_rect(doc, c, rect, depth + 1, out, budget, path);
        if (out.size() == before) out.push_back(c);
    }
    path.pop_back();
}

// Walks the root's children top-most first, skipping those the point can't reach, and hands each
// one with its world transform to `visit(walker, root, index, id, world)`; true stops the walk.
template <class Visit>
void walk_root_children(const Document& doc, NodeId root, Point p, double tolerance, const OutlineFn* outline,
                        HitIndexCache* cache, Visit visit) {
    const Node* r = doc_node(doc, root);
    if (!r) return;
    Walker w(doc, p, tolerance, outline, HitMode{});
    // The root itself isn't tested for a hit; it is put on the path so that a child leading back
    // to it is dropped.
    w.enter_root(root);
    const Affine base = doc_node_world_transform(doc, root);
    const bool root_is_page = doc_is_page(*r);
    const auto index = index_for(cache, doc, root, *r);
    for (std::size_t i = r->children.size(); i-- > 0;) {
        if (!may_hit(index.get(), i, p, tolerance)) continue;
        const NodeId c = r->children[i];
        const Node* cn = doc_node(doc, c);
        if (!cn) continue;
        // Child transforms directly under a page already map to the page, so the root's own
        // transform is applied for other roots only.
        if (visit(w, *r, i, c, root_is_page ? cn->transform : base * cn->transform)) return;
    }
}

}  // namespace

std::optional<NodeId> doc_hit_node(const Document& doc, NodeId id, double x, double y, double tolerance,
                                   std::uint64_t depth, const OutlineFn* outline, const HitMode& mode) {
    Walker w(doc, {x, y}, tolerance, outline, mode);
    // Starts from the node's full world transform. Masks inside the subtree apply, but those among
    // the node's own siblings aren't checked.
    return w.hit(id, doc_node_world_transform(doc, id), depth);
}

std::optional<NodeId> doc_hit_test(const Document& doc, NodeId root, double x, double y, double tolerance,
                                   const OutlineFn* outline, HitIndexCache* index) {
    std::optional<NodeId> found;
    walk_root_children(doc, root, {x, y}, tolerance, outline, index,
                       [&](Walker& w, const Node& r, std::size_t i, NodeId c, const Affine& world) {
                           auto h = w.hit(c, world, 0);
                           // A miss or a masked hit returns false, which moves on to the next
                           // child behind.
                           if (!h || !w.mask_allows(r.children, i)) return false;
                           found = h;
                           return true;
                       });
    return found;
}

void doc_collect_hits(const Document& doc, NodeId id, double x, double y, double tolerance, std::uint64_t depth,
                      const OutlineFn* outline, std::vector<HitEntry>& out) {
    Walker w(doc, {x, y}, tolerance, outline, HitMode{});
    w.collect(id, doc_node_world_transform(doc, id), depth, out);
}

std::vector<HitEntry> doc_hit_test_all(const Document& doc, NodeId root, double x, double y, double tolerance,
                                       const OutlineFn* outline, HitIndexCache* index) {
    std::vector<HitEntry> out;
    walk_root_children(doc, root, {x, y}, tolerance, outline, index,
                       [&](Walker& w, const Node& r, std::size_t i, NodeId c, const Affine& world) {
                           const std::size_t before = out.size();
                           w.collect(c, world, 0, out);
                           if (out.size() > before && !w.mask_allows(r.children, i)) out.resize(before);
                           // The walk isn't stopped after a hit, since nodes further back belong
                           // in the list too.
                           return false;
                       });
    return out;
}

// Picks the node a plain click selects for a hit leaf. An existing selection keeps the click at
// its level; otherwise a top-level frame or section is entered and any other top-level node is
// taken whole.
NodeId doc_click_target(const Document& doc, NodeId leaf, const std::vector<NodeId>& selected, bool deep) {
    if (deep) return leaf;
    const std::vector<NodeId> path = leaf_path(doc, leaf, false);
    if (path.size() < 2) return leaf;
    std::optional<std::size_t> deepest;
    for (NodeId s : selected) {
        const Node* sn = doc_node(doc, s);
        if (!sn || !sn->parent) continue;
        auto it = std::find(path.begin(), path.end(), *sn->parent);
        if (it == path.end()) continue;
        // A selected node whose parent is on the path makes the path entry below that parent a
        // candidate, and the deepest one wins. With path [F, G, L] and another child of G
        // selected, pos is 1 and L is returned.
        const std::size_t pos = static_cast<std::size_t>(it - path.begin());
        // Here the selected node's parent is the leaf itself, and the path has nothing below that.
        if (pos + 1 >= path.size()) continue;
        if (!deepest || pos + 1 > *deepest) deepest = pos + 1;
    }
    if (deepest) return path[*deepest];
    if (frame_like_or_section(doc, path[0])) {
        // The path has at least two entries at this point, so index 1 exists.
        std::size_t cur = 1;
        while (cur + 1 < path.size()) {
            const Node* before = doc_node(doc, path[cur - 1]);
            // Sections are passed through as long as they hold another section or a frame.
            // [section, frame, button, label] moves on from the frame, stops at the button and
            // returns it.
            if (!(before && is_section(*before)) || !frame_like_or_section(doc, path[cur])) break;
            ++cur;
        }
        return path[cur];
    }
    return path[0];
}

NodeId doc_click_target_enter(const Document& doc, NodeId leaf, const std::vector<NodeId>& selected) {
    const std::vector<NodeId> path = leaf_path(doc, leaf, true);
    // Searches from the leaf upwards, so the deepest selected node on the path is the one entered,
    // by one level. The page is on the path here, so a selected page leads to its top-level child.
    for (std::size_t i = path.size(); i-- > 0;) {
        if (std::find(selected.begin(), selected.end(), path[i]) == selected.end()) continue;
        // A selected leaf has nothing to enter, so the plain click rule decides.
        if (i + 1 == path.size()) break;
        return path[i + 1];
    }
    return doc_click_target(doc, leaf, selected, false);
}

std::vector<NodeId> doc_children_in_rect(const Document& doc, NodeId page, const Rect& rect,
                                         std::optional<NodeId> scope) {
    std::vector<NodeId> out;
    // Looks at direct children of the scope, or of the page when no scope is given. An unknown id
    // gives an empty list.
    const Node* parent = doc_node(doc, scope.value_or(page));
    if (!parent) return out;
    for (NodeId c : parent->children)
        if (qualifies(doc, c, rect)) out.push_back(c);
    return out;
}

void doc_deep_nodes_in_rect(const Document& doc, NodeId root, const Rect& rect, std::uint64_t depth,
                            std::vector<NodeId>& out) {
    // Each call gets a fresh budget, and its results are added after whatever `out` already holds.
    std::uint64_t budget = kVisitBudget;
    std::vector<NodeId> path;
    deep_in_rect(doc, root, rect, depth, out, budget, path);
}

}  // namespace zelto
