// Flips and quarter turns of the selection (object.flipH … object.rotateRight). In vector edit mode
// without ids they act on the selected points of the edited layer instead.
#include "object.hpp"
#include "transform.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "areas/edit/structure.hpp"
#include "areas/edit/transform_ops.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/vector/point_ops.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

CmdResult cmd_flip(DocTab* tab, const Json& args, bool horizontal) {
    if (auto points = vec_flip_selected_points(tab, args, horizontal, vec_point_ops())) return *points;
    auto targets = cmd_top_targets_mut("flip", tab, args);
    if (!targets) return std::unexpected(targets.error());
    auto& [doc, top] = *targets;
    const auto box = cmd_targets_box(doc, top);
    if (!box) return cmd_ok();
    // The mirror about the box's middle line, applied on the left of each world transform.
    const Affine mirror = horizontal ? Affine{{-1, 0, 0, 1, box->x0 + box->x1, 0}}
                                     : Affine{{1, 0, 0, -1, 0, box->y0 + box->y1}};
    ParentWorlds parents;  // only top-level targets change: their parents stay where they are
    for (NodeId id : top) {
        const Node* n = doc_node(doc, id);
        if (!n) return std::unexpected(CmdError::no_such_node(id));
        const Affine p = n->parent ? parents.of(doc, *n->parent) : Affine{};
        const auto inv = p.inverse();
        if (!inv) continue;  // a parent scaled to nothing: the layer has no page place to mirror
        const Affine local = *inv * mirror * p * n->transform;
        if (auto ok = cmd_check_finite("flip", "ids", {local.e(), local.f()}); !ok) return std::unexpected(ok.error());
        doc_node_mut_opt(doc, id)->transform = local;
    }
    return cmd_ok();
}

CmdResult cmd_rotate_step(DocTab* tab, const Json& args, double degrees) {
    if (auto points = vec_rotate_selected_points(tab, args, degrees, vec_point_ops())) return *points;
    auto targets = cmd_target_ids("rotate", tab, args);
    if (!targets) return std::unexpected(targets.error());
    auto pivot = cmd_rotation_pivot(tab, *targets);
    if (!pivot) return std::unexpected(pivot.error());
    if (!*pivot) return cmd_ok();
    if (auto ok = cmd_rotate_targets(tab, "rotate", *targets, (*pivot)->x, (*pivot)->y, degrees); !ok)
        return std::unexpected(ok.error());
    return cmd_ok();
}

CmdResult cmd_object_flip_h(const CmdCtx& ctx, const Json& args) { return cmd_flip(ctx.tab, args, true); }
CmdResult cmd_object_flip_v(const CmdCtx& ctx, const Json& args) { return cmd_flip(ctx.tab, args, false); }
CmdResult cmd_object_rotate_180(const CmdCtx& ctx, const Json& args) { return cmd_rotate_step(ctx.tab, args, 180); }
CmdResult cmd_object_rotate_left(const CmdCtx& ctx, const Json& args) { return cmd_rotate_step(ctx.tab, args, 90); }
CmdResult cmd_object_rotate_right(const CmdCtx& ctx, const Json& args) { return cmd_rotate_step(ctx.tab, args, -90); }

}  // namespace zelto
