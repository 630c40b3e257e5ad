/*
 * Answers read-only questions about the node tree: what lies above or below a node, which page or
 * frame holds it, where it sits in world space and whether two versions differ. Nodes refer to
 * each other by id, `parent` upwards and `children` downwards, so each step of a walk is a lookup
 * that may find nothing; the walk then ends or skips that id. Walks are capped by constants, so a
 * cycle in a damaged tree gives a bounded answer instead of a hang. Bounds build on world
 * transforms, and the sorted frame list builds on bounds.
 */
#include "zelto/document/tree_query.hpp"

#include <algorithm>
#include <compare>
#include <unordered_set>

#include "zelto/document/unicode_text.hpp"

namespace zelto {

namespace {

bool is_kind(const Node& n, auto tag) { return n.is<decltype(tag)>(); }
bool is_section(const Node& n) { return is_kind(n, SectionKind{}); }

// Frame-like kinds count as frames when seeking the top-level frame of a layer.
bool is_frame_like(const Node& n) { return doc_kind_is_frame_like(n.kind); }

}  // namespace

// Named by type: a tag value would build a page record (its strings) on every call.
bool doc_is_page(const Node& n) { return n.is<PageKind>(); }

std::optional<Affine> doc_affine_inverse(const Affine& t) { return t.inverse(); }

Affine doc_affine_mul(const Affine& a, const Affine& b) { return a * b; }

// Nearest parent first, without starting from `id` itself. A parent id is recorded before it is
// looked up, so the last entry may name a node that does not exist and callers must check each
// one. In a cycle, ids repeat until kWalkUpLimit entries are held.
std::vector<NodeId> doc_ancestor_ids(const Document& doc, NodeId id) {
    std::vector<NodeId> out;
    const Node* n = doc_node(doc, id);
    while (n && n->parent && out.size() < kWalkUpLimit) {
        out.push_back(*n->parent);
        n = doc_node(doc, *n->parent);
    }
    return out;
}

// Preorder, root first, with unknown ids dropped. There is no visited set: a node listed by two
// parents appears twice, and the output cap is what ends a cycle. A node whose children would
// overfill the stack stays in the result, but its children are left out.
std::vector<NodeId> doc_subtree_ids(const Document& doc, NodeId root) {
    std::vector<NodeId> out;
    std::vector<NodeId> stack{root};
    while (!stack.empty() && out.size() < kSubtreeLimit) {
        NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        out.push_back(id);
        // The pending stack is bounded too: a record listing itself many times must not grow it
        // without end.
        if (stack.size() + n->children.size() > 2 * kSubtreeLimit) continue;
        // Pushed in reverse so that the first child is popped first: children [a, b] go on as b,
        // a, and the whole subtree of a is listed before b.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// A page counts as its own page. The result is empty for an unknown id, for a chain that ends
// without a page, and once kPageOfLimit steps have found none.
std::optional<NodeId> doc_page_of(const Document& doc, NodeId id) {
    NodeId cur = id;
    for (std::size_t i = 0; i < kPageOfLimit; ++i) {
        const Node* n = doc_node(doc, cur);
        if (!n) return std::nullopt;
        if (doc_is_page(*n)) return cur;
        if (!n->parent) return std::nullopt;
        cur = *n->parent;
    }
    return std::nullopt;
}

// Zero-based. The two directions of a link are stored separately, so a node may name a parent that
// does not list it; that gives an empty result. If it is listed twice, the first place counts.
std::optional<std::uint64_t> doc_parent_index(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n || !n->parent) return std::nullopt;
    const Node* p = doc_node(doc, *n->parent);
    if (!p) return std::nullopt;
    auto it = std::find(p->children.begin(), p->children.end(), id);
    if (it == p->children.end()) return std::nullopt;
    return static_cast<std::uint64_t>(it - p->children.begin());
}

// Climbs from `b` in search of `a`. Ids are compared before the lookup, so an id matches itself
// even when no node has it.
bool doc_is_ancestor_or_self(const Document& doc, NodeId a, NodeId b) {
    NodeId cur = b;
    for (std::size_t i = 0; i < kWalkUpLimit; ++i) {
        if (cur == a) return true;
        const Node* n = doc_node(doc, cur);
        if (!n || !n->parent) return false;
        cur = *n->parent;
    }
    return false;
}

bool doc_is_section_or_page(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && (is_section(*n) || doc_is_page(*n));
}

// Being a divider is not stored but read from the page's state: a childless page named "---" is
// one, and stops being one as soon as it gets a child.
bool doc_page_is_divider(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    return n && doc_is_page(*n) && n->children.empty() && !n->name.empty() && n->name[0] == '-';
}

// The stored id counts only if it names a parentless page that is absent from `doc.pages`. If one
// of these tests fails, the document is treated as having no store.
std::optional<NodeId> doc_valid_library_store(const Document& doc) {
    std::optional<NodeId> store = doc.libraries->store;
    if (!store) return std::nullopt;
    const Node* n = doc_node(doc, *store);
    if (!n || !doc_is_page(*n) || n->parent) return std::nullopt;
    if (std::find(doc.pages.begin(), doc.pages.end(), *store) != doc.pages.end()) return std::nullopt;
    return store;
}

bool doc_is_in_library_store(const Document& doc, NodeId id) {
    std::optional<NodeId> store = doc_valid_library_store(doc);
    if (!store) return false;
    NodeId cur = id;
    for (std::size_t i = 0; i < kPageOfLimit; ++i) {
        const Node* n = doc_node(doc, cur);
        if (!n) return false;
        // The climb ends at the first page or at a parentless node. A parentless node of another
        // kind cannot match, because a valid store is a page.
        if (doc_is_page(*n) || !n->parent) return cur == *store;
        cur = *n->parent;
    }
    return false;
}

// Gathers the chain from the node up to the root, finds the nearest page in it, then comes back
// down from just below that page. Sections are stepped over and the first other node decides. With
// [text, frame, section, page] the page is at 3, the section at 2 is skipped and the frame at 1 is
// returned. If the deciding node is not frame-like there is no top frame, even when a frame lies
// deeper.
std::optional<NodeId> doc_top_frame_of(const Document& doc, NodeId id) {
    std::vector<NodeId> chain{id};
    std::vector<NodeId> up = doc_ancestor_ids(doc, id);
    chain.insert(chain.end(), up.begin(), up.end());
    std::size_t page_at = chain.size();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const Node* n = doc_node(doc, chain[i]);
        if (n && doc_is_page(*n)) {
            page_at = i;
            break;
        }
    }
    // Either no page was found, or `id` is the page itself and has nothing between it and the
    // page.
    if (page_at == chain.size() || page_at == 0) return std::nullopt;
    // The test comes before the decrement, so the body sees page_at - 1 down to 0 and the unsigned
    // index never wraps inside it.
    for (std::size_t i = page_at; i-- > 0;) {
        const Node* n = doc_node(doc, chain[i]);
        if (n && is_section(*n)) continue;
        if (n && is_frame_like(*n)) return chain[i];
        return std::nullopt;
    }
    return std::nullopt;
}

// Unlike the top frame search, this climbs from the parent and takes the first hit, and a section
// is a valid answer rather than something to step over.
std::optional<NodeId> doc_nearest_frame_ancestor(const Document& doc, NodeId id) {
    for (NodeId a : doc_ancestor_ids(doc, id)) {
        const Node* n = doc_node(doc, a);
        if (n && (is_frame_like(*n) || is_section(*n))) return a;
    }
    return std::nullopt;
}

namespace {

// Recursions into sections are bounded in depth and, so that a section listed many times in a
// damaged tree cannot blow up, in the number of records visited.
struct Budget {
    std::size_t left = kSubtreeLimit;
    // The test guards the decrement, so a spent budget stays at 0 instead of wrapping to a huge
    // count.
    bool take() { return left > 0 && left-- > 0; }
};

// Descends through sections only: a frame is collected but not entered, so frames nested in it are
// not listed. The budget is shared by reference across the whole recursion, and each listed child
// costs one unit, whether or not its id is known.
void collect_frames(const Document& doc, const Node& parent, int depth, Budget& budget,
                    std::vector<std::pair<NodeId, Rect>>& out) {
    for (NodeId c : parent.children) {
        if (!budget.take()) return;
        const Node* n = doc_node(doc, c);
        if (!n) continue;
        if (is_frame_like(*n)) {
            if (auto box = doc_node_world_bounds(doc, c)) out.emplace_back(c, *box);
        } else if (is_section(*n) && depth < kSectionDepthLimit) {
            collect_frames(doc, *n, depth + 1, budget, out);
        }
    }
}

// Preorder: a section comes before the sections nested in it. Only sections are entered, so one
// placed inside a frame is not found.
void collect_sections(const Document& doc, const Node& parent, int depth, Budget& budget, std::vector<NodeId>& out) {
    if (depth >= kSectionDepthLimit) return;
    for (NodeId c : parent.children) {
        if (!budget.take()) return;
        const Node* n = doc_node(doc, c);
        if (!n || !is_section(*n)) continue;
        out.push_back(c);
        collect_sections(doc, *n, depth + 1, budget, out);
    }
}

}  // namespace

// Sorted by top edge, then by left edge. The stable sort leaves frames with equal corners in tree
// order.
std::vector<NodeId> doc_page_frames_sorted(const Document& doc, NodeId page) {
    std::vector<std::pair<NodeId, Rect>> frames;
    const Node* p = doc_node(doc, page);
    if (p) {
        Budget budget;
        collect_frames(doc, *p, 0, budget, frames);
    }
    std::stable_sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) {
        // A plain `<` is not a valid ordering once a coordinate is NaN, and the sort relies on
        // one; strong_order ranks NaN too. It also puts -0.0 before 0.0.
        auto y = std::strong_order(a.second.y0, b.second.y0);
        if (y != 0) return y < 0;
        return std::strong_order(a.second.x0, b.second.x0) < 0;
    });
    std::vector<NodeId> out;
    out.reserve(frames.size());
    for (auto& [id, box] : frames) out.push_back(id);
    return out;
}

