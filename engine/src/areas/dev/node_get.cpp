// node.get: the description of one layer and its direct children.
#include "areas/dev/dev_handlers.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

CmdResult cmd_node_get(const CmdCtx& ctx, const Json& args) {
    auto id = cmd_arg_node_id("node.get", args, "id");
    if (!id) return std::unexpected(id.error());
    return dev_inspect_node(*ctx.tab->document, *id, 1);
}

}  // namespace zelto
