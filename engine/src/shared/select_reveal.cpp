/*
 * Validates the tab and every id, then climbs from the first id through its parents to a page,
 * makes that the tab's page and hands the whole list to `engine_set_selection`. Each failing
 * return comes before the first write to the tab.
 */
#include "shared/select_reveal.hpp"

#include <algorithm>

#include "zelto/document/tree_query.hpp"
#include "zelto/engine/doc_tab.hpp"
#include "zelto/engine/tab_selection.hpp"

namespace zelto {

CmdStatus engine_select_reveal(DocTab* tab, std::vector<NodeId> ids) {
    if (!tab) return std::unexpected(CmdError::no_document());
    const Document& doc = *tab->document;
    for (NodeId id : ids)
        if (!doc_node(doc, id)) return std::unexpected(CmdError::no_such_node(id));
    // An empty list skips the climb, so the page stays and the selection is emptied.
    if (!ids.empty()) {
        NodeId cur = ids.front();
        // The bound ends the climb even if parent links form a loop.
        for (std::size_t step = 0; step < kPageOfLimit; ++step) {
            const Node* n = doc_node(doc, cur);
            if (!n) break;
            if (doc_is_page(*n)) {
                if (cur == tab->page) break;
                if (std::ranges::find(doc.pages, cur) != doc.pages.end()) {
                    tab->page = cur;
                    break;
                }
                return std::unexpected(CmdError::unavailable(
                    "select", doc_node_id_text(ids.front()) + " isn't on a page (it is a library component)"));
            }
            if (!n->parent) break;
            cur = *n->parent;
        }
    }
    engine_set_selection(*tab, std::move(ids));
    return {};
}

}  // namespace zelto
