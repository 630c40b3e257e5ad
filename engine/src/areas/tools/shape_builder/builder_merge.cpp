/*
 * Carries out merge and remove on the regions computed for a set of layers. Both commands run
 * through one body: it picks regions, notes which fills and strokes cover them, places the merged
 * shape if asked, then goes through the touched layers and gives each what is left of it. The
 * remainders come from the region snapshot taken before the first edit, so changing one layer does
 * not disturb the sums for the next. The new selection and the JSON answer are put together last,
 * from the lists of changed, removed and outlined layers.
 */
#include "areas/tools/shape_builder/builder_merge.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "zelto/base/json.hpp"
#include "zelto/curves/boolean.hpp"
#include "zelto/curves/path_metrics.hpp"
#include "zelto/curves/polyline.hpp"
#include "zelto/document/network_paths.hpp"
#include "zelto/document/tree_edit.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/vector_network_ops.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/args_ids.hpp"
#include "core/cmd_error_doc.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/engine_ops.hpp"
#include "zelto/engine/tools/tool_state.hpp"
#include "zelto/engine/tools/builder_regions.hpp"
#include "zelto/engine/tools/tool_on_tab.hpp"
#include "zelto/engine/tab_selection.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/routines/network_box.hpp"

namespace zelto {
namespace {

constexpr std::size_t kPointsLooked = 10000;
constexpr std::string_view kNothingPicked =
    "no region picked: pass `regions` (indexes from shapeBuilder.regions) or `points` inside regions";

bool contains(const auto& list, const auto& value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Guards the inverse transforms below. A scale of 1e-7 on both axes gives a determinant of about
// 1e-14 and counts as nothing, and so does a determinant that is NaN or infinite.
bool scaled_to_nothing(const Affine& m) {
    const double det = m.determinant();
    return !std::isfinite(det) || std::abs(det) <= 1e-12;
}

// The picked region indexes: `regions` first as given, then `points`, never one twice.
std::vector<std::size_t> pick_regions(const BuilderRegions& regions, const Json& args) {
    // Order matters to the caller: the first index picked decides which layer the merged shape
    // takes its style from.
    std::vector<std::size_t> picked;
    if (!args.is_object()) return picked;
    const std::size_t count = regions.regions.size();
    if (auto it = args.find("regions"); it != args.end() && it->is_array())
        for (const Json& el : *it) {
            const auto v = cmd_json_number(el);
            // The negated comparisons also turn away NaN, and the range is checked before the
            // cast, which would be undefined for a value that does not fit. 2.0 is taken as index
            // 2, while 2.5 and -1 are skipped.
            if (!v || !(*v >= 0) || !(*v < 1e9) || std::trunc(*v) != *v) continue;
            const auto index = static_cast<std::size_t>(*v);
            // An index past the end is skipped, not reported; the command fails only if nothing at
            // all was picked.
            if (index < count && !contains(picked, index)) picked.push_back(index);
        }
    if (auto it = args.find("points"); it != args.end() && it->is_array()) {
        std::size_t looked = 0;
        for (const Json& el : *it) {
            // Malformed entries count towards the limit too, so the loop is bounded whatever the
            // array holds.
            if (looked++ >= kPointsLooked) break;
            if (!el.is_array() || el.size() < 2) continue;
            const auto x = cmd_json_number(el[0]), y = cmd_json_number(el[1]);
            if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y)) continue;
            if (auto index = tool_builder_region_at(regions, *x, *y); index && !contains(picked, *index))
                picked.push_back(*index);
        }
    }
    return picked;
}

// The outlines go in together as the first operand and the second stays empty, so the union is
// taken among the subpaths of `joined` itself.
std::expected<BezPath, CmdError> union_of(const BezPath& joined) {
    auto united = path_boolean_op(joined, BezPath{}, PathOp::Union);
    if (!united) return std::unexpected(CmdError::message("path contains invalid coordinates"));
    return std::move(*united);
}

// Turns the layer into a vector of `area` (page space), in place.
CmdStatus reshape(Document& doc, NodeId id, const BezPath& area) {
    // The layer keeps its own transform, so the page path has to go through the inverse of the
    // layer's full world transform, not just its parent's.
    const Affine world = doc_node_world_transform(doc, id);
    if (scaled_to_nothing(world)) return std::unexpected(CmdError::message("can't reshape a layer scaled to nothing"));
    const auto inverse = world.inverse();
    auto net = inverse ? tool_builder_network_from_path(area, *inverse) : std::nullopt;
    if (!net) return std::unexpected(CmdError::message("invalid geometry"));
    const Node* n = doc_node(doc, id);
    if (!n) return std::unexpected(CmdError::no_such_node(id));
    // The children of a boolean layer are removed from the document one by one, since clearing the
    // list further down would only drop their ids. The list is copied first because each removal
    // may change it.
    if (n->is<BooleanOpKind>()) {
        const std::vector<NodeId> children = n->children;
        for (NodeId child : children)
            if (auto r = doc_remove_node(doc, child); !r) return std::unexpected(cmd_error_from_doc(r.error()));
    }
    // Fetched again for writing after the removals; the read pointer from above is not used past
    // them.
    auto node = doc_node_mut(doc, id);
    if (!node) return std::unexpected(cmd_error_from_doc(node.error()));
    Node& m = **node;
    m.kind = VectorKind{std::move(*net)};
    m.children.clear();
    // `area` is already the finished outline, so corner settings left over from the old kind must
    // not act on it.
    m.set_corners(Corners{});
    // Has to come last, as it measures the network that was just stored.
    return vec_fit_box_to_network(doc, id);
}

}  // namespace

