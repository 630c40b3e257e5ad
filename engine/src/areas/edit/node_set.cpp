// node.set: the props object handed to the property applier for every target, and the pivot
// correction that turns a rotated selection about its custom rotation origin.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "shared/edit_targets.hpp"
#include "node.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"

namespace zelto {
namespace {

// A layer whose transform has a determinant this close to zero is flattened, and a point can't be
// mapped back into it reliably.
constexpr double kSingular = 1e-12;

// Holds the rotation origin in the layer's own coordinates, as it was before the change.
struct Pivot {
    NodeId id = 0;
    Point local;
};

std::vector<Pivot> prepare_pivots(const Document& doc, const std::vector<NodeId>& targets, Point origin) {
    const std::unordered_set<NodeId> set(targets.begin(), targets.end());
    std::vector<Pivot> out;
    for (NodeId id : targets) {
        const auto up = doc_ancestor_ids(doc, id);
        // A target inside another target is left out: correcting the outer layer carries it along,
        // and its own correction would shift it twice.
        if (std::any_of(up.begin(), up.end(), [&](NodeId a) { return set.contains(a); })) continue;
        const Affine w = doc_node_world_transform(doc, id);
        // Written as a negated comparison so that a NaN determinant is skipped as well.
        if (!(std::abs(w.determinant()) > kSingular)) continue;
        auto inv = w.inverse();
        if (!inv) continue;
        out.push_back({id, inv->apply(origin)});
    }
    return out;
}

}  // namespace

CmdResult cmd_node_set(const CmdCtx& ctx, const Json& args) {
    auto targets = ctx.target_ids("node.set", args);
    if (!targets) return std::unexpected(targets.error());
    Json props = Json::object();
    if (const Json* given = cmd_arg_value_opt(args, "props"); given && given->is_object()) {
        // The other keys beside `props` are no properties: the unread ones refuse the command.
        props = *given;
    } else if (args.is_object()) {
        props = args;
        // These keys choose the targets; left in, they would reach the applier as properties.
        props.erase("id");
        props.erase("ids");
        // The applier takes every key, and refuses one that is no property.
        for (const auto& item : props.items()) cmd_arg_taken(item.key());
    }
    if (props.empty()) return std::unexpected(CmdError::invalid_params("node.set", "no properties given"));

    std::vector<Pivot> pivots;
    std::optional<Point> origin;
    // An explicit x or y wins over the pivot, and the targets must equal the selection, order
    // included. Pivots are taken now because they need the transforms from before the rotation.
    if (props.contains("rotation") && !props.contains("x") && !props.contains("y") && *targets == ctx.tab->selection)
        if ((origin = tool_rotation_origin_custom(*ctx.tab))) pivots = prepare_pivots(*ctx.tab->document, *targets, *origin);

    Document& doc = ctx.doc();
    const EngineServices& services = *engine_context(ctx.engine).services();
    for (NodeId id : *targets)
        if (auto r = cmd_apply_props("node.set", doc, id, props, services); !r) return std::unexpected(r.error());

    // Moves each layer so that its pivot point returns to the origin: with the origin at 100, 100
    // and the point now at 120, 90, the move is -20, 10.
    for (const Pivot& p : pivots) {
        const Point now = doc_node_world_transform(doc, p.id).apply(p.local);
        const double dx = origin->x - now.x;
        const double dy = origin->y - now.y;
        // One test covers both distances, since an infinite or NaN one makes the hypotenuse
        // non-finite too; such a layer keeps its uncorrected place.
        if (!std::isfinite(std::hypot(dx, dy))) continue;
        if (auto r = cmd_node_move_by(doc, p.id, dx, dy, "node.set", "rotation"); !r) return std::unexpected(r.error());
    }
    return cmd_ok();
}

}  // namespace zelto
