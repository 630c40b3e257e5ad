#pragma once
// The page area: adding, opening, renaming, deleting, duplicating, reordering, recolouring and
// listing pages and page dividers.
#include <span>
#include <string_view>

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The page area's rows in catalogue order.
std::span<const CommandSpec> page_rows();

// The background of a page made now: dark only while the interface is known to be dark.
Color page_new_background(const Engine& e);

// After a rename or deletion: keeps the tab's current page an open-able page of the list, opening
// the first one that is no divider when it is not; fails under `cmd` when every entry is a divider.
[[nodiscard]] CmdStatus cmd_page_ensure_current(const CmdCtx& ctx, std::string_view cmd);
// Opens the page in the tab: it becomes current, with no selection, no text editing and the view
// fitted to its layers.
void cmd_page_open(DocTab& tab, NodeId page);

[[nodiscard]] CmdResult cmd_page_add(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_page_select(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_page_rename(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_page_delete(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_page_duplicate(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_page_move(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_page_set_background(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_page_list(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
