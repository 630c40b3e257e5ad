// The comment area's rows and the readers its commands share.
#include "comment.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "zelto/base/json.hpp"
#include "zelto/base/utf8.hpp"
#include "zelto/document/tree_query.hpp"
#include "zelto/engine/args.hpp"
#include "zelto/engine/comment_actor.hpp"
#include "zelto/engine/comment_link.hpp"
#include "zelto/engine/engine.hpp"
#include "zelto/engine/proto/comments.hpp"
#include "zelto/engine/unicode_space.hpp"
#include "zelto/engine/engine_context.hpp"
#include "zelto/engine/catalogue.hpp"
#include "zelto/document/walk_limits.hpp"

namespace zelto {

namespace {

// The page a walk up from `id` reaches, or none (a missing node, a node without parent, too deep).
std::optional<NodeId> page_reached(const Document& doc, NodeId id) {
    NodeId cur = id;
    // The bound ends the walk even if damaged parent links form a loop. The start node is looked
    // at before the first step up, so a page given as `id` is its own answer.
    for (std::size_t step = 0; step <= kWalkUpLimit; ++step) {
        const Node* n = doc_node(doc, cur);
        if (!n) return std::nullopt;
        if (doc_is_page(*n)) return cur;
        if (!n->parent) return std::nullopt;
        cur = *n->parent;
    }
    return std::nullopt;
}

// The kinds a pin may attach to. Other containers, such as groups, are searched for frames inside
// them but are not chosen.
bool becomes_anchor(const Node& n) { return doc_kind_is_frame_like(n.kind) || n.is<SectionKind>(); }

// The innermost frame-like layer under the page point: front-most visible containers holding the
// point in their closed box are entered one below the other; groups are passed through.
std::optional<NodeId> innermost_frame(const Document& doc, NodeId page, Point point) {
    std::optional<NodeId> candidate;
    const Node* cur = doc_node(doc, page);
    Affine world;  // the current node's world transform (the page's is not used)
    // Each round goes one level down into the container taken in the last one. There is no way
    // back: if that container holds no deeper match, siblings behind it are not tried.
    for (std::size_t level = 0; cur && level < kWalkUpLimit; ++level) {
        const Node* taken = nullptr;
        Affine taken_world;
        // Later children lie in front, so walking backwards finds the front-most hit first.
        for (auto it = cur->children.rbegin(); it != cur->children.rend(); ++it) {
            const Node* c = doc_node(doc, *it);
            // A layer that is no container is skipped rather than treated as a hit, so a shape
            // lying over a frame doesn't hide the frame from the search.
            if (!c || !c->visible || !doc_kind_is_container(c->kind) || doc_is_page(*c)) continue;
            const Affine w = world * c->transform;
            const auto inv = w.inverse();
            // A transform without an inverse, such as a scale of zero, can't map the point into
            // the layer, so the layer is passed over.
            if (!inv) continue;
            const Point local = inv->apply(point);
            // Has to come before the box test: comparisons with NaN are false, so a NaN point
            // would count as inside.
            if (!std::isfinite(local.x) || !std::isfinite(local.y)) continue;
            if (local.x < 0 || local.y < 0 || local.x > c->width || local.y > c->height) continue;
            taken = c;
            taken_world = w;
            break;
        }
        if (!taken) break;
        // With frame A holding group G holding frame B, all under the point, the candidate goes A,
        // A, B. If G holds no frame there, A remains the answer.
        if (becomes_anchor(*taken)) candidate = taken->id;
        cur = taken;
        world = taken_world;
    }
    return candidate;
}

// A non-negative integer as written: no sign, fraction or exponent.
std::optional<NodeId> written_uint(const Json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    // A positive number can also be held as a signed integer, for instance when the JSON was built
    // from an `int`; it is accepted as long as it isn't negative. A value such as 3.0 is a float
    // and gives none.
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= 0) return static_cast<NodeId>(i);
    }
    return std::nullopt;
}

}  // namespace

// The rows that let `author` pick the acting user.
constexpr CommandPolicy kReadsAuthor{.reads_author = true};

