#pragma once
// The stroke area: a layer's stroke list: add, remove, set, move, width profiles and brushes.
#include <optional>
#include <span>

#include "zelto/document/width_profile.hpp"
#include "zelto/engine/catalogue.hpp"
#include "shared/props/brush_values.hpp"

namespace zelto {

// The stroke area's rows in catalogue order.
std::span<const CommandSpec> stroke_rows();

[[nodiscard]] CmdResult cmd_stroke_add(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_remove(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_set(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_move(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_width_profile(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_stroke_brush(Engine& e, const Json& args);

}  // namespace zelto
