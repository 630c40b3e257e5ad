#include "hit_test_index.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "zelto/base/cache.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/hit_index_cache.hpp"
#include "zelto/document/hit_test.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto::detail {
namespace {

constexpr std::size_t kCachedVersions = 4;
constexpr std::uint64_t kBuildBudget = kSubtreeLimit;

struct Builder {
    const Document& doc;
    std::uint64_t budget = kBuildBudget;
    std::vector<NodeId> path;

    static double linear_scale(const Affine& t) {
        return std::sqrt(t.a() * t.a() + t.b() * t.b() + t.c() * t.c() + t.d() * t.d());
    }

    // The node's own hit area in its coordinates, tolerance 0; none when it can't be bounded.
    static std::optional<Rect> own_extent(const Node& n) {
        Rect box = Rect::from_points({0, 0}, {n.width, n.height});
        double reach = doc_stroke_half_reach(n);
        if (!(reach >= 0)) reach = 0;
        if (n.is<BooleanOpKind>()) return std::nullopt;
        if (n.is<LineKind>()) {
            double hw = n.stroke().weight / 2;
            if (!(hw >= 0)) hw = 0;
            box = box.inflate(hw);
        } else if (n.is<VectorKind>()) {
            if (auto p = doc_node_path(n))
                if (auto b = path_bbox(*p)) box = box.union_with(*b);
            box = box.inflate(reach);
        } else {
            box = box.inflate(reach);
        }
        if (!box.is_finite()) return std::nullopt;
        return box;
    }

    void add(NodeId id, const Affine& world, std::uint64_t depth, HitIndexEntry& e) {
        if (e.unbounded || depth > kHitDepthLimit || budget == 0) return;
        --budget;
        const Node* n = doc_node(doc, id);
        if (!n || std::find(path.begin(), path.end(), id) != path.end()) return;
        auto own = own_extent(*n);
        const double s = linear_scale(world);
        if (!own || !world.is_finite() || !std::isfinite(s)) {
            e.unbounded = true;
            return;
        }
        e.extent = e.extent.union_with(own->transformed(world));  // the NaN start is ignored
        e.scale = std::max(e.scale, s);
        path.push_back(id);
        for (NodeId c : n->children) {
            const Node* cn = doc_node(doc, c);
            if (cn) add(c, world * cn->transform, depth + 1, e);
            if (e.unbounded) break;
        }
        path.pop_back();
    }
};

std::shared_ptr<const HitIndex> build(const Document& doc, NodeId root) {
    auto index = std::make_shared<HitIndex>();
    index->nodes = doc.nodes;
    index->root = root;
    const Node* r = doc_node(doc, root);
    if (!r) return index;
    const Affine base = doc_node_world_transform(doc, root);
    const bool root_is_page = doc_is_page(*r);
    Builder b{doc, kBuildBudget, {}};
    b.path.push_back(root);
    index->children.resize(r->children.size());
    for (std::size_t i = 0; i < r->children.size(); ++i) {
        HitIndexEntry& e = index->children[i];
        const Node* cn = doc_node(doc, r->children[i]);
        if (!cn) continue;
        e.extent = Rect{NAN, NAN, NAN, NAN};
        b.add(r->children[i], root_is_page ? cn->transform : base * cn->transform, 0, e);
        if (b.budget == 0) e.unbounded = true;
    }
    return index;
}

// Changed records beyond this many make a fresh build cheaper than finding what they touch.
constexpr std::uint64_t kUpdateLimit = 4096;

// The child of `root` whose subtree holds `id` in this version of the map; none when the id is not
// below the root (or is the root).
std::optional<NodeId> top_child(const NodeMap& nodes, NodeId id, NodeId root) {
    NodeId cur = id;
    for (std::size_t steps = 0; steps < kWalkUpLimit; ++steps) {
        const Node* n = doc_nodes_get(nodes, cur);
        if (!n || !n->parent) return std::nullopt;
        if (*n->parent == root) return cur;
        cur = *n->parent;
    }
    return std::nullopt;
}

// The index of a newer version of the map, measuring again only the children whose subtrees hold
// records that differ from the older version; none when the root's own place or its list of
// children changed, or too much changed, so the caller builds afresh.
std::shared_ptr<const HitIndex> update(const HitIndex& prev, const Document& doc, NodeId root) {
    const Node* r = doc_node(doc, root);
    const Node* before = doc_nodes_get(prev.nodes, root);
    if (!r || !before || r->children != before->children || prev.children.size() != r->children.size())
        return nullptr;
    auto changed = prev.nodes.diff(doc.nodes, kUpdateLimit,
                                   [](const NodeRef& a, const NodeRef& b) { return a.get() == b.get(); });
    if (!changed) return nullptr;
    const bool root_is_page = doc_is_page(*r);
    std::unordered_set<NodeId> tops;
    for (NodeId id : *changed) {
        // Below a page every child's world transform is its own; elsewhere the root's place
        // enters every entry, so a change of the root or above it needs a fresh build.
        if (id == root) {
            if (root_is_page) continue;
            return nullptr;
        }
        if (!root_is_page && top_child(doc.nodes, root, id)) return nullptr;
        for (const NodeMap* nodes : {&doc.nodes, &prev.nodes})
            if (auto top = top_child(*nodes, id, root)) tops.insert(*top);
    }
    auto index = std::make_shared<HitIndex>();
    index->nodes = doc.nodes;
    index->root = root;
    index->children = prev.children;
    if (tops.empty()) return index;
    const Affine base = root_is_page ? Affine::identity() : doc_node_world_transform(doc, root);
    for (std::size_t i = 0; i < r->children.size(); ++i) {
        if (!tops.contains(r->children[i])) continue;
        HitIndexEntry& e = index->children[i];
        e = HitIndexEntry{};
        const Node* cn = doc_node(doc, r->children[i]);
        if (!cn) continue;
        Builder b{doc, kBuildBudget, {}};
        b.path.push_back(root);
        e.extent = Rect{NAN, NAN, NAN, NAN};
        b.add(r->children[i], root_is_page ? cn->transform : base * cn->transform, 0, e);
        if (b.budget == 0) e.unbounded = true;
    }
    return index;
}

// A version of the node map and a root; the key holds the map, so its tree can't be freed and its
// address reused by another version while the entry lives.
struct IndexKey {
    NodeMap nodes;
    NodeId root = 0;
};
struct IndexKeyHash {
    std::uint64_t operator()(const IndexKey& k) const {
        return (std::uint64_t(k.root) * 0x9e3779b97f4a7c15ull) ^ std::uint64_t(k.nodes.size());
    }
};
struct IndexKeyEqual {
    bool operator()(const IndexKey& a, const IndexKey& b) const {
        return a.root == b.root && a.nodes.same_tree(b.nodes);
    }
};

using IndexCache = Cache<IndexKey, std::shared_ptr<const HitIndex>, IndexKeyHash, IndexKeyEqual>;

}  // namespace

