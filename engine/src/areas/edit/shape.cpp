// The shape area: each command makes a layer of its own type through node.create.
#include "shape.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/node_create.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// Gives each basic shape a command of its own while leaving the work to one routine. The handlers
// pass the context and arguments on unchanged and add just the type name, so argument checks,
// errors and the answer come from cmd_node_create_as. A new shape needs a handler with its type
// name and a row in the table below.
[[nodiscard]] CmdResult cmd_shape_rectangle(const CmdCtx& ctx, const Json& args) { return cmd_node_create_as(ctx, args, "rectangle"); }
[[nodiscard]] CmdResult cmd_shape_ellipse(const CmdCtx& ctx, const Json& args) { return cmd_node_create_as(ctx, args, "ellipse"); }
[[nodiscard]] CmdResult cmd_shape_polygon(const CmdCtx& ctx, const Json& args) { return cmd_node_create_as(ctx, args, "polygon"); }
[[nodiscard]] CmdResult cmd_shape_star(const CmdCtx& ctx, const Json& args) { return cmd_node_create_as(ctx, args, "star"); }
[[nodiscard]] CmdResult cmd_shape_line(const CmdCtx& ctx, const Json& args) { return cmd_node_create_as(ctx, args, "line"); }
[[nodiscard]] CmdResult cmd_shape_arrow(const CmdCtx& ctx, const Json& args) { return cmd_node_create_as(ctx, args, "arrow"); }

}  // namespace

// The shape area's rows in catalogue order.
std::span<const CommandSpec> shape_rows() {
    // The usage texts differ by shape: a line or an arrow takes its length as width and lists no
    // height, while polygon and star name their own props. The table is static so that the span
    // handed out stays valid after the call.
    static const CommandSpec kRows[] = {
        {"shape.rectangle", "Rectangle", "{x, y, width, height, parent?, index?, name?, props?, select? (default true)}", cmd_shape_rectangle, true, {}, 1030},
        {"shape.ellipse", "Ellipse", "{x, y, width, height, parent?, index?, name?, props?, select? (default true)}", cmd_shape_ellipse, true, {}, 1040},
        {"shape.polygon", "Polygon", "{x, y, width, height, parent?, index?, name?, props? {pointCount}, select? (default true)}", cmd_shape_polygon, true, {}, 1050},
        {"shape.star", "Star", "{x, y, width, height, parent?, index?, name?, props? {pointCount, innerRadius}, select? (default true)}", cmd_shape_star, true, {}, 1060},
        {"shape.line", "Line", "{x, y, width (length), parent?, index?, name?, props? {rotation}, select? (default true)}", cmd_shape_line, true, {}, 1070},
        {"shape.arrow", "Arrow", "{x, y, width (length), parent?, index?, name?, props?, select? (default true)}", cmd_shape_arrow, true, {}, 1080},
    };
    return kRows;
}

}  // namespace zelto