std::optional<VectorNetwork> tool_builder_network_from_path(const BezPath& path, const Affine& m) {
    BezPath mapped = path;
    mapped.apply_affine(m);
    // Checked after the mapping, because a path that is fine on the page can grow too large in a
    // tiny layer: x = 20000 under a scale of 0.00001 maps to 2e9 and is refused.
    if (!geom_path_is_valid(mapped)) return std::nullopt;
    VectorNetwork net = doc_network_from_path(mapped);
    // Even-odd keeps the hole of a ring-shaped region whichever way its inner contour runs: a
    // point in the hole lies inside two contours, and two is even.
    for (Region& r : net.regions) r.winding = WindingRule::evenOdd;
    return net;
}

// For a part that covers regions 0, 1 and 3 with region 1 picked, the outlines of 0 and 3 are
// joined and united. Callers read an empty optional as "nothing left" and remove the layer or skip
// the outline.
std::expected<std::optional<BezPath>, CmdError> tool_builder_part_rest(const BuilderRegions& regions,
                                                                       std::span<const std::size_t> picked,
                                                                       RegionPart part) {
    BezPath joined;
    bool any = false;
    for (std::size_t i = 0; i < regions.regions.size(); ++i) {
        if (contains(picked, i)) continue;
        const BuilderRegion& r = regions.regions[i];
        // Matches the layer and the stroke flag together, so a layer's fill and its stroke each
        // get their own remainder.
        if (!contains(r.parts, part)) continue;
        joined.append(r.outline);
        any = true;
    }
    if (!any) return std::optional<BezPath>{};
    auto united = union_of(joined);
    if (!united) return std::unexpected(united.error());
    if (united->elements().empty()) return std::optional<BezPath>{};
    return std::optional<BezPath>{std::move(*united)};
}

// Used for the merged shape and for what remains of a stroke. The style is copied out of the
// source layer before anything is inserted, so `source` is not needed once the document starts to
// change.
std::expected<NodeId, CmdError> tool_builder_place_shape(Document& doc, NodeId style, bool stroke,
                                                         const BezPath& page_path) {
    const Node* source = doc_node(doc, style);
    if (!source) return std::unexpected(CmdError::no_such_node(style));
    std::vector<Paint> fills = source->fills(), strokes = source->strokes();
    StrokeProps settings = source->stroke();
    // The path is then the outlined area of the stroke, so its paints move to the fills. Keeping
    // the stroke settings as well would draw a second stroke around that outline.
    if (stroke) {
        fills = std::move(strokes);
        strokes.clear();
        settings = StrokeProps{};
    }
    const std::vector<Effect> effects = source->effects();
    const float opacity = source->opacity;
    const BlendMode blend = source->blend == BlendMode::passThrough ? BlendMode::normal : source->blend;
    const std::string name = source->name;
    if (!source->parent) return std::unexpected(CmdError::message("no parent"));
    const NodeId parent = *source->parent;

    // The new layer becomes a child of the same parent, so its geometry is worked out in the
    // parent's space.
    const Affine world = doc_node_world_transform(doc, parent);
    if (scaled_to_nothing(world))
        return std::unexpected(CmdError::message("can't place a shape in a container scaled to nothing"));
    const auto inverse = world.inverse();
    auto net = inverse ? tool_builder_network_from_path(page_path, *inverse) : std::nullopt;
    if (!net) return std::unexpected(CmdError::message("invalid geometry"));
    const auto box = path_bbox(doc_network_stroke_path(*net));
    if (!box) return std::unexpected(CmdError::message("empty region"));
    // Moves the network so that its box starts at the origin; the transform set below puts the
    // offset back. A box from (30, 10) to (50, 40) shifts the vertices by (-30, -10), gives a size
    // of 20 by 30 and a translation of (30, 10).
    for (Vertex& v : net->vertices) {
        v.x -= box->x0;
        v.y -= box->y0;
    }

    auto id = doc_alloc_node_id(doc);
    if (!id) return std::unexpected(cmd_error_from_doc(id.error()));
    Node made = doc_node_new_owned(*id, VectorKind{std::move(*net)}, name, box->width(), box->height());
    made.transform = Affine::translate(box->x0, box->y0);
    made.set_fills(std::move(fills));
    made.set_strokes(std::move(strokes));
    made.set_stroke(std::move(settings));
    made.set_effects(effects);
    made.opacity = opacity;
    made.blend = blend;

    const Node* container = doc_node(doc, parent);
    if (!container) return std::unexpected(CmdError::no_such_node(parent));
    // In a container with a layout the shape is marked absolute, so that it stays over the regions
    // it came from instead of being placed in the flow.
    if (container->layout()) {
        ChildLayout child = made.child_layout();
        child.absolute = true;
        made.set_child_layout(std::move(child));
    }
    ChildIndex at = std::nullopt;
    // One above the style layer: index 2 gives 3. If the index can't be found, `at` stays empty
    // and the insertion gets no position.
    if (auto index = doc_parent_index(doc, style)) at = *index + 1;
    auto inserted = doc_insert_node(doc, std::move(made), parent, at);
    if (!inserted) return std::unexpected(cmd_error_from_doc(inserted.error()));
    return *inserted;
}

