#pragma once
// The object area: renaming, showing and locking, hiding others, opacity keys, quick fill and stroke
// edits, grouping, framing, sections, resize to fit, moves to another page, the thumbnail and masks.
#include <span>
#include <string_view>

#include "zelto/document/node.hpp"

#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

// The object area's rows in catalogue order.
std::span<const CommandSpec> object_rows();

[[nodiscard]] CmdResult cmd_object_rename(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_batch_rename(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_toggle_visible(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_toggle_lock(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_hide_others(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_opacity_keys(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_remove_fill(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_remove_stroke(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_swap_fill_stroke(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_group(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_ungroup(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_frame_selection(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_wrap_in_section(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_convert_to_group(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_convert_to_frame(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_resize_to_fit(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_move_to_page(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_set_thumbnail(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_mask(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_release_mask(const CmdCtx& ctx, const Json& args);

// InvalidParams of `cmd` whose message is the layer's name in double quotes, a blank and the reason.
CmdError cmd_layer_error(std::string_view cmd, const Node& layer, std::string_view reason);
// Frames to groups (or groups to frames) in place; {"ids": converted}. Errors name `cmd`.
[[nodiscard]] CmdResult cmd_convert_container(DocTab* tab, const Json& args, std::string_view cmd, bool to_frame);

// Mirrors the top-level targets about their box's middle line (vertical line when horizontal), as
// one block; the selected points instead in vector edit mode without ids. Errors name `flip`.
[[nodiscard]] CmdResult cmd_flip(DocTab* tab, const Json& args, bool horizontal);
// Turns the targets by a fixed angle about the rotation pivot; the selected points instead in
// vector edit mode without ids. Errors name `rotate`.
[[nodiscard]] CmdResult cmd_rotate_step(DocTab* tab, const Json& args, double degrees);
[[nodiscard]] CmdResult cmd_object_flip_h(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_flip_v(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_rotate_180(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_rotate_left(const CmdCtx& ctx, const Json& args);
[[nodiscard]] CmdResult cmd_object_rotate_right(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
