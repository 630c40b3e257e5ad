// Outline stroke: each target's stroke becomes a filled vector layer. A filled closed shape keeps its
// fill and is grouped with its outline; any other target is replaced by it.
#include <algorithm>

#include "shared/edit_targets.hpp"
#include "vector_ops.hpp"
#include "zelto/base/json.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/sweep.hpp"
#include "zelto/document/geometry.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "core/cmd_error_doc.hpp"
#include "areas/vector/vector_layers.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/stroke_cache.hpp"
#include "core/run_row.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {
namespace {

constexpr std::string_view kOutlineCmd = "vector.outlineStroke";

struct StrokeSource {
    BezPath path;
    bool honour = true;
};

// The path whose stroke is outlined and whether its alignment counts; none for layers without one.
std::optional<StrokeSource> stroke_source(const Document& doc, const Node& n) {
    if (n.is<LineKind>()) {
        auto p = doc_node_path(n);
        if (!p) return std::nullopt;
        return StrokeSource{std::move(*p), false};
    }
    if (const auto* v = n.as<VectorKind>())
        return StrokeSource{doc_network_stroke_path(v->network), !v->network.regions.empty()};
    if (n.is<TextData>() || n.is<BooleanOpKind>()) {
        auto g = render_node_path(doc, n, 0);
        if (!g) return std::nullopt;
        return StrokeSource{std::move(g->path), true};
    }
    auto p = doc_node_path(n);
    if (!p) return std::nullopt;
    return StrokeSource{std::move(*p), true};
}

// The outline as contours that do not cross, each point inside at most once; none when it has
// invalid coordinates.
std::optional<BezPath> cleaned_outline(const BezPath& raw, SweepFillRule rule) {
    if (raw.empty()) return BezPath{};
    if (!geom_path_is_valid(raw)) return std::nullopt;
    auto contours = sweep_boolean(path_close_open_subpaths(raw), BezPath{}, rule, PathOp::Union);
    if (!contours) return std::nullopt;
    BezPath out;
    for (const SweepContour& c : *contours) out.append(c.path);
    return out;
}

bool any_visible(const std::vector<Paint>& paints) {
    return std::any_of(paints.begin(), paints.end(), [](const Paint& p) { return p.visible; });
}

}  // namespace

CmdResult cmd_vector_outline_stroke(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids(kOutlineCmd, args);
    if (!targets) return std::unexpected(targets.error());

    std::vector<NodeId> made;
    for (NodeId id : *targets) {
        Document& doc = ctx.doc();
        const Node* found = doc_node(doc, id);
        // Gone with an earlier target's subtree: its stroke went with it.
        if (!found) continue;
        const Node src = *found;
        if (!any_visible(src.strokes()) || !(src.stroke().weight > 0)) continue;
        auto source = stroke_source(doc, src);
        if (!source) continue;

        const SharedPath raw = render_stroke_outline_cached(src, source->path, source->honour);
        // The clean-up reads the outline under the rule it is filled with: a ring (inside or outside
        // stroke) read nonzero would fill its hole.
        const bool even_odd = render_stroke_outline_even_odd(src, source->honour);
        auto clean = cleaned_outline(*raw, even_odd ? SweepFillRule::EvenOdd : SweepFillRule::NonZero);
        const FittedPath fit = cmd_vector_from_path(clean ? *clean : *raw, WindingRule::evenOdd);

        auto new_id = doc_alloc_node_id(doc);
        if (!new_id) return std::unexpected(cmd_error_from_doc(new_id.error()));
        Node out = doc_node_new_owned(*new_id, VectorKind{fit.network}, src.name, fit.w, fit.h);
        out.transform = cmd_fitted_transform(src.transform, fit);
        out.set_fills(src.strokes());
        out.set_strokes({});
        StyleRefs styles;
        styles.fill = src.styles().stroke;
        out.set_styles(styles);

        if (any_visible(src.fills()) && source->honour && src.parent) {
            const auto at = doc_parent_index(doc, id);
            auto inserted = doc_insert_node(doc, std::move(out), *src.parent, at ? ChildIndex(*at + 1) : std::nullopt);
            if (!inserted) return std::unexpected(cmd_error_from_doc(inserted.error()));
            auto kept = doc_node_mut(doc, id);
            if (!kept) return std::unexpected(cmd_error_from_doc(kept.error()));
            (*kept)->set_strokes({});
            // The stroke style would paint the strokes back in when styles are brought up to date.
            (*kept)->styles_mut().stroke.reset();
            Json wrap = Json::object();
            wrap["ids"] = Json::array();
            wrap["ids"].push_back(Json(static_cast<std::uint64_t>(id)));
            wrap["ids"].push_back(Json(static_cast<std::uint64_t>(*inserted)));
            wrap["name"] = src.name;
            auto group = engine_run_row(ctx, "object.group", wrap);
            if (!group) return std::unexpected(group.error());
            if (const Json* g = group->is_object() ? &(*group)["id"] : nullptr; g && g->is_number_unsigned())
                made.push_back(g->get<NodeId>());
            continue;
        }
        out.opacity = src.opacity;
        out.blend = src.blend;
        out.set_effects(src.effects());
        out.styles_mut().effect = src.styles().effect;
        out.set_child_layout(src.child_layout());
        out.constraints = src.constraints;
        out.visible = src.visible;
        out.locked = src.locked;
        if (!src.parent) continue;
        const NodeId anchor[] = {id};
        auto replaced = cmd_replace_layer(doc, std::move(out), id, anchor);
        if (!replaced) return std::unexpected(replaced.error());
        made.push_back(*replaced);
    }
    return select_made_layers(*ctx.tab, made);
}

}  // namespace zelto
