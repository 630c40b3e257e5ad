/*
 * Computes the regions into which the overlapping fills and strokes of a set of layers divide the
 * page. The ids are first narrowed to layers that can take part, their fills and stroke outlines
 * become page-space shapes, and the faces of the overlap become regions sorted by position. The
 * result is cached in the tool state, so that hovering, dragging and the commands share one list
 * and one numbering. A region's index is its place in that sorted list, and so it holds only for
 * the same document and ids.
 */
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_parts.hpp"
#include "zelto/engine/tools/builder_regions.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <unordered_set>

#include "zelto/base/json.hpp"
#include "zelto/curves/flatten.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/curves/svg_path.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_faces.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/args_ids.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "areas/tools/shape_builder/builder_hit.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/render/geometry.hpp"
#include "zelto/render/stroke_cache.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tools/tool_wiring.hpp"

namespace zelto {
namespace {

constexpr std::size_t kGroupDepthLimit = 64;

bool kind_takes_part(const Node& n) {
    return n.is<RectangleKind>() || n.is<EllipseKind>() || n.is<PolygonKind>() || n.is<StarKind>() ||
           n.is<LineKind>() || n.is<VectorKind>() || n.is<BooleanOpKind>() || n.is<TextData>();
}

// Collecting goes down through groups alone, so this catches ids given directly from inside a
// boolean or an instance.
bool under_boolean_or_instance(const Document& doc, const Node& n) {
    std::optional<NodeId> at = n.parent;
    // The step limit ends the walk even if the parent links were to form a loop.
    for (std::size_t steps = 0; at && steps < kWalkUpLimit; ++steps) {
        const Node* p = doc_node(doc, *at);
        if (!p) return false;
        if (p->is<BooleanOpKind>() || p->is<InstanceKind>()) return true;
        at = p->parent;
    }
    return false;
}

struct GatheredPart {
    RegionPart part;
    OverlapShape shape;
};

std::optional<OverlapShape> page_shape(const Document& doc, const Node& node, BezPath path, bool even_odd) {
    // Brings shapes from different parents into one space, where they can be overlapped; the
    // validity check then sees page coordinates.
    path.apply_affine(doc_node_world_transform(doc, node.id));
    if (path.elements().empty() || !geom_path_is_valid(path)) return std::nullopt;
    return OverlapShape{std::move(path), even_odd};
}

// A line and a network without regions enclose no area, so they take part through their strokes
// alone.
std::optional<OverlapShape> fill_shape(const Document& doc, const Node& node) {
    if (node.is<LineKind>()) return std::nullopt;
    if (const auto* v = node.as<VectorKind>(); v && v->network.regions.empty()) return std::nullopt;
    auto g = render_node_path(doc, node, 0);
    if (!g) return std::nullopt;
    return page_shape(doc, node, std::move(g->path), g->even_odd);
}

std::optional<OverlapShape> stroke_shape(const Document& doc, const Node& node) {
    auto outline = render_node_stroke_outline(doc, node);
    if (!outline || !outline->first) return std::nullopt;
    // The path parameter is taken by value, so the transform works on a copy and leaves the
    // outline behind the pointer as it was.
    return page_shape(doc, node, *outline->first, outline->second);
}

// Under the total order of doubles, so NaN bounds sort deterministically.
bool region_before(const BuilderRegion& a, const BuilderRegion& b) {
    // Top to bottom, then left to right: regions starting at (50, 0), (0, 10) and (20, 0) come out
    // as (20, 0), (50, 0), (0, 10).
    if (auto c = std::strong_order(a.bounds.y0, b.bounds.y0); c != 0) return c < 0;
    return std::strong_order(a.bounds.x0, b.bounds.x0) < 0;
}

// JSON has no way to write NaN or infinity, so those become null.
Json number_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(); }

}  // namespace

