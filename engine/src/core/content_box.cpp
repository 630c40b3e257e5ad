// The content box of a tab's page: the union of the world boxes of its children, measured once and
// kept with the document value it was measured on (`ContentBoxCache`), then brought up to date from
// the records that differ from that value.
#include "content_box.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "zelto/document/tree_query.hpp"

namespace zelto {

namespace {

// More differing records than this and one pass over the page is cheaper than sorting them out.
constexpr std::uint64_t kUpdateLimit = 256;

bool plain_child(const Node& n, NodeId page) { return !doc_is_page(n) && n.parent == page; }

// A child of the page is placed by its own transform alone.
Rect plain_child_box(const Node& n) { return Rect{0, 0, n.width, n.height}.transformed(n.transform * Affine{}); }

bool finite_rect(const Rect& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

// The union of the world boxes of the page's children, as doc_children_bounds gives it, with one
// record lookup per child. `plain` tells whether every child took the short way.
std::optional<Rect> children_box(const Document& doc, NodeId page, bool& plain) {
    plain = false;
    const Node* p = doc_node(doc, page);
    if (!p || !doc_is_page(*p)) return doc_children_bounds(doc, page);
    plain = true;
    std::optional<Rect> acc;
    for (NodeId c : p->children) {
        const Node* n = doc_node(doc, c);
        if (!n) continue;
        if (!plain_child(*n, page)) {
            plain = false;
            doc_rect_add(acc, doc_node_world_bounds(doc, c));  // a damaged tree: the general walk
            continue;
        }
        doc_rect_add(acc, plain_child_box(*n));
    }
    return acc;
}

// The held box brought up to date with the records that differ from the held document, or none
// when only a full pass can tell. Each side of a box is a minimum or a maximum: a child whose old
// box lay inside a side can change without moving it, and one that touched it keeps the side only
// when the new boxes reach at least as far; otherwise the full pass decides.
std::optional<std::optional<Rect>> updated_box(const ContentBoxCache& cache, const Document& doc, NodeId page) {
    if (!cache.doc || !cache.plain || cache.page != page) return std::nullopt;
    const Document& before = *cache.doc;
    const std::optional<Rect>& held = cache.box;
    if (held && !finite_rect(*held)) return std::nullopt;
    const auto changed = doc_diff_node_ids(doc, before.nodes, kUpdateLimit);
    if (!changed) return std::nullopt;
    if (changed->empty()) return held;
    const Node* p = doc_node(doc, page);
    const Node* old_p = doc_node(before, page);
    if (!p || !old_p || !doc_is_page(*p) || !doc_is_page(*old_p)) return std::nullopt;
    if (std::binary_search(changed->begin(), changed->end(), page) && p->children != old_p->children)
        return std::nullopt;

    // Which differing records are listed children of the page (the list itself is unchanged).
    std::vector<char> listed(changed->size(), 0);
    const NodeId lo = changed->front(), hi = changed->back();
    for (NodeId c : p->children) {
        if (c < lo || c > hi) continue;
        auto it = std::lower_bound(changed->begin(), changed->end(), c);
        if (it != changed->end() && *it == c) listed[static_cast<std::size_t>(it - changed->begin())] = 1;
    }
    bool touch_x0 = false, touch_y0 = false, touch_x1 = false, touch_y1 = false;
    std::optional<Rect> added;
    for (std::size_t i = 0; i < changed->size(); ++i) {
        if (!listed[i]) continue;
        if (const Node* o = doc_node(before, (*changed)[i])) {
            if (!held || !plain_child(*o, page)) return std::nullopt;
            const Rect r = plain_child_box(*o);
            if (!finite_rect(r)) return std::nullopt;
            touch_x0 = touch_x0 || !(r.x0 > held->x0);
            touch_y0 = touch_y0 || !(r.y0 > held->y0);
            touch_x1 = touch_x1 || !(r.x1 < held->x1);
            touch_y1 = touch_y1 || !(r.y1 < held->y1);
        }
        if (const Node* n = doc_node(doc, (*changed)[i])) {
            if (!plain_child(*n, page)) return std::nullopt;
            const Rect r = plain_child_box(*n);
            if (!finite_rect(r)) return std::nullopt;
            doc_rect_add(added, r);
        }
    }
    if (touch_x0 || touch_y0 || touch_x1 || touch_y1) {
        if (!added) return std::nullopt;
        if ((touch_x0 && added->x0 > held->x0) || (touch_y0 && added->y0 > held->y0) ||
            (touch_x1 && added->x1 < held->x1) || (touch_y1 && added->y1 < held->y1))
            return std::nullopt;
    }
    std::optional<Rect> box = held;
    doc_rect_add(box, added);
    return box;
}

}  // namespace

std::optional<Rect> engine_page_content_box(ContentBoxCache& cache, const DocPtr& doc, NodeId page) {
    if (cache.doc != doc || cache.page != page) {
        if (auto box = updated_box(cache, *doc, page)) {
            cache.box = *box;
        } else {
            cache.box = children_box(*doc, page, cache.plain);
        }
        cache.doc = doc;
        cache.page = page;
    }
    return cache.box;
}

}  // namespace zelto
