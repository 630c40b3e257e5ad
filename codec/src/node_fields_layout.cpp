// The layer's fields from corners to styles: corners, constraints, auto layout, grids, guides,
// exports, interactions and style references. See node_table_fields.hpp.
#include "node_table_fields.hpp"


namespace zelto::node_codec {

namespace {

// Supplies the middle stretch of the layer's field table, from corners to style references. The
// entries hold a key, the way to get and set the value, and a test that drops the field from the
// output while it equals its default. Reading and writing go through the same entries, so a key or
// codec changed here changes both at once.
ZELTO_NODE_FLAG(clip)
ZELTO_NODE_FLAG(is_mask)

bool no_style(const StyleRefs& r) { return !r.fill && !r.stroke && !r.effect && !r.grid && !r.text; }

}  // namespace

// Struct fields are compared with a default-built value, so changing a default in Corners,
// Constraints or ChildLayout also changes which layers leave the key out, and what older text
// without the key means. Style references are tested one by one in no_style: a reference added to
// StyleRefs must be added there too, or a layer with only that one set would not write it.
std::vector<FieldDef<Node>> node_layout_fields() {
    using R = Node;
    // For a page the `guides` entry is still used in reading; only writing skips it, and
    // node_page_takes_guides moves the list to the kind in between.
    return {
        shared_acc<&R::corners, &R::set_corners, &R::set_corners_shared, CornersCodec>("corners", +[](const R& n) { return n.corners() == Corners{}; }),
        tree_field<R, &R::constraints>("constraints", kDef, {}, +[](const R& n) { return n.constraints == Constraints{}; }),
        shared_acc<&R::layout, &R::set_layout, &R::set_layout_shared>("layout", +[](const R& n) { return !n.layout(); }),
        shared_acc<&R::child_layout, &R::set_child_layout, &R::set_child_layout_shared, ChildLayoutCodec>(
            "child_layout", +[](const R& n) { return n.child_layout() == ChildLayout{}; }),
        acc<&get_clip, &set_clip>("clip", +[](const R& n) { return !n.clip; }),
        acc<&get_is_mask, &set_is_mask>("is_mask", +[](const R& n) { return !n.is_mask; }),
        tree_field<R, &R::mask_type>("mask_type", kDef, {}, +[](const R& n) { return n.mask_type == MaskType::alpha; }),
        acc<&R::grids, &R::set_grids>("grids", +[](const R& n) { return n.grids().empty(); }),
        // A page's guides are written by its kind.
        acc<&R::guides, &R::set_guides, ListOf<GuideCodec>>(
            "guides", +[](const R& n) { return n.guides().empty() || n.is<PageKind>(); }),
        acc<&R::exports, &R::set_exports>("exports", +[](const R& n) { return n.exports().empty(); }),
        acc<&R::interactions, &R::set_interactions>("interactions", +[](const R& n) { return n.interactions().empty(); }),
        tree_field<R, &R::overflow>("overflow", kDef, {}, +[](const R& n) { return n.overflow == Overflow::none; }),
        tree_field<R, &R::scroll_position>("scroll_position", kDef, {},
                                           +[](const R& n) { return n.scroll_position == ScrollPosition::scrolls; }),
        shared_acc<&R::styles, &R::set_styles, &R::set_styles_shared, StyleRefsCodec>("styles", +[](const R& n) { return no_style(n.styles()); }),
    };
}

}  // namespace zelto::node_codec
