#pragma once
// Stand-in for the prototyping module's comment list until that module is built: the threads of a
// document filtered, searched and sorted as the comments panel and the pins ask for them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zelto/doc/document.hpp"

namespace zelto::shell {

struct CommentListQuery {
    std::optional<NodeId> page;   // only threads on this page
    std::optional<NodeId> frame;  // only threads whose top-level frame is this one
    std::string query;            // searched in texts, authors and the frame's name
    bool by_page = false;         // false: by latest activity, newest first
    std::uint8_t kind = 0;        // 0 all, 1 open, 2 resolved, 3 mine, 4 unread
};

// The argument names of the filter kinds ("all" for an unknown kind).
std::string_view comment_filter_name(std::uint8_t kind);
// The newest creation time of the first message and the replies.
std::uint64_t comment_latest_activity(const Comment& c);
// Threads on one of the document's pages that pass the query, in the asked order.
std::vector<const Comment*> comment_list_standin(const Document& doc, const CommentListQuery& q, std::string_view user);

}  // namespace zelto::shell
