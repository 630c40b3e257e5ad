#pragma once
// Tab housekeeping of the file area: closing (with the unsaved-changes guard), switching, cycling
// and listing tabs, the home screen, renaming, duplicating and reverting the document, the recent
// files and the colour profile.
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// {"index": index}.
Json file_index_result(std::size_t index);
// Adds the tab after the others and makes it the active one; its index.
std::size_t file_tab_add_active(Engine& e, DocTab tab);
// A new unsaved tab of the document (no file), added after the others and made active: {"index"}.
Json file_tab_open_new(Engine& e, Document doc);

[[nodiscard]] CmdResult cmd_file_close(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_rename(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_duplicate(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_revert(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_open_recent(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_file_color_profile(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_doc_switch(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_doc_next_tab(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_doc_previous_tab(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_doc_list(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_doc_home(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
