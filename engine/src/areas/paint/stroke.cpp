// The stroke area: rows, the stroke list commands over the bodies shared with fills
// (paint_lists.cpp, node_lists.cpp), and width profiles. Brushes are in stroke_brush.cpp.
#include "shared/edit_targets.hpp"
#include "areas/edit/node_lists.hpp"
#include "stroke.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/props/apply_props.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/engine_parts.hpp"

namespace zelto {

// Serves the stroke commands, mostly by choosing the stroke list and forwarding to the shared list
// helpers. The width profile differs: it is handled as a layer property, so its handler wraps the
// value in a property object and applies that to the targets one by one. The table also names the
// brush handler, which the header declares.
CmdResult cmd_stroke_add(const CmdCtx& ctx, const Json& args) {
    return paint_list_add_remove(ctx.tab, args, NodeList::strokes, true);
}
CmdResult cmd_stroke_remove(const CmdCtx& ctx, const Json& args) {
    return paint_list_add_remove(ctx.tab, args, NodeList::strokes, false);
}
CmdResult cmd_stroke_set(const CmdCtx& ctx, const Json& args) { return paint_list_set(ctx.tab, args, NodeList::strokes); }
CmdResult cmd_stroke_move(const CmdCtx& ctx, const Json& args) {
    return node_list_move_entry(ctx.tab, args, "stroke.move", NodeList::strokes);
}

CmdResult cmd_stroke_width_profile(const CmdCtx& ctx, const Json& args) {
    // Null stands when neither key is given, which the help text describes as uniform. A preset
    // wins when points are sent as well.
    Json value = nullptr;
    if (const Json* v = cmd_arg_value_opt(args, "preset")) value = *v;
    else if (const Json* p = cmd_arg_value_opt(args, "points")) value = *p;
    auto ids = ctx.target_ids("stroke.widthProfile", args);
    if (!ids) return std::unexpected(ids.error());
    // One property object is built and reused for all targets. The value is moved into it, so
    // `value` must not be read afterwards.
    Json props = Json::object();
    props["widthProfile"] = std::move(value);
    Document& doc = ctx.doc();
    const EngineServices& services = *engine_context(ctx.engine).services();
    // The value was not checked above, so a refusal of it can only come from here. The first
    // target that fails ends the loop, and its error becomes the command's.
    for (NodeId id : *ids)
        if (auto r = cmd_apply_props("stroke.widthProfile", doc, id, props, services); !r) return std::unexpected(r.error());
    return cmd_ok();
}

// The stroke area's rows in catalogue order.
std::span<const CommandSpec> stroke_rows() {
    // Add and remove opt out of the document requirement because their shared body reports a
    // missing tab itself. The width profile keeps it, as its handler takes the document from the
    // context without a test of its own.
    static const CommandSpec kRows[] = {
        {"stroke.add", "Add stroke", "{ids?, paint? | color? (default black)}", cmd_stroke_add, true, {.needs_document = false}, 2520},
        {"stroke.remove", "Remove stroke", "{ids?, index}", cmd_stroke_remove, true, {.needs_document = false}, 2540},
        {"stroke.set", "Set stroke", "{ids?, index?, paint | color, opacity?, visible?, blend?}", cmd_stroke_set, true, {}, 2560},
        {"stroke.widthProfile", "Width profile", R"~({ids?, preset? (uniform|wedge|taper|eye|rounded|pinch) | points? [[t (0-1 along each subpath), scale (× stroke weight)], ...]} — none = uniform)~", cmd_stroke_width_profile, true, {}, 2580},
        {"stroke.brush", "Brush", R"~({ids?, preset (taper|ink|ribbon|bristle: stretched along the path; dots|stars|confetti|leaves: scattered along it | null: plain), spacing? (× weight), sizeJitter? (0-1), rotationJitter? (0-1), scatter? (0-4 × weight), seed?}  layers without a stroke get a black one)~", cmd_stroke_brush, true, {}, 2590},
        {"stroke.move", "Move stroke", R"~({ids?, from, to} (indices in the stroke list, bottom first))~", cmd_stroke_move, true, {.needs_document = false}, 3020},
    };
    return kRows;
}

}  // namespace zelto
