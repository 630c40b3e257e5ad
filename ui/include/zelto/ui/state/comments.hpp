#pragma once
// The comments' share of a window's interface state that lives between frames: the open thread, the
// drafts, the panel's search and filter, the pin drag, the message being edited and what the thread
// popup has already asked of the engine.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zelto/ui/host/geometry.hpp"

namespace zelto::shell {

enum class PinDragPhase : std::uint8_t { none = 0, pressed = 1, dragging = 2 };

// A pin held by the pointer.
struct CommentPinDrag {
    std::uint64_t id = 0;
    UiVec2 press;   // screen point of the press
    UiVec2 grab;    // pointer minus anchor at the press
    UiVec2 anchor;  // where the pin is drawn while dragging
    bool mine = false;
    PinDragPhase phase = PinDragPhase::none;
    friend bool operator==(const CommentPinDrag&, const CommentPinDrag&) = default;
};

// A message being edited: index 0 the thread's first message, n the reply n - 1.
struct CommentMessageEdit {
    std::uint64_t thread = 0;
    std::uint64_t index = 0;
    std::string text;
    friend bool operator==(const CommentMessageEdit&, const CommentMessageEdit&) = default;
};

// The open thread's read mark as last asked: asked again only for a changed document, never after
// a refusal, until the thread is opened anew.
struct CommentReadAsk {
    std::uint64_t thread = 0;
    std::uint64_t tab = 0;
    std::uint64_t revision = 0;
    bool failed = false;
    friend bool operator==(const CommentReadAsk&, const CommentReadAsk&) = default;
};

// The mention suggestions of the comment editors: one set, owned by the editor that last found a
// mention at its caret (`owner`, a text field id; 0 none). `start`..`end` are the bytes of the mention
// typed; Escape dismisses the one at `dismissed_start` of field `dismissed_owner`.
struct MentionState {
    std::vector<std::string> candidates;
    std::uint64_t owner = 0;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t selected = 0;
    std::uint64_t dismissed_owner = 0;
    std::uint64_t dismissed_start = 0;
    friend bool operator==(const MentionState&, const MentionState&) = default;
};

// What the comments panel, its pins and popups keep between frames, per window (held by `WindowUi`).
struct CommentsUi {
    std::optional<std::uint64_t> open_thread;
    std::optional<std::pair<double, double>> new_comment;  // page point of a draft being started
    std::string draft;  // kept when its box closes unposted (Escape, a thread opened): the next draft starts with it
    std::string reply_draft;  // the open thread's reply box; kept when the popup closes
    std::optional<std::uint64_t> reply_thread;  // the thread the reply draft was written for
    std::string search;
    std::uint8_t filter = 1;  // 0 all, 1 open (at start), 2 resolved, 3 mine, 4 unread
    bool sort_by_page = false;
    bool scroll_to_open = false;     // one-shot: the panel scrolls to the open thread
    MentionState mention;
    bool mentions_showing = false;   // the editor's mention suggestions are up
    std::vector<std::string> mentions;  // their names, in the order shown
    bool draft_focus = false;        // the draft's field takes the keyboard when next shown
    CommentPinDrag drag;
    std::optional<CommentMessageEdit> edit;
    std::optional<CommentReadAsk> read_asked;
    std::optional<std::uint64_t> delete_asked;  // the thread whose deletion waits for an answer
    std::optional<std::uint64_t> reply_focused;  // the open thread whose reply field was given the keyboard
};

// Opens a thread (a different thread empties the reply draft) or closes it; both close the new draft's
// box (its text kept), the message edit and the mention suggestions.
void ui_comment_thread_open(CommentsUi& c, std::uint64_t id);
void ui_comment_thread_close(CommentsUi& c);

// Drops the open thread and starts a draft at the page point, holding the text of one closed unposted.
void start_comment_draft(CommentsUi& c, double x, double y);

}  // namespace zelto::shell
