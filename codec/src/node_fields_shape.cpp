// The layer's fields from id to effects: its identity, place in the tree, flags, geometry, paints and
// effects. See node_table_fields.hpp.
#include "node_table_fields.hpp"

#include "zelto/document/stroke.hpp"

namespace zelto::node_codec {

namespace {

// Supplies the first stretch of the layer's field table: identity, tree links, geometry and
// paints. Entries marked kReq have no skip test and so are written for every layer, while the
// others are left out at their default. The kind's tag and members are put in by position among
// these fields, so their order matters beyond looks.
ZELTO_NODE_FLAG(visible)
ZELTO_NODE_FLAG(locked)

}  // namespace

// Keep `id` and `name` as the first two entries: the text writer counts two fields before it puts
// in the kind, so a new entry ahead of them would move the tag.
std::vector<FieldDef<Node>> node_shape_fields() {
    using R = Node;
    // `visible` is skipped when true, the reverse of `locked`, so only hidden layers carry the
    // key. Opacity is compared exactly: 1 is left out, 0.999 is written.
    return {
        tree_field<R, &R::id>("id", kReq),
        tree_field<R, &R::name>("name", kReq),
        tree_field<R, &R::parent>("parent", kDef, {}, +[](const R& n) { return !n.parent; }),
        tree_field<R, &R::children>("children", kDef, {}, +[](const R& n) { return n.children.empty(); }),
        acc<&get_visible, &set_visible>("visible", +[](const R& n) { return bool(n.visible); }),
        acc<&get_locked, &set_locked>("locked", +[](const R& n) { return !n.locked; }),
        tree_field<R, &R::opacity>("opacity", kDef, {}, +[](const R& n) { return n.opacity == 1; }),
        tree_field<R, &R::blend>("blend", kDef, {}, +[](const R& n) { return n.blend == BlendMode::passThrough; }),
        tree_field<R, &R::transform, AffineCodec>("transform", kDef, {},
                                                  +[](const R& n) { return n.transform.m == Affine{}.m; }),
        tree_field<R, &R::width>("width", kReq),
        tree_field<R, &R::height>("height", kReq),
        shared_acc<&R::fills, &R::set_fills, &R::set_fills_shared>("fills", +[](const R& n) { return n.fills().empty(); }),
        shared_acc<&R::strokes, &R::set_strokes, &R::set_strokes_shared>("strokes", +[](const R& n) { return n.strokes().empty(); }),
        shared_acc<&R::stroke, &R::set_stroke, &R::set_stroke_shared, StrokePropsCodec>("stroke",
                                                           +[](const R& n) { return doc_stroke_props_is_default(n.stroke()); }),
        shared_acc<&R::effects, &R::set_effects, &R::set_effects_shared>("effects", +[](const R& n) { return n.effects().empty(); }),
    };
}

}  // namespace zelto::node_codec
