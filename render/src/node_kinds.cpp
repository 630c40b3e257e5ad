#include "zelto/render/node_kinds.hpp"

namespace zelto {

bool render_kind_is_rect_like(const Node& n) {
    return std::holds_alternative<FrameKind>(n.kind) || std::holds_alternative<SectionKind>(n.kind) ||
           std::holds_alternative<RectangleKind>(n.kind) || std::holds_alternative<ComponentKind>(n.kind) ||
           std::holds_alternative<ComponentSetKind>(n.kind) || std::holds_alternative<InstanceKind>(n.kind);
}

bool render_kind_is_frame_like(const Node& n) {
    return std::holds_alternative<FrameKind>(n.kind) || std::holds_alternative<ComponentKind>(n.kind) ||
           std::holds_alternative<ComponentSetKind>(n.kind) || std::holds_alternative<InstanceKind>(n.kind);
}

bool render_kind_is_open(const Node& n) {
    if (std::holds_alternative<LineKind>(n.kind)) return true;
    if (const auto* v = std::get_if<VectorKind>(&n.kind)) return v->network.regions.empty();
    return false;
}

}  // namespace zelto
