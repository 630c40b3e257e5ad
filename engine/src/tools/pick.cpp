// The layer under the pointer, the marquee's scope and its selection.
#include "zelto/engine/tools/pick.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "zelto/doc/hit_index_cache.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/frame_pick.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/render/geometry.hpp"

namespace zelto {
namespace {

// Open-addressed set of ids for the marquee's union: the selection and the hits can each hold a
// whole page of layers, and a node-based set costs an allocation per id.
class IdSet {
public:
    // The capacity is a power of two, at least 16 and at least twice the expected count: 20
    // expected ids give 64 slots. The probing below relies on the power of two, because it wraps
    // with a mask instead of a division.
    explicit IdSet(std::size_t expected) {
        std::size_t cap = 16;
        while (cap < expected * 2) cap <<= 1;
        slots_.assign(cap, kEmpty);
    }
    // True when the id was not there yet.
    bool insert(NodeId id) {
        // The value that marks a free slot cannot be stored in the table, so this one id is
        // tracked by a flag and left out of count_.
        if (id == kEmpty) {
            const bool fresh = !has_empty_;
            has_empty_ = true;
            return fresh;
        }
        // Growing before the table is more than half full keeps free slots in it, and a free slot
        // is what ends the probe loops here and in contains(). With 16 slots, the ninth id
        // triggers the growth.
        if ((count_ + 1) * 2 > slots_.size()) grow();
        for (std::size_t i = slot(id);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == id) return false;
            if (slots_[i] == kEmpty) {
                slots_[i] = id;
                ++count_;
                return true;
            }
        }
    }
    bool contains(NodeId id) const {
        if (id == kEmpty) return has_empty_;
        for (std::size_t i = slot(id);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == id) return true;
            if (slots_[i] == kEmpty) return false;
        }
    }

private:
    static constexpr NodeId kEmpty = ~NodeId{0};
    std::size_t slot(NodeId id) const {
        // The multiplication spreads neighbouring ids over the high bits and the shift brings
        // those down to where the mask reads, so runs of consecutive ids do not pile up in one
        // stretch of slots.
        return static_cast<std::size_t>((id * 0x9e3779b97f4a7c15ull) >> 17) & (slots_.size() - 1);
    }
    void grow() {
        std::vector<NodeId> old = std::move(slots_);
        slots_.assign(old.size() * 2, kEmpty);
        // insert() counts the ids again, so the count restarts at zero. The table has already
        // doubled by now, so these inserts cannot call grow() a second time.
        count_ = 0;
        for (NodeId id : old)
            if (id != kEmpty) insert(id);
    }
    std::vector<NodeId> slots_;
    std::size_t count_ = 0;
    bool has_empty_ = false;
};

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }

// Frame-like nodes and sections usually fill the area where a marquee is drawn; a mere touch would
// select them when their contents were meant.
bool needs_enclosure(const Node& n) { return doc_kind_is_frame_like(n.kind) || n.is<SectionKind>(); }

// Each edge at or after the rectangle's low edge and strictly before its high edge.
bool encloses(const Rect& m, const Rect& b) {
    auto within = [](double v, double lo, double hi) { return lo <= v && v < hi; };
    return within(b.x0, m.x0, m.x1) && within(b.x1, m.x0, m.x1) && within(b.y0, m.y0, m.y1) &&
           within(b.y1, m.y0, m.y1);
}

// Edges that only meet count as touching, unlike the strict high edge in encloses(). A box of zero
// width or height can therefore still be hit.
bool touches(const Rect& r, const Rect& box) {
    return r.x1 >= box.x0 && box.x1 >= r.x0 && r.y1 >= box.y0 && box.y1 >= r.y0;
}

// The node itself counts as inside. The step limit ends the walk even if the parent links form a
// loop, and a missing node answers false.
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

