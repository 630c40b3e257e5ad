// The libraries area: the libraries dialog (the library module adds the rest).
#include "core/interface_effect.hpp"
#include "libraries.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

CmdResult cmd_libraries_open(const CmdCtx& ctx, const Json&) { return queue_interface_effect(ctx.engine, "panel.libraries"); }

CmdResult cmd_libraries_publish(const CmdCtx& ctx, const Json&) {
    return queue_interface_effect(ctx.engine, "panel.libraries", Json{{"publish", true}});
}

// The libraries area's rows in catalogue order.
std::span<const CommandSpec> libraries_rows() {
    static const CommandSpec kRows[] = {
        {"libraries.open", "Libraries", "{}", cmd_libraries_open, false, {.needs_document = false}, 10690},
        // Ranked first among the library commands.
        {"libraries.publish", "Publish library\xE2\x80\xA6",
         "{}  (opens the publish form in the Assets panel)",
         cmd_libraries_publish, false, {.needs_document = false}, 28010},
    };
    return kRows;
}

}  // namespace zelto
