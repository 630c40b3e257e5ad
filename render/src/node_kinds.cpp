/*
 * Classifies nodes by kind for rendering; sections and rectangles are rect-like but not
 * frame-like, and a vector is open when its network has no regions, so it has nothing to fill.
 */
#include "zelto/render/node_kinds.hpp"

namespace zelto {

bool render_kind_is_rect_like(const Node& n) {
    return n.is<FrameKind>() || n.is<SectionKind>() ||
           n.is<RectangleKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

bool render_kind_is_frame_like(const Node& n) {
    return n.is<FrameKind>() || n.is<ComponentKind>() ||
           n.is<ComponentSetKind>() || n.is<InstanceKind>();
}

bool render_kind_is_open(const Node& n) {
    if (n.is<LineKind>()) return true;
    if (const auto* v = n.as<VectorKind>()) return v->network.regions.empty();
    return false;
}

}  // namespace zelto
