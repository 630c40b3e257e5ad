// The numbers of a layer's geometry that an edit computes (its place, size, stroke, corners, layout and a
// vector's points), read straight from the record: writing each written layer out whole to find them cost a
// large text or network its whole length on every key or point move.
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "layer_finite.hpp"
#include "post_edit_ids.hpp"
#include "zelto/document/document.hpp"

namespace zelto {
namespace {

bool finite_all(std::span<const double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

bool finite_opt(const std::optional<double>& v) { return !v || std::isfinite(*v); }

// The field of the network (as a file names it) holding a number that is not finite.
std::optional<std::string_view> network_non_finite(const VectorNetwork& net) {
    for (const Vertex& v : net.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.radius)) return "vertices";
    for (const Segment& s : net.segments)
        if (!std::isfinite(s.ta.x) || !std::isfinite(s.ta.y) || !std::isfinite(s.tb.x) || !std::isfinite(s.tb.y))
            return "segments";
    return std::nullopt;
}

// A payload shared with the version before holds what it held then: only a new one is read.
template <class K>
const K* new_payload(const Node& n, const Node* was) {
    const K* now = n.as<K>();
    return now && (!was || now != was->as<K>()) ? now : nullptr;
}

std::optional<std::string_view> geometry_non_finite(const Node& n, const Node* was) {
    if (!finite_all(n.transform.m)) return "transform";
    if (!std::isfinite(n.width)) return "width";
    if (!std::isfinite(n.height)) return "height";
    if (!std::isfinite(n.opacity)) return "opacity";
    if (!std::isfinite(n.stroke().weight)) return "stroke";
    if (!finite_all(n.corners().radii) || !std::isfinite(n.corners().smoothing)) return "corners";
    if (const auto& l = n.layout()) {
        if (!std::isfinite(l->gap) || !std::isfinite(l->cross_gap) || !finite_all(l->padding)) return "layout";
    }
    const ChildLayout& c = n.child_layout();
    if (!finite_opt(c.min_w) || !finite_opt(c.max_w) || !finite_opt(c.min_h) || !finite_opt(c.max_h))
        return "child_layout";
    if (const EllipseKind* e = n.as<EllipseKind>())
        if (!std::isfinite(e->start) || !std::isfinite(e->sweep) || !std::isfinite(e->inner)) return "kind";
    if (const StarKind* s = n.as<StarKind>(); s && !std::isfinite(s->inner_ratio)) return "kind";
    if (const VectorKind* v = new_payload<VectorKind>(n, was)) return network_non_finite(v->network);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> engine_check_layers_finite(const Document& before, const Document& after,
                                                      const std::vector<NodeId>& ids) {
    // One walk down each map for all the layers: they are often few and spread over a large page.
    const auto now = post_edit_ids::records_of(after.nodes, ids);
    const auto then = post_edit_ids::records_of(before.nodes, ids);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const Node* n = now[i];
        if (!n) continue;
        const Node* was = then[i];
        const NodeId id = ids[i];
        const auto field = geometry_non_finite(*n, was);
        if (!field) continue;
        // A record that was already so (made outside any command) is not this edit's doing.
        if (was && geometry_non_finite(*was, nullptr) == field) continue;
        return fmt::format("the result is too large to keep (layer {} \"{}\": the field `{}` is not a finite number)",
                           id, n->name, *field);
    }
    return std::nullopt;
}

}  // namespace zelto