// Returns an error at the first step that fails, which can be after earlier steps have already
// edited the document.
CmdResult tool_builder_apply(Engine& e, DocTab* tab, std::string_view command, const Json& args, bool merge) {
    const std::vector<NodeId> ids = cmd_arg_target_ids(tab, args);
    auto computed = tool_builder_regions(e, tab, ids);
    if (!computed) return std::unexpected(computed.error());
    // Holds the regions for the whole call, so they outlive a replacement of the cached set.
    const std::shared_ptr<const BuilderRegions> regions = *computed;

    const std::vector<std::size_t> picked = pick_regions(*regions, args);
    if (picked.empty()) return std::unexpected(CmdError::invalid_params(std::string(command), std::string(kNothingPicked)));
    Json picked_json = Json::array();
    for (std::size_t i : picked) picked_json.push_back(Json(static_cast<std::uint64_t>(i)));

    // Kept at two levels: the parts tell whether a fill itself loses area, the layer ids tell
    // which layers need work at all.
    std::vector<RegionPart> touched_parts;
    std::vector<NodeId> touched;
    for (std::size_t i : picked)
        for (const RegionPart& p : regions->regions[i].parts) {
            if (!contains(touched_parts, p)) touched_parts.push_back(p);
            if (!contains(touched, p.id)) touched.push_back(p.id);
        }

    // Merging the entire area of a single layer would only swap it for a copy. If that layer also
    // covers a region that was not picked, the merge does go ahead and splits the layer in two.
    if (merge && touched.size() == 1) {
        bool elsewhere = false;
        for (std::size_t i = 0; i < regions->regions.size() && !elsewhere; ++i)
            elsewhere = !contains(picked, i) && contains(regions->regions[i].sources, touched[0]);
        if (!elsewhere) {
            // Nothing to merge: no shape was made, changed or removed, and no stroke was outlined.
            Json out = Json::object();
            out["id"] = Json();
            out["changed"] = Json::array();
            out["removed"] = Json::array();
            out["regions"] = std::move(picked_json);
            return out;
        }
    }

    if (!tab) return std::unexpected(CmdError::no_document());
    // Editing starts here. Everything below that needs the old geometry reads it from `regions`,
    // not from the document.
    Document& doc = doc_mut(*tab);

    std::optional<NodeId> merged;
    if (merge) {
        BezPath joined;
        for (std::size_t i : picked) joined.append(regions->regions[i].outline);
        auto united = union_of(joined);
        if (!united) return std::unexpected(united.error());
        // Parts run from the top down, so the first entry is the top-most paint over the first
        // picked region. With regions 4 and 1 picked in that order, the style comes from region 4.
        const auto& first_parts = regions->regions[picked[0]].parts;
        if (first_parts.empty())
            return std::unexpected(CmdError::invalid_params(std::string(command), "the region has no shape"));
        // Placed before the loop below, which may strip the style layer of its strokes or remove
        // it altogether.
        auto placed = tool_builder_place_shape(doc, first_parts[0].id, first_parts[0].stroke, *united);
        if (!placed) return std::unexpected(placed.error());
        merged = *placed;
    }

    std::vector<NodeId> changed, removed;
    std::vector<std::pair<NodeId, NodeId>> outlines;
    // Follows the order of the sources and not that of the picks, so the result lists don't depend
    // on how the user dragged.
    for (NodeId layer : regions->sources) {
        if (!contains(touched, layer)) continue;
        const RegionPart stroke_part{layer, true}, fill_part{layer, false};
        // Applies even when only the fill loses area: a live stroke would follow the reshaped
        // edge, so what remains of the old one is turned into a shape of its own.
        if (contains(regions->parts, stroke_part)) {
            auto rest = tool_builder_part_rest(*regions, picked, stroke_part);
            if (!rest) return std::unexpected(rest.error());
            if (*rest) {
                // Must run before the strokes are cleared below, since it reads their paints from
                // the layer. It goes in directly above the layer, so a merged shape already
                // sitting there is pushed up by one.
                auto outline = tool_builder_place_shape(doc, layer, true, **rest);
                if (!outline) return std::unexpected(outline.error());
                outlines.emplace_back(layer, *outline);
            }
            auto node = doc_node_mut(doc, layer);
            if (!node) return std::unexpected(cmd_error_from_doc(node.error()));
            (*node)->set_strokes({});
            (*node)->styles_mut().stroke.reset();
        }
        // A line or an open path took part with its stroke alone. With the stroke outlined or used
        // up, the layer has nothing more to show.
        if (!contains(regions->parts, fill_part)) {
            if (auto r = doc_remove_node(doc, layer); !r) return std::unexpected(cmd_error_from_doc(r.error()));
            removed.push_back(layer);
            continue;
        }
        // Just the stroke was hit: the fill keeps its geometry and kind, but the layer has lost
        // its stroke and so counts as changed.
        if (!contains(touched_parts, fill_part)) {
            changed.push_back(layer);
            continue;
        }
        auto rest = tool_builder_part_rest(*regions, picked, fill_part);
        if (!rest) return std::unexpected(rest.error());
        // Each region the fill covered was picked, so no area remains for the layer.
        if (!*rest) {
            if (auto r = doc_remove_node(doc, layer); !r) return std::unexpected(cmd_error_from_doc(r.error()));
            removed.push_back(layer);
            continue;
        }
        if (auto r = reshape(doc, layer, **rest); !r) return std::unexpected(r.error());
        changed.push_back(layer);
    }

    // Sets, not scans: the ids may be every layer of a page.
    const std::unordered_set<NodeId> gone(removed.begin(), removed.end());
    const std::unordered_set<NodeId> given(ids.begin(), ids.end());
    std::vector<NodeId> selection;
    // Keeps the order of the ids the command worked on, minus the layers that were removed.
    for (NodeId id : ids)
        if (!gone.contains(id)) selection.push_back(id);
    // An outline joins the selection only if its source was itself among the ids, even when that
    // source is now gone. For a source found inside a given group, the group already stands for
    // it.
    for (const auto& [source, outline] : outlines)
        if (given.contains(source)) selection.push_back(outline);
    if (merged) {
        const std::unordered_set<NodeId> selected(selection.begin(), selection.end());
        const auto ancestors = doc_ancestor_ids(doc, *merged);
        // If the ids held a group and the merged shape was placed inside it, selecting both would
        // list the shape twice over.
        const bool covered =
            std::any_of(ancestors.begin(), ancestors.end(), [&](NodeId a) { return selected.contains(a); });
        if (!covered) selection.push_back(*merged);
    }
    engine_set_selection(*tab, std::move(selection));

    Json outline_ids = Json::array();
    for (const auto& pair : outlines) outline_ids.push_back(Json(static_cast<std::uint64_t>(pair.second)));
    Json out = Json::object();
    // Null for remove, which makes no merged shape.
    out["id"] = merged ? Json(static_cast<std::uint64_t>(*merged)) : Json();
    out["changed"] = node_ids_json(changed);
    out["removed"] = node_ids_json(removed);
    out["outlines"] = std::move(outline_ids);
    out["regions"] = std::move(picked_json);
    return out;
}

CmdResult cmd_shape_builder_merge(const CmdCtx& ctx, const Json& args) {
    return tool_builder_apply(ctx.engine, ctx.tab, "shapeBuilder.merge", args, true);
}
CmdResult cmd_shape_builder_remove(const CmdCtx& ctx, const Json& args) {
    return tool_builder_apply(ctx.engine, ctx.tab, "shapeBuilder.remove", args, false);
}

}  // namespace zelto
