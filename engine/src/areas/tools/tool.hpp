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
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

// The tool kind of a name compared ignoring ASCII case (the eyedropper's name included).
std::optional<std::uint8_t> tool_kind_from_name(std::string_view name);
// Choose tool: refused for tools other than move and hand while the document can't be edited.
[[nodiscard]] CmdResult tool_choose(const CmdCtx& ctx, std::uint8_t kind);

// The tool area's rows in catalogue order.
std::span<const CommandSpec> tool_rows();

// ---- Tool commands
[[nodiscard]] CmdResult cmd_tool_set(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_place(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_scale_anchor(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_move(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_scale(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_hand(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_frame(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_section(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_slice(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_rectangle(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_line(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_arrow(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_ellipse(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_polygon(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_star(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_pen(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_pencil(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_text(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_comment(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_shape_builder(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_tool_pencil_brush(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
