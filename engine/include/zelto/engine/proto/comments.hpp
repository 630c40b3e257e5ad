#pragma once
// Comment threads as the comments panel, the pins and the control channel read them: which threads
// a list shows and in what order, the filter and sort words, and the post-edit step that keeps
// anchored threads on their layers.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/document/document.hpp"
#include "zelto/engine/routines/module_routines.hpp"

namespace zelto {

enum class CommentSort : std::uint8_t { date, page };

struct CommentFilter {
    std::optional<NodeId> page;   // only threads on this page
    std::optional<NodeId> frame;  // only threads whose frame is this node
    std::string query;            // searched in texts, authors and the frame's name; empty: everything
    CommentSort sort = CommentSort::date;
    CommentFilterKind kind = CommentFilterKind::all;
};

// "all", "open", "resolved", "mine", "unread", trimmed, in any ASCII case.
std::optional<CommentFilterKind> cmd_comment_filter_parse(std::string_view text);
// "date" or "page", trimmed, in any ASCII case.
std::optional<CommentSort> cmd_comment_sort_parse(std::string_view text);
// The argument word of a kind ("all" … "unread").
std::string_view cmd_comment_filter_word(CommentFilterKind kind);

// The largest creation time of the first message and the replies.
std::uint64_t proto_comment_last_activity(const Comment& thread);

// The threads on pages of the document that pass the filter, for `user` (and `also_mine`, as
// proto_comment_filter_match reads them), sorted stably: latest activity first (the higher id on a
// tie), by page order first when sorting by page.
std::vector<const Comment*> proto_comment_list(const Document& doc, const CommentFilter& filter, std::string_view user,
                                               std::span<const std::string> also_mine = {});

// After an edit: anchored threads follow their layer to another page, and a thread whose layer is
// gone passes to the nearest surviving ancestor on its page, or to the page, keeping its pin.
void proto_comments_follow_layers(Document& doc, const Document& previous);

}  // namespace zelto
