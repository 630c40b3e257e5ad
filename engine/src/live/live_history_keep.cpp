// The publisher's undo history across the welcome: the tab's steps from before the file went up
// become steps of the session, so undo goes on taking them back once the file is live. They are
// kept as the tab's documents and made into session steps only when undo reaches them: made at the
// welcome, a file built in one step of 100,000 layers kept its publisher waiting seconds for it.
#include "live/live_history_keep.hpp"

#include <vector>

#include "zelto/collab/replica.hpp"
#include "zelto/engine/doc_tab.hpp"

namespace zelto {

bool live_keep_history(ClientReplica& r, const DocTab& tab) {
    std::vector<EarlierState> states;
    states.reserve(tab.undo.size());
    for (const UndoEntry& u : tab.undo) {
        if (!u.document) return false;
        states.push_back(EarlierState{u.label, u.document});
    }
    replica_keep_earlier(r, std::move(states));
    return true;
}

}  // namespace zelto