std::span<const CommandSpec> comment_rows() {
    // Static, because the returned span merely points at the rows.
    static const CommandSpec kRows[] = {
        {"comment.add", "Add comment",
         R"~({x, y, text, page?, author?, anchor? (node id to pin to; true = innermost frame under the point)})~",
         cmd_comment_add, true, {.needs_document = false, .reads_author = true}, 19010},
        {"comment.reply", "Reply to comment", R"~({id | link, text, author?})~", cmd_comment_reply, true, kReadsAuthor, 19020},
        {"comment.edit", "Edit comment", R"~({id | link, text, reply? (index; omit for the first message), author?})~",
         cmd_comment_edit, true, kReadsAuthor, 19030},
        {"comment.react", "React to comment",
         R"~({id | link, emoji, reply? (index; omit for the first message), on? (default: toggle), author?})~",
         cmd_comment_react, true, kReadsAuthor, 19040},
        {"comment.resolve", "Resolve comment", R"~({id | link, resolved? (default true)})~", cmd_comment_resolve, true, {}, 19050},
        {"comment.move", "Move comment",
         R"~({id | link, x, y, anchor? (default true: pin to the innermost frame under the point; false: to the page; or a node id)})~",
         cmd_comment_move, true, {}, 19060},
        {"comment.delete", "Delete comment",
         R"~({id | link, reply? (index: delete one reply; omit to delete the thread), author?})~", cmd_comment_delete, true, kReadsAuthor, 19070},
        {"comment.markRead", "Mark comment as read",
         R"~({id? | link? (omit: every thread), read? (default true; false marks it unread), author?})~",
         cmd_comment_mark_read, false, {.needs_document = false, .reads_author = true}, 19080},
        {"comment.open", "Open comment",
         R"~({id | link, view? (fit: zoom to the thread's frame, default; center: centre the pin; keep), author?})~",
         cmd_comment_open, false, kReadsAuthor, 19090},
        {"comment.next", "Next comment",
         R"~({id? (the thread to step from; omitted: the first or last), dir? (1 next, -1 previous; default 1), page?, filter?, sort?, query?, frame?, resolved? (the list, as comment.list), author?})~",
         cmd_comment_next, false, kReadsAuthor, 19100},
        {"comment.zoom", "Zoom to comments", R"~({ids (comment ids on the current page)})~", cmd_comment_zoom, false, {}, 19110},
        {"comment.link", "Copy link to comment", R"~({id | link})~", cmd_comment_link_cmd, false, {}, 19120},
        {"comment.people", "People in comments", R"~({})~", cmd_comment_people, false, {}, 19130},
        {"comment.list", "List comments",
         R"~({page? (default: current; "all" for every page), filter? (all|open|resolved|mine|unread; default all), sort? (date|page; default date), query? (search text), frame? (a top-level frame id), resolved? (false hides resolved ones), author? (whose threads and read state)})~",
         cmd_comment_list, false, kReadsAuthor, 19140},
    };
    return kRows;
}

// Decides who a command acts as. A blank `author` counts as none given and falls through to the
// local user. This step refuses nobody; commands that write go through `cmd_comment_writer` for
// that.
CommentActor cmd_comment_actor(const CmdCtx& ctx, const Json& args) {
    if (auto a = cmd_arg_str_opt(args, "author")) {
        const std::string_view t = unicode_trim(*a);
        // Its own name in a session that knows its key is itself, key and all; so is that of a guest
        // not yet named, which owns no message by it.
        if (!t.empty()) {
            // Asking for the local user's own name must not lose the key: an actor built from the
            // name alone would not carry it. If the local actor has no key and already owns
            // messages by that name, the plain named actor is used.
            CommentActor local = comment_local_actor(ctx.engine, ctx.tab_id());
            if (t == local.name && (!local.key.empty() || !local.owns_author(t))) return local;
            return comment_actor_named(std::string(t));
        }
    }
    // In a live session the user is who the session admitted: the name the others see and the hub
    // checks messages against, which may differ from the one asked for.
    return comment_local_actor(ctx.engine, ctx.tab_id());
}

std::string cmd_comment_author(const CmdCtx& ctx, const Json& args) { return cmd_comment_actor(ctx, args).name; }

// Resolves the actor as above, then asks the live session whether that name may write. The error
// tells both names: the one the session knows and the one refused.
std::expected<CommentActor, CmdError> cmd_comment_writer(std::string_view cmd, const CmdCtx& ctx, const Json& args) {
    CommentActor actor = cmd_comment_actor(ctx, args);
    // Taken here, the hub would refuse it later and the copy would quietly go back.
    if (auto as = comment_session_refuses_author(ctx.engine, ctx.tab_id(), actor.name))
        return std::unexpected(cmd_error_owned(
            cmd, fmt::format("in this live session you write as {}: `author` can't name {}", *as, actor.name)));
    return actor;
}

std::expected<std::string, CmdError> cmd_comment_text_arg(std::string_view cmd, const Json& args) {
    // Only a text: `true` was written as the comment "true".
    auto given = cmd_arg_text_given(cmd, args, "text");
    // Three failures are kept apart: a value of the wrong type brings its own error, a missing one
    // is reported as not a string, and blank text as empty.
    if (!given) return std::unexpected(given.error());
    if (!*given) return std::unexpected(cmd_error(cmd, "`text` must be a string"));
    const std::string_view t = unicode_trim(**given);
    if (t.empty()) return std::unexpected(cmd_error(cmd, "comment text is empty"));
    // Copied because the view points into `given`, which ends with this function.
    return std::string(t);
}