bool hit_index_may_hit(const HitIndexEntry& e, Point p, double tolerance) {
    if (e.unbounded) return true;
    if (!std::isfinite(tolerance)) return true;
    const double grow = std::max(tolerance, 0.0) * e.scale;
    const Rect r = e.extent.inflate(grow);
    // An extent never set (no record) can't be hit; NaN comparisons fail and skip it.
    return r.contains(p);
}

}  // namespace zelto::detail

namespace zelto {

struct HitIndexCache::Store {
    detail::IndexCache cache{{.bytes = std::size_t(64) << 20, .entries = detail::kCachedVersions}};
    // The index last built for each root: the next version is derived from it.
    std::mutex last_mu;
    std::unordered_map<NodeId, std::shared_ptr<const detail::HitIndex>> last;
};

HitIndexCache::HitIndexCache() : store_(std::make_unique<Store>()) {}
HitIndexCache::~HitIndexCache() = default;
HitIndexCache::HitIndexCache(HitIndexCache&&) noexcept = default;
HitIndexCache& HitIndexCache::operator=(HitIndexCache&&) noexcept = default;

std::shared_ptr<const detail::HitIndex> HitIndexCache::index_for(const Document& doc, NodeId root) {
    if (!store_) store_ = std::make_unique<Store>();  // moved from
    Store& s = *store_;
    auto index = s.cache.get_or_build(detail::IndexKey{doc.nodes, root}, [&] {
        std::shared_ptr<const detail::HitIndex> prev;
        {
            std::lock_guard lock(s.last_mu);
            if (auto it = s.last.find(root); it != s.last.end()) prev = it->second;
        }
        auto built = prev ? detail::update(*prev, doc, root) : nullptr;
        if (!built) built = detail::build(doc, root);
        return std::pair{built, sizeof(detail::HitIndex) + built->children.size() * sizeof(detail::HitIndexEntry) + 64};
    });
    std::lock_guard lock(s.last_mu);
    if (s.last.size() >= detail::kCachedVersions * 4 && !s.last.contains(root)) s.last.clear();
    s.last[root] = index;
    return index;
}

CacheStats HitIndexCache::stats() const { return store_ ? store_->cache.stats() : CacheStats{}; }

}  // namespace zelto