std::vector<NodeId> doc_section_ids(const Document& doc, NodeId id) {
    std::vector<NodeId> out;
    if (const Node* n = doc_node(doc, id)) {
        Budget budget;
        collect_sections(doc, *n, 0, budget, out);
    }
    return out;
}

// Both sides are lowercased and the query may match anywhere in the name; an empty query matches
// all nodes visited except pages. Results follow the order of the roots, then preorder. The
// subtree cap applies to each root separately.
std::vector<NodeId> doc_find_by_name(const Document& doc, std::string_view query, std::optional<NodeId> page) {
    std::string q = doc_unicode_lower(query);
    std::vector<NodeId> roots = page ? std::vector<NodeId>{*page} : doc.pages;
    std::vector<NodeId> out;
    for (NodeId root : roots) {
        for (NodeId id : doc_subtree_ids(doc, root)) {
            const Node* n = doc_node(doc, id);
            if (!n || doc_is_page(*n)) continue;
            if (q.empty() || doc_unicode_lower(n->name).find(q) != std::string::npos) out.push_back(id);
        }
    }
    return out;
}

// Splits the children into half-open index ranges. A visible mask opens a run that reaches up to
// the next mask; any other child is a run of one. Children [a, mask, b, c, mask, d] give (0,1),
// (1,4), (4,6).
std::vector<std::pair<std::size_t, std::size_t>> doc_mask_runs(const Document& doc, const Node& node) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    const auto& kids = node.children;
    std::size_t i = 0;
    while (i < kids.size()) {
        std::size_t end = i + 1;
        const Node* first = doc_node(doc, kids[i]);
        if (first && first->is_mask && first->visible) {
            while (end < kids.size()) {
                const Node* n = doc_node(doc, kids[end]);
                // A hidden mask ends the run as well, although it opens none: it becomes a run of
                // one, and so do the plain children after it.
                if (n && n->is_mask) break;
                ++end;
            }
        }
        runs.emplace_back(i, end);
        i = end;
    }
    // Only the order of the runs is flipped, not the indexes within them, so a mask keeps its
    // place ahead of what it masks: (0,1), (1,4) becomes (1,4), (0,1).
    if (node.layout() && node.layout()->reverse_z && runs.size() >= 2) std::reverse(runs.begin(), runs.end());
    return runs;
}

