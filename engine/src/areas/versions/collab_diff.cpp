// `collab.diff`: the batch a live session would send for the command's tab, made by the store from an
// earlier state of its document (before the last undoable action, or as last saved). Reads only.
#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/codec/change_wire.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/engine.hpp"
#include "areas/text/text_proto_routines.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

CmdResult cmd_collab_diff(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "collab.diff";
    const std::string against = cmd_arg_str_opt(args, "against").value_or("undo");
    DocPtr earlier;
    if (against == "saved") {
        earlier = ctx.tab->saved;
    } else if (against == "undo") {
        if (live_tab_in_session(ctx.engine.live_state(), ctx.tab->id))
            return std::unexpected(CmdError::unavailable(
                std::string(kCmd), "in a live session undo is per user: compare against \"saved\""));
        if (ctx.tab->undo.empty()) return std::unexpected(collab_diff_nothing_to_undo());
        earlier = ctx.tab->undo.back().document;
    } else {
        return std::unexpected(CmdError::invalid_params(
            std::string(kCmd), fmt::format("`against` is \"undo\" or \"saved\", not {:?}", against)));
    }
    if (!earlier || !ctx.tab->document) return std::unexpected(CmdError::no_document());
    const CollabDoc store = collab_doc_from_document(*earlier);
    auto diff = collab_diff_doc(store, *ctx.tab->document);
    if (!diff) return std::unexpected(CmdError::message(collab_error_text(diff.error())));
    auto size = wire_change_list_size(diff->changes);
    if (!size) return std::unexpected(CmdError::message(size.error().text));
    Json out = Json::object();
    out["changes"] = json_ser_change_ops_e(diff->changes);
    out["count"] = diff->changes.size();
    out["bytes"] = *size;
    return out;
}

}  // namespace zelto