// Groups are replaced by their children, down to the depth limit. Another kind that can't take
// part, such as an instance, is dropped without looking inside.
void tool_builder_collect(const Document& doc, NodeId id, std::size_t depth, std::vector<NodeId>& out) {
    const Node* n = doc_node(doc, id);
    if (!n) return;
    if (n->is<GroupKind>()) {
        if (depth < kGroupDepthLimit)
            for (NodeId child : n->children) tool_builder_collect(doc, child, depth + 1, out);
        return;
    }
    if (kind_takes_part(*n) && n->visible && !n->locked && !under_boolean_or_instance(doc, *n)) out.push_back(id);
}

std::vector<NodeId> tool_builder_sources(const Document& doc, const std::vector<NodeId>& ids) {
    std::vector<NodeId> present;
    for (NodeId id : ids)
        if (doc_node(doc, id)) present.push_back(id);
    if (present.empty()) return {};
    // A set: callers may pass every layer of a page.
    const std::unordered_set<NodeId> given(present.begin(), present.end());
    std::vector<NodeId> collected;
    for (NodeId id : present) {
        const auto ancestors = doc_ancestor_ids(doc, id);
        // An id below another given id is skipped, as the outer one stands for everything under
        // it.
        const bool inner =
            std::any_of(ancestors.begin(), ancestors.end(), [&](NodeId a) { return given.contains(a); });
        if (!inner) tool_builder_collect(doc, id, 0, collected);
    }
    std::vector<NodeId> ordered = cmd_ids_in_tree_order(doc, collected);
    // Removes neighbours only, so it relies on the tree order putting equal ids side by side.
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    // Past the limit the layers at the end of the tree order are left out.
    if (ordered.size() > kBuilderMaxShapes) ordered.resize(kBuilderMaxShapes);
    return ordered;
}

std::optional<BuilderRegion> tool_builder_region_from_face(const OverlapRegion& face,
                                                           std::span<const RegionPart> parts) {
    // Drops slivers such as a strip of 10 by 0.000001, and the negated test drops a NaN area with
    // them. The sign only tells the direction of the path.
    if (!(std::abs(path_signed_area(face.path)) > 1e-4)) return std::nullopt;
    BuilderRegion r;
    r.outline = face.path;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    r.bounds = path_bbox(face.path).value_or(Rect{nan, nan, nan, nan});
    // Walks backwards because parts were gathered from the bottom up. With A's fill, A's stroke
    // and B's fill as parts 0, 1 and 2, a face covered by all three lists B's fill, A's stroke,
    // A's fill, and its sources are B, then A.
    for (std::size_t k = face.covering.size(); k-- > 0;) {
        const std::size_t index = face.covering[k];
        if (index >= parts.size()) continue;
        r.parts.push_back(parts[index]);
        if (std::find(r.sources.begin(), r.sources.end(), parts[index].id) == r.sources.end())
            r.sources.push_back(parts[index].id);
    }
    // The flattening error grows with the region: a longer side of 1000 gives 0.2, 20 gives 0.004
    // and is raised to 0.01, 5000 gives 1 and is cut to 0.5.
    double tolerance = std::max(r.bounds.width(), r.bounds.height()) * 0.0002;
    tolerance = std::isfinite(tolerance) ? std::clamp(tolerance, 0.01, 0.5) : 0.5;
    const BezPath flat = flatten_path(face.path, tolerance);
    for (const PathEl& el : flat.elements()) polyline_collect(r.polylines, el);
    // Fewer than three points enclose nothing.
    std::erase_if(r.polylines, [](const std::vector<Point>& p) { return p.size() < 3; });
    r.label = doc_path_interior_point(face.path);
    return r;
}

