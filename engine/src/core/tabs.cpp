/*
 * Works on a tab's state and on geometry read from its document: the viewport, version previews,
 * the unsaved mark, guides, ellipse arcs and a live session's endpoint. A preview swaps the tab's
 * document, selection and page for another version's and stashes the real ones, so code that needs
 * the real document asks engine_tab_committed_document. Guide functions convert between an owner's
 * own coordinates and the page's through its world transform, and give no result where that
 * transform yields nothing usable.
 */
#include "zelto/engine/tabs.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/content_box.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/new_document.hpp"

namespace zelto {

namespace {

const Node* page_or_frame_owner(const Document& doc, NodeId owner) { return doc_node(doc, owner); }

const std::vector<Guide>* guides_of(const Node& n) {
    if (const auto* p = n.as<PageKind>()) return &p->guides;
    return &n.guides();
}

}  // namespace

void engine_viewport_zoom_at(Viewport& vp, double zoom, double x, double y) {
    // NaN or infinity would pass into the centre below and stay there.
    if (!std::isfinite(zoom)) return;
    const double old_zoom = std::max(vp.zoom, 1e-9);
    const double z = std::min(std::max(zoom, kZoomMin), kZoomMax);
    // Keeps the page point (x, y) at the same place on screen. With cx 100, x 0 and zoom going
    // from 1 to 2, cx becomes 0 + 100 * 1 / 2 = 50. The clamped zoom must be used here, or the
    // point would drift at the limits.
    vp.cx = x + (vp.cx - x) * old_zoom / z;
    vp.cy = y + (vp.cy - y) * old_zoom / z;
    vp.zoom = z;
}

void engine_viewport_fit_rect(Viewport& vp, const Rect& r, double max_zoom) {
    const double w = r.x1 - r.x0, h = r.y1 - r.y0;
    // One extent above zero is enough, so a straight line can be fitted; an empty box or one of
    // NaN width keeps the current zoom.
    const bool fit = std::isfinite(r.x0) && (w > 0 || (w <= 0 && h > 0));
    if (fit) {
        // Leaves 64 screen units free on each side. A view 1128 wide and a box 500 wide give 1000
        // / 500 = 2. A flat axis divides by 1e-6, so its huge ratio leaves the choice to the other
        // axis.
        const double hr = std::max(vp.vw - 128, 50.0) / std::max(w, 1e-6);
        const double vr = std::max(vp.vh - 128, 50.0) / std::max(h, 1e-6);
        const double z = std::isnan(vr) ? hr : std::min(hr, vr);
        // Raised to the minimum first, then capped: a cap below the minimum wins, never UB.
        vp.zoom = std::min(std::max(z, kZoomMin), max_zoom);
    }
    // A box whose middle overflows (1e308 wide at 1e308) would leave the view centred at infinity.
    const double cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    // Runs even when no zoom was chosen: a single point is centred at the present zoom.
    if (std::isfinite(cx) && std::isfinite(cy)) {
        vp.cx = cx;
        vp.cy = cy;
    }
}

void engine_tab_fit_page(DocTab& tab) {
    if (auto box = engine_page_content_box(tab.content_box, tab.document, tab.page)) {
        engine_viewport_fit_rect(tab.viewport, *box, 1);
    } else {
        tab.viewport.zoom = 1;
        // With nothing to fit, the page origin lands 100 units in from the view's left and top
        // edges at zoom 1.
        tab.viewport.cx = tab.viewport.vw / 2 - 100;
        tab.viewport.cy = tab.viewport.vh / 2 - 100;
    }
}

bool engine_tab_exit_preview(DocTab& tab) {
    if (!tab.version_preview) return false;
    // Moved out before the reset, which destroys the stashed state.
    VersionPreview p = std::move(*tab.version_preview);
    tab.version_preview.reset();
    tab.document = std::move(p.document);
    tab.selection = std::move(p.selection);
    tab.page = p.page;
    // Open edits and gestures refer to the previewed document, so they end with it.
    tab.text_edit.reset();
    tab.vector_edit.reset();
    tab.gesture.reset();
    engine_tab_sanitize(tab);
    ++tab.revision;
    return true;
}

void engine_tab_begin_preview(DocTab& tab, std::string id, std::string name, std::uint64_t time, DocPtr doc) {
    // Leaving a running preview first puts the real document back; otherwise the stash would hold
    // the earlier preview and the real one would be lost.
    engine_tab_exit_preview(tab);
    tab.version_preview =
        VersionPreview{std::move(id), std::move(name), time, std::move(tab.selection), tab.document, tab.page};
    // The selection was just moved from, which leaves its contents unspecified until cleared.
    tab.selection.clear();
    const NodeId before = tab.page;
    tab.document = std::move(doc);
    const auto& pages = tab.document->pages;
    auto has = [&](NodeId p) { return std::find(pages.begin(), pages.end(), p) != pages.end(); };
    // Stays on the same page when this version lists it, then tries the version's own current
    // page, then its first.
    if (doc_node(*tab.document, before) && has(before))
        tab.page = before;
    else if (tab.document->current_page && has(*tab.document->current_page))
        tab.page = *tab.document->current_page;
    else if (!pages.empty())
        tab.page = pages.front();
    tab.text_edit.reset();
    tab.vector_edit.reset();
    tab.gesture.reset();
    ++tab.revision;
}

void engine_tab_mark_saved(DocTab& tab) {
    tab.saved = tab.document;
    tab.unsaved_extra = false;
}

const DocPtr& engine_tab_committed_document(const DocTab& tab) {
    // The order matters: during a version preview the tab's document is the previewed one, so the
    // stash is asked first, then the base of a running text preview.
    if (tab.version_preview) return tab.version_preview->document;
    if (tab.text_preview_base) return tab.text_preview_base;
    return tab.document;
}

// Compares document pointers, not contents: another document object counts as unsaved even if it
// reads the same.
bool engine_tab_unsaved(const DocTab& tab) { return tab.unsaved_extra || engine_tab_committed_document(tab) != tab.saved; }

DocTab& engine_tab_mark_unsaved(DocTab& tab) {
    // A freshly made document is never the tab's own, so the comparison in engine_tab_unsaved
    // fails from now on.
    tab.saved = doc_share(new_empty_document(tab.document->name));
    return tab;
}

DocTab& engine_tab_with_versions(DocTab& tab, std::vector<VersionEntry> versions) {
    tab.version_list = std::move(versions);
    return tab;
}

std::optional<NodeId> engine_tab_focus_frame(const DocTab& tab) {
    if (!tab.focused_frame) return std::nullopt;
    if (doc_page_of(*tab.document, *tab.focused_frame) != tab.page) return std::nullopt;
    return tab.focused_frame;
}

std::optional<std::pair<NodeId, std::size_t>> engine_selected_guide(const DocTab& tab) {
    // Selected layers take precedence over a selected guide.
    if (!tab.selected_guide || !tab.selection.empty()) return std::nullopt;
    const auto [owner, index] = *tab.selected_guide;
    const Document& doc = *tab.document;
    const Node* n = doc_node(doc, owner);
    if (!n) return std::nullopt;
    if (owner != tab.page) {
        const bool frame_like = n->is<FrameKind>() ||
                                n->is<ComponentKind>() ||
                                n->is<ComponentSetKind>() ||
                                n->is<InstanceKind>();
        // Apart from the page itself, only a top-level frame of the current page can own the
        // selected guide.
        if (!frame_like || doc_top_frame_of(doc, owner) != owner || doc_page_of(doc, owner) != tab.page)
            return std::nullopt;
    }
    // The stored index may outlive its guide, for example after a removal.
    if (index >= guides_of(*n)->size()) return std::nullopt;
    return tab.selected_guide;
}

// Tells whether the guide runs vertically on the page, not whether it turned. It carries the
// owner's y axis up through the ancestors' transforms, leaving out their offsets. A 90 degree turn
// takes (0, 1) to (-1, 0), so the answer is the opposite of `vertical`; at exactly 45 degrees it
// stays the same.
bool guide_axis_flipped(const Document& doc, NodeId owner, bool vertical) {
    double x = 0, y = 1;
    NodeId id = owner;
    // The step limit ends the walk even if parent links form a loop.
    for (std::size_t steps = 0; steps < kWalkUpLimit; ++steps) {
        const Node* n = page_or_frame_owner(doc, id);
        if (!n || doc_is_page(*n)) break;
        const Affine& t = n->transform;
        const double nx = t.a() * x + t.c() * y, ny = t.b() * x + t.d() * y;
        x = nx;
        y = ny;
        if (!n->parent) break;
        id = *n->parent;
    }
    return std::abs(x) > std::abs(y) ? !vertical : vertical;
}

std::optional<Segment2> guide_page_segment(const Document& doc, NodeId owner, bool vertical, double offset) {
    const Node* n = doc_node(doc, owner);
    if (!n) return std::nullopt;
    const Affine t = doc_node_world_transform(doc, owner);
    // The guide spans its owner's box: a vertical one at 20 in a frame 300 high runs from (20, 0)
    // to (20, 300) before the transform.
    const Point a = vertical ? Point{offset, 0} : Point{0, offset};
    const Point b = vertical ? Point{offset, n->height} : Point{n->width, offset};
    const Point pa = t.apply(a), pb = t.apply(b);
    Segment2 s{pa.x, pa.y, pb.x, pb.y};
    if (!std::isfinite(s.x0) || !std::isfinite(s.y0) || !std::isfinite(s.x1) || !std::isfinite(s.y1))
        return std::nullopt;
    return s;
}

std::optional<double> guide_offset_at(const Document& doc, NodeId owner, bool vertical, Point page_point) {
    const Node* n = doc_node(doc, owner);
    Point p = page_point;
    // A page point needs no conversion when the page owns the guide.
    if (!n || !doc_is_page(*n)) {
        auto inv = doc_affine_inverse(doc_node_world_transform(doc, owner));
        // A transform that flattens the owner has no inverse, so no single offset matches the
        // point.
        if (!inv) return std::nullopt;
        p = inv->apply(page_point);
    }
    const double v = vertical ? p.x : p.y;
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<EllipseArcFrame> tool_ellipse_arc_frame(const Document& doc, NodeId node) {
    const Node* n = doc_node(doc, node);
    const auto* el = n ? n->as<EllipseKind>() : nullptr;
    if (!el) return std::nullopt;
    const Affine t = doc_node_world_transform(doc, node);
    EllipseArcFrame f;
    f.x_axis = {t.a(), t.b()};
    f.y_axis = {t.c(), t.d()};
    f.origin = {t.e(), t.f()};
    f.half_width = n->width / 2;
    f.half_height = n->height / 2;
    const double det = t.determinant();
    if (!(std::isfinite(f.half_width) && f.half_width > 0 && std::isfinite(f.half_height) && f.half_height > 0))
        return std::nullopt;
    // Written as a negated comparison; a layer flattened to almost no area has no usable arc axes.
    if (!std::isfinite(det) || !(std::abs(det) > 1e-12)) return std::nullopt;
    constexpr double kTau = 2 * std::numbers::pi;
    f.start = std::isfinite(el->start) ? el->start : 0;
    // At most one full turn in either direction; the sign keeps the direction.
    f.sweep = std::min(std::max(el->sweep, -kTau), kTau);
    f.inner = std::min(std::max(el->inner, 0.0), 1.0);
    return f;
}

std::optional<std::pair<std::string, std::string>> live_session_endpoint(const LiveSession& s) {
    if (s.server.empty()) return std::nullopt;
    // The link's server stands in only when links are in use and one is set; the file is the same
    // either way.
    std::string server = (s.use_link && s.link_server) ? *s.link_server : s.server;
    return std::pair{std::move(server), s.file};
}

}  // namespace zelto
