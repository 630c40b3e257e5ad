/*
 * Picks the comments that match a query and returns them in display order, filtering by page,
 * kind, frame and text before sorting by activity.
 */
#include "zelto/ui/comment_list.hpp"

#include <algorithm>

#include "zelto/base/ascii.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "zelto/engine/routines/proto_routines.hpp"

namespace zelto::shell {

// A number without a name reads as "all", the same fallback the list below uses for its filter.
std::string_view comment_filter_name(std::uint8_t kind) {
    switch (kind) {
        case 1: return "open";
        case 2: return "resolved";
        case 3: return "mine";
        case 4: return "unread";
        default: return "all";
    }
}

// The newest time among the comment's own message and its replies, so a reply moves an old comment
// up.
std::uint64_t comment_latest_activity(const Comment& c) {
    std::uint64_t t = c.message.created;
    for (const Message& m : c.replies) t = std::max(t, m.created);
    return t;
}

// The result points into the document's comments, so it must not be kept after they change.
std::vector<const Comment*> comment_list_standin(const Document& doc, const CommentListQuery& q, std::string_view user) {
    std::string search(ascii_trim(q.query));
    for (char& ch : search) ch = ascii_lower(ch);
    // Only 0 to 4 are cast, so an unknown number shows everything.
    const CommentFilter kind = q.kind <= 4 ? static_cast<CommentFilter>(q.kind) : CommentFilter::all;
    const auto page_index = [&](NodeId page) {
        const auto it = std::ranges::find(doc.pages, page);
        // A page that is not in the document gives pages.size(). The loop drops such comments, so
        // the sort below compares real page positions only.
        return static_cast<std::size_t>(it - doc.pages.begin());
    };
    std::vector<const Comment*> out;
    for (const Comment& c : *doc.comments) {
        if (page_index(c.page) == doc.pages.size()) continue;
        if (q.page && c.page != *q.page) continue;
        if (!proto_comment_filter_match(kind, c, user)) continue;
        if (q.frame && proto_comment_frame(doc, c) != q.frame) continue;
        if (!search.empty() && !proto_comment_matches_text(c, search, doc)) continue;
        out.push_back(&c);
    }
    // Latest activity first, then the higher id; by page the page order comes first.
    std::ranges::stable_sort(out, [&](const Comment* a, const Comment* b) {
        if (q.by_page) {
            const std::size_t pa = page_index(a->page), pb = page_index(b->page);
            if (pa != pb) return pa < pb;
        }
        const std::uint64_t ta = comment_latest_activity(*a), tb = comment_latest_activity(*b);
        if (ta != tb) return ta > tb;
        return a->id > b->id;
    });
    return out;
}

}  // namespace zelto::shell
