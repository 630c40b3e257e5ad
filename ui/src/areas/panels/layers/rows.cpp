/*
 * Flattens the layer tree into the rows of the layers list and answers questions about single
 * layers, such as their type name and icon. Both listings share one walk with its own stack: it
 * hands out children last to first, and the caller pushes a child before asking for the next when
 * its children should follow. Hidden and locked flags travel down with each level. layer_rows_for
 * picks the search when there is a query and the tree otherwise; the query must already have gone
 * through layer_query, as matching lower-cases just the names.
 */
#include "zelto/ui/panels/layers/rows.hpp"

#include <algorithm>

#include "zelto/base/siphash.hpp"
#include "zelto/document/image_layer.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/unicode_text.hpp"
#include "zelto/engine/routines/bool_groups.hpp"
#include "zelto/engine/unicode_space.hpp"

namespace zelto {

namespace {

// What the children of a layer inherit.
struct Inherited {
    bool hidden = false;
    bool locked = false;
};

// Works out what a parent passes on: the flags it inherited combined with its own. The result goes
// into the rows' ancestor flags, so a row can tell its own state from an inherited one.
Inherited inherited_by_children(const Node& parent, bool parent_hidden, bool parent_locked) {
    Inherited out;
    // A page passes on no hidden state, neither its own nor one handed to it.
    if (!parent.is<PageKind>()) {
        if (parent_hidden)
            out.hidden = true;
        else if (!parent.visible)
            out.hidden = true;
        else if (const SectionKind* s = parent.as<SectionKind>())
            out.hidden = s->contents_hidden;
    }
    out.locked = parent_locked || parent.locked;
    return out;
}

// A boolean group counts as a parent even when it is empty, so its row keeps the triangle.
bool has_children(const Node& n) { return !n.children.empty() || n.is<BooleanOpKind>(); }

// One level of a walk: the layer whose children are gone through, last to first. Their records are
// looked up together when the level starts and asked from memory ahead of use: on a large page the
// walk otherwise waits on memory, one scattered layer record after another.
struct Level {
    std::size_t base = 0;  // where the level's records start in the walk's record list
    std::size_t next = 0;  // children still to visit: indexes below this
    std::uint64_t depth = 0;
    Inherited flags;
};

// Depth-first walk without recursion. All levels keep their records in one shared list, the
// innermost at its end, so finishing a level is a plain truncation.
struct Walk {
    const Document& doc;
    std::vector<Level> stack;
    std::vector<const Node*> records;
    NodeFinder finder;