// The parent's visible, unlocked children whose world box touches the rectangle, in child order;
// with `enclosed_containers` a container counts only when its box lies inside the rectangle. The
// parent's world transform is taken once rather than walked up again for every child.
std::vector<NodeId> children_in_rect(const Document& doc, NodeId parent, const Rect& rect, bool enclosed_containers) {
    std::vector<NodeId> out;
    const Node* p = doc_node(doc, parent);
    if (!p) return out;
    const Affine base = doc_is_page(*p) ? Affine::identity() : doc_node_world_transform(doc, parent);
    const bool plain = doc_is_page(*p);
    out.reserve(p->children.size());
    for (NodeId c : p->children) {
        const Node* n = doc_node(doc, c);
        if (!n || !n->visible || n->locked) continue;
        // A page adds no transform of its own, so a child's own transform is already its world
        // transform there.
        const Affine world = plain ? n->transform : base * n->transform;
        const Rect box = Rect::from_points({0, 0}, {n->width, n->height}).transformed(world);
        if (!touches(rect, box)) continue;
        // Enclosure is tested on top of touching: for a marquee from 0 to 100 on both axes, a
        // frame from 50 to 150 is dropped while a plain shape in the same place is kept.
        if (enclosed_containers && needs_enclosure(*n) && !encloses(rect, box)) continue;
        out.push_back(c);
    }
    return out;
}

// Shared by all copies of one outline function, so the excluded set is built at most once, on the
// first lookup that needs it. Later changes to the tree do not reach a set already built.
struct OutlineState {
    const Document* doc = nullptr;
    std::vector<NodeId> roots;
    std::optional<std::unordered_set<NodeId>> excluded;  // the roots and every ancestor of them

    const std::unordered_set<NodeId>& set() {
        if (excluded) return *excluded;
        excluded.emplace();
        excluded->reserve(roots.size() * 2);
        for (NodeId r : roots) {
            excluded->insert(r);
            const Node* n = doc_node(*doc, r);
            std::optional<NodeId> up = n ? n->parent : std::nullopt;
            // A chain met again was (or will be) walked from where it was first met.
            for (std::size_t steps = 0; up && steps < kWalkUpLimit; ++steps) {
                if (!excluded->insert(*up).second) break;
                const Node* a = doc_node(*doc, *up);
                up = a ? a->parent : std::nullopt;
            }
        }
        return *excluded;
    }
};

}  // namespace

// The returned function keeps a pointer to the document, not a copy, so the document must outlive
// it. Excluded roots and their ancestors get no outline; descendants of a root are not excluded.
OutlineFn tool_outline_fn(const Document& doc, std::vector<NodeId> excluded_roots) {
    auto state = std::make_shared<OutlineState>();
    state->doc = &doc;
    state->roots = std::move(excluded_roots);
    return [state](NodeId id, const Node& n) -> std::optional<BezPath> {
        if (!state->roots.empty() && state->set().contains(id)) return std::nullopt;
        auto g = render_node_path(*state->doc, n, 0);
        if (!g) return std::nullopt;
        return std::move(g->path);
    };
}

// A focused frame limits the search to its own subtree. Otherwise the outline view walks the
// page's children itself with its hit mode, and the normal view goes through doc_hit_test with the
// engine's hit index. The current selection and its ancestors are passed as excluded roots, so the
// outline function yields no path for them.
std::optional<NodeId> tool_pick_layer_at(Engine& e, const Document& doc, NodeId page, double x, double y,
                                         double tolerance) {
    if (!finite(x, y)) return std::nullopt;
    // The negated comparison also catches NaN, which a plain test for a negative value would let
    // through.
    if (!(tolerance >= 0) || !std::isfinite(tolerance)) tolerance = 0;
    const DocTab* tab = e.active_tab();
    const OutlineFn outline = tool_outline_fn(doc, tab ? tab->selection : std::vector<NodeId>{});
    const std::optional<NodeId> focus = tab ? engine_tab_focus_frame(*tab) : std::nullopt;
    if (tab && tab->viewport.outlines) {
        const HitMode mode{.outlines = tab->viewport.outline_hidden, .object_bounds = tab->viewport.outline_bounds};
        if (focus) return doc_hit_node(doc, *focus, x, y, tolerance, 0, &outline, mode);
        const Node* root = doc_node(doc, page);
        if (!root) return std::nullopt;
        // Counts down from the last child, because later children lie above earlier ones and the
        // topmost hit has to win.
        for (std::size_t i = root->children.size(); i-- > 0;)
            if (auto hit = doc_hit_node(doc, root->children[i], x, y, tolerance, 0, &outline, mode)) return hit;
        return std::nullopt;
    }
    if (focus) return doc_hit_node(doc, *focus, x, y, tolerance, 0, &outline, HitMode{});
    return doc_hit_test(doc, page, x, y, tolerance, &outline, &e.context.hit_index);
}

