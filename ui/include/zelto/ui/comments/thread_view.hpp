#pragma once
// Inside an open thread's panel: the header row with its menu, the message rows with avatars, times,
// mentions and reactions, editing one's own message in place, and the one request the panel's controls
// make in a frame, carried out after drawing.
#include <array>
#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zelto/base/json.hpp"
#include "zelto/document/comment.hpp"
#include "zelto/engine/comment_actor.hpp"
#include "zelto/engine/engine_fwd.hpp"
#include "zelto/ui/comments/avatar_colors.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/state_fwd.hpp"

namespace zelto::shell {

// The reactions the picker offers, in its order; the heart has no variation selector.
inline constexpr std::array<std::string_view, 8> kCommentReactions{
    "\xF0\x9F\x91\x8D", "\xE2\x9D\xA4", "\xF0\x9F\x98\x82", "\xF0\x9F\x8E\x89",
    "\xF0\x9F\x91\x80", "\xF0\x9F\x99\x8F", "\xF0\x9F\x94\xA5", "\xE2\x9C\x85"};

// The thread of that id in the tab's document; none without a tab or document.
const Comment* comment_thread_of(const DocTab* tab, std::uint64_t id);

// Message `index` of a thread as commands address it: 0 the first message, k the reply k - 1.
Json canvas_comment_ref(std::uint64_t thread, std::uint64_t index);

// What the panel's controls asked for in one frame; a later control replaces an earlier request.
struct CommentRun {
    Json params;
    std::string command;
    friend bool operator==(const CommentRun&, const CommentRun&) = default;
};
struct CommentClose {
    friend bool operator==(const CommentClose&, const CommentClose&) = default;
};
struct CommentCopyLink {
    friend bool operator==(const CommentCopyLink&, const CommentCopyLink&) = default;
};
struct CommentMarkUnread {
    friend bool operator==(const CommentMarkUnread&, const CommentMarkUnread&) = default;
};
struct CommentStartEdit {
    std::uint64_t index = 0;
    std::string text;
    friend bool operator==(const CommentStartEdit&, const CommentStartEdit&) = default;
};
// Deleting a thread that holds other people's replies asks first.
struct CommentAskDelete {
    friend bool operator==(const CommentAskDelete&, const CommentAskDelete&) = default;
};
using CommentAction = std::variant<std::monostate, CommentRun, CommentClose, CommentCopyLink, CommentMarkUnread,
                                   CommentStartEdit, CommentAskDelete>;

// The question before a thread is deleted with replies by others in it ("Delete this thread and 1
// reply by Ann?"); none when every reply is the user's own.
std::optional<std::string> comment_delete_question(const Comment& thread, const CommentActor& user);

// Carries out the frame's request for thread `thread`. A thread no longer in the active document
// drops the request and closes its panel, so nothing is ever sent with a stale id. Only a success
// ends an edit, empties the reply draft or closes a deleted thread.
void comment_action_apply(WindowFrame wf, std::uint64_t thread, CommentAction action);

// Message text made safe to draw: control characters and direction overrides become visible escapes
// ("<U+202E>") that cannot reorder the rest of the line, broken UTF-8 becomes U+FFFD, and a text past
// `max_lines` lines or `max_bytes` bytes is cut there with an ellipsis.
inline constexpr std::size_t kCommentShownLines = 40;
inline constexpr std::size_t kCommentShownBytes = 8000;
std::string comment_display_text(std::string_view text, std::size_t max_lines = kCommentShownLines,
                                 std::size_t max_bytes = kCommentShownBytes);

// A message's short time: its creation time, then " · edited" when it was edited; empty for a time
// of 0, in the future or past what the clock can hold.
std::string comment_message_time(const Message& m, std::int64_t now);

// The user's own reaction: the users hold the name exactly.
bool comment_reaction_mine(const Reaction& r, std::string_view user);

// The header row: the title, then Close, More (the thread menu) and Resolve from the right.
void comment_thread_header(UiContext& ctx, const Comment& thread, const CommentActor& user, CommentAction& action);
// The heights of a thread's rows as last drawn, kept per message content, list width and people:
// a row out of view with a known height is passed over instead of being laid out again.
struct CommentRowHeights {
    struct Row {
        std::size_t key = 0;
        float height = 0;
        bool hovered = false;
    };
    float width = 0;
    std::size_t people = 0;
    std::vector<Row> rows;
};
// What a row's height hangs on (the text as far as it is shown, the reactions and their counts), and
// the people whose names are highlighted, each as one number.
std::size_t comment_row_key(const Message& m);
std::size_t comment_people_key(std::span<const std::string> people, std::string_view user);

// Every message row of the thread, the edit in place among them; a row out of view whose height is
// known is passed over.
void comment_message_list(UiContext& ctx, const Comment& thread, const CommentActor& user,
                          std::span<const std::string> people, const CommentAvatarColors& colors, CommentsUi& cs,
                          CommentAction& action);

}  // namespace zelto::shell