// Called on each pointer event, hence the cache. An empty set of sources is a valid result with no
// regions, not an error.
std::expected<std::shared_ptr<const BuilderRegions>, CmdError> tool_builder_regions(Engine& e, const DocTab* tab,
                                                                                   const std::vector<NodeId>& ids) {
    if (!tab) return std::unexpected(CmdError::no_document());
    // A hit needs the same tab, an equal document pointer and the same ids in the same order; the
    // same ids in another order are computed again.
    if (const auto& cache = engine_tools(e).region_cache;
        cache && cache->tab_key == tab->id && cache->document == tab->document && cache->requested == ids)
        return cache;

    const Document& doc = *tab->document;
    auto out = std::make_shared<BuilderRegions>();
    out->requested = ids;
    std::vector<OverlapShape> shapes;
    for (NodeId id : tool_builder_sources(doc, ids)) {
        const Node* n = doc_node(doc, id);
        if (!n) continue;
        bool kept = false;
        // Fill first, so that a layer's stroke counts as lying above its own fill.
        for (bool stroke : {false, true}) {
            // At the limit a layer can end up with its fill in the list and its stroke left out.
            if (out->parts.size() >= kBuilderMaxParts) break;
            auto shape = stroke ? stroke_shape(doc, *n) : fill_shape(doc, *n);
            if (!shape) continue;
            // Both lists grow together: a face names its covering shapes by index, and that index
            // is then used to look up the part.
            out->parts.push_back({id, stroke});
            shapes.push_back(std::move(*shape));
            kept = true;
        }
        if (kept) out->sources.push_back(id);
    }
    if (!shapes.empty()) {
        auto faces = path_overlap_regions(shapes);
        // Returns before the cache is written, so a failed attempt leaves the previous entry in
        // place.
        if (!faces) return std::unexpected(CmdError::message("shape builder: path contains invalid coordinates"));
        for (const OverlapRegion& face : *faces)
            if (auto region = tool_builder_region_from_face(face, out->parts)) out->regions.push_back(std::move(*region));
        // Sorted before anything is handed out, since callers pick by index. Being stable, it
        // keeps faces with the same corner in the order they were found.
        std::stable_sort(out->regions.begin(), out->regions.end(), region_before);
    }
    out->document = tab->document;
    out->tab_key = tab->id;
    std::shared_ptr<const BuilderRegions> shared = std::move(out);
    // Replaces the single cached entry; callers still holding the old one keep it through their
    // shared pointer.
    engine_tools(e).region_cache = shared;
    return shared;
}

// Where outlines overlap, the region with the lower index wins.
std::optional<std::size_t> tool_builder_region_at(const BuilderRegions& regions, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    for (std::size_t i = 0; i < regions.regions.size(); ++i)
        if (shape_builder_region_holds(regions.regions[i].outline, regions.regions[i].bounds, x, y)) return i;
    return std::nullopt;
}

Json tool_builder_region_json(const BuilderRegion& region, std::size_t index) {
    Json out = Json::object();
    out["index"] = Json(static_cast<std::uint64_t>(index));
    out["path"] = path_to_svg(region.outline, true);
    out["sources"] = node_ids_json(region.sources);
    Json parts = Json::array();
    for (const RegionPart& p : region.parts) {
        Json part = Json::object();
        part["id"] = Json(static_cast<std::uint64_t>(p.id));
        part["stroke"] = p.stroke;
        parts.push_back(std::move(part));
    }
    out["parts"] = std::move(parts);
    const Rect& b = region.bounds;
    // Written as position and size: a box from (30, 10) to (50, 40) becomes [30, 10, 20, 30].
    out["bounds"] = Json::array({number_or_null(b.x0), number_or_null(b.y0), number_or_null(b.x1 - b.x0),
                                 number_or_null(b.y1 - b.y0)});
    // Null if no interior point was found.
    out["point"] = region.label ? Json::array({number_or_null(region.label->x), number_or_null(region.label->y)})
                                : Json();
    return out;
}

// Lists the regions by the same numbering that merge and remove accept, provided they are given
// the same ids on an unchanged document.
CmdResult cmd_shape_builder_regions(const CmdCtx& ctx, const Json& args) {
    const std::vector<NodeId> ids = cmd_arg_target_ids(ctx.tab, args);
    auto regions = tool_builder_regions(ctx.engine, ctx.tab, ids);
    if (!regions) return std::unexpected(regions.error());
    Json list = Json::array();
    for (std::size_t i = 0; i < (*regions)->regions.size(); ++i)
        list.push_back(tool_builder_region_json((*regions)->regions[i], i));
    Json out = Json::object();
    out["sources"] = node_ids_json((*regions)->sources);
    out["regions"] = std::move(list);
    return out;
}

}  // namespace zelto
