#pragma once
// Comment threads as the comment commands return them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json.hpp"
#include "zelto/doc/document.hpp"

namespace zelto {

// "zelto://comment/" and the thread's id in decimal.
std::string cmd_comment_link(std::uint64_t id);
// {author, text, created, edited (0: never), reactions: [{emoji, users}]}.
Json cmd_comment_message_json(const Message& m);
// The first message's keys with the thread's: id, page, pageName, x, y (the pin's page position,
// null when not finite), anchor, frame, frameName, resolved, unread (for `user`), link, replies.
// `frame` is the thread's frame as the comment code finds it.
Json cmd_comment_thread_json(const Document& doc, const Comment& thread, std::string_view user,
                             std::optional<NodeId> frame);

}  // namespace zelto
