#pragma once
// The boxes beside a comment pin: the draft box where a new comment is written and the open thread's
// popup with its messages and reply box. The header, message rows and mention-aware editor inside them
// are stand-ins until the comments interface is built: a title, plain rows and a one-line field.
#include <cstdint>
#include <optional>
#include <string>

#include "zelto/doc/comment.hpp"
#include "zelto/ui/shell_state.hpp"

namespace zelto::shell {

inline constexpr float kCommentBoxWidth = 300;

// Top-left corner of a box for a pin anchored at `pin`, kept inside `bounds`.
UiVec2 comment_box_origin(UiRect bounds, UiVec2 pin);

// Drops the open thread and any draft, and starts an empty draft at the page point.
void start_comment_draft(CommentsStandIn& c, double x, double y);

// Posts the draft: `comment.add` through the command runner. Only a success removes the draft (and
// opens the new thread); a refusal keeps the text for another try. False when nothing was sent.
bool comment_draft_post(UiState& ui);

// Asks for the open thread to be marked read when the user is missing from its read-by list: once per
// opening, again after the document changed, never again after a refusal. True when it ran the command.
bool comment_mark_read_step(UiState& ui, const Comment& thread);

// Escape: drops a message edit first (false: the popup stays), else closes the thread and the draft.
bool comment_escape(UiState& ui, UiContext& ctx);

// The canvas's hook, once per frame after the overlays.
void show_comment_popups(UiState& ui, UiContext& ctx, UiRect canvas);

// Stand-in for the comments interface's editor: a one-line field; Enter posts a text that is not blank.
bool comment_editor_standin(UiContext& ctx, UiId id, std::string& text, std::string_view hint, bool focus_now);

}  // namespace zelto::shell