// Each ancestor goes on the left of what is gathered so far: node n in frame f gives f * n. The
// page's own transform is left out, so world space is the space of the page. An unknown id gives
// the default Affine.
Affine doc_node_world_transform(const Document& doc, NodeId id) {
    Affine acc;
    NodeId cur = id;
    for (std::size_t i = 0; i < kWalkUpLimit; ++i) {
        const Node* n = doc_node(doc, cur);
        if (!n || doc_is_page(*n)) break;
        acc = n->transform * acc;
        if (!n->parent) break;
        cur = *n->parent;
    }
    return acc;
}

// Places the node in the space of its nearest ancestor that is neither a group nor a boolean
// operation. Shape s in group g in frame f gives g * s, without f.
Affine doc_node_transform_through_groups(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return Affine{};
    Affine acc = n->transform;
    // Bounded like every walk up: a cycle of groups must not hang.
    for (std::size_t i = 1; i < kWalkUpLimit && n->parent; ++i) {
        const Node* p = doc_node(doc, *n->parent);
        if (!p || !(is_kind(*p, GroupKind{}) || is_kind(*p, BooleanOpKind{}))) break;
        acc = p->transform * acc;
        n = p;
    }
    return acc;
}

Rect doc_rect_union(const Rect& a, const Rect& b) { return a.union_with(b); }

