#pragma once
// Handlers of the commands that rebuild layers from their geometry: outline stroke, flatten, join,
// reverse, simplify, offset and rasterize.
#include "zelto/engine/catalogue.hpp"

namespace zelto {

[[nodiscard]] CmdResult cmd_vector_outline_stroke(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_vector_flatten(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_vector_join(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_vector_smooth_join(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_vector_reverse(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_vector_simplify(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_vector_offset(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_object_rasterize(Engine& e, const Json& args);

}  // namespace zelto
