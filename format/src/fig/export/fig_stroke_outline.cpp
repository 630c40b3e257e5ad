// A stroke wider on one side of its path has no form in the exchange file: such a layer is written
// as a vector filled with the stroke's outline, and the stroke is kept as JSON so that our own import
// can put it back.
#include <cmath>
#include <utility>

#include "zelto/codec/json_write.hpp"
#include "zelto/codec/original_codec.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/format/fig/fig_node_writers.hpp"

namespace zelto {

namespace {

constexpr double kBiasThreshold = 1e-6;

bool outlined_kind(const Node& n) {
    return n.is<RectangleKind>() || n.is<EllipseKind>() || n.is<PolygonKind>() || n.is<StarKind>() ||
           n.is<LineKind>() || n.is<VectorKind>();
}

bool any_visible(const std::vector<Paint>& paints) {
    for (const Paint& p : paints)
        if (p.visible) return true;
    return false;
}

bool one_sided(const StrokeProps& s) {
    if (s.brush || !s.width_profile || s.width_profile->points.empty()) return false;
    for (const WidthPoint& p : s.width_profile->points)
        if (std::abs(p.bias) > kBiasThreshold) return true;
    return false;
}

// The keys of the fill colours and of everything about the stroke; "fills" alone is the first
// fill's colour to the binding readers, so it goes with them.
bool paint_binding(const std::string& key) {
    return key == "fill" || key == "fills" || key.starts_with("fills/") || key.starts_with("stroke");
}

}  // namespace

std::optional<FigOutlinedStroke> fig_outline_sided_stroke(const Node& node, const FigOutlineLimits& limits) {
    const StrokeProps& stroke = node.stroke();
    // The cheap tests first: geometry is made only for layers that pass them.
    if (!outlined_kind(node) || !one_sided(stroke)) return std::nullopt;
    if (!(stroke.weight > 0) || !std::isfinite(stroke.weight)) return std::nullopt;
    if (!any_visible(node.strokes()) || any_visible(node.fills())) return std::nullopt;
    auto geometry = doc_node_geometry(node);
    if (!geometry) return std::nullopt;

    const auto* vector = node.as<VectorKind>();
    const bool honour = node.is<LineKind>() ? false : vector ? !vector->network.regions.empty() : true;
    BezPath outline;
    if (vector) {
        const StrokeNetwork net = doc_network_stroke_network(vector->network);
        outline = path_node_stroke_outline(*geometry, stroke, honour, &net);
    } else {
        outline = path_node_stroke_outline(*geometry, stroke, honour, nullptr);
    }
    const std::size_t elements = outline.elements().size();
    if (elements == 0 || elements > limits.elements) return std::nullopt;

    std::string kept = json_write(json_ser_original_e(Original{node.kind, node.fills(), node.strokes(), stroke}));
    if (kept.size() > limits.text_bytes) return std::nullopt;

    VectorNetwork net = doc_network_from_path(outline);
    for (Region& r : net.regions) r.winding = WindingRule::nonZero;
    FigOutlinedStroke out{node, std::move(kept)};
    Node& n = out.node;
    n.kind = KindBox<VectorKind>(VectorKind{std::move(net)});
    n.set_fills(node.strokes());
    n.set_strokes({});
    n.set_stroke(StrokeProps{});
    StyleRefs styles = node.styles();
    styles.fill = std::move(styles.stroke);
    styles.stroke.reset();
    n.set_styles(std::move(styles));
    if (!node.bound().empty()) {
        TextMap bound = node.bound();
        std::erase_if(bound, [](const auto& entry) { return paint_binding(entry.first); });
        n.set_bound(std::move(bound));
    }
    return out;
}

}  // namespace zelto
