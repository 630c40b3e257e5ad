// Prototype connections: their geometry, the drop target under a point, the handles and the painting.
#include "zelto/document/action_depth.hpp"
#include "zelto/ui/canvas/overlays/proto_connections.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "canvas/draw/proto_support.hpp"
#include "canvas/draw/vertex_run.hpp"
#include "zelto/ui/state/window_frame.hpp"
#include "zelto/ui/state/window_ui.hpp"

namespace zelto::shell {

namespace {

// The three blues share one hue and differ only in alpha: full for curves that are selected, open
// or hovered, 140 of 255 for plain ones, 179 of 255 for the destination outline.
constexpr UiColor kAccent{0x0D, 0x99, 0xFF, 255};
constexpr UiColor kAccentSoft{0x0D, 0x99, 0xFF, 140};
constexpr UiColor kAccentOutline{0x0D, 0x99, 0xFF, 179};
constexpr UiColor kWhite{255, 255, 255, 255};

// Maps just two opposite corners, which is enough while the map only scales and shifts: a page box
// then stays an upright screen box.
UiRect screen_of(const CanvasMap& map, const Rect& b) {
    const UiVec2 a = map.to_screen(b.x0, b.y0), c = map.to_screen(b.x1, b.y1);
    return UiRect{a.x, a.y, c.x, c.y};
}

// Empty when the node has no world bounds, so callers skip the node rather than draw at a made-up
// place.
std::optional<UiRect> screen_box(const CanvasMap& map, const Document& doc, NodeId id) {
    const std::optional<Rect> b = doc_node_world_bounds(doc, id);
    if (!b) return std::nullopt;
    return screen_of(map, *b);
}

// Joins the facing sides of the two boxes at mid height, choosing the side by comparing box
// centres. The control points are pulled level by half the horizontal distance, at least 40. With
// a source at x 0 to 100 and a destination at 300 to 400, P is 100, Q is 300 and S is 100, so both
// control points lie at x 200. With a destination to the left, the curve leaves the source's left
// side, enters the destination's right side, and S turns negative.
ProtoConnection screen_curve(const CanvasMap& map, const ProtoPageLink& link) {
    const UiRect s = screen_of(map, link.source_box), d = screen_of(map, link.dest_box);
    const float scy = (s.y0 + s.y1) / 2, sx = (s.x0 + s.x1) / 2;
    const float dcy = (d.y0 + d.y1) / 2, dx = (d.x0 + d.x1) / 2;
    const bool right = dx >= sx;
    const float P = right ? s.x1 : s.x0, Q = right ? d.x0 : d.x1;
    const float S = std::max(std::abs(Q - P) / 2, 40.0f) * (right ? 1 : -1);
    return {{P, scy}, {P + S, scy}, {Q - S, dcy}, {Q, dcy}, link.source, link.interaction};
}

// The curve's control-point box grown by `pad`: the curve lies inside its control points' hull.
UiRect control_box(const ProtoConnection& c, float pad) {
    return {std::min({c.p0.x, c.p1.x, c.p2.x, c.p3.x}) - pad, std::min({c.p0.y, c.p1.y, c.p2.y, c.p3.y}) - pad,
            std::max({c.p0.x, c.p1.x, c.p2.x, c.p3.x}) + pad, std::max({c.p0.y, c.p1.y, c.p2.y, c.p3.y}) + pad};
}

// Boxes that merely touch count as overlapping, and an infinite `b` meets every box with ordinary
// coordinates, which is how painting is left unculled.
bool overlaps(const UiRect& a, const UiRect& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

// Whether the point lies 5 points or more outside the curve's control box, so the curve cannot be
// within 5 of it (each side tested in turn: most curves are left at the first).
inline bool far_from(const ProtoConnection& c, UiVec2 at) {
    return at.x < std::min({c.p0.x, c.p1.x, c.p2.x, c.p3.x}) - 5 || at.x > std::max({c.p0.x, c.p1.x, c.p2.x, c.p3.x}) + 5 ||
           at.y < std::min({c.p0.y, c.p1.y, c.p2.y, c.p3.y}) - 5 || at.y > std::max({c.p0.y, c.p1.y, c.p2.y, c.p3.y}) + 5;
}

// The distance to a curve when under 5 points, else infinity.
float near_distance(const ProtoConnection& c, UiVec2 at) {
    // Infinity doubles as "not near", so hovered_curves needs just an isfinite test. The cheap box
    // test comes first to spare most curves the distance computation.
    if (far_from(c, at)) return std::numeric_limits<float>::infinity();
    const float d = proto_curve_distance(c, at);
    return d < 5 ? d : std::numeric_limits<float>::infinity();
}

// Climbs the parents to the first page node and compares that one. A page counts as being on
// itself; a missing node on the way gives false. The step limit ends the walk even if the parent
// links formed a loop.
bool on_page(const Document& doc, NodeId id, NodeId page) {
    std::optional<NodeId> at = id;
    for (int steps = 0; at && steps < 10000; ++steps) {
        const Node* n = doc_node(doc, *at);
        if (!n) return false;
        if (doc_kind_get<PageKind>(n->kind)) return *at == page;
        at = n->parent;
    }
    return false;
}

// Depth-first search in list order: an action's own destination is taken before anything nested,
// and a conditional's blocks are searched in turn before the next action of the list. An action
// type without a `dest` member, or with an empty one, does not end the search.
std::optional<NodeId> first_in(const std::vector<Action>& actions, std::uint32_t depth) {
    for (const Action& a : actions) {
        const std::optional<NodeId> d = std::visit(
            [](const auto& x) -> std::optional<NodeId> {
                if constexpr (requires { x.dest; }) return x.dest;
                return std::nullopt;
            },
            a.v);
        if (d) return d;
        // The depth test comes before the blocks are entered, so the recursion stops at the
        // nesting limit that doc_action_blocks_entered sets.
        if (const auto* c = std::get_if<ActionConditional>(&a.v); c && doc_action_blocks_entered(depth))
            for (const ConditionalBlock& b : c->blocks)
                if (auto inner = first_in(b.actions, depth + 1)) return inner;
    }
    return std::nullopt;
}

// The disc is filled first, so the white ring and the two crossing strokes, each 7 points long,
// lie on top of it.
void plus_disc(CanvasPainter& p, UiVec2 at, float radius) {
    p.circle_fill(at, radius, kAccent);
    p.circle_stroke(at, radius, 1.5f, kWhite);
    p.segment({at.x - 3.5f, at.y}, {at.x + 3.5f, at.y}, 1.5f, kWhite);
    p.segment({at.x, at.y - 3.5f}, {at.x, at.y + 3.5f}, 1.5f, kWhite);
}

// An outline just outside the box.
void outline_outside(CanvasPainter& p, UiRect r, float width, UiColor colour) {
    p.rect_stroke({r.x0 - width, r.y0 - width}, {r.x1 + width, r.y1 + width}, width, colour);
}

// The right and bottom edges are left out, so of two frames that share the edge x = 100, a point
// at exactly 100 hits only the one that starts there.
bool contains_half_open(const Rect& b, Point q) { return q.x >= b.x0 && q.x < b.x1 && q.y >= b.y0 && q.y < b.y1; }

}  // namespace

// A true result also promises an open tab with a document, and proto_canvas_draw dereferences both
// on the strength of it.
bool proto_canvas_active(WindowFrame wf, bool comment_tool) {
    const DocTab* tab = wf.tab();
    return tab && tab->document && wf.win.panels.right_tab == RightTab::Prototype && !comment_tool && !wf.win.present.presentation;
}

std::optional<NodeId> proto_first_destination(const std::vector<Action>& actions) { return first_in(actions, 0); }

namespace {

// Collects one link per interaction whose first destination lies on this page and has bounds, as
// page boxes independent of the view. The list is rebuilt when the page or the document pointer
// differs. An edit must therefore arrive as a new document object, since a change made inside the
// same one would go unnoticed. The cache holds the pointer itself, so the address cannot be reused
// while it is being compared.
const std::vector<ProtoPageLink>& page_links(const DocPtr& shared, NodeId page, ProtoSourceCache& c) {
    const Document& doc = *shared;
    if (!c.valid || c.page != page || c.doc != shared || !c.links) {
        auto list = std::make_shared<std::vector<ProtoPageLink>>();
        for (NodeId id : doc_subtree_ids(doc, page)) {
            const Node* n = doc_node(doc, id);
            if (!n || n->interactions().empty()) continue;
            const std::optional<Rect> s = doc_node_world_bounds(doc, id);
            if (!s) continue;
            for (std::size_t i = 0; i < n->interactions().size(); ++i) {
                const std::optional<NodeId> dest = proto_first_destination(n->interactions()[i].actions);
                // Only the first destination decides. If it lies on another page, the interaction
                // gets no link, even when a later action leads somewhere on this one.
                if (!dest || !on_page(doc, *dest, page)) continue;
                if (const std::optional<Rect> d = doc_node_world_bounds(doc, *dest))
                    list->push_back({*s, *d, id, *dest, i});
            }
        }
        c.valid = true;
        c.page = page;
        c.doc = shared;
        c.links = std::move(list);
        // The recorded drawing shows the old links, so it goes together with them. The screen list
        // needs no reset here: it notices that `links` is a new object.
        c.drawn.reset();
    }
    return *c.links;
}

// The page's connections in screen points, placed again only when the links or the view changed.
const std::vector<ProtoConnection>& screen_list(const CanvasMap& map, const DocPtr& shared, NodeId page,
                                                ProtoSourceCache& c) {
    const std::vector<ProtoPageLink>& links = page_links(shared, page, c);
    ProtoSourceCache::Screen& s = c.screen;
    // Every map field that moves a point on screen must be compared here. One left out would leave
    // the curves behind when that field changes.
    if (s.links != c.links || s.zoom != map.zoom || s.origin_x != map.origin_x || s.origin_y != map.origin_y ||
        s.left != map.left || s.top != map.top) {
        s.links = c.links;
        s.zoom = map.zoom;
        s.origin_x = map.origin_x;
        s.origin_y = map.origin_y;
        s.left = map.left;
        s.top = map.top;
        // The serial tells hovered_curves that its stored indexes belong to an older list. Raise
        // it whenever `list` is refilled.
        ++s.serial;
        s.list.clear();
        s.list.reserve(links.size());
        // One curve per link in the same order, so an index into this list also finds the link.
        // The painting code relies on that pairing.
        for (const ProtoPageLink& link : links) s.list.push_back(screen_curve(map, link));
    }
    return s.list;
}

}  // namespace

std::vector<ProtoConnection> proto_canvas_connections(const CanvasMap& map, const DocPtr& shared, NodeId page,
                                                      ProtoSourceCache* cache) {
    ProtoSourceCache local;
    // The list is returned by value, so the copy outlives the local cache used when the caller
    // passes none.
    return screen_list(map, shared, page, cache ? *cache : local);
}

// Frames are all tried before any section, so a frame wins over a section under the same point.
// Both lists are walked from the back, so where boxes overlap the later entry wins.
std::optional<NodeId> proto_canvas_drop_target(const CanvasMap& map, const Document& doc, NodeId page, UiVec2 at) {
    const Point q = map.to_page(at.x, at.y);
    const std::vector<NodeId> frames = doc_page_frames_sorted(doc, page);
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (auto b = doc_node_world_bounds(doc, *it); b && contains_half_open(*b, q)) return *it;
    const std::vector<NodeId> sections = doc_section_ids(doc, page);
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        if (auto b = doc_node_world_bounds(doc, *it); b && contains_half_open(*b, q)) return *it;
    return std::nullopt;
}

std::vector<std::pair<NodeId, UiVec2>> proto_canvas_handles(const CanvasMap& map, const Document& doc,
                                                            const std::vector<NodeId>& selection) {
    std::vector<std::pair<NodeId, UiVec2>> out;
    for (NodeId id : selection) {
        const Node* n = doc_node(doc, id);
        if (!n || doc_kind_get<PageKind>(n->kind)) continue;
        // The handle sits 11 points right of the box at mid height: a box from (100, 40) to (200,
        // 80) gets it at (211, 60). The offset is in screen points, so it stays the same at every
        // zoom.
        if (auto r = screen_box(map, doc, id)) out.emplace_back(id, UiVec2{r->x1 + 11, (r->y0 + r->y1) / 2});
    }
    return out;
}

float proto_curve_distance(const ProtoConnection& c, UiVec2 at) { return geom_cubic_distance(c.p0, c.p1, c.p2, c.p3, at); }

std::optional<std::size_t> proto_curve_pick(const std::vector<ProtoConnection>& list, UiVec2 at) {
    std::optional<std::size_t> best;
    float best_d = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (far_from(list[i], at)) continue;
        const float d = proto_curve_distance(list[i], at);
        // The strict comparison keeps the earlier curve when two are equally near. A curve exactly
        // 5 points away is not picked.
        if (d < 5 && d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

// Takes the direction from the curve's point at t = 0.9 to its end. The weights are the cubic
// Bernstein values there: 0.1³ = 0.001, 3 × 0.01 × 0.9 = 0.027, 3 × 0.1 × 0.81 = 0.243 and 0.9³ =
// 0.729. The chord still gives a direction when the last control point coincides with the end,
// where the tangent would vanish.
void proto_canvas_arrow_head(CanvasPainter& p, UiVec2 p0, UiVec2 p1, UiVec2 p2, UiVec2 p3, UiColor colour) {
    const UiVec2 b{0.001f * p0.x + 0.027f * p1.x + 0.243f * p2.x + 0.729f * p3.x,
                   0.001f * p0.y + 0.027f * p1.y + 0.243f * p2.y + 0.729f * p3.y};
    UiVec2 d{p3.x - b.x, p3.y - b.y};
    const float len = std::hypot(d.x, d.y);
    if (len > 0) d = {d.x / len, d.y / len};
    // A chord of half a point or less, or one that is not finite, gives no usable direction, so
    // the head points right. The negated comparison also catches a NaN length.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !(len > 0.5f)) d = {1, 0};
    // The head reaches 8 points back from the tip and 4.5 to each side of the chord, so it is 9
    // wide at its base.
    const UiVec2 base{p3.x - 8 * d.x, p3.y - 8 * d.y}, n{-d.y * 4.5f, d.x * 4.5f};
    const UiVec2 tri[] = {p3, {base.x + n.x, base.y + n.y}, {base.x - n.x, base.y - n.y}};
    p.polygon_fill(tri, colour);
}

namespace {

// `c` and `link` must come from the same index: the curve carries the screen points, the link the
// destination box for the outline.
void paint_connection(CanvasPainter& p, const CanvasMap& map, const ProtoConnection& c, const ProtoPageLink& link,
                      const ProtoSourceCache::Look& look, bool hovered, UiRect reach) {
    const bool selected = std::find(look.selection.begin(), look.selection.end(), c.source) != look.selection.end();
    const bool open = look.open && *look.open == ProtoEditorTarget{c.source, c.interaction};
    // A hovered curve is drawn over its plain self, whose outline is there already.
    const std::optional<UiRect> outline =
        (selected || open) && !hovered ? std::optional<UiRect>(screen_of(map, link.dest_box)) : std::nullopt;
    // The dot, the arrow head and a wide stroke stay within 10 points of the control box.
    if (!overlaps(control_box(c, 10), reach) && !(outline && overlaps(*outline, reach))) return;
    const UiColor colour = selected || open || hovered ? kAccent : kAccentSoft;
    // Open and hovered share the widest stroke and come before selected, so an open connection of
    // a selected layer is drawn at 2.5, not 2.
    const float width = open || hovered ? 2.5f : selected ? 2.0f : 1.5f;
    if (outline) outline_outside(p, *outline, 1, kAccentOutline);
    p.cubic(c.p0, c.p1, c.p2, c.p3, width, colour);
    p.circle_fill(c.p0, 3.5f, colour);
    p.circle_stroke(c.p0, 3.5f, 1, kWhite);
    proto_canvas_arrow_head(p, c.p0, c.p1, c.p2, c.p3, colour);
}

// Every connection that may show inside `reach`, with the outline of an open or selected one's
// destination, none of them hovered.
void paint_connections(CanvasPainter& p, const CanvasMap& map, const std::vector<ProtoConnection>& list,
                       const std::vector<ProtoPageLink>& links, const ProtoSourceCache::Look& look, UiRect reach) {
    for (std::size_t i = 0; i < list.size(); ++i) paint_connection(p, map, list[i], links[i], look, false, reach);
}

bool finite(const UiRect& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

}  // namespace

namespace {

// The curves within 5 points of the pointer, found again only when the pointer or the list moved.
const std::vector<std::size_t>& hovered_curves(ProtoSourceCache& c, UiVec2 pointer) {
    ProtoSourceCache::Hover& h = c.hover;
    // The serial is compared as well as the pointer, because panning or zooming moves the curves
    // under a pointer that stands still.
    if (h.screen == c.screen.serial && h.pointer == pointer) return h.curves;
    std::vector<std::size_t> curves;
    for (std::size_t i = 0; i < c.screen.list.size(); ++i)
        if (std::isfinite(near_distance(c.screen.list[i], pointer))) curves.push_back(i);
    // A pointer moving along the same curves keeps their recorded drawing. It is dropped only when
    // the set of curves changes or the list was placed again.
    if (h.screen != c.screen.serial || curves != h.curves) {
        h.run.reset();
        h.look.reset();
    }
    h.screen = c.screen.serial;
    h.pointer = pointer;
    h.curves = std::move(curves);
    return h.curves;
}

void paint_hovered(CanvasPainter& p, const CanvasMap& map, const ProtoSourceCache& c,
                   const std::vector<std::size_t>& curves, const ProtoSourceCache::Look& look) {
    const float inf = std::numeric_limits<float>::infinity();
    // The reach is infinite because these few curves were already found near the pointer, so
    // culling would gain nothing.
    for (std::size_t i : curves) paint_connection(p, map, c.screen.list[i], (*c.links)[i], look, true, {-inf, -inf, inf, inf});
}

}  // namespace

// Paints in layers: all connections, the hovered ones again on top, then either the connection
// being dragged or the handles of the selection. With a cache, the first two layers are recorded
// and replayed while their keys still match.
void proto_canvas_draw(WindowFrame wf, CanvasPainter& p, const ProtoCanvasView& view) {
    if (!proto_canvas_active(wf, view.comment_tool)) return;
    const DocTab* tab = wf.tab();
    const std::optional<CanvasMap> map = canvas_map_of(wf);
    if (!map) return;
    const Document& doc = *tab->document;
    ProtoSourceCache local;
    ProtoSourceCache& cache = view.cache ? *view.cache : local;
    const std::vector<ProtoConnection>& list = screen_list(*map, tab->document, tab->page, cache);
    // Holds what the recorded drawing depends on apart from panning, which is handled by an
    // offset. Any new input that changes how a connection looks must be added here, or an outdated
    // drawing will be replayed.
    ProtoSourceCache::Look look{tab->document, tab->page, map->zoom, wf.win.canvas.canvas_rect, tab->selection, view.open,
                                nullptr, {}};
    const UiRect canvas = wf.win.canvas.canvas_rect;
    // Recording needs a cache that outlives the frame, a finite canvas to build the margin from,
    // and an ImGui context to read the font atlas. Otherwise everything is painted directly.
    const bool keep = view.cache && finite(canvas) && ImGui::GetCurrentContext();
    if (!keep) {
        const float inf = std::numeric_limits<float>::infinity();
        paint_connections(p, *map, list, *cache.links, look, finite(canvas) ? canvas : UiRect{-inf, -inf, inf, inf});
    } else {
        const ImGuiIO& io = ImGui::GetIO();
        // Recorded vertices carry texture coordinates into the font atlas, so a rebuilt atlas must
        // make the look differ and force a new recording.
        look.texture = io.Fonts->TexID;
        look.white = {io.Fonts->TexUvWhitePixel.x, io.Fonts->TexUvWhitePixel.y};
        // Drawn once for the canvas and half its size around it; replayed moved while a pan stays
        // inside that margin.
        const float mx = canvas.width() / 2, my = canvas.height() / 2;
        const auto& kept = cache.drawn;
        const std::optional<UiVec2> moved =
            kept && kept->look == look ? canvas_pan_offset(*map, kept->origin_x, kept->origin_y, {mx, my}) : std::nullopt;
        if (moved) {
            p.replay(kept->run, *moved);
        } else {
            CanvasPainter own = p.sibling();
            paint_connections(own, *map, list, *cache.links, look,
                              {canvas.x0 - mx, canvas.y0 - my, canvas.x1 + mx, canvas.y1 + my});
            std::optional<CanvasVertexRun> run = canvas_vertex_run_record(own, canvas);
            auto shared = std::make_shared<const CanvasVertexRun>(std::move(*run));
            // Replayed before the pointer is moved into the cache, which leaves `shared` empty.
            // The origin stored beside the run is what later pans are measured from.
            p.replay(shared);
            cache.drawn = ProtoSourceCache::Drawn{look, map->origin_x, map->origin_y, std::move(shared)};
        }
    }
    // The hovered curves over the rest, so moving the pointer never draws the others again; kept as
    // drawn while neither the pointer's curves nor the view change.
    if (!view.drag && view.pointer) {
        const std::vector<std::size_t>& curves = hovered_curves(cache, *view.pointer);
        if (!keep) {
            paint_hovered(p, *map, cache, curves, look);
        } else if (!curves.empty()) {
            ProtoSourceCache::Hover& h = cache.hover;
            // hovered_curves has already dropped the run if the curves changed; the look covers
            // the rest, such as the selection or the open connection.
            if (!h.run || h.look != look) {
                CanvasPainter own = p.sibling();
                paint_hovered(own, *map, cache, curves, look);
                h.run = std::make_shared<const CanvasVertexRun>(std::move(*canvas_vertex_run_record(own, canvas)));
                h.look = look;
            }
            // No offset is needed here, unlike above: a pan raises the screen serial, which
            // discards this run before it could be replayed out of place.
            p.replay(h.run);
        }
    }
    const auto& sel = tab->selection;
    if (view.drag) {
        const ProtoConnectDrag& d = *view.drag;
        // No outline is shown over the frame that already holds the source, only over another
        // frame or section.
        if (auto target = proto_canvas_drop_target(*map, doc, tab->page, d.current);
            target && target != doc_top_frame_of(doc, d.source))
            if (auto box = screen_box(*map, doc, *target)) outline_outside(p, *box, 2, kAccent);
        // Same shape as screen_curve but with a minimum pull of 30. Dragging from x 100 to 300
        // gives h = 100, so both control points are at x 200. Dragging back to 80 gives h = -30,
        // with control points at 70 and 110.
        const float h = std::max(std::abs(d.current.x - d.start.x) / 2, 30.0f) * (d.current.x >= d.start.x ? 1 : -1);
        const UiVec2 p1{d.start.x + h, d.start.y}, p2{d.current.x - h, d.current.y};
        p.cubic(d.start, p1, p2, d.current, 2, kAccent);
        proto_canvas_arrow_head(p, d.start, p1, p2, d.current, kAccent);
        plus_disc(p, d.start, 8);
        return;
    }
    if (tab->text_edit) return;
    for (const auto& [id, at] : proto_canvas_handles(*map, doc, sel)) {
        // The handle reacts within 10 points of its centre, more than its drawn radius of 7, and
        // grows to 8 as feedback.
        const bool near = view.pointer && std::hypot(view.pointer->x - at.x, view.pointer->y - at.y) <= 10;
        plus_disc(p, at, near ? 8 : 7);
    }
}

}  // namespace zelto::shell
