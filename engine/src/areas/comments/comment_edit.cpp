// The comment commands that write threads: add, reply, edit, react, resolve, move, delete, mark read.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "comment.hpp"
#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/codec/comment_codec.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/document/entry_ids.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/cmd_ctx.hpp"

namespace zelto {

namespace {

// The thread for writing; the id was checked by cmd_comment_thread_id.
Comment& thread_mut(DocTab& tab, std::uint64_t id) {
    // The index is looked up after the list is made writable, so it is read from the document the
    // tab holds at that point.
    auto& list = doc_mut(tab).comments.mut();
    return list.at(cmd_comment_index(*tab.document, id));
}

// Read-only view of a thread. Commands check and compare through this first and call thread_mut
// only once a change is certain, so a refused or empty command never asks for the writable
// document.
const Comment& thread_of(const DocTab& tab, std::uint64_t id) {
    return tab.document->comments->at(cmd_comment_index(*tab.document, id));
}

// Reads `x` and `y` as a point of the page, not of an anchor; placement turns it into what is
// stored. With both missing, the error is the one for `x`.
std::expected<Point, CmdError> page_point(std::string_view cmd, const Json& args) {
    auto x = cmd_arg_number(cmd, args, "x");
    if (!x) return std::unexpected(x.error());
    auto y = cmd_arg_number(cmd, args, "y");
    if (!y) return std::unexpected(y.error());
    return Point{*x, *y};
}

// The stored position and anchor for a page point: anchored only where the anchor-local point can
// be worked out and is finite, else on the page at the point itself.
std::pair<Point, std::optional<NodeId>> placement(const Document& doc, NodeId page, Point point, const Json* anchor) {
    // For an anchor that is only shifted by (100, 50), the page point (130, 70) is stored as (30,
    // 20) with the anchor's id. Without an anchor it stays (130, 70), so x and y mean nothing
    // unless read together with the anchor.
    const auto id = proto_comment_resolve_anchor(doc, page, point, anchor);
    if (id)
        if (auto local = proto_comment_local_point(doc, id, point)) return {*local, id};
    return {point, std::nullopt};
}

// 1 to 32 bytes with no white space and no control character.
bool one_emoji(std::string_view text) {
    // The limit counts bytes, not characters: a family of four joined people takes 4 * 4 + 3 * 3 =
    // 25 bytes and still fits.
    if (text.empty() || text.size() > 32) return false;
    for (std::size_t i = 0; i < text.size();) {
        // Starts at 0 on each round, which the test below counts as a control character, so a
        // decode that left it unset would be refused.
        char32_t c = 0;
        const std::size_t n = utf8_decode_at(text, i, c);
        if (unicode_is_space(c) || c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return false;
        // A decode that consumes nothing still moves on by one byte, otherwise the loop would
        // never end.
        i += n == 0 ? 1 : n;
    }
    return true;
}

// `read` / `resolved`: missing or null count as true (a value that is no flag is noted and refused).
bool flag_default_true(const Json& args, std::string_view key) { return cmd_arg_bool_opt(args, key).value_or(true); }

}  // namespace

// Starts a thread. Whatever can be refused (point, text, writer, page) is settled before doc_mut,
// so a refused call leaves the document as it was.
CmdResult cmd_comment_add(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.add";
    auto point = page_point(kCmd, args);
    if (!point) return std::unexpected(point.error());
    auto text = cmd_comment_text_arg(kCmd, args);
    if (!text) return std::unexpected(text.error());
    auto writer = cmd_comment_writer(kCmd, ctx, args);
    if (!writer) return std::unexpected(writer.error());
    // Only the name is moved out; the writer's key is still needed when the message is built.
    std::string user = std::move(writer->name);
    DocTab* tab = ctx.tab;
    const NodeId page = cmd_arg_node_id_opt(args, "page").value_or(tab->page);
    if (std::ranges::find(tab->document->pages, page) == tab->document->pages.end())
        return std::unexpected(cmd_error_owned(kCmd, fmt::format("{} is not a page", page)));
    // `pos` is in the anchor's coordinates when `anchor` is set and in the page's otherwise, so
    // both go into the comment together.
    auto [pos, anchor] = placement(*tab->document, page, *point, cmd_arg_value_opt(args, "anchor"));
    Document& doc = doc_mut(*tab);
    Comment c;
    c.id = doc_new_comment_id(doc);
    c.page = page;
    c.x = pos.x;
    c.y = pos.y;
    c.anchor = anchor;
    c.message = Message{user, std::move(*text), cmd_unix_now_secs(ctx.engine), 0, {}, writer->key};
    // The author has seen their own message; for others the new thread is unread.
    doc_comment_mark_read_only_by(c, user);
    // Kept aside because `c` is moved into the list before the result is built.
    const std::uint64_t id = c.id;
    doc.comments.mut().push_back(std::move(c));
    Json out = Json::object();
    out["id"] = id;
    out["link"] = cmd_comment_link(id);
    return out;
}

// Appends a reply as the acting user. It also reopens a resolved thread and makes it unread for
// everybody but the writer, since there is something new to see.
CmdResult cmd_comment_reply(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.reply";
    auto id = cmd_comment_thread_id(kCmd, ctx, args);
    if (!id) return std::unexpected(id.error());
    auto writer = cmd_comment_writer(kCmd, ctx, args);
    if (!writer) return std::unexpected(writer.error());
    std::string user = std::move(writer->name);
    auto text = cmd_comment_text_arg(kCmd, args);
    if (!text) return std::unexpected(text.error());
    const std::uint64_t now = cmd_unix_now_secs(ctx.engine);
    DocTab* tab = ctx.tab;
    Comment& c = thread_mut(*tab, *id);
    c.replies.push_back(Message{user, std::move(*text), now, 0, {}, writer->key});
    c.resolved = false;
    doc_comment_mark_read_only_by(c, user);
    Json out = Json::object();
    // Zero-based place among the replies, the same number that `reply` takes in the edit, react
    // and delete commands: a fourth reply returns 3.
    out["reply"] = c.replies.size() - 1;
    return out;
}

// Replaces the text of one message, the first or a reply, if the actor wrote it. Authorship is
// tested before the texts are compared, so someone else's message is refused even when the text
// would stay the same.
CmdResult cmd_comment_edit(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.edit";
    auto id = cmd_comment_thread_id(kCmd, ctx, args);
    if (!id) return std::unexpected(id.error());
    auto text = cmd_comment_text_arg(kCmd, args);
    if (!text) return std::unexpected(text.error());
    auto writer = cmd_comment_writer(kCmd, ctx, args);
    if (!writer) return std::unexpected(writer.error());
    const CommentActor& actor = *writer;
    DocTab* tab = ctx.tab;
    const Comment& now_thread = thread_of(*tab, *id);
    auto index = cmd_comment_message_index(kCmd, now_thread.replies.size(), args);
    if (!index) return std::unexpected(index.error());
    // Index 0 is the thread's own message and index k is replies[k - 1], so `reply` 2 arrives as
    // index 3 and reads replies[2].
    const Message& m = *index == 0 ? now_thread.message : now_thread.replies.at(*index - 1);
    if (auto ok = cmd_comment_check_author(kCmd, m, actor, "edit this message"); !ok) return std::unexpected(ok.error());
    // The same text after trimming is no edit: nothing is written and the message gets no edit
    // time.
    if (m.text == *text) return cmd_ok();
    const std::uint64_t now = cmd_unix_now_secs(ctx.engine);
    Message& w = cmd_comment_message_at(thread_mut(*tab, *id), *index);
    w.text = std::move(*text);
    // New messages carry 0 here, meaning never edited. The clock also gives 0 before 1970, so 1 is
    // stored then to keep the edit visible.
    w.edited = now == 0 ? 1 : now;
    return cmd_ok();
}

// Sets or toggles one reaction of the acting user, held under the user's name. Authorship of the
// message plays no part, since reacting leaves its text alone.
CmdResult cmd_comment_react(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.react";
    auto id = cmd_comment_thread_id(kCmd, ctx, args);
    if (!id) return std::unexpected(id.error());
    auto emoji_arg = cmd_arg_str_opt(args, "emoji");
    if (!emoji_arg) return std::unexpected(cmd_error(kCmd, "`emoji` must be a string"));
    const std::string emoji(unicode_trim(*emoji_arg));
    if (!one_emoji(emoji)) return std::unexpected(cmd_error(kCmd, "`emoji` must be one emoji"));
    std::string user = cmd_comment_author(ctx, args);
    DocTab* tab = ctx.tab;
    const Comment& current = thread_of(*tab, *id);
    auto index = cmd_comment_message_index(kCmd, current.replies.size(), args);
    if (!index) return std::unexpected(index.error());
    const Message& m = *index == 0 ? current.message : current.replies.at(*index - 1);
    const bool had = doc_message_has_reaction(m, emoji, user);
    // Without `on` the call toggles: a user who already has the reaction gets wanted = false and
    // loses it. With `on` equal to the present state nothing is written, and the result still
    // reports that state.
    const bool wanted = cmd_arg_bool_opt(args, "on").value_or(!had);
    if (wanted != had) doc_message_react(cmd_comment_message_at(thread_mut(*tab, *id), *index), emoji, user, wanted);
    Json out = Json::object();
    out["on"] = wanted;
    return out;
}

// Sets the resolved flag, or clears it with `resolved` false, without an authorship check. The
// flag is compared first so that repeating the command writes nothing.
CmdResult cmd_comment_resolve(const CmdCtx& ctx, const Json& args) {
    auto id = cmd_comment_thread_id("comment.resolve", ctx, args);
    if (!id) return std::unexpected(id.error());
    const bool resolved = flag_default_true(args, "resolved");
    DocTab* tab = ctx.tab;
    if (thread_of(*tab, *id).resolved != resolved) thread_mut(*tab, *id).resolved = resolved;
    return cmd_ok();
}

// Moves a thread's pin within its own page; the page is taken from the thread and never changed
// here.
CmdResult cmd_comment_move(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.move";
    auto id = cmd_comment_thread_id(kCmd, ctx, args);
    if (!id) return std::unexpected(id.error());
    auto point = page_point(kCmd, args);
    if (!point) return std::unexpected(point.error());
    DocTab* tab = ctx.tab;
    // A missing `anchor` pins to the frame under the point; null and false unpin.
    static const Json kTrue = true;
    // Tests for the key rather than its value, so an explicit null reaches placement and is not
    // replaced by the default.
    const Json* anchor = args.is_object() && args.contains("anchor") ? &args.at("anchor") : &kTrue;
    const NodeId page = thread_of(*tab, *id).page;
    auto [pos, pinned] = placement(*tab->document, page, *point, anchor);
    Comment& c = thread_mut(*tab, *id);
    // Position and anchor are replaced together; a new position under the old anchor would be read
    // in the wrong coordinates.
    c.x = pos.x;
    c.y = pos.y;
    c.anchor = pinned;
    return cmd_ok();
}

// Deletes one reply, or the whole thread when the message index is 0. Either way the actor must be
// the author of the message named.
CmdResult cmd_comment_delete(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.delete";
    auto id = cmd_comment_thread_id(kCmd, ctx, args);
    if (!id) return std::unexpected(id.error());
    auto writer = cmd_comment_writer(kCmd, ctx, args);
    if (!writer) return std::unexpected(writer.error());
    const CommentActor& actor = *writer;
    DocTab* tab = ctx.tab;
    const Comment& c = thread_of(*tab, *id);
    auto index = cmd_comment_message_index(kCmd, c.replies.size(), args);
    if (!index) return std::unexpected(index.error());
    if (*index == 0) {
        if (auto ok = cmd_comment_check_author(kCmd, c.message, actor, "delete this thread"); !ok)
            return std::unexpected(ok.error());
        // The replies go with the thread, whoever wrote them; only the author of the first message
        // was checked.
        std::erase_if(doc_mut(*tab).comments.mut(), [&](const Comment& t) { return t.id == *id; });
        return cmd_ok();
    }
    if (auto ok = cmd_comment_check_author(kCmd, c.replies.at(*index - 1), actor, "delete this reply"); !ok)
        return std::unexpected(ok.error());
    auto& replies = thread_mut(*tab, *id).replies;
    replies.erase(replies.begin() + static_cast<std::ptrdiff_t>(*index - 1));
    return cmd_ok();
}

// Marks one thread, or every thread of the document when neither `id` nor `link` is given, as read
// or unread for the acting user, and returns how many changed.
CmdResult cmd_comment_mark_read(const CmdCtx& ctx, const Json& args) {
    constexpr std::string_view kCmd = "comment.markRead";
    const bool read = flag_default_true(args, "read");
    std::string user = cmd_comment_author(ctx, args);
    std::optional<std::uint64_t> one;
    if (cmd_arg_value_opt(args, "id") || cmd_arg_value_opt(args, "link")) {
        auto id = cmd_comment_thread_id(kCmd, ctx, args);
        if (!id) return std::unexpected(id.error());
        one = *id;
    }
    DocTab* tab = ctx.tab;
    // Without `id` or `link` no thread lookup has run, so the tab is tested here before its
    // document is used.
    if (!tab) return std::unexpected(CmdError::no_document());
    // A thread without a read_by list counts as read by everyone: marking it read changes nothing,
    // marking it unread does. With the list {Ann}, Ben's "read" is a change and his "unread" is
    // not.
    const auto would_change = [&](const Comment& c) {
        const bool listed = c.read_by && std::ranges::find(*c.read_by, user) != c.read_by->end();
        return read ? (c.read_by && !listed) : (!c.read_by || listed);
    };
    const auto targeted = [&](const Comment& c) { return !one || c.id == *one; };
    const auto& list = *tab->document->comments;
    // Looks through the threads read-only first, so a call that changes nothing returns 0 without
    // asking for the writable document.
    if (std::ranges::none_of(list, [&](const Comment& c) { return targeted(c) && would_change(c); })) {
        Json out = Json::object();
        out["changed"] = 0;
        return out;
    }
    std::uint64_t changed = 0;
    for (Comment& c : doc_mut(*tab).comments.mut())
        if (targeted(c) && doc_comment_set_read(c, user, read)) ++changed;
    Json out = Json::object();
    out["changed"] = changed;
    return out;
}

}  // namespace zelto
