/*
 * Resizes a layer and then lets its kind decide what happens to the children.
 */
#include "shared/props/node_resize.hpp"

#include <cmath>
#include <string>
#include <variant>

#include "zelto/layout/node_size.hpp"

namespace zelto {

CmdStatus cmd_node_resize(Document& doc, NodeId id, double width, double height) {
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(CmdError::no_such_node(id));
    const bool group_like =
        n->is<GroupKind>() || n->is<BooleanOpKind>();
    const bool section = n->is<SectionKind>();
    // Copied before the resize, since the ratios and the constraints both need the size the layer
    // had.
    const double old_w = n->width;
    const double old_h = n->height;
    layout_node_set_size(doc, id, width, height);
    if (group_like) {
        // Going from 100 to 150 gives a ratio of 1.5. A side that was practically 0 has no usable
        // ratio, so 1 keeps the children's scale on that axis.
        double rx = old_w <= 1e-9 ? 1.0 : width / old_w;
        double ry = old_h <= 1e-9 ? 1.0 : height / old_h;
        // A size the model refused (not finite) leaves the children as they are.
        if (!std::isfinite(rx)) rx = 1.0;
        if (!std::isfinite(ry)) ry = 1.0;
        layout_scale_group_children(doc, id, rx, ry);
    } else if (!section) {
        layout_apply_constraints(doc, id, old_w, old_h);
    }
    return {};
}

}  // namespace zelto
