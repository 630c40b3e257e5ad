// Brushed strokes: stroke.brush for layers.
#include "shared/edit_targets.hpp"
#include "stroke.hpp"
#include "zelto/base/json.hpp"
#include "zelto/codec/layout_codec.hpp"
#include "zelto/engine/args.hpp"
#include "shared/props/brush_values.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

CmdResult cmd_stroke_brush(const CmdCtx& ctx, const Json& args) {
    // The brush's members sit at the top level of the arguments, beside `ids`.
    const Json value = cmd_arg_value_opt(args, "preset") ? args : Json(nullptr);
    BrushValue brush = cmd_json_brush(value);
    if (!brush.valid) return std::unexpected(CmdError::invalid_params("stroke.brush", std::string(kBrushHelp)));
    return edit_each_target(ctx.tab, args, "stroke.brush", [&](Node& n) {
        if (brush.brush && n.strokes().empty()) n.strokes_mut().push_back(doc_solid_paint(Color{0, 0, 0, 1}));
        n.stroke_mut().brush = brush.brush;
    });
}

}  // namespace zelto