    void push(const Node& parent, std::uint64_t depth, Inherited flags) {
        const std::size_t base = records.size();
        for (NodeId id : parent.children) {
            const Node* n = doc_nodes_get(doc.nodes, id, finder);
            if (n) __builtin_prefetch(n);
            // An id that does not resolve is stored as null instead of being left out, so that
            // records[base + i] stays in step with child i.
            records.push_back(n);
        }
        stack.push_back({base, parent.children.size(), depth, flags});
    }
    // The next child of the innermost level (null for an id that does not resolve), or false when the
    // walk is over.
    bool next(const Node*& child, Level& level) {
        while (!stack.empty()) {
            Level& top = stack.back();
            // A finished level is removed together with its records, and the loop goes on with its
            // parent, which may be finished as well.
            if (top.next == 0) {
                records.resize(top.base);
                stack.pop_back();
                continue;
            }
            --top.next;
            child = records[top.base + top.next];
            // Handed out as a copy: the caller may push next, and the growing stack would leave a
            // reference dangling.
            level = top;
            return true;
        }
        return false;
    }
};

bool ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Changes A to Z alone, independent of the locale.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the lower-cased text contains `query`; ASCII texts are compared without a copy.
bool contains_lowered(std::string_view text, std::string_view query) {
    // The query has to be lower case already. For ASCII text just the text side is folded during
    // the comparison, so a capital in the query would match nothing there.
    if (query.empty()) return true;
    if (!ascii(text)) return doc_unicode_lower(text).find(query) != std::string::npos;
    if (query.size() > text.size()) return false;
    return std::search(text.begin(), text.end(), query.begin(), query.end(),
                       [](char a, char b) { return ascii_lower(a) == b; }) != text.end();
}

}  // namespace

// The names are English literals that live as long as the program; the row drawing passes them
// through translation before showing them.
std::string_view layer_type_name(const Node& node) {
    if (const BooleanOpKind* b = node.as<BooleanOpKind>()) {
        switch (b->op) {
            case BoolOp::union_: return "Union";
            case BoolOp::subtract: return "Subtract";
            case BoolOp::intersect: return "Intersect";
            case BoolOp::exclude: return "Exclude";
        }
    }
    struct Visitor {
        std::string_view operator()(const PageKind&) const { return "Page"; }
        std::string_view operator()(const FrameKind&) const { return "Frame"; }
        std::string_view operator()(const GroupKind&) const { return "Group"; }
        std::string_view operator()(const SectionKind&) const { return "Section"; }
        std::string_view operator()(const RectangleKind&) const { return "Rectangle"; }
        std::string_view operator()(const EllipseKind&) const { return "Ellipse"; }
        std::string_view operator()(const PolygonKind&) const { return "Polygon"; }
        std::string_view operator()(const StarKind&) const { return "Star"; }
        std::string_view operator()(const LineKind&) const { return "Line"; }
        std::string_view operator()(const VectorKind&) const { return "Vector"; }
        std::string_view operator()(const TextData&) const { return "Text"; }
        std::string_view operator()(const BooleanOpKind&) const { return "Union"; }
        std::string_view operator()(const ComponentKind&) const { return "Component"; }
        std::string_view operator()(const ComponentSetKind&) const { return "Component set"; }
        std::string_view operator()(const InstanceKind&) const { return "Instance"; }
        std::string_view operator()(const SliceKind&) const { return "Slice"; }
    };
    // Boolean groups normally return above by their operation; the visitor still needs an overload
    // for them, since it must accept every kind.
    return doc_kind_visit(Visitor{}, node.kind);
}

// The view may point into the node's own name, so it must not be kept beyond a change to that
// node.
std::string_view layer_display_name(const Node& node) {
    return node.name.empty() ? layer_type_name(node) : std::string_view(node.name);
}

// Appends to out without clearing it. The last child is the top-most and is listed first: children
// A, B, C with C expanded and holding X, Y give C, Y, X, B, A.
void ui_layer_rows(const Document& doc, NodeId parent, std::uint64_t depth, bool parent_hidden, bool parent_locked,
                   const std::set<NodeId>& expanded, std::vector<LayerRow>& out) {
    const Node* root = doc_nodes_get(doc.nodes, parent);
    if (!root) return;
    Walk walk{doc, {}, {}, {}};
    walk.push(*root, depth, inherited_by_children(*root, parent_hidden, parent_locked));
    const Node* child = nullptr;
    Level level;
    while (walk.next(child, level)) {
        if (!child) continue;
        out.push_back({child->id, level.depth, has_children(*child), level.flags.hidden, level.flags.locked});
        // Children are pushed right after their parent's row, which places them directly below it.
        // At the depth limit a layer is still listed, but what it contains is not.
        if (level.depth < kLayerDepthLimit && !child->children.empty() && expanded.contains(child->id))
            walk.push(*child, level.depth + 1, inherited_by_children(*child, level.flags.hidden, level.flags.locked));
    }
}

// Lists matches from the whole subtree, whatever is expanded. Result rows are flat: depth 0 and no
// triangle.
void ui_layer_rows_search(const Document& doc, NodeId parent, std::string_view query, std::vector<LayerRow>& out) {
    const Node* root = doc_nodes_get(doc.nodes, parent);
    if (!root) return;
    // A page's own flags never reach its children; a layer below another starts from what that one inherits.
    Inherited start;
    if (!root->is<PageKind>()) {
        const std::vector<NodeId> ancestors = doc_ancestor_ids(doc, parent);
        Inherited acc;
        // Applies the ancestors from the back of the list to the front, each result feeding the
        // next, so the start flags include what was inherited from above the root.
        for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
            if (const Node* a = doc_nodes_get(doc.nodes, *it)) acc = inherited_by_children(*a, acc.hidden, acc.locked);
        start = inherited_by_children(*root, acc.hidden, acc.locked);
    }
    Walk walk{doc, {}, {}, {}};
    walk.push(*root, 0, start);
    const Node* child = nullptr;
    Level level;
    while (walk.next(child, level)) {
        if (!child) continue;
        if (contains_lowered(layer_display_name(*child), query))
            out.push_back({child->id, 0, false, level.flags.hidden, level.flags.locked});
        // Descends whether or not the layer itself matched, so a match deep below an unmatched
        // parent is found. The limit stops just further descent: levels already on the stack are
        // finished and may add rows beyond it.
        if (out.size() < kLayerSearchLimit && !child->children.empty())
            walk.push(*child, 0, inherited_by_children(*child, level.flags.hidden, level.flags.locked));
    }
}

// A search of nothing but spaces becomes empty, which layer_rows_for treats as no search.
std::string layer_query(std::string_view search) { return doc_unicode_lower(unicode_trim(search)); }

std::vector<LayerRow> layer_rows_for(const Document& doc, NodeId page, std::string_view query,
                                     const std::set<NodeId>& expanded) {
    std::vector<LayerRow> rows;
    if (query.empty())
        ui_layer_rows(doc, page, 0, false, false, expanded, rows);
    else
        ui_layer_rows_search(doc, page, query, rows);
    return rows;
}

// The set iterates in sorted order, so equal sets give the same digest however they were filled.
std::uint64_t layer_expanded_digest(const std::set<NodeId>& expanded) {
    detail::SipHasher<1, 3> h;
    h.write_u64(expanded.size());
    for (NodeId id : expanded) h.write_u64(id);
    return h.finish();
}

// Lists the root first, then each layer before its children, in child order and not list order: R
// with children A and C, where A holds B, gives R, A, B, C. Ids that do not resolve are skipped,
// so an unknown root gives an empty list.
std::vector<NodeId> layer_subtree_ids(const Document& doc, NodeId root) {
    std::vector<NodeId> out;
    std::vector<NodeId> stack{root};
    while (!stack.empty()) {
        const NodeId id = stack.back();
        stack.pop_back();
        const Node* n = doc_nodes_get(doc.nodes, id);
        if (!n) continue;
        out.push_back(id);
        // Pushed back to front so the first child comes out first.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

bool layer_is_component_kind(const Node& node) {
    return node.is<ComponentKind>() || node.is<ComponentSetKind>() || node.is<InstanceKind>();
}

namespace {

Icon bool_icon(BoolOp op) {
    switch (op) {
        case BoolOp::union_: return Icon::Union;
        case BoolOp::subtract: return Icon::Subtract;
        case BoolOp::intersect: return Icon::Intersect;
        case BoolOp::exclude: return Icon::Exclude;
    }
    return Icon::Union;
}


}  // namespace

Icon layer_icon_of(const Document& doc, NodeId id) {
    const Node* n = doc_nodes_get(doc.nodes, id);
    if (!n) return Icon::Rectangle;
    // A child of a boolean group that combines differently from the group shows its own operation.
    if (auto op = bool_child_op(doc, id)) return bool_icon(*op);
    if (n->is<FrameKind>()) {
        // A frame without a layout has no mode to read, so this test must come before the switch.
        if (!n->layout()) return Icon::Frame;
        switch (n->layout()->mode) {
            case LayoutMode::horizontal: return Icon::LayoutH;
            case LayoutMode::vertical: return Icon::LayoutV;
            case LayoutMode::grid: return Icon::LayoutGrid;
        }
        return Icon::Frame;
    }
    if (n->is<GroupKind>()) return Icon::Group;
    if (n->is<SectionKind>()) return Icon::Section;
    if (n->is<RectangleKind>()) return doc_is_image_layer(*n) ? Icon::Image : Icon::Rectangle;
    if (n->is<EllipseKind>()) return Icon::Ellipse;
    if (n->is<PolygonKind>()) return Icon::Polygon;
    if (n->is<StarKind>()) return Icon::Star;
    // Relies on the order of CapStyle: LineArrow and every value after it count as arrows. Just
    // the end cap is looked at.
    if (n->is<LineKind>()) return n->stroke().cap_end >= CapStyle::LineArrow ? Icon::Arrow : Icon::Line;
    if (n->is<VectorKind>()) return Icon::Vector;
    if (n->is<TextData>()) return Icon::Text;
    if (const BooleanOpKind* b = n->as<BooleanOpKind>()) return bool_icon(b->op);
    if (n->is<ComponentKind>()) return Icon::Component;
    if (n->is<ComponentSetKind>()) return Icon::ComponentSet;
    if (n->is<InstanceKind>()) return Icon::Instance;
    if (n->is<SliceKind>()) return Icon::Slice;
    if (n->is<PageKind>()) return Icon::Page;
    return Icon::Rectangle;
}

// Linear search for the first row with this id; empty when the layer is not listed, for instance
// below a collapsed parent.
std::optional<std::size_t> layer_row_index(const std::vector<LayerRow>& rows, NodeId id) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id) return i;
    return std::nullopt;
}

}  // namespace zelto
