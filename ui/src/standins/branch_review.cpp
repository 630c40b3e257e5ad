#include "zelto/ui/standins/branch_review.hpp"

#include <fmt/format.h>

#include "zelto/engine/tabs.hpp"

namespace zelto::shell {

std::expected<std::pair<std::size_t, std::size_t>, CmdError> file_find_branch_stand_in(
    const Engine& e, std::string_view command, const std::optional<std::string>& id) {
    const DocTab* active = e.active_tab();
    if (!active) return std::unexpected(CmdError::no_document());
    std::size_t main = e.active;
    if (active->branch) {
        bool found = false;
        for (std::size_t i = 0; i < e.tabs.size() && !found; ++i)
            if (e.tabs[i].id == active->branch->file_tab) main = i, found = true;
        if (!found) return std::unexpected(CmdError::unavailable(std::string(command), "the branch's main file isn't open"));
    }
    std::string want;
    if (id) want = *id;
    else if (active->branch) want = active->branch->branch;
    else return std::unexpected(CmdError::invalid_params(std::string(command), "pass the branch `id`"));
    const DocTab& tab = e.tabs[main];
    for (std::size_t i = 0; i < tab.branches.size(); ++i)
        if (tab.branches[i].id == want) return std::pair{main, i};
    return std::unexpected(CmdError::invalid_params(std::string(command), fmt::format("no branch `{}`", want)));
}

std::optional<BranchReviewDocsStandIn> file_branch_review_docs_stand_in(const Engine& e, std::size_t tab,
                                                                       std::size_t branch) {
    if (tab >= e.tabs.size() || branch >= e.tabs[tab].branches.size()) return std::nullopt;
    const DocTab& main = e.tabs[tab];
    const BranchRecord& record = main.branches[branch];
    BranchReviewDocsStandIn docs{record.base, record.head, engine_tab_committed_document(main)};
    for (const DocTab& t : e.tabs)
        if (t.branch && t.branch->file_tab == main.id && t.branch->branch == record.id)
            docs.head = engine_tab_committed_document(t);
    if (!docs.base || !docs.head || !docs.main) return std::nullopt;
    return docs;
}

std::expected<BranchReview, CmdError> file_branch_review_stand_in(const Engine&, std::size_t, std::size_t) {
    return std::unexpected(CmdError::unavailable("branch.review", "reviewing a branch is not built yet"));
}

}  // namespace zelto::shell
