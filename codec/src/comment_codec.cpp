/*
 * Gives comment threads two kinds of JSON. The cmd_comment functions make a report for one user,
 * with names, link, pin position and unread state worked out from the document, either as a Json
 * tree or straight into a JsonSink with the same keys in the same order. The codecs below them
 * read and write the threads as stored, driven by record definitions. In both kinds the first
 * message has no object of its own: its members stand among the thread's, while replies are whole
 * message objects.
 */
#include "zelto/codec/union_read.hpp"
#include "zelto/codec/comment_codec.hpp"

#include <algorithm>
#include <cassert>
#include <initializer_list>
#include <cstring>
#include <fmt/format.h>

#include "zelto/codec/json_sink.hpp"
#include "zelto/codec/value_codec.hpp"
#include "zelto/document/comment_pins.hpp"

namespace zelto {

namespace {

// Null stands both for no id and for an id that finds no node in the document, so a reader of the
// report cannot tell the two apart by the name alone.
Json name_of(const Document& doc, std::optional<NodeId> id) {
    if (!id) return nullptr;
    const Node* n = doc_node(doc, *id);
    return n ? Json(n->name) : Json(nullptr);
}

Json id_or_null(std::optional<NodeId> id) { return id ? json_u64(*id) : Json(nullptr); }

}  // namespace

std::string cmd_comment_link(std::uint64_t id) { return fmt::format("zelto://comment/{}", id); }

namespace {

// An object's keys in byte order with null values. A copy of it is the whole tree at once, no key
// compared and no node rebalanced; the values then go in one by one, in the same order.
Json comment_shape(std::initializer_list<std::string_view> keys) {
    Json o = Json::object();
    auto& map = o.get_ref<Json::object_t&>();
    // The hint at the end is right only while the keys come in ascending byte order. A key given
    // twice is stored once, which would put the later puts out of step.
    for (std::string_view k : keys) map.emplace_hint(map.end(), k, nullptr);
    return o;
}

// Fills a copy of a shape by walking its map once, with no lookup. The puts must name every key in
// the shape's sorted order. Only the assert checks this; in a build without asserts the key is
// ignored and a swapped pair would land under each other's names. The object must stay in place,
// with no key added or removed, until the last put, because an iterator into its map is held.
class CommentKeysInOrder {
public:
    CommentKeysInOrder(Json& o, const Json& shape) : at_((o = shape).get_ref<Json::object_t&>().begin()) {}
    void put([[maybe_unused]] std::string_view key, Json value) {
        assert(at_->first == key);
        (at_++)->second = std::move(value);
    }

private:
    Json::object_t::iterator at_;
};

Json comment_reactions_json(const Message& m) {
    Json reactions = Json::array();
    auto& list = reactions.get_ref<Json::array_t&>();
    list.reserve(m.reactions.size());
    for (const auto& r : m.reactions) {
        // Built on the first pass and shared by later calls; each reaction fills its own copy.
        static const Json shape = comment_shape({"emoji", "users"});
        Json o;
        CommentKeysInOrder put(o, shape);
        put.put("emoji", r.emoji);
        put.put("users", Json(r.users));
        // Moving o away is fine only here, after the last put through the iterator into it.
        list.push_back(std::move(o));
    }
    return reactions;
}

}  // namespace

// All five keys are written even when edited is 0 or there are no reactions, unlike the stored
// form, which leaves those out. The author_key of the message is not part of the report.
Json cmd_comment_message_json(const Message& m) {
    static const Json shape = comment_shape({"author", "created", "edited", "reactions", "text"});
    Json o;
    CommentKeysInOrder put(o, shape);
    put.put("author", m.author);
    put.put("created", json_u64(m.created));
    put.put("edited", json_u64(m.edited));
    put.put("reactions", comment_reactions_json(m));
    put.put("text", m.text);
    return o;
}

// The keys in byte order, the message's among the thread's, as the text writer below puts them.
Json cmd_comment_thread_json(const Document& doc, const Comment& thread, std::string_view user,
                             std::optional<NodeId> frame) {
    const Message& m = thread.message;
    const Point pin = doc_comment_world_pos(thread, doc);
    // A thread with no read_by list counts as read. With a list, it is unread for a user who is
    // not in it: for a list of "ann", "bob" gets true and "ann" false, and an empty list gives
    // true for everybody.
    const bool unread =
        thread.read_by && std::find(thread.read_by->begin(), thread.read_by->end(), user) == thread.read_by->end();
    Json replies = Json::array();
    auto& reply_list = replies.get_ref<Json::array_t&>();
    reply_list.reserve(thread.replies.size());
    for (const auto& r : thread.replies) reply_list.push_back(cmd_comment_message_json(r));
    // A key added here needs its put at the matching place below, and the same key at the same
    // place in cmd_comment_thread_write.
    static const Json shape = comment_shape({"anchor", "author", "created", "edited", "frame", "frameName", "id", "link", "page",
                                             "pageName", "reactions", "replies", "resolved", "text", "unread", "x", "y"});
    Json o;
    CommentKeysInOrder put(o, shape);
    put.put("anchor", id_or_null(thread.anchor));
    put.put("author", m.author);
    put.put("created", json_u64(m.created));
    put.put("edited", json_u64(m.edited));
    put.put("frame", id_or_null(frame));
    put.put("frameName", name_of(doc, frame));
    put.put("id", json_u64(thread.id));
    put.put("link", cmd_comment_link(thread.id));
    put.put("page", json_u64(thread.page));
    put.put("pageName", name_of(doc, thread.page));
    put.put("reactions", comment_reactions_json(m));
    put.put("replies", std::move(replies));
    put.put("resolved", thread.resolved);
    put.put("text", m.text);
    put.put("unread", unread);
    // This is the position worked out by doc_comment_world_pos, not the x and y stored in the
    // thread.
    put.put("x", json_f64(pin.x));
    put.put("y", json_f64(pin.y));
    return o;
}

namespace {

// The counterpart of name_of for the text writer, with the same two cases of null.
void comment_write_name(JsonSink& s, const Document& doc, std::optional<NodeId> id) {
    const Node* n = id ? doc_node(doc, *id) : nullptr;
    if (n) s.string(n->name);
    else s.null();
}

void comment_write_id(JsonSink& s, std::optional<NodeId> id) {
    if (id) s.u64(*id);
    else s.null();
}

void comment_write_reactions(JsonSink& s, const Message& m) {
    JsonFrame list = JsonFrame::array(s, m.reactions.empty());
    for (const auto& r : m.reactions) {
        list.element();
        JsonFrame o = JsonFrame::object(s);
        o.plain_key("emoji").string(r.emoji);
        o.plain_key("users");
        // This array is the value of the "users" key just written, so it has to be closed before
        // the object around it goes on or closes.
        JsonFrame users = JsonFrame::array(s, r.users.empty());
        for (const std::string& u : r.users) users.element().string(u);
        users.close();
        o.close();
    }
    list.close();
}

}  // namespace

// Keys in byte order, as a value's object writes them; the message's keys stand among the thread's.
void cmd_comment_thread_write(JsonSink& s, const Document& doc, const Comment& thread, std::string_view user,
                              std::optional<NodeId> frame) {
    const Message& m = thread.message;
    const Point pin = doc_comment_world_pos(thread, doc);
    const bool unread =
        thread.read_by && std::find(thread.read_by->begin(), thread.read_by->end(), user) == thread.read_by->end();
    JsonFrame o = JsonFrame::object(s);
    // plain_key writes the key and gives back the sink, so the helper must write exactly one
    // value, null included.
    comment_write_id(o.plain_key("anchor"), thread.anchor);
    o.plain_key("author").string(m.author);
    o.plain_key("created").u64(m.created);
    o.plain_key("edited").u64(m.edited);
    comment_write_id(o.plain_key("frame"), frame);
    comment_write_name(o.plain_key("frameName"), doc, frame);
    o.plain_key("id").u64(thread.id);
    // The link as cmd_comment_link spells it, with no string made for it.
    constexpr std::string_view kLinkHead = "zelto://comment/";
    // Room for the head and the longest number. No terminator is written, so the view below takes
    // its length from the count of digits: id 42 adds 2 to the 16 of the head, 18 in all. A change
    // to the link's spelling must be made in cmd_comment_link too.
    char link[kLinkHead.size() + kJsonNumberPlaces];
    std::memcpy(link, kLinkHead.data(), kLinkHead.size());
    const std::size_t digits = json_format_u64(link + kLinkHead.size(), thread.id);
    o.plain_key("link").string(std::string_view(link, kLinkHead.size() + digits));
    o.plain_key("page").u64(thread.page);
    comment_write_name(o.plain_key("pageName"), doc, thread.page);
    comment_write_reactions(o.plain_key("reactions"), m);
    o.plain_key("replies");
    JsonFrame replies = JsonFrame::array(s, thread.replies.empty());
    for (const Message& r : thread.replies) {
        replies.element();
        // The same five keys in the same order as cmd_comment_message_json gives a reply.
        JsonFrame ro = JsonFrame::object(s);
        ro.plain_key("author").string(r.author);
        ro.plain_key("created").u64(r.created);
        ro.plain_key("edited").u64(r.edited);
        comment_write_reactions(ro.plain_key("reactions"), r);
        ro.plain_key("text").string(r.text);
        ro.close();
    }
    replies.close();
    o.plain_key("resolved").boolean(thread.resolved);
    o.plain_key("text").string(m.text);
    o.plain_key("unread").boolean(unread);
    o.plain_key("x").f64(pin.x);
    o.plain_key("y").f64(pin.y);
    o.close();
}

// ---- the document's comment threads

namespace {

constexpr auto kReq = Absent::required;
constexpr auto kDef = Absent::defaulted;

// The thread's own fields only. The message is absent from this list, so on reading its members
// end up in the Leftover. The last argument of a field is its skip test: read_by is not written
// when the thread has no list, which keeps that apart from an empty one.
const RecordDef<Comment>& comment_def() {
    using R = Comment;
    static const RecordDef<R> d{
        "Comment",
        {field<R, &R::id>("id", kReq), field<R, &R::page>("page", kReq), field<R, &R::x>("x", kReq),
         field<R, &R::y>("y", kReq), field<R, &R::anchor>("anchor"), field<R, &R::resolved>("resolved"),
         field<R, &R::replies>("replies"),
         field<R, &R::read_by>("read_by", kDef, {}, +[](const R& c) { return !c.read_by; })},
        {}};
    return d;
}
// The first message's members stand between `anchor` and `resolved`.
constexpr std::size_t kMessageAt = 5;

// Reads the first message from the members that comment_def did not claim. They are already
// buffered, hence the context switched to match. On an error c keeps the message it had, and the
// callers then drop the whole comment, so a thread without an author or text is refused.
std::optional<CodecError> settle_message(Comment& c, const Leftover& rest, const ReadCtx& ctx) {
    auto m = codec_read_record_entries(RecordTraits<Message>::def(), rest, ctx.as_buffered());
    if (!m) return std::move(m.error());
    c.message = std::move(*m);
    return std::nullopt;
}

}  // namespace

const RecordDef<Reaction>& RecordTraits<Reaction>::def() {
    using R = Reaction;
    static const RecordDef<R> d{"Reaction", {field<R, &R::emoji>("emoji", kReq), field<R, &R::users>("users", kReq)}, {}};
    return d;
}

// The skip tests keep the stored form short: an edited time of 0, an empty reaction list and an
// empty author_key are left out. The fields stand in the order they are written as text.
const RecordDef<Message>& RecordTraits<Message>::def() {
    using R = Message;
    static const RecordDef<R> d{
        "Message",
        {field<R, &R::author>("author", kReq), field<R, &R::text>("text", kReq), field<R, &R::created>("created"),
         field<R, &R::edited>("edited", kDef, {}, +[](const R& m) { return m.edited == 0; }),
         field<R, &R::reactions>("reactions", kDef, {}, +[](const R& m) { return m.reactions.empty(); }),
         field<R, &R::author_key>("author_key", kDef, {}, +[](const R& m) { return m.author_key.empty(); })},
        {},
        5};
    return d;
}

// The tree is turned into Content first, so that trees and buffered values share the one path
// through read_content.
CodecResult<Comment> ValueCodec<Comment>::read(const Json& v, const ReadCtx& ctx) {
    auto c = codec_tree_content(v, ctx);
    if (!c) return std::unexpected(std::move(c.error()));
    return read_content(*c, ctx);
}

CodecResult<Comment> ValueCodec<Comment>::read_text(JsonReader& r, const ReadCtx& ctx) {
    Leftover rest;
    auto c = codec_read_record_text(comment_def(), r, ctx, &rest);
    if (!c) return c;
    // This error comes from the buffered members after the reader has passed the object, so it
    // goes through error_taken, as json_de_color_f does with errors from its buffered content.
    if (auto e = settle_message(*c, rest, ctx)) return std::unexpected(r.error_taken(*e));
    return c;
}

CodecResult<Comment> ValueCodec<Comment>::read_content(const Content& x, const ReadCtx& ctx) {
    Leftover rest;
    auto c = codec_read_record_content(comment_def(), x, ctx, &rest);
    if (!c) return c;
    if (auto e = settle_message(*c, rest, ctx)) return std::unexpected(std::move(*e));
    return c;
}

Json ValueCodec<Comment>::write(const Comment& c) {
    Json o = codec_write_record(comment_def(), c);
    // Adds the message's fields to the same object. This works because no field name is in both
    // definitions; a new field in either must keep it so.
    codec_write_fields(RecordTraits<Message>::def(), c.message, o);
    return o;
}

void ValueCodec<Comment>::write_text(JsonSink& s, const Comment& c) {
    const auto& d = comment_def();
    auto o = JsonFrame::object(s);
    for (std::size_t i = 0; i < d.fields.size(); ++i) {
        // Comes before the skip test, so the message is written even if the field at this index is
        // itself left out. The place matters only in text: the order runs id, page, x, y, anchor,
        // then author and the rest of the message, then resolved.
        if (i == kMessageAt) codec_write_fields_text(RecordTraits<Message>::def(), c.message, o);
        const auto& f = d.fields[i];
        if (f.skip && f.skip(c)) continue;
        f.write_text(c, codec_field_key(o, f));
    }
    o.close();
}

}  // namespace zelto