// Decides where a marquee starting at this point collects its layers. Without a container under
// the point or a focused frame, the default scope is returned, and a non-finite point skips the
// container search but not the focus.
std::expected<MarqueeScope, CmdError> tool_marquee_scope(const Engine& e, double x, double y) {
    const DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    MarqueeScope out;
    if (const Node* page = doc_node(doc, tab->page); page && finite(x, y)) {
        for (std::size_t i = page->children.size(); i-- > 0;) {
            auto found = engine_pick_container_at(doc, page->children[i], x, y, {}, 0, false);
            if (!found) continue;
            const Node* c = doc_node(doc, *found);
            // The container must be a direct child of the page, and the point must lie in its
            // half-open world bounds: for a box from 0 to 100, a press at 100 is outside.
            if (c && c->parent == tab->page)
                if (auto box = doc_node_world_bounds(doc, *found);
                    box && box->x0 <= x && x < box->x1 && box->y0 <= y && y < box->y1)
                    out = MarqueeScope{true, *found};
            // The first child to yield a container settles the search, even if the checks above
            // turned it down; containers further back are not tried.
            break;
        }
    }
    // Runs last so that a focused frame overrides whatever container lies under the point.
    if (auto focus = engine_tab_focus_frame(*tab)) out = MarqueeScope{true, *focus};
    return out;
}

// Merges the layers in the rectangle with the given ids, the given ones first and both in their
// own order. With given A, B and hits B, C the result is A, B, C; with toggle it is A, C, since a
// layer in both lists drops out.
std::expected<std::vector<NodeId>, CmdError> tool_marquee_select(const Engine& e, const Rect& rect,
                                                                 MarqueeScope scope, bool deep,
                                                                 std::span<const NodeId> given, bool toggle) {
    const DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    std::vector<NodeId> hits;
    // A deep marquee starts from the page and ignores the scope. A shallow one takes direct
    // children of the scope, and asks for containers to be enclosed only when it started outside
    // any container.
    if (deep) doc_deep_nodes_in_rect(doc, tab->page, rect, 0, hits);
    else hits = children_in_rect(doc, scope.inside ? scope.id : tab->page, rect, !scope.inside);
    if (auto focus = engine_tab_focus_frame(*tab))
        std::erase_if(hits, [&](NodeId id) { return !is_or_inside(doc, id, *focus); });

    // Filled only for toggle, since the loop over the given ids below looks at it in no other
    // case.
    IdSet hit_set(hits.size());
    if (toggle)
        for (NodeId id : hits) hit_set.insert(id);
    // Hits already given are skipped in both modes: without toggle they are in the result, and
    // with toggle they have just been removed from it.
    IdSet given_set(given.size());
    for (NodeId id : given) given_set.insert(id);
    // Drops ids that repeat within either list, so each id appears at most once in the result.
    IdSet seen(given.size() + hits.size());
    std::vector<NodeId> out;
    out.reserve(given.size() + hits.size());
    for (NodeId id : given)
        if (!(toggle && hit_set.contains(id)) && seen.insert(id)) out.push_back(id);
    for (NodeId id : hits)
        if (!given_set.contains(id) && seen.insert(id)) out.push_back(id);
    return out;
}

}  // namespace zelto
