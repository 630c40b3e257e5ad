// select.area (the marquee) and select.layersAt (what lies under a point).
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "select.hpp"
#include "select_outline.hpp"
#include "zelto/doc/hit_test.hpp"
#include "zelto/doc/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/routines/layer_entries.hpp"
#include "zelto/engine/routines/frame_pick.hpp"

namespace zelto {
namespace {

// Exclusive limit on the size of x, y, width and height each, which keeps sums such as x + width
// finite and under 2e9.
constexpr double kBoxLimit = 1e9;

// `scope` is set only together with `inside`; with `inside` false the marquee belongs to the page
// itself.
struct MarqueeScope {
    bool inside = false;
    std::optional<NodeId> scope;
};

// A focused frame on another page than the tab's current one is ignored.
bool focused_on_page(const DocTab& tab) {
    return tab.focused_frame && doc_page_of(*tab.document, *tab.focused_frame) == tab.page;
}

// Finds the container in which the marquee starts, given its starting point. Top-level layers are
// tried from last to first, and the first one that yields a container ends the search, even if
// that container is then not accepted: it must be a direct child of the page with the point inside
// its bounds.
MarqueeScope marquee_scope(const DocTab& tab, double x, double y) {
    const Document& doc = *tab.document;
    MarqueeScope out;
    if (const Node* page = doc_node(doc, tab.page)) {
        for (std::size_t i = page->children.size(); i-- > 0;) {
            const NodeId top = page->children[i];
            auto found = engine_pick_container_at(doc, top, x, y, {}, 0, false);
            if (!found) continue;
            if (std::find(page->children.begin(), page->children.end(), *found) != page->children.end())
                if (auto box = doc_node_world_bounds(doc, *found);
                    box && box->x0 <= x && x < box->x1 && box->y0 <= y && y < box->y1) {
                    out.scope = *found;
                    out.inside = true;
                }
            break;
        }
    }
    // Comes last so that the focused frame replaces whatever lies under the point, even when the
    // point is outside that frame.
    if (focused_on_page(tab)) {
        out.scope = *tab.focused_frame;
        out.inside = true;
    }
    return out;
}

// The upper edges are exclusive: a marquee from 0 to 100 encloses a layer from 0 to 99, but not
// one from 0 to 100.
bool encloses(const Rect& m, const Rect& b) {
    auto within = [](double v, double lo, double hi) { return lo <= v && v < hi; };
    return within(b.x0, m.x0, m.x1) && within(b.x1, m.x0, m.x1) && within(b.y0, m.y0, m.y1) &&
           within(b.y1, m.y0, m.y1);
}

bool needs_enclosure(const Node& n) {
    return doc_kind_is_frame_like(n.kind) || n.is<SectionKind>();
}

std::vector<NodeId> marquee_hits(const DocTab& tab, const Rect& box, const MarqueeScope& scope, bool deep) {
    const Document& doc = *tab.document;
    std::vector<NodeId> hits;
    if (deep) doc_deep_nodes_in_rect(doc, tab.page, box, 0, hits);
    else hits = doc_children_in_rect(doc, tab.page, box, scope.inside ? scope.scope : std::nullopt);
    if (focused_on_page(tab)) {
        const NodeId f = *tab.focused_frame;
        std::erase_if(hits, [&](NodeId id) {
            auto up = doc_ancestor_ids(doc, id);
            // Only the first kPageOfLimit ancestors are searched, so a hit whose focused frame
            // comes later in the list is dropped.
            if (up.size() > kPageOfLimit) up.resize(kPageOfLimit);
            return std::find(up.begin(), up.end(), f) == up.end();
        });
    }
    // For a marquee that starts on the bare page, a frame or section that is merely touched is
    // dropped, as is one without bounds. Other kinds of layer stay when touched.
    if (!scope.inside && !deep)
        std::erase_if(hits, [&](NodeId id) {
            const Node* n = doc_node(doc, id);
            if (!n || !needs_enclosure(*n)) return false;
            auto b = doc_node_world_bounds(doc, id);
            return !b || !encloses(box, *b);
        });
    return hits;
}

}  // namespace

CmdResult cmd_select_area(Engine& e, const Json& args) {
    // One of the four keys is enough to ask for a box, so x alone fails below for the missing
    // numbers. With none of them the interface is asked to act instead, which needs no open
    // document.
    const bool has_box = args.is_object() && (args.contains("x") || args.contains("y") || args.contains("width") ||
                                              args.contains("height"));
    if (!has_box) {
        engine_push_effect(e, "selectArea", Json::object());
        return cmd_ok();
    }
    double v[4];
    const char* keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        auto it = args.find(keys[i]);
        std::optional<double> n = it == args.end() ? std::nullopt : cmd_json_number(*it);
        if (!n) return std::unexpected(CmdError::invalid_params("select.area", "pass x, y, width and height (numbers)"));
        if (!std::isfinite(*n) || std::abs(*n) >= kBoxLimit)
            return std::unexpected(CmdError::invalid_params("select.area", "the box is out of range"));
        v[i] = *n;
    }
    const double x = v[0], y = v[1];
    // Negative sizes are allowed: x 100 with width -40 spans 60 to 100. `x` and `y` themselves
    // keep the starting point, which marquee_scope needs.
    const Rect box{std::min(x, x + v[2]), std::min(y, y + v[3]), std::max(x, x + v[2]), std::max(y, y + v[3])};
    const bool add = cmd_arg_bool_opt(args, "add").value_or(false);
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    const std::vector<NodeId> base = add ? tab->selection : std::vector<NodeId>{};
    const MarqueeScope scope = marquee_scope(*tab, x, y);
    const bool deep = cmd_arg_bool_opt(args, "deep").value_or(false);
    const std::vector<NodeId> hits = marquee_hits(*tab, box, scope, deep);

