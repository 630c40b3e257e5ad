#pragma once
// Handlers of the style area: creating, redefining, applying and detaching styles
// (style_edit.cpp), binding their fields to variables (style_bind.cpp), and duplicating, moving,
// renaming folders, deleting and listing them (style_organise.cpp); the document colours of the
// paint area (paint.cpp), which the style module lists first.
#include <cstddef>
#include <expected>
#include <span>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The style the `style` argument names (first by id or name) in the active document, taken for
// writing: "`style` must be a string", no open document, "no such style", the library guard.
struct EditableStyle {
    Document* doc = nullptr;
    std::size_t index = 0;
};
[[nodiscard]] std::expected<EditableStyle, CmdError> style_arg_editable(std::string_view cmd, DocTab* tab, const Json& args);

std::span<const CommandSpec> style_rows();
std::span<const CommandSpec> paint_rows();

CmdResult cmd_paint_document_colors(const CmdCtx& ctx, const Json& args);

CmdResult cmd_style_create(const CmdCtx& ctx, const Json& args);
CmdResult cmd_style_apply(const CmdCtx& ctx, const Json& args);
CmdResult cmd_style_detach(const CmdCtx& ctx, const Json& args);
CmdResult cmd_style_update(const CmdCtx& ctx, const Json& args);
CmdResult cmd_style_bind(const CmdCtx& ctx, const Json& args);
CmdResult cmd_style_duplicate(const CmdCtx& ctx, const Json& args);
CmdResult cmd_style_move(const CmdCtx& ctx, const Json& args);
CmdResult cmd_style_rename_folder(const CmdCtx& ctx, const Json& args);
CmdResult cmd_style_delete(const CmdCtx& ctx, const Json& args);
CmdResult cmd_style_list(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
