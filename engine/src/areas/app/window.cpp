// The window area: requests to the shell for windows.
#include "core/interface_effect.hpp"
#include "window.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// Checks the arguments and hands the request on as an effect; the window itself is not made here.
CmdResult cmd_window_new(const CmdCtx& ctx, const Json& args) {
    Json payload = Json::object();
    // Both keys are put in the payload whatever the caller gave, with null for "not given", so a
    // reader need not test for a missing key.
    payload["index"] = nullptr;
    if (cmd_arg_number_opt(args, "index")) {
        // A given number must also pass as an unsigned integer; if it doesn't, the command ends
        // before anything is queued.
        auto index = cmd_arg_uint("window.new", args, "index");
        if (!index) return std::unexpected(index.error());
        payload["index"] = *index;
    }
    if (auto path = cmd_arg_str_opt(args, "path"))
        payload["path"] = std::move(*path);
    else
        payload["path"] = nullptr;
    return queue_interface_effect(ctx.engine, "window.new", std::move(payload));
}

CmdResult cmd_window_focus(const CmdCtx& ctx, const Json& args) {
    auto id = cmd_arg_uint("window.focus", args, "id");
    if (!id) return std::unexpected(id.error());
    Json payload = Json::object();
    payload["id"] = *id;
    return queue_interface_effect(ctx.engine, "window.focus", std::move(payload));
}

// The window area's rows in catalogue order.
std::span<const CommandSpec> window_rows() {
    // Static storage keeps the rows alive after the return, which the span needs because it
    // doesn't own them.
    static const CommandSpec kRows[] = {
        {"window.new", "New window",
         "{path?, index?}  a new window with a new file, the file at `path`, or open file `index` moved into it",
         cmd_window_new, false, {.needs_document = false}, 10430},
        {"window.focus", "Bring window to front", "{id}  a window id (control channel `window.list`)",
         cmd_window_focus, false, {.needs_document = false}, 10440},
    };
    return kRows;
}

}  // namespace zelto
