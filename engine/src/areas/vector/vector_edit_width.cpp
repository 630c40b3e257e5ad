// Width points of the edited layer's stroke: adding, moving, resizing and removing them.
#include <cmath>

#include "vector_edit.hpp"
#include "zelto/base/json.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/document/width_ops.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/vector/edit_args.hpp"
#include "areas/vector/width_edit.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"

namespace zelto {

namespace {

// One command edits the list of width points that shapes a stroke's thickness. It works on a copy
// of the layer's points: the arguments are turned into a side, an optional scale and an action,
// the action changes the copy, and the whole list is written back at the end. A refused argument
// therefore returns before the document is changed. The session's current width point follows the
// result.
constexpr std::string_view kWidthCmd = "vector.edit.widthPoint";

std::optional<double> number_at(const Json& args, std::string_view key) {
    return cmd_arg_number_opt(args, key);
}

// Null stands for both a missing profile and an empty one. Otherwise the pointer leads into the
// node itself, so it must not outlive the node's profile.
const std::vector<WidthPoint>* points_of(const Node& n) {
    const auto& profile = n.stroke().width_profile;
    return profile && !profile->points.empty() ? &profile->points : nullptr;
}

}  // namespace

CmdResult cmd_vec_width_point(const CmdCtx& ctx, const Json& args) {
    auto s = vec_session_snapshot(ctx.tab);
    if (!s) return std::unexpected(s.error());
    DocTab* tab = ctx.tab;
    const Node* layer = doc_node(*tab->document, s->node);
    if (!layer) return std::unexpected(CmdError::no_such_node(s->node));
    const double weight = layer->stroke().weight;

    int side = 2;  // both
    if (const auto text = cmd_arg_str_opt(args, "side")) {
        // The parser's 2 for text it can't place is the same number as "both", so it is refused
        // here. Both sides are chosen only by leaving `side` out.
        side = doc_parse_width_side(*text);
        if (side == 2) return std::unexpected(cmd_error(kWidthCmd, "side: left|right"));
    }
    std::optional<double> value = number_at(args, "scale");
    // `scale` wins over `width`. A width is turned into a multiple of the stroke weight, and one
    // side carries half of it: at weight 10, a width of 15 gives 1.5 for both sides, or 15 * 2 /
    // 10 = 3 for one. At weight 0 the width is ignored.
    if (!value)
        if (const auto width = number_at(args, "width"); width && weight > 0)
            value = *width * (side == 2 ? 1 : 2) / weight;
    const Json* index_arg = cmd_arg_value_opt(args, "index");
    const std::string action =
        cmd_arg_str_opt(args, "action").value_or(index_arg && !index_arg->is_null() ? "set" : "add");

    // A layer without points starts from the uniform profile, so the first added point has a list
    // to join.
    std::vector<WidthPoint> points = points_of(*layer) ? *points_of(*layer) : doc_width_uniform();
    std::optional<std::uint64_t> index;
    if (action == "add") {
        auto t = cmd_arg_number(kWidthCmd, args, "t");
        if (!t) return std::unexpected(t.error());
        // NaN and infinities become position 0.
        const double at = std::isfinite(*t) ? *t : 0;
        if (value && side == 2) {
            index = doc_width_add_point(points, at, *value);
        } else {
            index = doc_width_insert_point(points, at);
            if (value) (void)doc_width_set_side(points, *index, side, *value);
        }
    } else {
        // Asks the layer and not `points`, which holds the uniform default when the layer has no
        // points of its own.
        if (!points_of(*layer))
            return std::unexpected(cmd_error(kWidthCmd, "the stroke has no width points (add one first)"));
        const bool set = action == "set" || action == "move";
        if (!set && action != "remove" && action != "delete")
            return std::unexpected(cmd_error(kWidthCmd, "action: add|set|remove"));
        auto i = cmd_arg_uint(kWidthCmd, args, "index");
        if (!i) return std::unexpected(i.error());
        if (*i >= points.size()) return std::unexpected(cmd_error(kWidthCmd, "no such width point"));
        if (set) {
            const auto t = cmd_arg_number_opt(args, "t");
            // The scale goes in with the move only when it applies to both sides; a single side is
            // set separately afterwards.
            const bool even = side == 2 && value;
            (void)doc_width_move_point(points, *i, t.has_value(), t.value_or(0), even, value.value_or(0));
            if (side != 2 && value) (void)doc_width_set_side(points, *i, side, *value);
            index = *i;
        } else {
            // `index` stays empty after a removal, so the session ends up with no current width
            // point and the answer carries a null index.
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(*i));
        }
    }
    if (auto w = vec_write_width_profile(doc_mut(*tab), s->node, points, *engine_context(ctx.engine).services()); !w)
        return std::unexpected(w.error());
    if (auto& session = tab->vector_edit) session->width_point = index;
    ++tab->revision;
    return Json{{"index", index ? Json(*index) : Json(nullptr)}, {"points", points.size()}};
}

}  // namespace zelto
