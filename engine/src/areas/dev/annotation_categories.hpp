#pragma once
// Handlers of the annotation category commands.
#include "zelto/engine/catalogue.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_annotation_categories_cmd(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_annotation_add_category(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_annotation_edit_category(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_annotation_remove_category(Engine& e, const Json& args);

}  // namespace zelto
