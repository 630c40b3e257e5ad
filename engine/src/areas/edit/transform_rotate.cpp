// transform.rotate and the rotation-origin commands: layers turn about one pivot as a rigid block.
#include <cmath>

#include "transform.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "areas/edit/structure.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tool_rotation_origin.hpp"
#include "areas/edit/transform_ops.hpp"
#include "zelto/engine/tree_order.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Turns layers about one shared pivot, and shows or moves the rotation origin that can serve as
// that pivot. A rotate call prefers explicit coordinates, then the pivot worked out from its
// targets, then zero, and passes the result to one loop over the topmost layers. The origin
// commands work on state kept in the tab and answer through one reply builder, which writes a
// coordinate JSON cannot hold (infinity or NaN) as null.
Json finite_or_null(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

}  // namespace

std::expected<std::optional<Point>, CmdError> cmd_rotation_pivot(const DocTab* tab, const std::vector<NodeId>& targets) {
    if (!tab) return std::unexpected(CmdError::no_document());
    // Order counts in this comparison: with 3, 5 selected, targets given as 5, 3 pass over the
    // moved origin and get the box centre.
    if (targets == tab->selection)
        if (auto custom = tool_rotation_origin_custom(*tab)) return custom;
    const auto box = cmd_targets_box(*tab->document, cmd_ids_topmost(*tab->document, targets));
    if (!box) return std::optional<Point>{};
    return std::optional<Point>{Point{(box->x0 + box->x1) / 2, (box->y0 + box->y1) / 2}};
}

CmdStatus cmd_rotate_targets(DocTab* tab, std::string_view cmd, const std::vector<NodeId>& targets, double px,
                             double py, double degrees) {
    if (!tab) return std::unexpected(CmdError::no_document());
    Document& doc = doc_mut(*tab);
    // Only top-level targets turn, so no parent in the cache moves while the loop runs.
    ParentWorlds parents;
    // Leaving out targets inside other targets also keeps them from turning twice: a child listed
    // along with its parent would turn 60 degrees for a call of 30.
    for (NodeId id : cmd_ids_topmost(doc, targets))
        if (auto ok = node_rotate_about(doc, id, px, py, degrees, cmd, &parents); !ok) return ok;
    return {};
}

CmdResult cmd_transform_rotate(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "transform.rotate";
    const auto degrees = cmd_arg_number(kCmd, args, "degrees");
    if (!degrees) return std::unexpected(degrees.error());
    auto targets = ctx.target_ids(kCmd, args);
    if (!targets) return std::unexpected(targets.error());
    auto pivot = cmd_rotation_pivot(ctx.tab, *targets);
    if (!pivot) return std::unexpected(pivot.error());
    // Each coordinate falls back on its own: `cx` 5 with a pivot of (20, 70) turns the layers
    // about (5, 70).
    const double px = cmd_arg_number_opt(args, "cx").value_or(*pivot ? (*pivot)->x : 0);
    const double py = cmd_arg_number_opt(args, "cy").value_or(*pivot ? (*pivot)->y : 0);
    if (auto ok = cmd_rotate_targets(ctx.tab, kCmd, *targets, px, py, *degrees); !ok) return std::unexpected(ok.error());
    return cmd_ok();
}

Json cmd_rotation_origin_result(const DocTab* tab, bool editing) {
    Json out = Json::object();
    out["editing"] = editing;
    bool moved = false;
    std::optional<Point> origin;
    if (tab) {
        const RotationOrigin& o = tab->rotation_origin;
        // Without the test for empty ids, an empty list would match an empty selection.
        moved = o.custom.has_value() && !o.ids.empty() && o.ids == tab->selection;
        origin = tool_rotation_origin(*tab);
    }
    out["moved"] = moved;
    out["x"] = origin ? finite_or_null(origin->x) : Json(0);
    out["y"] = origin ? finite_or_null(origin->y) : Json(0);
    return out;
}

CmdResult cmd_transform_rotation_origin(const CmdCtx& ctx, const Json& args) {
    const std::optional<bool> on = cmd_arg_bool_opt(args, "on");
    auto state = tool_rotation_origin_state(*ctx.tab, "transform.rotationOrigin");
    if (!state) return std::unexpected(state.error());
    (*state)->shown = on.value_or(!(*state)->shown);
    return cmd_rotation_origin_result(ctx.tab, (*state)->shown);
}

CmdResult cmd_transform_set_rotation_origin(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "transform.setRotationOrigin";
    std::optional<Point> point;
    // `reset: false` counts as no reset and still needs both coordinates; with `reset: true` they
    // are not read and `point` stays empty.
    if (cmd_arg_bool_opt(args, "reset") != true) {
        const auto x = cmd_arg_number_opt(args, "x");
        const auto y = cmd_arg_number_opt(args, "y");
        if (!x || !y) return std::unexpected(cmd_error(kCmd, "give `x` and `y`, or `reset: true`"));
        point = Point{*x, *y};
    }
    if (!ctx.tab) return std::unexpected(CmdError::no_document());
    if (auto ok = tool_rotation_origin_set(*ctx.tab, point); !ok) return std::unexpected(ok.error());
    const DocTab* tab = ctx.tab;
    const RotationOrigin& o = tab->rotation_origin;
    // Stricter than `shown` alone: the origin must belong to the current selection, no text or
    // vector edit may be open, and there must be a point to show.
    const bool editing = !o.ids.empty() && o.ids == tab->selection && o.shown && !tab->text_edit &&
                         !tab->vector_edit && tool_rotation_origin(*tab).has_value();
    return cmd_rotation_origin_result(ctx.tab, editing);
}

}  // namespace zelto
