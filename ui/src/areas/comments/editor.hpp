#pragma once
// The one editor comment text is written in: the reply box, an edit in place and the new comment's
// draft. A framed field with a round send button; Enter submits, Shift+Enter breaks the line, and an
// at sign offers the people of the document's comments below the frame.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/ui/host/context_fwd.hpp"
#include "zelto/ui/host/id.hpp"
#include "zelto/ui/state/comments.hpp"

namespace zelto::shell {

// The names suggested for a mention at most.
inline constexpr std::size_t kMentionCandidates = 6;

// People other than `user`, in their order, whose lower-case name or one of its words starts with the
// lower-cased query; at most `kMentionCandidates`, however long the list.
std::vector<std::string> comment_mention_candidates(std::span<const std::string> people, std::string_view query,
                                                    std::string_view user);

// When the field takes the keyboard: `automatic` when first shown while the keyboard is nowhere or on
// the canvas, `now` this frame whatever has it, `never` only by a click; `now_selected` as `now`, with
// the text it holds selected, so what is typed replaces it.
enum class CommentEditorFocus : std::uint8_t { automatic, now, never, now_selected };

// Draws the editor for this frame; true when the user submitted a text that is not blank once
// trimmed. The caller sends and empties the text; the editor never does.
bool canvas_comment_editor(UiContext& ctx, UiId id, std::string& text, std::string_view hint,
                           std::span<const std::string> people, std::string_view user, CommentsUi& cs,
                           CommentEditorFocus focus = CommentEditorFocus::automatic);

}  // namespace zelto::shell