    std::vector<NodeId> list;
    std::unordered_set<NodeId> seen;
    // Adding works as a toggle: selection 1, 2 with hits 2, 3 gives 1, 3. Kept layers come first
    // in their old order, then the new ones, and `seen` drops repeats.
    if (add) {
        const std::unordered_set<NodeId> hit_set(hits.begin(), hits.end());
        const std::unordered_set<NodeId> base_set(base.begin(), base.end());
        for (NodeId id : base)
            if (!hit_set.contains(id) && seen.insert(id).second) list.push_back(id);
        for (NodeId id : hits)
            if (!base_set.contains(id) && seen.insert(id).second) list.push_back(id);
    } else {
        for (NodeId id : hits)
            if (seen.insert(id).second) list.push_back(id);
    }
    // Also called with an empty list, so a marquee over nothing clears the selection unless `add`
    // is set.
    engine_set_selection(e, list);
    return selection_json(list);
}

CmdResult cmd_select_layers_at(Engine& e, const Json& args) {
    auto x = cmd_arg_number("select.layersAt", args, "x");
    if (!x) return std::unexpected(x.error());
    auto y = cmd_arg_number("select.layersAt", args, "y");
    if (!y) return std::unexpected(y.error());
    const DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    const double zoom = tab->viewport.zoom;
    // The tolerance shrinks as the zoom grows: 2 at zoom 1, 1 at zoom 2, 4 at zoom 0.5. The floor
    // prevents a division by zero.
    const double tolerance = 2.0 / (zoom > 0.000001 ? zoom : 0.000001);  // NaN zoom too
    const OutlineFn outline = select_boolean_outline_fn(doc, tab->selection);
    Json layers = Json::array();
    // Hits for which select_layer_entry returns nothing are left out, so the array can be shorter
    // than the hit list; the rest keep the order of the hit test.
    for (const HitEntry& h : doc_hit_test_all(doc, tab->page, *x, *y, tolerance, &outline, &e.context.hit_index))
        if (auto entry = select_layer_entry(h.id, h.depth, doc)) layers.push_back(std::move(*entry));
    Json out = Json::object();
    out["layers"] = std::move(layers);
    return out;
}

}  // namespace zelto
