/*
 * Takes a command from its context to its handler: the row's run checks for a document first, then
 * the handler calls its context function if set, else its engine function.
 */
#include "zelto/engine/cmd_ctx.hpp"

#include "zelto/base/json.hpp"
#include "zelto/base/shared_json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

Document& CmdCtx::doc() const { return doc_mut(*tab); }

std::optional<std::uint64_t> CmdCtx::tab_id() const { return tab ? std::optional(tab->id) : std::nullopt; }

const SharedJson* CmdCtx::held_args(const Json& args) const {
    // Matched by address, not by value: an equal copy of the held arguments gives null.
    return held_ && &held_->get() == &args ? held_ : nullptr;
}

std::expected<std::vector<std::uint64_t>, CmdError> CmdCtx::target_ids(std::string_view cmd, const Json& args) const {
    return cmd_target_ids(cmd, tab, args);
}

CmdResult CommandHandler::operator()(const CmdCtx& ctx, const Json& args) const {
    if (ctx_fn_) return ctx_fn_(ctx, args);
    return engine_fn_(ctx.engine, args);
}

CmdResult CommandSpec::run(const CmdCtx& ctx, const Json& args) const {
    // A row whose handler doesn't take the context runs even with no tab.
    if (policy.needs_document && !ctx.tab && handler.takes_context()) return std::unexpected(CmdError::no_document());
    return handler(ctx, args);
}

}  // namespace zelto
