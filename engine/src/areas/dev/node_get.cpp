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

// Describes one layer to depth 1, either as a JSON value or, when reply text is wanted, as text
// handed to the engine, in which case the returned JSON is null. The text path looks for a kept
// text first and writes one only on a miss.
CmdResult cmd_node_get(const CmdCtx& ctx, const Json& args) {
    auto id = cmd_arg_node_id("node.get", args, "id");
    if (!id) return std::unexpected(id.error());
    const DocPtr& doc = ctx.tab->document;
    if (!reply_text_wanted(ctx.engine, "node.get", args)) return dev_inspect_node(*doc, *id, 1);
    reply_text_hand_over(ctx.engine, dev_inspect_node_text(ctx.engine, doc, *id, 1));
    return Json();
}

SharedText dev_inspect_node_text(Engine& e, const DocPtr& doc, NodeId id, std::uint64_t depth) {
    // The space keeps pairs apart: id 12 at depth 1 gives "12 1", which can't be mistaken for id 1
    // at depth 21.
    std::string key = fmt::format("{} {}", id, depth);
    if (SharedText kept = reply_text_find(e, "node.get", doc, key)) return kept;
    return reply_text_keep_written(e, "node.get", doc, std::move(key), dev_inspect_node_write(*doc, id, depth));
}

}  // namespace zelto
