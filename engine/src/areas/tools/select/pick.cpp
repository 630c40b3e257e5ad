// The layer under the pointer, the marquee's scope and its selection.
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/pick.hpp"

#include "shared/pick_id_set.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "zelto/document/hit_index_cache.hpp"
#include "zelto/document/tree_query.hpp"
#include "core/engine_caches.hpp"
#include "zelto/engine/routines/frame_pick.hpp"
#include "zelto/engine/tools/marquee_boxes.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/engine/on_tab.hpp"

namespace zelto {
namespace {

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// These kinds hold other layers, and a marquee over their contents would otherwise catch the
// container as well.
bool needs_enclosure(const Node& n) { return doc_kind_is_frame_like(n.kind) || n.is<SectionKind>(); }

// Each edge at or after the rectangle's low edge and strictly before its high edge.
bool encloses(const Rect& m, const Rect& b) {
    // A box ending at 100 is not enclosed by a rectangle that also ends at 100, while one starting
    // together with the rectangle is.
    auto within = [](double v, double lo, double hi) { return lo <= v && v < hi; };
    return within(b.x0, m.x0, m.x1) && within(b.x1, m.x0, m.x1) && within(b.y0, m.y0, m.y1) &&
           within(b.y1, m.y0, m.y1);
}

// Both ends count here, so sharing just an edge is a touch, and a rectangle of no size still
// touches what it lies on.
bool touches(const Rect& r, const Rect& box) {
    return r.x1 >= box.x0 && box.x1 >= r.x0 && r.y1 >= box.y0 && box.y1 >= r.y0;
}

// The id itself counts as inside. The number of steps is bounded so that a loop in the parent
// links cannot hang the walk, and a missing node ends it with false.
bool is_or_inside(const Document& doc, NodeId id, NodeId frame) {
    std::optional<NodeId> cur = id;
    for (std::size_t steps = 0; cur && steps <= kWalkUpLimit; ++steps) {
        if (*cur == frame) return true;
        const Node* n = doc_node(doc, *cur);
        if (!n) return false;
        cur = n->parent;
    }
    return false;
}

// The layer's rectangle mapped to the page; an unturned layer (most of a page) without the general
// four-corner fold.
Rect world_box(const Affine& t, double w, double h) {
    if (t.b() == 0 && t.c() == 0 && std::isfinite(t.a()) && std::isfinite(t.d()) && std::isfinite(w) &&
        std::isfinite(h)) {
        // A negative scale puts the far edge first: scale -1, width 10 and offset 50 give 50 and
        // 40, so the ends are sorted to keep x0 <= x1.
        const double x0 = t.e(), x1 = t.a() * w + t.e(), y0 = t.f(), y1 = t.d() * h + t.f();
        return {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
    }
    return Rect::from_points({0, 0}, {w, h}).transformed(t);
}

// Fills three lists that run in step, one entry per child that can be picked. The node tree and
// the parent are stored first as the cache's key, so even a missing parent yields an empty result
// that can be reused.
std::shared_ptr<const MarqueeBoxes> build_marquee_boxes(const Document& doc, NodeId parent) {
    auto out = std::make_shared<MarqueeBoxes>();
    out->nodes = doc.nodes;
    out->parent = parent;
    const Node* p = doc_node(doc, parent);
    if (!p) return out;
    // The parent's world transform is taken once rather than walked up again for every child.
    const bool plain = doc_is_page(*p);
    // A page's children already have page coordinates, so their own transform serves as the world
    // transform.
    const Affine base = plain ? Affine::identity() : doc_node_world_transform(doc, parent);
    out->boxes.reserve(p->children.size());
    out->ids.reserve(p->children.size());
    out->enclose.reserve(p->children.size());
    NodeFinder finder;  // a page's layers are mostly in ascending id order
    for (NodeId c : p->children) {
        const Node* n = doc_nodes_get(doc.nodes, c, finder);
        // Hidden and locked layers are left out here, once, so later lookups need not test them;
        // changing either flag takes a new node tree to be noticed.
        if (!n || !n->visible || n->locked) continue;
        const Affine world = plain ? n->transform : base * n->transform;
        out->boxes.push_back(world_box(world, n->width, n->height));
        out->ids.push_back(c);
        out->enclose.push_back(needs_enclosure(*n) ? 1 : 0);
    }
    return out;
}

// The parent's visible, unlocked children whose world box touches the rectangle, in child order;
// with `enclosed_containers` a container counts only when its box lies inside the rectangle. The
// boxes are read once per document version and parent: every move of a marquee drag asks again.
std::vector<NodeId> children_in_rect(const Engine& e, const Document& doc, NodeId parent, const Rect& rect,
                                     bool enclosed_containers) {
    // Holding the shared pointer keeps the boxes alive through the loop, whatever happens to the
    // cache's entry.
    const std::shared_ptr<const MarqueeBoxes> cached = engine_caches_of(e)->marquee_boxes.get().boxes_for(doc, parent);
    const MarqueeBoxes& m = *cached;
    std::vector<NodeId> out;
    out.reserve(m.ids.size());
    for (std::size_t i = 0; i < m.ids.size(); ++i) {
        const Rect& box = m.boxes[i];
        if (!touches(rect, box)) continue;
        if (enclosed_containers && m.enclose[i] && !encloses(rect, box)) continue;
        out.push_back(m.ids[i]);
    }
    return out;
}

}  // namespace

// Just one entry is kept, that of the last question. It sits behind a pointer, which lets the
// const `boxes_for` replace it.
struct MarqueeBoxCache::Store {
    std::shared_ptr<const MarqueeBoxes> last;
};

// The constructor, destructor and moves are defined here because `unique_ptr` needs the complete
// `Store` to destroy it. A moved-from cache has no store and must be assigned again before
// `boxes_for` is called.
MarqueeBoxCache::MarqueeBoxCache() : store_(std::make_unique<Store>()) {}
MarqueeBoxCache::~MarqueeBoxCache() = default;
MarqueeBoxCache::MarqueeBoxCache(MarqueeBoxCache&&) noexcept = default;
MarqueeBoxCache& MarqueeBoxCache::operator=(MarqueeBoxCache&&) noexcept = default;

std::shared_ptr<const MarqueeBoxes> MarqueeBoxCache::boxes_for(const Document& doc, NodeId parent) const {
    auto& last = store_->last;
    // Both the parent and the tree must match, so asking in turn for two parents rebuilds the
    // boxes each time.
    if (!last || last->parent != parent || !last->nodes.same_tree(doc.nodes)) {
        last.reset();  // the old version's tree goes before the new boxes are read
        last = build_marquee_boxes(doc, parent);
    }
    return last;
}

static std::optional<NodeId> pick_layer_in(Engine& e, const DocTab* tab, const Document& doc, NodeId page, double x,
                                           double y, double tolerance) {
    if (!finite(x, y)) return std::nullopt;
    // A negative, infinite or NaN tolerance falls back to an exact hit instead of failing the
    // pick.
    if (!(tolerance >= 0) || !std::isfinite(tolerance)) tolerance = 0;
    const OutlineFn outline = tool_outline_fn(doc, tab ? tab->selection : std::vector<NodeId>{});
    // With a focus frame only that frame and what it holds are tested, in either view, and the
    // page is not searched.
    const std::optional<NodeId> focus = tab ? engine_tab_focus_frame(*tab) : std::nullopt;
    if (tab && tab->viewport.outlines) {
        const HitMode mode{.outlines = tab->viewport.outline_hidden, .object_bounds = tab->viewport.outline_bounds};
        if (focus) return doc_hit_node(doc, *focus, x, y, tolerance, 0, &outline, mode);
        const Node* root = doc_node(doc, page);
        if (!root) return std::nullopt;
        // Children are tried from last to first and the first hit wins, so the later of two
        // overlapping layers is picked. This view goes through the layers directly; the hit index
        // serves only the ordinary page search at the end.
        for (std::size_t i = root->children.size(); i-- > 0;)
            if (auto hit = doc_hit_node(doc, root->children[i], x, y, tolerance, 0, &outline, mode)) return hit;
        return std::nullopt;
    }
    if (focus) return doc_hit_node(doc, *focus, x, y, tolerance, 0, &outline, HitMode{});
    return doc_hit_test(doc, page, x, y, tolerance, &outline, &engine_caches_of(e)->hit_index.get());
}

std::optional<NodeId> tool_pick_layer_at(Engine& e, TabId tab, const Document& doc, NodeId page, double x, double y,
                                         double tolerance) {
    return pick_layer_in(e, engine_tab_by_id(e, tab), doc, page, x, y, tolerance);
}

std::optional<NodeId> tool_pick_layer_at(Engine& e, const DocTab* tab, const Document& doc, NodeId page, double x,
                                         double y, double tolerance) {
    return pick_layer_in(e, tab, doc, page, x, y, tolerance);
}

std::expected<MarqueeScope, CmdError> tool_marquee_scope(const DocTab* tab, double x, double y) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    MarqueeScope out;
    if (const Node* page = doc_node(doc, tab->page); page && finite(x, y)) {
        // The search stops at the first child that yields a container, even if that container is
        // then refused because it does not sit directly on the page or its box misses the point.
        // The scope then stays the whole page.
        for (std::size_t i = page->children.size(); i-- > 0;) {
            auto found = engine_pick_container_at(doc, page->children[i], x, y, {}, 0, false);
            if (!found) continue;
            const Node* c = doc_node(doc, *found);
            if (c && c->parent == tab->page)
                if (auto box = doc_node_world_bounds(doc, *found);
                    box && box->x0 <= x && x < box->x1 && box->y0 <= y && y < box->y1)
                    out = MarqueeScope{true, *found};
            break;
        }
    }
    // Set last, so a focus frame overrides whatever the point found, even a point outside it or
    // one that is not finite.
    if (auto focus = engine_tab_focus_frame(*tab)) out = MarqueeScope{true, *focus};
    return out;
}

std::expected<std::vector<NodeId>, CmdError> tool_marquee_select(const Engine& e, const DocTab* tab, const Rect& rect,
                                                                 MarqueeScope scope, bool deep,
                                                                 std::span<const NodeId> given, bool toggle) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    std::vector<NodeId> hits;
    // Without `deep`, a marquee begun on the page takes a container only when it encloses it,
    // while one begun inside a container takes nested containers as soon as it touches them.
    if (deep) doc_deep_nodes_in_rect(doc, tab->page, rect, 0, hits);
    else hits = children_in_rect(e, doc, scope.inside ? scope.id : tab->page, rect, !scope.inside);
    // Applied after both kinds of search, because the deep one covers the whole page whatever the
    // focus.
    if (auto focus = engine_tab_focus_frame(*tab))
        std::erase_if(hits, [&](NodeId id) { return !is_or_inside(doc, id, *focus); });

    // The hit set is filled only for a toggle, the one case that reads it.
    const std::span<const NodeId> toggled = toggle ? std::span<const NodeId>(hits) : std::span<const NodeId>();
    PickIdSet hit_set(toggled.size(), toggled);
    if (toggle)
        for (NodeId id : hits) hit_set.insert(id);
    PickIdSet given_set(given.size(), given);
    for (NodeId id : given) given_set.insert(id);
    // Earlier ids come first and new hits after them, each once. Given 1, 2 and hits 2, 3, the
    // result is 1, 2, 3; with toggle, 2 is dropped by the first loop and kept out of the second by
    // `given_set`, leaving 1, 3.
    PickIdSet seen(given.size() + hits.size(), given, hits);
    std::vector<NodeId> out;
    out.reserve(given.size() + hits.size());
    for (NodeId id : given)
        if (!(toggle && hit_set.contains(id)) && seen.insert(id)) out.push_back(id);
    for (NodeId id : hits)
        if (!given_set.contains(id) && seen.insert(id)) out.push_back(id);
    return out;
}

}  // namespace zelto
