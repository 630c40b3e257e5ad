#pragma once
// Comment threads as the comment commands return them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "zelto/base/json_fwd.hpp"
#include "zelto/codec/source_read.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/document_fwd.hpp"
#include "zelto/document/node_id.hpp"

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
// The same thread written as text: the text of the value above, with no value built.
void cmd_comment_thread_write(JsonSink& s, const Document& doc, const Comment& thread, std::string_view user,
                              std::optional<NodeId> frame);

// ---- the document's comment threads

// A reaction {emoji, users}: both required; also the array of the two.
template <>
struct RecordTraits<Reaction> {
    static const RecordDef<Reaction>& def();
};
template <>
struct ValueCodec<Reaction> : RecordCodec<Reaction> {};
// A message {author, text, created, edited (not 0), reactions (not empty)}: author and text required.
template <>
struct RecordTraits<Message> {
    static const RecordDef<Message>& def();
};
template <>
struct ValueCodec<Message> : RecordCodec<Message> {};

// A thread: id, page, x, y, anchor (null when on the page), the first message's members, resolved,
// replies, read_by (when tracked). Read from an object only ("struct Comment"); members of other
// names than its own go to the first message, which drops those it doesn't know.
template <>
struct ValueCodec<Comment> {
    [[nodiscard]] static CodecResult<Comment> read(const Json& v, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Comment> read_text(JsonReader& r, const ReadCtx& ctx);
    [[nodiscard]] static CodecResult<Comment> read_content(const Content& c, const ReadCtx& ctx);
    static Json write(const Comment& c);
    static void write_text(JsonSink& s, const Comment& c);
};

}  // namespace zelto
