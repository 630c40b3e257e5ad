#pragma once
// The comment area: the readers every comment command shares (acting user, text, thread, message,
// authorship, clock, anchor), the commands that write threads (comment_edit.cpp) and those that
// list, open and step through them (comment_list.cpp).
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/curves/point.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/engine/cmd_ctx.hpp"
#include "zelto/engine/cmd_error.hpp"
#include "zelto/engine/comment_actor.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/engine_fwd.hpp"

namespace zelto {

std::span<const CommandSpec> comment_rows();

// `author` trimmed when not blank (owning only that name), else the local user on the command's tab.
CommentActor cmd_comment_actor(const CmdCtx& ctx, const Json& args);
// The acting user's name, written on what it adds.
std::string cmd_comment_author(const CmdCtx& ctx, const Json& args);
// The actor of a command that writes or removes messages: refused when the tab's live session would
// refuse what it writes under that name.
[[nodiscard]] std::expected<CommentActor, CmdError> cmd_comment_writer(std::string_view cmd, const CmdCtx& ctx,
                                                                       const Json& args);
// `text` trimmed; "comment text is empty" when nothing is left.
[[nodiscard]] std::expected<std::string, CmdError> cmd_comment_text_arg(std::string_view cmd, const Json& args);
// The id of a thread of the command's document named by a string `link`, else by `id`.
[[nodiscard]] std::expected<std::uint64_t, CmdError> cmd_comment_thread_id(std::string_view cmd, const CmdCtx& ctx,
                                                                           const Json& args);
// The thread's index in the active document's list (the id must exist there).
std::size_t cmd_comment_index(const Document& doc, std::uint64_t id);
// 0 for the first message, r + 1 for reply r (`reply`).
[[nodiscard]] std::expected<std::size_t, CmdError> cmd_comment_message_index(std::string_view cmd,
                                                                              std::size_t replies, const Json& args);
Message& cmd_comment_message_at(Comment& thread, std::size_t index);
[[nodiscard]] CmdStatus cmd_comment_check_author(std::string_view cmd, const Message& message,
                                                 const CommentActor& actor, std::string_view action);
// Whole seconds since 1970 by the engine's clock; 0 before 1970.
std::uint64_t cmd_unix_now_secs(const Engine& e);

// The anchor the `anchor` value names for a point of the page (null `value`: none).
std::optional<NodeId> proto_comment_resolve_anchor(const Document& doc, NodeId page, Point point, const Json* value);
// The point in the anchor's own coordinates; none when the anchor's transform can't be inverted or
// the result is not finite.
std::optional<Point> proto_comment_local_point(const Document& doc, std::optional<NodeId> anchor, Point point);

CmdResult cmd_comment_add(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_reply(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_edit(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_react(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_resolve(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_move(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_delete(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_mark_read(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_open(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_next(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_zoom(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_link_cmd(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_people(const CmdCtx& ctx, const Json& args);
CmdResult cmd_comment_list(const CmdCtx& ctx, const Json& args);

}  // namespace zelto