Rect doc_rect_transform(const Rect& r, const Affine& t) { return r.transformed(t); }

// An empty `acc` means nothing has been added yet. Starting from a zero rectangle instead would
// stretch every union to the origin.
void doc_rect_add(std::optional<Rect>& acc, const std::optional<Rect>& r) {
    if (!r) return;
    acc = acc ? acc->union_with(*r) : *r;
}

namespace {
// The local box starts at 0,0, so the position comes from the transforms alone. Children that
// stick out of the node do not widen it.
std::optional<Rect> own_box(const Document& doc, NodeId id, const Node& n) {
    return Rect{0, 0, n.width, n.height}.transformed(doc_node_world_transform(doc, id));
}
}  // namespace

// A page is measured by its direct children, and a page without any gives an empty result; other
// nodes are measured by their own size.
std::optional<Rect> doc_node_world_bounds(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    if (!doc_is_page(*n)) return own_box(doc, id, *n);
    std::optional<Rect> acc;
    for (NodeId c : n->children) {
        const Node* cn = doc_node(doc, c);
        // A page listed under a page (damaged tree) would recurse; pages never are children.
        if (!cn || doc_is_page(*cn)) continue;
        doc_rect_add(acc, own_box(doc, c, *cn));
    }
    return acc;
}

// Leaves out the node's own box, so a large frame with one small child reports just the child.
std::optional<Rect> doc_children_bounds(const Document& doc, NodeId id) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::nullopt;
    std::optional<Rect> acc;
    for (NodeId c : n->children) doc_rect_add(acc, doc_node_world_bounds(doc, c));
    return acc;
}

std::optional<Rect> doc_nodes_bounds(const Document& doc, const std::vector<NodeId>& ids) {
    std::optional<Rect> acc;
    for (NodeId id : ids) doc_rect_add(acc, doc_node_world_bounds(doc, id));
    return acc;
}

std::optional<std::vector<NodeId>> doc_diff_node_ids(const Document& doc, const NodeMap& other, std::uint64_t limit) {
    return doc.nodes.diff(other, limit, [](const NodeRef& a, const NodeRef& b) {
        // Cheapest test first: a record shared by both versions is equal without comparing its
        // fields. The null test must follow before either side is dereferenced; two empty
        // references count as equal.
        if (a.same(b)) return true;
        if (!a || !b) return !a && !b;
        return doc_node_eq(*a, *b);
    });
}

bool doc_nodes_equal_ignoring_dev(const Node& a, const Node& b) {
    if (doc_node_eq(a, b)) return true;
    // When the ignored fields already agree, the difference lies elsewhere: no copies needed.
    auto hidden = [](const Node& n) {
        const auto* s = n.as<SectionKind>();
        return s && s->contents_hidden;
    };
    if (a.dev_status == b.dev_status && a.dev_changed == b.dev_changed && a.dev_note() == b.dev_note() &&
        hidden(a) == hidden(b))
        return false;
    // Both clones get the same fixed values in the ignored fields, so a remaining difference must
    // lie in a field that counts. The inputs stay untouched.
    auto strip = [](const Node& n) {
        Node c = doc_node_clone(n);
        c.dev_status = DevStatus::none;
        c.dev_changed = false;
        c.dev_note_mut().clear();
        if (auto* s = c.as_mut<SectionKind>()) s->contents_hidden = false;
        return c;
    };
    return doc_node_eq(strip(a), strip(b));
}

}  // namespace zelto
