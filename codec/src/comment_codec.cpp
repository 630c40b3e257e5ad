#include "zelto/codec/comment_codec.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "zelto/codec/value_codec.hpp"
#include "zelto/doc/comment_pins.hpp"

namespace zelto {

namespace {

Json name_of(const Document& doc, std::optional<NodeId> id) {
    if (!id) return nullptr;
    const Node* n = doc_node(doc, *id);
    return n ? Json(n->name) : Json(nullptr);
}

Json id_or_null(std::optional<NodeId> id) { return id ? json_u64(*id) : Json(nullptr); }

}  // namespace

std::string cmd_comment_link(std::uint64_t id) { return fmt::format("zelto://comment/{}", id); }

Json cmd_comment_message_json(const Message& m) {
    Json reactions = Json::array();
    for (const auto& r : m.reactions) {
        Json o = Json::object();
        codec_put(o, "emoji", r.emoji);
        codec_put(o, "users", Json(r.users));
        reactions.push_back(std::move(o));
    }
    Json o = Json::object();
    codec_put(o, "author", m.author);
    codec_put(o, "text", m.text);
    codec_put(o, "created", json_u64(m.created));
    codec_put(o, "edited", json_u64(m.edited));
    codec_put(o, "reactions", std::move(reactions));
    return o;
}

Json cmd_comment_thread_json(const Document& doc, const Comment& thread, std::string_view user,
                             std::optional<NodeId> frame) {
    Json o = cmd_comment_message_json(thread.message);
    Point pin = doc_comment_world_pos(thread, doc);
    bool unread = thread.read_by && std::find(thread.read_by->begin(), thread.read_by->end(), user) == thread.read_by->end();
    Json replies = Json::array();
    for (const auto& r : thread.replies) replies.push_back(cmd_comment_message_json(r));
    codec_put(o, "id", json_u64(thread.id));
    codec_put(o, "page", json_u64(thread.page));
    codec_put(o, "pageName", name_of(doc, thread.page));
    codec_put(o, "x", json_f64(pin.x));
    codec_put(o, "y", json_f64(pin.y));
    codec_put(o, "anchor", id_or_null(thread.anchor));
    codec_put(o, "frame", id_or_null(frame));
    codec_put(o, "frameName", name_of(doc, frame));
    codec_put(o, "resolved", thread.resolved);
    codec_put(o, "unread", unread);
    codec_put(o, "link", cmd_comment_link(thread.id));
    codec_put(o, "replies", std::move(replies));
    return o;
}

}  // namespace zelto
