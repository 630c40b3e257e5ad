// The publisher's undo history across the welcome: the tab's steps from before the file went up
// become steps of the session, so undo goes on taking them back once the file is live.
#include "live/live_history_keep.hpp"

#include <vector>

#include "zelto/base/named_logger.hpp"
#include "zelto/collab/diff.hpp"
#include "zelto/collab/history.hpp"
#include "zelto/collab/replica.hpp"
#include "zelto/engine/doc_tab.hpp"

#include <spdlog/spdlog.h>

namespace zelto {

bool live_keep_history(ClientReplica& r, const DocTab& tab) {
    if (tab.undo.empty()) return true;
    // Each earlier state as the file is known now: its name is the one published under, which undo
    // never takes back.
    const auto as_published = [&](const DocPtr& d) {
        Document copy = *d;
        copy.name = r.local.doc.name;
        copy.client = r.local.doc.client;
        copy.next_id = r.local.doc.next_id;
        return copy;
    };
    // The stores from the newest state back: each is the one before it with that step undone.
    std::vector<CollabDoc> stores{r.local};
    for (auto it = tab.undo.rbegin(); it != tab.undo.rend(); ++it) {
        if (!it->document) return false;
        auto back = collab_diff_doc(stores.back(), as_published(it->document));
        if (!back) return false;
        stores.push_back(std::move(back->store));
    }
    // Oldest first, each the change from its store to the next one's.
    std::vector<HistoryStep> steps;
    const std::size_t n = tab.undo.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CollabDoc& before = stores[n - i];
        const CollabDoc& after = stores[n - i - 1];
        auto forward = collab_diff_doc(before, after.doc);
        if (!forward) return false;
        if (forward->changes.empty()) continue;
        auto step = history_step_new(r.next_step, tab.undo[i].label, 0, before, forward->store, forward->changes);
        if (!step) {
            named_logger("zelto_engine::live")->warn("live session: the steps before publishing couldn't be kept: {}",
                                                     collab_error_text(step.error()));
            return false;
        }
        step->confirmed = true;  // the server has the file with every one of them in it
        r.next_step += 1;
        steps.push_back(std::move(*step));
    }
    if (steps.size() > r.undo_limit) steps.erase(steps.begin(), steps.end() - static_cast<std::ptrdiff_t>(r.undo_limit));
    r.undo_steps = std::move(steps);
    r.redo_steps.clear();
    return true;
}

}  // namespace zelto
