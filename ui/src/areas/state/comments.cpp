/*
 * Switches the comment UI between an open thread, nothing open and a draft at a point. Each switch
 * clears what the others leave behind, so a thread and a new draft are never both open afterwards.
 */
#include "zelto/ui/state/comments.hpp"

#include <utility>

namespace zelto::shell {

void ui_comment_thread_open(CommentsUi& c, std::uint64_t id) {
    if (c.open_thread != id) c.read_asked.reset();
    if (c.open_thread != id) c.delete_asked.reset();
    if (c.open_thread != id) c.reply_focused.reset();
    // The reply draft belongs to one thread: reopening it finds the text again, another one starts empty.
    if (c.reply_thread != id) c.reply_draft.clear();
    c.reply_thread = id;
    c.open_thread = id;
    c.new_comment.reset();
    c.edit.reset();
    c.mention = MentionState{};
    c.mentions_showing = false;
    c.mentions.clear();
}

// Leaves reply_thread and reply_draft alone, so reopening the same thread finds the unsent text.
void ui_comment_thread_close(CommentsUi& c) {
    c.open_thread.reset();
    c.read_asked.reset();
    c.delete_asked.reset();
    c.reply_focused.reset();
    c.new_comment.reset();
    c.edit.reset();
    c.mention = MentionState{};
    c.mentions_showing = false;
    c.mentions.clear();
}

void start_comment_draft(CommentsUi& c, double x, double y) {
    // Must come first, since closing also resets new_comment.
    ui_comment_thread_close(c);
    c.new_comment = std::pair{x, y};
    c.draft_focus = true;
}

}  // namespace zelto::shell
