// The layers area: requests to the layers panel.
#include "core/interface_effect.hpp"
#include "layers.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

CmdResult cmd_layers_collapse_all(const CmdCtx& ctx, const Json&) {
    return queue_interface_effect(ctx.engine, "layers.collapseAll");
}

// The layers area's rows in catalogue order.
std::span<const CommandSpec> layers_rows() {
    static const CommandSpec kRows[] = {
        {"layers.collapseAll", "Collapse layers", "{}", cmd_layers_collapse_all, false, {.needs_document = false}, 2460},
    };
    return kRows;
}

}  // namespace zelto
