// The layer's fields from corners to styles: corners, constraints, auto layout, grids, guides,
// exports, interactions and style references. See node_table_fields.hpp.
#include "node_table_fields.hpp"


namespace zelto::node_codec {

namespace {

ZELTO_NODE_FLAG(clip)
ZELTO_NODE_FLAG(is_mask)

bool no_style(const StyleRefs& r) { return !r.fill && !r.stroke && !r.effect && !r.grid && !r.text; }

}  // namespace

std::vector<FieldDef<Node>> node_layout_fields() {
    using R = Node;
    return {
        acc<&R::corners, &R::set_corners, CornersCodec>("corners", +[](const R& n) { return n.corners() == Corners{}; }),
        tree_field<R, &R::constraints>("constraints", kDef, {}, +[](const R& n) { return n.constraints == Constraints{}; }),
        acc<&R::layout, &R::set_layout>("layout", +[](const R& n) { return !n.layout(); }),
        acc<&R::child_layout, &R::set_child_layout, ChildLayoutCodec>(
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
        acc<&R::styles, &R::set_styles, StyleRefsCodec>("styles", +[](const R& n) { return no_style(n.styles()); }),
    };
}

}  // namespace zelto::node_codec
