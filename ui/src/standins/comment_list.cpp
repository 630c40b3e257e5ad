/*
 * Filters a document's comments by a query and returns them sorted. Each thread that passes
 * becomes a row with its sort keys, and the sorted rows are then reduced to pointers. Those point
 * into the document's own comments, so they hold only while that list is left unchanged.
 */
#include "zelto/ui/standins/comment_list.hpp"

#include <algorithm>

#include "zelto/base/ascii.hpp"
#include "zelto/engine/routines/comment_frame.hpp"
#include "zelto/engine/routines/module_routines.hpp"
#include "zelto/engine/routines/proto_routines.hpp"
#include "zelto/ui/comments/state.hpp"

namespace zelto::shell {

std::string_view comment_filter_name(std::uint8_t kind) {
    switch (kind) {
        case 1: return "open";
        case 2: return "resolved";
        case 3: return "mine";
        case 4: return "unread";
        default: return "all";
    }
}

// The newest time among the opening message and its replies: created at 5 with replies at 9 and 7
// gives 9.
std::uint64_t comment_latest_activity(const Comment& c) {
    std::uint64_t t = c.message.created;
    for (const Message& m : c.replies) t = std::max(t, m.created);
    return t;
}

std::vector<const Comment*> comment_list_standin(const Document& doc, const CommentListQuery& q, std::string_view user) {
    std::string search(ascii_trim(q.query));
    // Only the query is lowered here, and only in its ASCII letters.
    for (char& ch : search) ch = ascii_lower(ch);
    // A kind above 4 is treated as all, matching the fallback in comment_filter_name.
    const CommentFilter kind = q.kind <= 4 ? static_cast<CommentFilter>(q.kind) : CommentFilter::all;
    const auto page_index = [&](NodeId page) {
        const auto it = std::ranges::find(doc.pages, page);
        return static_cast<std::size_t>(it - doc.pages.begin());
    };
    // The sort keys are worked out once per thread, not in every comparison.
    struct Row {
        std::size_t page = 0;
        std::uint64_t activity = 0;
        const Comment* comment = nullptr;
    };
    std::vector<Row> rows;
    rows.reserve(doc.comments->size());
    for (const Comment& c : *doc.comments) {
        const std::size_t page = page_index(c.page);
        // find returns the end for an unknown page, so an index equal to the page count means the
        // comment's page is not in the document.
        if (page == doc.pages.size()) continue;
        if (q.page && c.page != *q.page) continue;
        if (!proto_comment_filter_match(kind, c, user)) continue;
        if (q.frame && proto_comment_frame(doc, c) != q.frame) continue;
        if (!search.empty() && !proto_comment_matches_text(c, search, doc)) continue;
        rows.push_back({page, comment_latest_activity(c), &c});
    }
    // Latest activity first, then the higher id; by page the page order comes first.
    std::ranges::stable_sort(rows, [&](const Row& a, const Row& b) {
        if (q.by_page && a.page != b.page) return a.page < b.page;
        if (a.activity != b.activity) return a.activity > b.activity;
        // Ids settle ties: activities 50, 70, 70 for ids 1, 2, 3 come out as 3, 2, 1.
        return a.comment->id > b.comment->id;
    });
    std::vector<const Comment*> out;
    out.reserve(rows.size());
    for (const Row& r : rows) out.push_back(r.comment);
    return out;
}

}  // namespace zelto::shell
