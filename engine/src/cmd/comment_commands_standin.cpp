/*
 * Carries out the comment commands on the active tab's document and lists them in a table with
 * their help texts. Handlers that change one thread share a lookup that takes a link or an id,
 * finds the thread in the read-only list and only then asks for a writable one. Moving and
 * replying check their own arguments before that lookup, so bad input fails before anything is
 * opened for writing. New threads and replies carry the user name from the preferences and the
 * current time in whole seconds. Opening a thread leaves the document alone and pushes an effect
 * instead.
 */
#include "zelto/engine/comment_commands_standin.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "zelto/base/ascii.hpp"
#include "zelto/base/json.hpp"
#include "zelto/doc/comment.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/comment_link.hpp"
#include "zelto/engine/engine.hpp"

namespace zelto {
namespace {

// A clock set before the epoch gives 0; casting the negative count straight to unsigned would give
// a huge time.
std::uint64_t now_seconds() {
    const auto t = std::chrono::system_clock::now().time_since_epoch();
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(t).count();
    return s > 0 ? static_cast<std::uint64_t>(s) : 0;
}

// Reads x and then y, and reports the first one that fails. Both the add and the move command take
// their point from here, so they accept the same range.
std::expected<std::pair<double, double>, CmdError> page_point(std::string_view cmd, const Json& args) {
    auto x = cmd_arg_number(cmd, args, "x");
    if (!x) return std::unexpected(x.error());
    auto y = cmd_arg_number(cmd, args, "y");
    if (!y) return std::unexpected(y.error());
    // The finite test is needed on its own: every comparison with NaN is false, so NaN would pass
    // the limit tests. The limit itself is already outside, on both sides of zero.
    if (!std::isfinite(*x) || !std::isfinite(*y) || std::abs(*x) >= kCommentCoordLimit ||
        std::abs(*y) >= kCommentCoordLimit)
        return std::unexpected(CmdError::invalid_params(std::string(cmd), "the point lies outside the canvas"));
    return std::pair{*x, *y};
}

// Returns the text without surrounding white space, so " hi " is stored as "hi" and a text of
// blanks alone is refused as empty.
std::expected<std::string, CmdError> message_text(std::string_view cmd, const Json& args) {
    auto text = cmd_arg_str(cmd, args, "text");
    if (!text) return text;
    std::string trimmed(ascii_trim(*text));
    if (trimmed.empty()) return std::unexpected(CmdError::invalid_params(std::string(cmd), "the text is empty"));
    return trimmed;
}

// The thread a string `link` names (it wins over `id`), else `id`.
std::expected<std::uint64_t, CmdError> thread_id(std::string_view cmd, const Json& args) {
    // A link that is not a string is passed over in favour of the id. A string that does not parse
    // as a link is an error, even when a valid id is given beside it.
    if (const Json* link = cmd_arg_value_opt(args, "link"); link && link->is_string()) {
        const std::string& text = link->get_ref<const std::string&>();
        if (auto id = cmd_comment_link_parse(text)) return *id;
        return std::unexpected(cmd_error_owned(cmd, "not a comment link: " + text));
    }
    return cmd_arg_uint(cmd, args, "id");
}

// One wording for an unknown thread, shared by the writing lookup and the open command.
CmdError no_comment(std::string_view cmd, std::uint64_t id) { return cmd_error_owned(cmd, "no comment " + std::to_string(id)); }

// The thread with that id in the active tab's document, for writing.
std::expected<Comment*, CmdError> thread_mut(Engine& e, std::string_view cmd, const Json& args) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    auto id = thread_id(cmd, args);
    if (!id) return std::unexpected(id.error());
    // The search runs on the read-only list, so an unknown id fails before the document is taken
    // for writing.
    const auto& list = *tab->document->comments;
    const auto it = std::ranges::find(list, *id, &Comment::id);
    if (it == list.end()) return std::unexpected(no_comment(cmd, *id));
    // The position is carried over as an index, because the iterator belongs to the read-only list
    // and nothing here relies on mut() handing out that same list. The pointer returned aims at an
    // element, so it must not be used after threads are added to or erased from the list.
    auto& owned = doc_mut(*tab).comments.mut();
    return &owned[static_cast<std::size_t>(it - list.begin())];
}

// All arguments are checked before the writable document is requested, so a refused comment leaves
// the thread list as it was. The new thread goes on the page the tab is showing.
CmdResult comment_add(Engine& e, const Json& args) {
    DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    auto point = page_point("comment.add", args);
    if (!point) return std::unexpected(point.error());
    auto text = message_text("comment.add", args);
    if (!text) return std::unexpected(text.error());
    const auto& list = *tab->document->comments;
    std::uint64_t id = 1;
    // The new id is one above the highest in use: ids 3, 7 and 5 give 8, and an empty list gives
    // 1. Once the thread with the highest id is deleted, its number can be given out again.
    for (const Comment& c : list) id = std::max(id, c.id + 1);
    Comment c;
    c.id = id;
    c.page = tab->page;
    c.x = point->first;
    c.y = point->second;
    // The text is moved out here and must not be read afterwards.
    c.message = Message{e.prefs.user_name, std::move(*text), now_seconds(), 0, {}};
    // The author has read a thread of their own.
    c.read_by = std::vector<std::string>{e.prefs.user_name};
    doc_mut(*tab).comments.mut().push_back(std::move(c));
    // Returns the new id, which the caller needs to name this thread in later commands.
    return Json{{"id", id}};
}

// Setting a new point also clears the anchor, so the thread is left with its page coordinates and
// no earlier anchor that would disagree with them.
CmdResult comment_move(Engine& e, const Json& args) {
    auto point = page_point("comment.move", args);
    if (!point) return std::unexpected(point.error());
    auto c = thread_mut(e, "comment.move", args);
    if (!c) return std::unexpected(c.error());
    (*c)->x = point->first;
    (*c)->y = point->second;
    (*c)->anchor.reset();
    return cmd_ok();
}

// Appends to the end of the replies, so their indexes follow the order of writing. The delete
// command names a reply by that index.
CmdResult comment_reply(Engine& e, const Json& args) {
    auto text = message_text("comment.reply", args);
    if (!text) return std::unexpected(text.error());
    auto c = thread_mut(e, "comment.reply", args);
    if (!c) return std::unexpected(c.error());
    (*c)->replies.push_back(Message{e.prefs.user_name, std::move(*text), now_seconds(), 0, {}});
    // Runs after the reply is in the thread, with the same user name that the reply carries.
    doc_comment_mark_read_only_by(**c, e.prefs.user_name);
    return cmd_ok();
}

CmdResult comment_mark_read(Engine& e, const Json& args) {
    // Leaving out the flag means read; an explicit false marks the threads as unread for this
    // user.
    const bool read = cmd_arg_bool_opt(args, "read").value_or(true);
    // The test is for the presence of the keys, not their values. An id given as null therefore
    // still goes to the single-thread lookup and does not touch every thread.
    if (!args.contains("id") && !args.contains("link")) {
        // Neither names a thread: every thread of the document.
        DocTab* tab = e.active_tab();
        if (!tab) return std::unexpected(CmdError::no_document());
        for (Comment& c : doc_mut(*tab).comments.mut()) doc_comment_set_read(c, e.prefs.user_name, read);
        return cmd_ok();
    }
    auto c = thread_mut(e, "comment.markRead", args);
    if (!c) return std::unexpected(c.error());
    doc_comment_set_read(**c, e.prefs.user_name, read);
    return cmd_ok();
}

// Sets the state given instead of toggling it, so repeating the command changes nothing more.
// Without the flag the thread is resolved; false opens it again.
CmdResult comment_resolve(Engine& e, const Json& args) {
    const bool resolved = cmd_arg_bool_opt(args, "resolved").value_or(true);
    auto c = thread_mut(e, "comment.resolve", args);
    if (!c) return std::unexpected(c.error());
    (*c)->resolved = resolved;
    return cmd_ok();
}

// Removes one reply when a reply index is given, and otherwise the whole thread with all its
// replies.
CmdResult comment_delete(Engine& e, const Json& args) {
    auto c = thread_mut(e, "comment.delete", args);
    if (!c) return std::unexpected(c.error());
    if (const Json* reply = cmd_arg_value_opt(args, "reply")) {
        // The node id reader serves here to get a whole number out of the JSON value. The index
        // counts from 0 within the replies, so the thread's first message cannot be removed this
        // way; with two replies, 0 and 1 are accepted and 2 is refused.
        const auto index = cmd_json_node_id(*reply);
        if (!index || *index >= (*c)->replies.size())
            return std::unexpected(CmdError::invalid_params("comment.delete", "no such reply"));
        (*c)->replies.erase((*c)->replies.begin() + static_cast<std::ptrdiff_t>(*index));
        return cmd_ok();
    }
    // The id is copied before erasing, because the thread pointer aims into the list being changed
    // and the predicate runs while elements are shifted. The tab needs no new null test, as the
    // lookup above has already required one.
    const std::uint64_t id = (*c)->id;
    std::erase_if(doc_mut(*e.active_tab()).comments.mut(), [&](const Comment& t) { return t.id == id; });
    return cmd_ok();
}

// Opens a thread by id (the pin is not moved into view by this stand-in).
CmdResult comment_open(Engine& e, const Json& args) {
    // The tab is held as const: this command only confirms that the thread exists.
    const DocTab* tab = e.active_tab();
    if (!tab) return std::unexpected(CmdError::no_document());
    auto id = thread_id("comment.open", args);
    if (!id) return std::unexpected(id.error());
    if (std::ranges::find(*tab->document->comments, *id, &Comment::id) == tab->document->comments->end())
        return std::unexpected(no_comment("comment.open", *id));
    // The id is taken from the parsed argument, so a thread named by a link is passed on as a
    // number too.
    engine_push_effect(e, "comment.open", Json{{"id", *id}});
    return cmd_ok();
}

}  // namespace

// Builds a new vector on each call, so the caller owns the rows. The last five rows, from zoom to
// react, have null handlers and only make the commands known with their titles and help.
std::vector<CommandSpec> comment_commands_standin() {
    return {
        {"comment.add", "Add comment", "{x, y, text, anchor?}", comment_add, true},
        {"comment.move", "Move comment", "{id, x, y}", comment_move, true},
        {"comment.reply", "Reply to comment", "{id, text}", comment_reply, true},
        {"comment.markRead", "Mark comment as read", "{id, read?}", comment_mark_read, false},
        {"comment.resolve", "Resolve comment", "{id, resolved?}", comment_resolve, true},
        {"comment.delete", "Delete comment", "{id, reply?}", comment_delete, true},
        {"comment.open", "Open comment", "{id, view?}", comment_open, false},
        {"comment.zoom", "Zoom to comments", "{ids}", nullptr, false},
        {"comment.next", "Next comment", "{id, dir, page, filter, sort, query}", nullptr, false},
        {"comment.link", "Copy comment link", "{id}", nullptr, false},
        {"comment.edit", "Edit comment", "{id, index, text}", nullptr, true},
        {"comment.react", "React to comment", "{id, index, emoji}", nullptr, true},
    };
}

}  // namespace zelto
