// Simplify and offset: a layer's geometry rebuilt in place, the layer itself kept.
#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "vector_ops.hpp"
#include "zelto/base/json.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/simplify.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/stroke_expand.hpp"
#include "zelto/curves/stroke_outside.hpp"
#include "zelto/curves/stroke_outline.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/vector/vector_layers.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

// Offsetting rebuilds a layer as one vector. Layers whose meaning lies in their children or their
// component ties, and open paths that have no area, are left alone.
bool offset_applies(const Node& n) {
    if (!n.children.empty()) return false;
    if (n.is<ComponentKind>() || n.is<ComponentSetKind>() || n.is<InstanceKind>()) return false;
    if (const auto* v = n.as<VectorKind>()) return !v->network.regions.empty();
    return true;
}

// The band's round joins are drawn in chords within a tolerance. At the stroke's fixed tolerance
// their number grew with the square root of the distance (an offset of 10,000 gave a rectangle
// about a thousand points a corner, and every later step paid for each); a tolerance that grows
// with the distance keeps the chords per turn fixed, and at that distance it is still well under
// what the shape shows.
constexpr double kOffsetRelativeTolerance = 2.5e-5;

double band_tolerance(double offset) { return std::max(kStrokeTolerance, std::abs(offset) * kOffsetRelativeTolerance); }

StrokeParams band_style(double offset) {
    StrokeParams s;
    s.width = 2 * std::abs(offset);
    s.join = LineJoin::Round;
    s.start_cap = LineCap::Butt;
    s.end_cap = LineCap::Butt;
    s.miter_limit = 4;
    s.tolerance = band_tolerance(offset);
    return s;
}

// The layer's region grown (or shrunk) by half the band's width. Growing, the region is first made
// of contours that don't cross, so that only the band's outer side is needed: its inner side, on a
// curve tighter than the distance, crosses itself at every chord, and merging those crossings cost
// seconds at large distances while adding nothing outside the region.
std::optional<BezPath> offset_region(const BezPath& source, const StrokeParams& band, bool grow) {
    const bool valid = geom_path_is_valid(source);
    if (!grow) {
        // Every point of the region is within half its box's smaller side of the outline (straight up or
        // down, left or right, it leaves the box), so shrinking by that much (the band is twice the
        // distance wide) leaves nothing, and the band's inner side, which would cross itself at every
        // chord of a curve tighter than the distance, is not drawn.
        const std::optional<Rect> box = valid ? path_bbox(source) : std::nullopt;
        if (box && band.width >= std::min(box->x1 - box->x0, box->y1 - box->y0)) return BezPath();
        const BezPath paths[] = {source, valid ? stroke_expand(source, band) : BezPath()};
        return path_boolean_fold(paths, PathOp::Difference);
    }
    auto region = path_boolean_op(source, BezPath(), PathOp::Union);
    if (!region) return std::nullopt;
    return path_boolean_op(*region, valid ? stroke_expand_outside(*region, band) : BezPath(), PathOp::Union);
}

}  // namespace

CmdResult cmd_vector_simplify(const CmdCtx& ctx, const Json& args) {
    double tolerance = 0.5;
    if (auto v = cmd_arg_number_opt(args, "tolerance")) tolerance = std::max(*v, 0.01);
    auto targets = ctx.target_ids("vector.simplify", args);
    if (!targets) return std::unexpected(targets.error());
    for (NodeId id : *targets) {
        DocTab* tab = ctx.tab;
        if (!tab) return std::unexpected(CmdError::no_document());
        Document& doc = doc_mut(*tab);
        const Node* n = doc_node(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        const auto* v = n->as<VectorKind>();
        if (!v) continue;
        BezPath source = doc_network_fill_path(v->network);
        if (source.empty()) source = doc_network_stroke_path(v->network);
        const BezPath simple = simplify_path(source, SimplifyOptions{tolerance, 0.001});
        VectorNetwork net = doc_network_from_path(simple);
        if (v->network.regions.empty()) net.regions.clear();
        auto m = doc_node_mut(doc, id);
        if (!m) return std::unexpected(cmd_error_from_doc(m.error()));
        (*m)->as_mut<VectorKind>()->network = std::move(net);
    }
    return cmd_ok();
}

CmdResult cmd_vector_offset(const CmdCtx& ctx, const Json& args) {
    auto offset = cmd_arg_number("vector.offset", args, "offset");
    if (!offset) return std::unexpected(offset.error());
    auto targets = ctx.target_ids("vector.offset", args);
    if (!targets) return std::unexpected(targets.error());
    const StrokeParams band = band_style(*offset);
    std::size_t offset_layers = 0;
    for (NodeId id : *targets) {
        DocTab* tab = ctx.tab;
        if (!tab) return std::unexpected(CmdError::no_document());
        Document& doc = doc_mut(*tab);
        const Node* found = doc_node(doc, id);
        if (!found) return std::unexpected(CmdError::no_such_node(id));
        const Node src = *found;
        if (!offset_applies(src)) continue;
        auto geometry = render_node_path(doc, src, 0);
        if (!geometry) continue;
        ++offset_layers;
        // Coordinates past what the outline takes give none, and the booleans below refuse.
        auto result = offset_region(geometry->path, band, *offset >= 0);
        // The boolean's limits (coordinates past 1e9, more pieces than it takes) refuse, never pass.
        if (!result)
            return std::unexpected(cmd_error_owned(
                "vector.offset",
                fmt::format("layer {} \"{}\" can't be offset: the outline would be too large or too complex", id, src.name)));
        // The band's outline follows each piece of the source with several: refitted as closely as
        // the band was drawn, the outline has about as many pieces as its shape needs, and offsetting
        // again does not double them.
        const BezPath outline = simplify_path(*result, SimplifyOptions{band.tolerance, 0.01});
        const FittedPath fit = cmd_vector_from_path(outline.empty() ? *result : outline, WindingRule::evenOdd);
        auto m = doc_node_mut(doc, id);
        if (!m) return std::unexpected(cmd_error_from_doc(m.error()));
        (*m)->kind = VectorKind{fit.network};
        (*m)->width = fit.w;
        (*m)->height = fit.h;
        (*m)->transform = cmd_fitted_transform(src.transform, fit);
    }
    // Every target left alone: a success would say something was offset.
    if (offset_layers == 0)
        return std::unexpected(CmdError::invalid_params(
            "vector.offset", "`ids`: none of these layers can be offset (open paths, layers with children and "
                             "components are left alone)"));
    return cmd_ok();
}

}  // namespace zelto
