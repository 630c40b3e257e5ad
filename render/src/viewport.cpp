/*
 * Draws the visible part of a page into a pixmap and reuses the previous pixmap where it can.
 * render_viewport snaps the view to whole device pixels and compares the retained state with the
 * new request; on a match, render_viewport_update scrolls the old pixels and repaints just the
 * damaged rectangles. Damage comes from the strips a scroll exposes and from nodes that differ
 * between the two documents, widened for blurs and effects. Whenever the update gives nullopt, the
 * page is drawn in full. The caller's slot carries pixmap, document and settings from one call to
 * the next.
 */
#include "zelto/render/viewport.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "doc_summary.hpp"
#include "zelto/base/saturate.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/render/bounds.hpp"
#include "zelto/text/layout_cache.hpp"

namespace zelto {

namespace {

// Half-open rectangle in device pixels: x1 and y1 lie just outside. united takes plain minima and
// maxima, so an empty operand would still stretch the result; clip_all drops empties before
// rectangles are joined.
struct IRect {
    std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    std::uint64_t area() const {
        return std::uint64_t(std::max<std::int64_t>(x1 - x0, 0)) * std::uint64_t(std::max<std::int64_t>(y1 - y0, 0));
    }
    IRect united(const IRect& o) const {
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

bool same_color(const std::optional<Color>& a, const std::optional<Color>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->r == b->r && a->g == b->g && a->b == b->b && a->a == b->a);
}

// Rounds outward and adds one spare pixel plus grow on each side, so antialiased edges stay
// covered. With s = 2, x from 1.2 to 3.4 scales to 2.4 and 6.8, rounds to 2 and 7, and ends as 1
// to 8 when grow and px are 0. The 1e15 limit keeps the conversion to int64 defined.
std::optional<IRect> to_device(const Rect& r, double s, std::int64_t grow, std::int64_t px, std::int64_t py) {
    const double v[4] = {std::floor(r.x0 * s), std::floor(r.y0 * s), std::ceil(r.x1 * s), std::ceil(r.y1 * s)};
    for (double x : v)
        if (!std::isfinite(x) || std::abs(x) >= 1e15) return std::nullopt;
    return IRect{std::int64_t(v[0]) - 1 - grow - px, std::int64_t(v[1]) - 1 - grow - py,
                 std::int64_t(v[2]) + 1 + grow - px, std::int64_t(v[3]) + 1 + grow - py};
}

void clip_all(std::vector<IRect>& d, std::int64_t w, std::int64_t h) {
    for (IRect& r : d) r = {std::max<std::int64_t>(r.x0, 0), std::max<std::int64_t>(r.y0, 0), std::min(r.x1, w), std::min(r.y1, h)};
    std::erase_if(d, [](const IRect& r) { return r.empty(); });
}

// True if the node or one of its ancestors is a pattern source. Such a change can show wherever
// the pattern is painted, so bounds around the node itself would not cover it. The step limit ends
// the walk if parent links form a loop.
bool in_pattern_chain(const Document& doc, NodeId id, const std::vector<NodeId>& sources) {
    if (sources.empty()) return false;
    NodeId cur = id;
    for (int step = 0; step < 10000; ++step) {
        if (std::find(sources.begin(), sources.end(), cur) != sources.end()) return true;
        const Node* n = doc_node(doc, cur);
        if (!n || !n->parent) return false;
        cur = *n->parent;
    }
    return false;
}

bool same_images(const Document& a, const Document& b) {
    return &*a.image_index == &*b.image_index || *a.image_index == *b.image_index;
}

}  // namespace

// Shifts the image in place so that pixel (x, y) takes what was at (x + dx, y + dy). The exposed
// strips keep stale pixels, which the caller has to repaint. False means the buffer is too small
// or no old pixel stays visible.
bool render_scroll_pixmap(Pixmap& p, std::int64_t dx, std::int64_t dy) {
    if (dx == 0 && dy == 0) return true;
    const std::int64_t w = p.width, h = p.height;
    if (p.data.size() < std::size_t(w) * std::size_t(h) * 4) return false;
    if (dx <= -w || dx >= w || dy <= -h || dy >= h) return false;
    const std::size_t count = std::size_t(w - std::abs(dx)) * 4;
    // With w = 5 and dx = 2, columns 2 to 4 move to 0 to 2; with dx = -2, columns 0 to 2 move to 2
    // to 4.
    const std::int64_t src_col = std::max<std::int64_t>(dx, 0), dst_col = std::max<std::int64_t>(-dx, 0);
    auto move_row = [&](std::int64_t dst) {
        const std::int64_t src = dst + dy;
        if (src < 0 || src >= h) return false;
        // Source and target overlap within one row when dy is 0, hence memmove and not memcpy.
        std::memmove(p.data.data() + (std::size_t(dst) * std::size_t(w) + std::size_t(dst_col)) * 4,
                     p.data.data() + (std::size_t(src) * std::size_t(w) + std::size_t(src_col)) * 4, count);
        return true;
    };
    // Row order matters because the copy is in place: for dy >= 0 the source lies below, so rows
    // go top down, and for dy < 0 bottom up. The other order would overwrite rows before they are
    // read.
    if (dy >= 0) {
        for (std::int64_t y = 0; y < h - dy; ++y)
            if (!move_row(y)) return false;
    } else {
        for (std::int64_t y = h - 1; y >= -dy; --y)
            if (!move_row(y)) return false;
    }
    return true;
}

// Appends the page areas that a changed node can affect in one document. It is called for the old
// and the new document, so a moved node damages both places. False means the damage can't be
// bounded and a full redraw is needed; true with nothing appended means the node is absent here or
// not on this page.
bool render_change_damage(const Document& doc, NodeId page, NodeId node, std::vector<Rect>& rects) {
    const Node* n = doc_node(doc, node);
    if (!n) return true;
    // A change to the drawn page itself may touch everything, while another page has no effect
    // here.
    if (n->is<PageKind>()) return node != page;
    NodeId cur = node;
    for (int step = 0;; ++step) {
        const Node* c = doc_node(doc, cur);
        if (!c || step >= 10000) return true;
        if (c->is<PageKind>()) {
            if (cur != page) return true;
            break;
        }
        if (!c->parent) return true;
        cur = *c->parent;
    }
    auto own = render_node_page_bounds(doc, node);
    if (!own) return false;
    rects.push_back(*own);
    // A mask decides how its siblings show, so the parent's whole bounds are damaged. Directly
    // under the page there is no smaller area to name.
    if (n->is_mask) {
        if (!n->parent || *n->parent == page) return false;
        auto parent = render_node_page_bounds(doc, *n->parent);
        if (!parent) return false;
        rects.push_back(*parent);
    }
    for (NodeId a : doc_ancestor_ids(doc, node)) {
        const Node* an = doc_node(doc, a);
        if (!an || a == page || an->is<PageKind>()) break;
        const bool effect = std::any_of(an->effects().begin(), an->effects().end(), [](const Effect& e) { return e.visible; });
        // These ancestors derive their picture from their content as a whole: a child's edit can
        // alter a boolean outline, a mask's coverage or a shadow far from the child.
        if (an->is<BooleanOpKind>() || an->is_mask || effect) {
            auto b = render_node_page_bounds(doc, a);
            if (!b) return false;
            rects.push_back(*b);
        }
    }
    return true;
}

void render_retain(std::optional<RetainedViewport>& slot, std::shared_ptr<const Document> doc, NodeId page,
                   const RenderTarget& target, std::int64_t px, std::int64_t py, std::uint64_t font_generation,
                   const RenderOptions& o, Pixmap pixmap, std::shared_ptr<const RenderSummary> summary) {
    // Frees the former pixmap before the new state is built. The initializers below are matched by
    // position, so they must follow the order of RetainedViewport.
    slot.reset();
    slot = RetainedViewport{o.focus,      o.outline_ids,  o.hidden_ids,  std::move(pixmap),   std::move(doc),
                            std::move(summary), page,    target.scale,  px,                  py,
                            font_generation,    o.background, o.outline_all, o.outline_hidden, o.outline_boxes,
                            o.simplify};
}

// Takes the state by value and consumes its pixmap, so after nullopt the caller must render
// afresh. On success it returns the image and the number of pixels repainted.
std::optional<std::pair<Pixmap, std::uint64_t>> render_viewport_update(
    RetainedViewport state, const std::shared_ptr<const Document>& doc, NodeId page, const RenderTarget& target,
    std::int64_t px, std::int64_t py, const RenderOptions& options, const RenderSummary& summary) {
    if (!doc || !state.doc || !state.summary) return std::nullopt;
    const std::int64_t W = target.width, H = target.height;
    const double s = target.scale;
    std::int64_t dx = 0, dy = 0;
    if (__builtin_sub_overflow(px, state.px, &dx) || __builtin_sub_overflow(py, state.py, &dy)) return std::nullopt;
    if (std::abs(dx) >= W || std::abs(dy) >= H) return std::nullopt;
    double reach = summary.backdrop_reach;
    if (!std::isnan(state.summary->backdrop_reach)) reach = std::max(reach, state.summary->backdrop_reach);
    // Margin in device pixels for backdrop effects, from the larger reach of the old and new
    // documents: reach 10 at scale 2 gives ceil(33) = 33.
    const double mf = reach > 0 ? std::ceil(reach * 1.5 * s + 3) : 0.0;
    if (!std::isfinite(mf) || mf > 1024) return std::nullopt;
    const std::int64_t m = std::int64_t(mf);
    std::vector<IRect> d;
    // The exposed strip is widened by m, since pixels near it may blur in what has just come into
    // view. With W = 100, dx = 10 and m = 33, columns 57 to 99 are repainted.
    if (dx > 0) d.push_back({W - dx - m, 0, W, H});
    if (dx < 0) d.push_back({0, 0, m - dx, H});
    if (dy > 0) d.push_back({0, H - dy - m, W, H});
    if (dy < 0) d.push_back({0, 0, W, m - dy});
    if (state.doc != doc) {
        // Bytes that arrived for an image key change pixels without changing any node.
        if (!same_images(*state.doc, *doc)) return std::nullopt;
        auto changed = doc_diff_node_ids(*doc, state.doc->nodes, 4096);
        if (!changed) return std::nullopt;
        std::vector<Rect> p;
        for (NodeId id : *changed) {
            if (in_pattern_chain(*doc, id, summary.pattern_sources) ||
                in_pattern_chain(*state.doc, id, state.summary->pattern_sources))
                return std::nullopt;
            if (!render_change_damage(*state.doc, page, id, p) || !render_change_damage(*doc, page, id, p))
                return std::nullopt;
        }
        for (const Rect& r : p)
            if (auto ir = to_device(r, s, m, px, py)) d.push_back(*ir);
    }
    clip_all(d, W, H);
    // Nothing moved and no change is visible, for example after an edit off screen: the old pixels
    // serve as they are.
    if (dx == 0 && dy == 0 && d.empty()) return std::pair{std::move(state.pixmap), std::uint64_t(0)};
    std::vector<IRect> g;
    for (const auto* boxes : {&summary.effect_boxes, &state.summary->effect_boxes})
        for (const Rect& r : *boxes)
            if (auto ir = to_device(r, s, 0, px, py)) g.push_back(*ir);
    // An effect cut by a damage edge could leave a seam, so damage grows to hold each effect box
    // it partly overlaps. Growth can reach further boxes, hence the passes: in one row, damage 0
    // to 10 with boxes 18 to 30 and 5 to 20 becomes 0 to 20, then 0 to 30.
    for (int pass = 0; pass < 4 && !g.empty(); ++pass) {
        bool changed = false;
        for (IRect& r : d)
            for (const IRect& b : g) {
                const bool overlap = b.x0 < r.x1 && r.x0 < b.x1 && b.y0 < r.y1 && r.y0 < b.y1;
                const bool inside = b.x0 >= r.x0 && b.y0 >= r.y0 && b.x1 <= r.x1 && b.y1 <= r.y1;
                if (overlap && !inside) r = r.united(b), changed = true;
            }
        if (!changed) break;
    }
    clip_all(d, W, H);
    for (std::size_t j = 0; j < d.size(); ++j) {
        bool merged_any = true;
        while (merged_any) {
            merged_any = false;
            for (std::size_t k = j + 1; k < d.size();) {
                const IRect u = d[j].united(d[k]);
                // Joins two rectangles if that adds no area: two 10x10 squares side by side give
                // 200 <= 200, but touching only at a corner they give 400 > 200 and stay apart.
                // The last element fills the gap at k, so k is not advanced.
                if (u.area() <= d[j].area() + d[k].area()) {
                    d[j] = u;
                    d[k] = d.back();
                    d.pop_back();
                    merged_any = true;
                } else {
                    ++k;
                }
            }
        }
    }
    // Each rectangle costs a separate render call, so a long list collapses into its bounding box.
    if (d.size() > 8) {
        IRect all = d.front();
        for (const IRect& r : d) all = all.united(r);
        d = {all};
    }
    std::uint64_t redrawn = 0;
    for (const IRect& r : d) redrawn += r.area();
    if (double(redrawn) > 0.6 * double(W) * double(H)) return std::nullopt;
    Pixmap out = std::move(state.pixmap);
    if (!render_scroll_pixmap(out, dx, dy)) return std::nullopt;
    for (const IRect& r : d) {
        const std::uint64_t w = std::uint64_t(r.x1 - r.x0), h = std::uint64_t(r.y1 - r.y0);
        // Renders m + 1 extra pixels on each side so blurs see their surroundings, then copies
        // only the inner part. With m = 33, a rectangle 10 wide needs a band 78 wide, read from
        // column 34.
        const std::uint64_t bw = w + 2 * std::uint64_t(m) + 2, bh = h + 2 * std::uint64_t(m) + 2;
        if (bw >= (1ull << 32) || bh >= (1ull << 32)) return std::nullopt;
        RenderTarget band{double(px + r.x0 - m - 1) / s, double(py + r.y0 - m - 1) / s, s, std::uint32_t(bw),
                          std::uint32_t(bh)};
        auto img = render_parallel_bands(*doc, page, band, options);
        if (!img || img->data.size() != std::size_t(bw) * bh * 4) return std::nullopt;
        for (std::uint64_t y = 0; y < h; ++y)
            std::memcpy(out.pixel(std::uint32_t(r.x0), std::uint32_t(r.y0 + std::int64_t(y))),
                        img->pixel(std::uint32_t(m + 1), std::uint32_t(std::uint64_t(m) + 1 + y)), std::size_t(w) * 4);
    }
    return std::pair{std::move(out), redrawn};
}

// The returned pixmap pointer refers into slot, so it lasts only until the slot is next reset or
// refilled, which the next call does. A failed render leaves the slot empty.
ViewportResult render_viewport(std::optional<RetainedViewport>& slot, std::shared_ptr<const Document> doc,
                               NodeId page, const ViewportView& view, const RenderOptions& options) {
    ViewportResult result;
    const double fx = std::floor(view.x * view.zoom), fy = std::floor(view.y * view.zoom);
    if (!doc || !std::isfinite(view.zoom) || !(view.zoom > 0) || !std::isfinite(fx) || !std::isfinite(fy) ||
        std::abs(fx) >= 1e15 || std::abs(fy) >= 1e15) {
        slot.reset();
        return result;
    }
    const std::int64_t px = saturating_cast<std::int64_t>(fx), py = saturating_cast<std::int64_t>(fy);
    // Flooring the origin can cut off part of a pixel, and the extra column and row make up for
    // it: x = 1.3 at zoom 2 is 2.6, drawn from 2. The UINT32_MAX test keeps the addition from
    // wrapping to 0.
    const auto side = [](std::uint32_t v) {
        return std::min<std::uint32_t>(v == UINT32_MAX ? v : v + 1, kMaxPixmapSide);
    };
    const RenderTarget target{double(px) / view.zoom, double(py) / view.zoom, view.zoom, side(view.width),
                              side(view.height)};
    result.target = target;
    const std::uint64_t generation = text_font_generation();
    std::optional<RetainedViewport> old = std::move(slot);
    slot.reset();
    std::shared_ptr<const RenderSummary> summary;
    if (old) {
        const RetainedViewport& r = *old;
        // Old pixels are usable only if these inputs agree; position and node changes are left to
        // the update. An option that alters pixels has to be stored by render_retain and compared
        // here, or stale images would be reused.
        const bool reusable = r.page == page && r.outline_all == options.outline_all &&
                              r.outline_hidden == options.outline_hidden && r.outline_boxes == options.outline_boxes &&
                              r.simplify == options.simplify && r.outline_ids == options.outline_ids &&
                              r.hidden_ids == options.hidden_ids && r.focus == options.focus &&
                              same_color(r.background, options.background) &&
                              std::memcmp(&r.scale, &view.zoom, sizeof(double)) == 0 &&
                              r.pixmap.width == target.width && r.pixmap.height == target.height &&
                              r.font_generation == generation && r.doc &&
                              r.doc->color_profile == doc->color_profile;
        if (reusable) {
            // Must come before the move below, because r refers into old. If the update fails, the
            // full render reuses this summary.
            summary = r.doc == doc ? r.summary : render_doc_summary_shared(*doc);
            auto updated = render_viewport_update(std::move(*old), doc, page, target, px, py, options, *summary);
            old.reset();
            if (updated) {
                render_retain(slot, doc, page, target, px, py, generation, options, std::move(updated->first), summary);
                result.pixmap = &slot->pixmap;
                result.redrawn = updated->second;
                result.kind = updated->second > 0 ? ViewportResultKind::updated : ViewportResultKind::unchanged;
                return result;
            }
        }
        old.reset();
    }
    auto full = render_parallel_bands(*doc, page, target, options);
    if (!full) return result;
    if (!summary) summary = render_doc_summary_shared(*doc);
    render_retain(slot, doc, page, target, px, py, generation, options, std::move(*full), summary);
    result.pixmap = &slot->pixmap;
    result.kind = ViewportResultKind::full;
    return result;
}

}  // namespace zelto
