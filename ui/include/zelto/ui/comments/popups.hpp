#pragma once
// The boxes beside a comment pin: the draft box where a new comment is written and the open thread's
// panel with its messages and reply box (comments/thread_view.hpp, comments/editor.hpp).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/document/comment.hpp"
#include "zelto/document/document.hpp"
#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/geometry.hpp"
#include "zelto/ui/state/comments.hpp"
#include "zelto/ui/state/state_fwd.hpp"
#include "zelto/ui/host/store.hpp"

namespace zelto::shell {

inline constexpr float kCommentBoxWidth = 300;

// Top-left corner of a box for a pin anchored at `pin`, kept inside `bounds`.
UiVec2 comment_box_origin(UiRect bounds, UiVec2 pin);


// Posts the draft: `comment.add` through the command runner. Only a success removes the draft (and
// opens the new thread); a refusal keeps the text for another try. False when nothing was sent.
bool comment_draft_post(WindowFrame wf);

// Asks for the open thread to be marked read when the user is missing from its read-by list: once per
// opening, again after the document changed, never again after a refusal. True when it ran the command.
bool comment_mark_read_step(WindowFrame wf, const Comment& thread);

// Escape: drops a message edit first (false: the popup stays), else closes the thread and the draft.
bool comment_escape(WindowFrame wf, UiContext& ctx);

// The open thread's popup for a pin anchored (bottom-left corner) at the pin point, kept inside
// `bounds`: the canvas, or the window in a presentation. A thread that is gone closes.
// `reply_focus`: whether the reply box takes the keyboard by itself; a presentation keeps it off, as
// a focused field would hold the press that toggles the pin.
void comment_thread_view(WindowFrame wf, UiContext& ctx, std::uint64_t id, float pin_x, float pin_y, UiRect bounds,
                         bool reply_focus = true);

// The canvas's hook, once per frame after the overlays.
void show_comment_popups(WindowFrame wf, UiContext& ctx, UiRect canvas);

// What the comment editors offer now: empty while no suggestions show.
std::vector<std::string> comment_mentions_shown(const CommentsUi& cs);

}  // namespace zelto::shell
