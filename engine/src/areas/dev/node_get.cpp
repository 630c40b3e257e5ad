// node.get: the description of one layer and its direct children.
#include "areas/dev/dev_handlers.hpp"
#include "core/reply_text_kept.hpp"
#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/inspect.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

CmdResult cmd_node_get(const CmdCtx& ctx, const Json& args) {
    auto id = cmd_arg_node_id("node.get", args, "id");
    if (!id) return std::unexpected(id.error());
    const DocPtr& doc = ctx.tab->document;
    if (!reply_text_wanted(ctx.engine, "node.get", args)) return dev_inspect_node(*doc, *id, 1);
    reply_text_hand_over(ctx.engine, dev_inspect_node_text(ctx.engine, doc, *id, 1));
    return Json();
}

SharedText dev_inspect_node_text(Engine& e, const DocPtr& doc, NodeId id, std::uint64_t depth) {
    auto text = reply_text_of(e, "node.get", doc, fmt::format("{} {}", id, depth),
                              [&]() -> CmdResult { return dev_inspect_node(*doc, id, depth); });
    return std::move(*text);  // describing never fails
}

}  // namespace zelto
