#pragma once
// Handlers of the style area: creating, redefining, applying and detaching styles
// (style_edit.cpp), binding their fields to variables (style_bind.cpp), and duplicating, moving,
// renaming folders, deleting and listing them (style_organise.cpp); the document colours of the
// paint area (paint.cpp), which the style module lists first.
#include <span>

#include "zelto/base/json_fwd.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

std::span<const CommandSpec> style_rows();
std::span<const CommandSpec> paint_rows();

CmdResult cmd_paint_document_colors(Engine& e, const Json& args);

CmdResult cmd_style_create(Engine& e, const Json& args);
CmdResult cmd_style_apply(Engine& e, const Json& args);
CmdResult cmd_style_detach(Engine& e, const Json& args);
CmdResult cmd_style_update(Engine& e, const Json& args);
CmdResult cmd_style_bind(Engine& e, const Json& args);
CmdResult cmd_style_duplicate(Engine& e, const Json& args);
CmdResult cmd_style_move(Engine& e, const Json& args);
CmdResult cmd_style_rename_folder(Engine& e, const Json& args);
CmdResult cmd_style_delete(Engine& e, const Json& args);
CmdResult cmd_style_list(Engine& e, const Json& args);

}  // namespace zelto
