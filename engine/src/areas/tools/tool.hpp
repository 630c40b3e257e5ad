#pragma once
// The tool area: choosing canvas tools by command and placing with them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "zelto/curves/point.hpp"
#include "zelto/document/width_profile.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {

// The tool kind of a name compared ignoring ASCII case (the eyedropper's name included).
std::optional<std::uint8_t> tool_kind_from_name(std::string_view name);
// Choose tool: refused for tools other than move and hand while the document can't be edited.
[[nodiscard]] CmdResult tool_choose(Engine& e, std::uint8_t kind);

// The tool area's rows in catalogue order.
std::span<const CommandSpec> tool_rows();

// ---- Tool commands
[[nodiscard]] CmdResult cmd_tool_set(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_place(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_scale_anchor(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_move(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_scale(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_hand(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_frame(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_section(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_slice(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_rectangle(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_line(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_arrow(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_ellipse(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_polygon(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_star(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_pen(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_pencil(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_text(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_comment(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_shape_builder(Engine& e, const Json& args);
[[nodiscard]] CmdResult cmd_tool_pencil_brush(Engine& e, const Json& args);

}  // namespace zelto
