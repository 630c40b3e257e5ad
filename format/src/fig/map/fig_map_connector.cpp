// Connectors as vector layers: their caps and, without a saved path, a straight line between the ends.
#include <cmath>

#include "zelto/format/fig/fig_map_parts.hpp"

namespace zelto {

namespace {

// Writes a connector's end caps and, if the node has no network or outline yet, draws it as one
// straight segment. fig_connector_endpoint finds each end, either from a stored position or from a
// point on the layer it is attached to, and fig_map_connector then makes the upper left corner of
// the two points the node's origin. Geometry has to be mapped onto the node before this runs,
// because the keys already present decide whether a line is needed.
std::optional<std::string> parent_id(const KiwiValue* parent_index) {
    if (!parent_index || !parent_index->is(KiwiValue::Kind::Object)) return std::nullopt;
    return fig_guid_id(parent_index->find("guid"));
}

double finite_or_zero(const KiwiValue* v, std::string_view axis) {
    const auto n = v && v->is(KiwiValue::Kind::Object) ? fig_number(v->find(axis)) : std::nullopt;
    return n.value_or(0.0);
}

// Both axes are required. The callers treat a failure differently: a free end can't be placed,
// while an attached end falls back to the middle of its layer.
std::optional<FigPoint> finite_point(const KiwiValue* v) {
    if (!v || !v->is(KiwiValue::Kind::Object)) return std::nullopt;
    const auto x = fig_number(v->find("x"));
    const auto y = fig_number(v->find("y"));
    if (!x || !y) return std::nullopt;
    return FigPoint{*x, *y};
}

}  // namespace

std::optional<FigPoint> fig_connector_endpoint(FigLayerStack stack, const FigMapContext& ctx,
                                               const std::optional<std::string>& connector_parent, std::string_view field) {
    const KiwiValue* end = fig_layer_field(stack, field);
    if (!end || !end->is(KiwiValue::Kind::Object)) return std::nullopt;
    const KiwiValue* attached_id = end->find("endpointNodeID");
    const auto attached = attached_id ? fig_guid_id(attached_id) : std::nullopt;
    // A missing or null id means the end is free, and its stored position is used as it is.
    if (!attached || *attached == kFigNullGuid) return finite_point(end->find("position"));
    const auto found = ctx.index().nodes.find(*attached);
    if (found == ctx.index().nodes.end()) return std::nullopt;
    const KiwiValue* layer = found->second;
    // The attached layer's transform leads into its own parent's space, so the point fits the
    // connector only when both have the same parent. Two layers without a readable parent compare
    // as equal.
    if (parent_id(layer->find("parentIndex")) != connector_parent) return std::nullopt;
    const KiwiValue* size = layer->find("size");
    const double w = finite_or_zero(size, "x");
    const double h = finite_or_zero(size, "y");
    // The relative position is a fraction of the layer's size, and 0.5, 0.5 is the centre.
    const FigPoint at = finite_point(end->find("relativePosition")).value_or(FigPoint{0.5, 0.5});
    const FigAffine t = fig_read_transform(layer->find("transform")).value_or(FigAffine{});
    const double px = w * at.x;
    const double py = h * at.y;
    // With a 200 by 100 layer, relative position 1, 0.5 and a plain shift by 10, 20, px is 200 and
    // py is 50, which puts the end at 210, 70.
    const FigPoint p{t.a * px + t.c * py + t.e, t.b * px + t.d * py + t.f};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return p;
}

void fig_map_connector(FigMapContext& ctx, FigOut node, FigLayerStack stack, const FigAffine& parent) {
    if (const auto cap = fig_layer_text(stack, "connectorStartCap")) node.replace("strokeCapStart", fig_map_cap(*cap));
    if (const auto cap = fig_layer_text(stack, "connectorEndCap")) node.replace("strokeCapEnd", fig_map_cap(*cap));
    // Checked before the early return below, so a connector with a saved path also reports its
    // lost label.
    if (fig_nearest_characters(stack)) fig_warn(ctx, "connector labels were skipped");
    if (node.contains("vectorNetwork") || node.contains("fillGeometry") || node.contains("strokeGeometry")) return;
    const auto own_parent = parent_id(fig_layer_field(stack, "parentIndex"));
    const auto start = fig_connector_endpoint(stack, ctx, own_parent, "connectorStart");
    const auto end = fig_connector_endpoint(stack, ctx, own_parent, "connectorEnd");
    // One end alone isn't enough for a line. The caps written above stay on the node.
    if (!start || !end) {
        fig_warn(ctx, "connectors whose ends can't be placed are empty");
        return;
    }
    if (const auto style = fig_layer_text(stack, "connectorLineStyle"); style && *style != "STRAIGHT") {
        fig_warn(ctx, "elbowed and curved connectors without a saved path import as straight lines");
    }
    // Ends at 30, 10 and 10, 50 give the corner 10, 10, a size of 20 by 40, and vertices at 20, 0
    // and 0, 40.
    const double min_x = std::min(start->x, end->x);
    const double min_y = std::min(start->y, end->y);
    // Only the translation changes: the corner is carried through the parent matrix, while its
    // rotation and scale are kept.
    FigAffine moved = parent;
    moved.e = parent.a * min_x + parent.c * min_y + parent.e;
    moved.f = parent.b * min_x + parent.d * min_y + parent.f;
    node.replace("relativeTransform", fig_transform_json(ctx.tree, moved));
    FlatJson& t = ctx.tree;
    // C++ leaves the order of argument evaluation open, so x is made in its own statement to keep
    // the order of nodes in the tree fixed. The first vertex below is built apart for the same
    // reason.
    auto point = [&](double x, double y) {
        const FlatRef px = fig_json_number(t, x);
        return fig_object(t, "x", px, "y", fig_json_number(t, y));
    };
    node.replace("size", point(std::abs(start->x - end->x), std::abs(start->y - end->y)));
    const FlatRef from = point(start->x - min_x, start->y - min_y);
    const FlatRef vertices = fig_array(t, from, point(end->x - min_x, end->y - min_y));
    node.put("vectorNetwork", fig_object(t, "vertices", vertices, "segments", fig_array(t, fig_object(t, "a", 0, "b", 1))));
}

}  // namespace zelto