// Finds the thread a command means and makes sure it exists. A `link` that is a string takes
// precedence, and a malformed one is an error even when a valid `id` is there too; otherwise `id`
// is read.
std::expected<std::uint64_t, CmdError> cmd_comment_thread_id(std::string_view cmd, const CmdCtx& ctx, const Json& args) {
    std::optional<std::uint64_t> id;
    if (const Json* link = cmd_arg_value_opt(args, "link"); link && link->is_string()) {
        const auto& text = link->get_ref<const std::string&>();
        id = cmd_comment_link_parse(text);
        if (!id) return std::unexpected(cmd_error_owned(cmd, fmt::format("not a comment link: {}", text)));
    } else {
        id = cmd_arg_node_id_opt(args, "id");
        if (!id) return std::unexpected(cmd_error(cmd, "`id` must be a comment id"));
    }
    // comment.markRead runs without a document and asks for one only here.
    const DocTab* tab = ctx.tab;
    // Tested after the arguments, so a bad link or id is reported as such even without a document.
    if (!tab) return std::unexpected(CmdError::no_document());
    const auto& list = *tab->document->comments;
    if (std::ranges::find(list, *id, &Comment::id) == list.end())
        return std::unexpected(cmd_error_owned(cmd, fmt::format("no comment {}", *id)));
    return *id;
}

// An unknown id gives the size of the list, which is no valid index, so check the id with
// `cmd_comment_thread_id` first.
std::size_t cmd_comment_index(const Document& doc, std::uint64_t id) {
    const auto& list = *doc.comments;
    return static_cast<std::size_t>(std::ranges::find(list, id, &Comment::id) - list.begin());
}

// Maps the optional `reply` to a position in the whole thread, where 0 is the first message and
// reply n is n + 1. With two replies, `reply` 1 gives 2 and `reply` 2 is refused.
std::expected<std::size_t, CmdError> cmd_comment_message_index(std::string_view cmd, std::size_t replies,
                                                               const Json& args) {
    if (!cmd_arg_value_opt(args, "reply")) return std::size_t{0};
    auto r = cmd_arg_uint(cmd, args, "reply");
    if (!r) return std::unexpected(r.error());
    // Checked before the 1 is added, so a huge number can't wrap round to a valid position.
    if (*r >= replies) return std::unexpected(cmd_error_owned(cmd, fmt::format("no reply {}", *r)));
    return static_cast<std::size_t>(*r) + 1;
}

// The counterpart of `cmd_comment_message_index`: position 0 is the opening message and position 2
// is `replies[1]`. A position past the end throws from `at`. The reference points into `thread`,
// so it must not outlive it or a change to its replies.
Message& cmd_comment_message_at(Comment& thread, std::size_t index) {
    return index == 0 ? thread.message : thread.replies.at(index - 1);
}

// Lets an action through when the actor owns the message. `action` is worded to follow "can" in
// the error text.
CmdStatus cmd_comment_check_author(std::string_view cmd, const Message& message, const CommentActor& actor,
                                   std::string_view action) {
    if (actor.owns_message(message)) return {};
    return std::unexpected(cmd_error_owned(
        cmd, fmt::format("only {} can {} (acting as {}; pass `author` to act as someone else)", message.author, action,
                         actor.name)));
}

std::uint64_t cmd_unix_now_secs(const Engine& e) {
    const std::int64_t s = e.context().unix_clock();
    // A clock at or before 1970 gives 0; casting a negative time straight to unsigned would give
    // one far in the future.
    return s > 0 ? static_cast<std::uint64_t>(s) : 0;
}

// Turns the `anchor` argument into the node to pin to; none means the page itself. Missing, null
// and false give none, true searches under the point, and a string or whole number names a node.
// An unusable id is not an error here: it falls back to the page.
std::optional<NodeId> proto_comment_resolve_anchor(const Document& doc, NodeId page, Point point, const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_boolean()) return value->get<bool>() ? innermost_frame(doc, page, point) : std::nullopt;
    std::optional<NodeId> id;
    if (value->is_string()) {
        if (auto parsed = doc_parse_node_id(value->get_ref<const std::string&>())) id = *parsed;
    } else {
        id = written_uint(*value);
    }
    if (!id || *id == page) return std::nullopt;
    // The node must lie on the same page as the pin. An empty result also differs from `page`, so
    // a missing or detached node ends up here as well.
    if (page_reached(doc, *id) != page) return std::nullopt;
    return id;
}

// Converts a page point to the anchor's own coordinates. For an anchor moved by (100, 50), the
// point (130, 70) becomes (30, 20); without an anchor it stays as it is. None means the anchor
// can't be inverted or the result isn't finite, so callers must not read it as "no anchor".
std::optional<Point> proto_comment_local_point(const Document& doc, std::optional<NodeId> anchor, Point point) {
    if (!anchor) return point;
    const auto inv = doc_node_world_transform(doc, *anchor).inverse();
    if (!inv) return std::nullopt;
    const Point local = inv->apply(point);
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
    return local;
}

}  // namespace zelto
