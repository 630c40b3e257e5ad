#include "core/batch_page_memo.hpp"

#include <vector>

#include "core/engine_caches.hpp"
#include "zelto/document/tree_query.hpp"

namespace zelto {

struct BatchPageMemoCache {
    BatchPageMemo memo;
};

BatchPageMemo& batch_page_memo(EngineCaches& caches, const DocPtr& base, TabId tab, NodeId page) {
    BatchPageMemo& m = caches.batch_page.get().memo;
    // Compared by owner: a freed first version's address taken by another document is no match.
    const bool same_base = !m.base.owner_before(base) && !base.owner_before(m.base) && !m.base.expired();
    if (!same_base || m.tab != tab || m.page != page) {
        m.known.clear();
        m.base = base;
        m.tab = tab;
        m.page = page;
    }
    return m;
}

void batch_page_memo_note_writes(BatchPageMemo& memo, const Document& doc, std::span<const NodeId> written) {
    if (memo.known.empty()) return;
    for (NodeId id : written) {
        const auto it = memo.known.find(id);
        if (it == memo.known.end()) continue;
        const Node* n = doc_node(doc, id);
        if (!n || n->parent != it->second.parent) {
            memo.known.clear();
            return;
        }
    }
}

bool batch_page_memo_on_page(BatchPageMemo& memo, const Document& doc, NodeId id) {
    // As doc_page_of walks: up to kPageOfLimit layers, the page among them.
    std::vector<std::pair<NodeId, std::optional<NodeId>>> walked;
    NodeId cur = id;
    std::optional<std::size_t> above;  // of `cur`, once it is known or the page
    for (std::size_t i = 0; i < kPageOfLimit; ++i) {
        const Node* n = doc_node(doc, cur);
        if (!n) return false;
        if (const auto it = memo.known.find(cur); it != memo.known.end()) {
            above = it->second.above;
            break;
        }
        if (doc_is_page(*n)) {
            if (cur != memo.page) return false;
            above = 0;
            walked.emplace_back(cur, n->parent);
            break;
        }
        if (!n->parent) return false;
        walked.emplace_back(cur, n->parent);
        cur = *n->parent;
    }
    if (!above) return false;
    // The page itself is counted as a layer of the walk; the first layer's walk covers every one above it.
    const bool page_walked = !walked.empty() && walked.back().first == memo.page && *above == 0;
    const std::size_t first_above = *above + walked.size() - (page_walked ? std::size_t{1} : std::size_t{0});
    // Known also past the limit: a layer nested deeper than the walk reaches is not on the page, and the
    // next step's layer inside it stops its walk here instead of walking the limit again.
    for (std::size_t i = 0; i < walked.size(); ++i)
        memo.known.emplace(walked[i].first, BatchPageMemo::Known{walked[i].second, first_above - i});
    return first_above + 1 <= kPageOfLimit;
}

}  // namespace zelto
