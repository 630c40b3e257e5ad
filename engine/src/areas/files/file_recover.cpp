// Recovery copies: a native file written while the program ran, opened as an unsaved document
// without a path.
#include "file.hpp"
#include "file_bytes.hpp"
#include "file_tabs.hpp"
#include "zelto/base/file_io.hpp"
#include "zelto/base/json.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/tabs.hpp"
#include "zelto/format/native_file.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/engine_context.hpp"

namespace zelto {

std::expected<DocTab, CmdError> file_open_recovery(const Engine& e, const std::string& path) {
    auto bytes = file_read(path);
    if (!bytes) return std::unexpected(CmdError::message(std::move(bytes.error())));
    // Always a native file: no other kind is tried, and the reader's repairs are not reported.
    auto file = file_open_native(std::move(*bytes));
    if (!file) return std::unexpected(cmd_error_from_format(file.error()));
    DocTab tab = engine_tab_new(std::move(file->document), std::nullopt, *e.context->services);
    tab.version_list = std::move(file->versions);
    tab.branches = std::move(file->branches);
    engine_tab_mark_unsaved(tab);
    return tab;
}

CmdResult cmd_file_recover(const CmdCtx& ctx, const Json& args) {
    auto path = cmd_arg_str_opt(args, "path");
    if (!path) return std::unexpected(CmdError::invalid_params("file.recover", "`path` must be a string"));
    auto tab = file_open_recovery(ctx.engine, *path);
    if (!tab) return std::unexpected(tab.error());
    return file_index_result(file_tab_add_active(ctx.engine, std::move(*tab)));
}

}  // namespace zelto
